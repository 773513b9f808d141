#include "app/Application.h"

#include <QApplication>
#include <QMainWindow>

#include "document/ProgramModel.h"

namespace taleron {

int RunApplication(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Taleron");
    ResetRunFlags(Program());
    NewProgram(Program());

    QMainWindow window;
    window.setWindowTitle(QString::fromUtf8("Taleron      ( %1 )  ( %2 )")
                              .arg(QString::fromStdString(Program().ProgramTitle),
                                   QString::fromStdString(Program().ProgramPath)));
    window.resize(1000, 700);
    window.show();
    return app.exec();
}

}  // namespace taleron
