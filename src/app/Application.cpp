#include "app/Application.h"

#include <QApplication>
#include <QMainWindow>

#include "app/LanguageUi.h"
#include "document/ProgramModel.h"
#include "platform/PlatformServices.h"

namespace taleron {

int RunApplication(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Taleron");
    InstallPlatformServices();
    ResetRunFlags(Program());
    NewProgram(Program());

    QMainWindow window;
    window.setWindowTitle(QString::fromUtf8("Taleron      ( %1 )  ( %2 )")
                              .arg(QString::fromStdString(Program().ProgramTitle),
                                   QString::fromStdString(Program().ProgramPath)));
    window.resize(1000, 700);
    RunLanguageStartup(&window);
    window.show();
    return app.exec();
}

}  // namespace taleron
