#include "app/ListWindows.h"

#include "blocks/ui/run_parameters.h"
#include "frame/MainWindow.h"
#include "print/ui/frmAllComments.h"

namespace taleron {

void ConnectListWindows(frmMain& main) {
    // The main window decides by the check mark, which the window keeps.
    main.ShowParameters = [] { ShowParametersWindow(); };
    main.CloseParameters = [] { CloseParametersWindow(); };
    main.SetCommand("mnuViewComments", [] { ShowAllComments(); });
}

}  // namespace taleron
