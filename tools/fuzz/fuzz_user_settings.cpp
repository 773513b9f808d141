// libFuzzer driver for the user settings files: the input is split into the
// two INI files the program keeps per user (Taleron.ini with the symbol style,
// "Ladrix II.ini" with the main window's position and size), which are read
// through the settings store the program installs and taken as start-up
// takes them. Whatever the files hold, the symbol style is one of the three
// and the main window opens with a size a window can have, near the screens.
#include <QRect>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "FuzzSupport.h"
#include "document/Shell.h"
#include "frame/WindowPlacement.h"
#include "platform/QtUserSettings.h"

namespace {

using taleron::fuzz::Check;

const std::string& Folder() {
    static const std::string folder = taleron::fuzz::PrivateFolder("fuzz_user_settings");
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const size_t rest = size - 2;
    const size_t split = rest == 0 ? 0 : (data[0] | (data[1] << 8)) % (rest + 1);
    // A folder of its own for every input: the settings layer keeps what it
    // read of a file and may not see that a file of the same size and time
    // changed.
    static unsigned long run = 0;
    const std::string folder = Folder() + "/" + std::to_string(run++);
    if (::mkdir(folder.c_str(), 0700) != 0) std::abort();
    const std::string styleFile = folder + "/Taleron.ini", placeFile = folder + "/Ladrix II.ini";
    taleron::fuzz::WriteFile(styleFile, data + 2, split);
    taleron::fuzz::WriteFile(placeFile, data + 2 + split, rest - split);

    taleron::IniUserSettings store(QString::fromStdString(folder));
    const int mode = taleron::ParseViewMode(store.GetSetting("Taleron", "Startup", "ViewMode", "0"));
    Check(mode >= 0 && mode <= 2);
    const QRect g = taleron::StoredMainWindowGeometry(store);
    constexpr int kMost = 1000000 / 15;
    Check(g.width() >= 100 && g.height() >= 100 && g.width() <= kMost && g.height() <= kMost);
    Check(std::abs(g.x()) <= kMost && std::abs(g.y()) <= kMost);

    ::unlink(styleFile.c_str());
    ::unlink(placeFile.c_str());
    ::rmdir(folder.c_str());
    return 0;
}
