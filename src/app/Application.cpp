#include "app/Application.h"

#include <QApplication>
#include <QLocale>

#include "app/MainWindow.h"
#include "app/SplashWindows.h"
#include "base/AppPaths.h"
#include "base/Messages.h"
#include "document/ProgramModel.h"
#include "document/Shell.h"

namespace taleron {

int RunApplication(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Taleron");
    QApplication::setOrganizationName("Taleron");

    auto& doc = Program();
    auto& shell = Shell();
    ResetRunFlags(doc);
    shell.StartDate = std::chrono::system_clock::now();
    const QString half = QLocale().toString(0.5, 'f', 1);
    shell.DecimalSeparator = half.size() >= 2 ? half.at(1).toLatin1() : '.';
    shell.HelpFile = JoinPath(ProgramFolder(), "ZEZADIVIREV.chm");

    frmMain main;
    shell.DockedLayout = true;
    main.RestoreGeometrySettings();
    main.SetTitleBar();
    main.show();
    main.LoadViewMode();
    {
        opening_form splash(&main);
        splash.exec();
    }
    NewProgram(doc);
    main.SetTitleBar();
    main.ArrangeMainWindows();
    return app.exec();
}

}  // namespace taleron
