// What the fuzz drivers share: the check that stops a run on a broken rule, a
// message service that answers the questions from bits of the input, and a
// private folder for the files a driver reads and writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/Messages.h"

namespace taleron::fuzz {

// A rule of the driver that does not hold is a finding: the run stops here.
inline void Check(bool ok) {
    if (!ok) __builtin_trap();
}

// Answers OK to a notice, and Yes or No to a question as the next bit of the
// answer word says (Yes once the bits are used up).
class AnsweringMessages final : public MessageService {
public:
    explicit AnsweringMessages(uint32_t declined = 0) : answers(declined) { SetMessageService(this); }
    ~AnsweringMessages() override { SetMessageService(nullptr); }
    AnsweringMessages(const AnsweringMessages&) = delete;
    AnsweringMessages& operator=(const AnsweringMessages&) = delete;

    MsgResult Show(const std::string&, MsgButtons buttons, MsgIcon, const std::string&, int) override {
        ++shown;
        if (buttons == MsgButtons::OK) return MsgResult::OK;
        const bool yes = questions >= 32 || !((answers >> questions) & 1);
        ++questions;
        if (buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel || buttons == MsgButtons::YesNoDefaultNo)
            return yes ? MsgResult::Yes : MsgResult::No;
        return yes ? MsgResult::OK : MsgResult::Cancel;
    }

    uint32_t answers;  // bit k set: the k-th question is declined
    int questions = 0;
    int shown = 0;
};

// The folder /tmp/<name>.XXXXXX of this process, removed with what it holds
// when the process ends.
inline std::string PrivateFolder(const std::string& name) {
    std::string pattern = "/tmp/" + name + ".XXXXXX";
    std::vector<char> path(pattern.begin(), pattern.end());
    path.push_back('\0');
    if (!::mkdtemp(path.data())) std::abort();
    static std::vector<std::string> made;
    if (made.empty())
        std::atexit([] {
            std::error_code ignored;
            for (const std::string& folder : made) std::filesystem::remove_all(folder, ignored);
        });
    made.push_back(path.data());
    return made.back();
}

// Writes a whole file; a driver that cannot write its own files stops.
inline void WriteFile(const std::string& path, const void* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) std::abort();
}

}  // namespace taleron::fuzz
