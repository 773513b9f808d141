// The one application object of the benchmark run: a QApplication on the
// offscreen platform, so that the benchmarks with windows and those with only
// an event loop can run in any order.
#pragma once

#include <QApplication>
#include <cstdlib>

namespace taleron::bench {

inline QApplication& App() {
    static int argc = 1;
    static char name[] = "taleron_bench";
    static char* argv[] = {name, nullptr};
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Never destroyed: a function-static application would be torn down at
    // exit after Qt's own globals are gone, and crash the run's last step.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

}  // namespace taleron::bench
