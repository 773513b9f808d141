// Common main of the test binaries: a QApplication on the offscreen platform
// (so window tests can run), with a private data folder and per-user settings
// folder for the run.
#include <QApplication>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>

#include "base/AppPaths.h"

int main(int argc, char* argv[]) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QTemporaryDir dataDir;
    setenv("TALERON_DATA_DIR", dataDir.path().toLocal8Bit().constData(), 1);
    setenv("XDG_CONFIG_HOME", dataDir.path().toLocal8Bit().constData(), 1);
    taleron::ResetAppPathsForTesting();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
