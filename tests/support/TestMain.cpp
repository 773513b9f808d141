// Common main of the test binaries: a QApplication on the offscreen platform
// (so window tests can run), with a private data folder and per-user settings
// folder for the run. A test that runs its binary once more as a second copy
// of the program names its own folder in TALERON_TEST_DATA_DIR: the two copies
// then share it, as two copies of one user share theirs.
#include <QApplication>
#include <QTemporaryDir>
#include <cstdlib>
#include <fstream>
#include <string>
#include <gtest/gtest.h>

#include "base/AppPaths.h"

int main(int argc, char* argv[]) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QTemporaryDir dataDir;
#ifdef TALERON_TEST_SCREEN
    // The binary's tests need a screen of a given size (TALERON_TEST_SCREEN
    // "WxH"): the offscreen platform gets one of that size at 96 DPI.
    if (std::string(std::getenv("QT_QPA_PLATFORM")) == "offscreen") {
        const std::string size = TALERON_TEST_SCREEN;
        const std::string config = dataDir.path().toStdString() + "/screen.json";
        std::ofstream(config) << "{\"screens\":[{\"name\":\"test\",\"x\":0,\"y\":0,\"width\":"
                              << size.substr(0, size.find('x')) << ",\"height\":" << size.substr(size.find('x') + 1)
                              << ",\"logicalDpi\":96,\"logicalBaseDpi\":96,\"dpr\":1}]}";
        setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).c_str(), 1);
    }
#endif
    const char* shared = std::getenv("TALERON_TEST_DATA_DIR");
    const std::string data = shared && *shared ? std::string(shared) : dataDir.path().toStdString();
    setenv("TALERON_DATA_DIR", data.c_str(), 1);
    setenv("XDG_CONFIG_HOME", data.c_str(), 1);
    taleron::ResetAppPathsForTesting();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
