/*
 * Connects the editor, toolbox and error-list windows to the main window and to the document
 * layer. It does this by filling hook objects (Hooks, FileHooks, UndoHooks, CheckHooks and the
 * toolbox row-comment hook) with lambdas that call the widgets directly. The lambdas capture raw
 * pointers, so each window must outlive every hook that points at it. ConnectErrorWindow also
 * gives the error list the editor and toolbox it reports into.
 */
#include "editor/ui/EditorWiring.h"

#include <QAction>
#include <QLineEdit>
#include <QToolButton>

#include "compiler/ProgramChecks.h"
#include "compiler/ui/ErrorForm.h"
#include "document/FileCommands.h"
#include "editor/EditorState.h"
#include "editor/ElementData.h"
#include "editor/Selector.h"
#include "editor/UndoRedo.h"
#include "editor/ui/EditCommands.h"
#include "editor/ui/EditorMouse.h"
#include "editor/ui/Form1.h"
#include "editor/ui/Toolbox.h"
#include "frame/MainWindow.h"

namespace taleron {

// Registers the editor as the shared editor view. It then lets the main window fit the editor to
// its client area and switch the ten line buttons Command2(0..9) on or off together.
void ConnectEditor(frmMain& main, Form1& editor) {
    SetEditorView(&editor);
    ConnectEditCommands(main, editor);

    main.FitEditorToClientArea = [&editor](QSize client) { editor.FitToClientArea(client); };
    main.EnableLineButtons = [&editor](bool on) {
        for (int i = 0; i < 10; ++i) editor.Command2(i)->setEnabled(on);
    };
}

void ConnectToolbox(frmMain& main, Form2& toolbox) {
    frmMain* w = &main;
    Form2* t = &toolbox;
    main.SetToolboxWindow(t);
    // A hidden toolbox is left alone; a visible one is laid out again, passing whether its toggle
    // key currently reads "Hide".
    main.RedockToolbox = [t] {
        if (t->isVisible()) t->ShowDetails(t->ToggleKey() == "Hide");
    };

    auto& hooks = Hooks();
    hooks.ApplyModelToSelector = [t] { t->ApplyModelToSelector(); };
    hooks.SetSelectorModuleBase = [] { Selector().SelectorModule = 0; };
    // FillingCommentBoxes is raised only around the clears, so wherever the flag is read these
    // changes can be told apart from typing.
    hooks.ClearSelectorCommentBoxes = [t] {
        Editor().FillingCommentBoxes = true;
        for (auto* box : t->Text1) box->clear();
        Editor().FillingCommentBoxes = false;
    };
    hooks.RefillSelectorRows = [t] { t->SetSelectorCategory(Selector().SelectorCategory); };
    hooks.OpenToolBar = [t] { t->OpenToolBar(); };
    hooks.ShowBaseModule = [t] {
        for (auto* picture : t->Picture5) {
            QPalette pal = picture->palette();
            pal.setColor(QPalette::Window, Qt::white);
            picture->setPalette(pal);
        }
        t->Picture5_Click(0);
    };
    hooks.UpdateModuleButtons = [t] { t->Form_Activate(); };
    // Clears the comment box of element n, but only while the toolbox shows that element's family.
    // A page holds 16 rows, so n % 16 picks the box. For AuxRelay the page must also match: n = 37
    // clears box 5 only when page 2 is shown.
    ClearToolboxRowComment() = [t](Family family, int n) {
        auto& s = Selector();
        auto shown = SelectorFamilyOf(s.SelectorCategory, s.SelectorModule);
        if (!shown || shown->family != family) return;
        const int page = t->Page();
        if (family == Family::AuxRelay && n / 16 != page) return;
        Editor().FillingCommentBoxes = true;
        t->Text1[n % 16]->clear();
        Editor().FillingCommentBoxes = false;
    };
    auto& files = FileHooks();
    files.ResetToolboxToInputs = [t] {
        t->OpenToolBar();
        Hooks().ShowBaseModule();
    };
    files.ActivateToolbox = [t] { t->Form_Activate(); };
    // The View item is unchecked before its handler runs, and the toolbox is then shown
    // explicitly.
    files.ShowFunctionSelector = [w, t] {
        w->Item("mnuViewFuncSelector")->setChecked(false);
        w->mnuViewFuncSelector_Click();
        t->show();
    };
    auto& undo = UndoHooks();
    undo.GetSelectedFunctionButton = [t] { return t->SelectedFunctionButton(); };
    undo.PressFunctionButton = [t](int index) { t->PressFunctionButton(index); };
}

void ConnectErrorWindow(frmMain& main, Form1& editor, Form2& toolbox, error_form& errors) {
    frmMain* w = &main;
    Form1* e = &editor;
    Form2* t = &toolbox;
    error_form* list = &errors;
    errors.SetEditorWindow(e);
    errors.SetToolboxWindow(t);
    // Lets the program checks refresh the toolbox's marks for used elements.
    CheckHooks().UpdateSelectorUsedMarks = [t] { t->UpdateSelectorUsedMarks(); };
    ConnectErrorList(main, errors);
    // The View > Errors item is unchecked before the list's own toggle runs.
    FileHooks().ShowProgramErrors = [w, list] {
        w->Item("mnuViewErrors")->setChecked(false);
        list->ToggleFromViewMenu();
    };
}

}  // namespace taleron
