// A data folder the user cannot write, for the scope of a test: a new folder
// with Config.ini (the language confirmed) becomes the data folder and is then
// made read-only, folder permissions counting also when the tests run as
// root. The private folder of the run is let go on both ends, so that the
// program makes its own as a copy started on such a data folder does; the
// data folder of the run comes back at the end.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>

#include "base/AppPaths.h"
#include "editor/UndoRedo.h"
#include "support/NoWriteOverride.h"
#include "support/StartedApplication.h"

namespace taleron::testing {

class ReadOnlyDataFolder {
public:
    explicit ReadOnlyDataFolder(const std::string& name = "read-only-data")
        : folder(JoinPath(DataFolder(), name)), runFolder_(DataFolder()) {
        EndUndoManager();
        std::filesystem::create_directories(folder);
        ::setenv("TALERON_DATA_DIR", folder.c_str(), 1);
        ResetAppPathsForTesting();
        WriteConfirmedLanguage(Language().LanguageOffset);
        ::chmod(folder.c_str(), 0555);
        asAUser_.emplace();
    }
    ~ReadOnlyDataFolder() {
        EndUndoManager();
        asAUser_.reset();
        ::chmod(folder.c_str(), 0700);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        ::setenv("TALERON_DATA_DIR", runFolder_.c_str(), 1);
        ResetAppPathsForTesting();
    }
    ReadOnlyDataFolder(const ReadOnlyDataFolder&) = delete;
    ReadOnlyDataFolder& operator=(const ReadOnlyDataFolder&) = delete;

    const std::string folder;

private:
    std::string runFolder_;
    std::optional<NoWriteOverride> asAUser_;
};

}  // namespace taleron::testing
