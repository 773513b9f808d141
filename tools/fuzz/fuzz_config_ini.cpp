// libFuzzer driver for the Config.ini reader: any bytes must read or fail
// cleanly, and the settings that come out must give a complete port setting.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/Messages.h"
#include "comm/ConfigIni.h"

namespace {

class Silent final : public taleron::MessageService {
public:
    taleron::MsgResult Show(const std::string&, taleron::MsgButtons, taleron::MsgIcon, const std::string&,
                            int) override {
        return taleron::MsgResult::OK;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Silent silent;
    taleron::SetMessageService(&silent);
    std::string text(reinterpret_cast<const char*>(data), size);
    taleron::CommSettings comm;
    taleron::LanguageSettings lang;
    taleron::ParseConfigIni(comm, lang, text);
    taleron::ApplyCommSettings(comm);
    if (comm.Applied.SettingsText.empty() || comm.BaudIndex > 3 || comm.ParityIndex > 2 || comm.StopBitIndex > 1 ||
        comm.ModbusId == 0)
        std::abort();
    // What was read writes back and reads again to the same settings.
    std::string written = taleron::ConfigIniText(comm, lang);
    taleron::CommSettings again;
    taleron::LanguageSettings langAgain;
    taleron::ParseConfigIni(again, langAgain, written);
    if (again.CommPortNo != comm.CommPortNo || again.ModbusId != comm.ModbusId ||
        langAgain.LanguageOffset != lang.LanguageOffset)
        std::abort();
    return 0;
}
