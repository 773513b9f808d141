/*
 * Binds the four print commands of the main window to the short, detail, parameters and comments
 * prints, each run on the current program through the desktop printer provider.
 */
#include "print/ui/PrintCommands.h"

#include "document/ProgramModel.h"
#include "frame/MainWindow.h"
#include "print/Reports.h"
#include "print/ShortPrint.h"
#include "print/ui/DetailPrint.h"
#include "print/ui/QtPrintSurface.h"

namespace taleron {

void ConnectPrinting(frmMain& main) {
    main.SetCommand("mnuFilePrintShort", [] { PrintProgramShort(Program(), Printers()); });
    main.SetCommand("mnuFilePrintDetail", [] { PrintProgramDetail(Printers()); });
    main.SetCommand("mnuPrintParameters", [] { PrintParametersReport(Program(), Printers()); });
    main.SetCommand("mnuPrintComments", [] { PrintCommentsReport(Program(), Printers()); });
}

}  // namespace taleron
