// The editor's view for tests without the editor window: every call is
// written to a log, and the view is the program's while the object lives.
#pragma once

#include <string>
#include <vector>

#include "document/EditorView.h"
#include "document/ProgramModel.h"
#include "editor/EditorState.h"

namespace taleron::testing {

class RecordingEditorView : public EditorView {
public:
    // The calls go to log, or to calls when none is given.
    explicit RecordingEditorView(std::vector<std::string>* log = nullptr) : log_(log ? log : &calls) {
        SetEditorView(this);
    }
    ~RecordingEditorView() override {
        if (IsEditorView(this)) SetEditorView(nullptr);
    }
    RecordingEditorView(const RecordingEditorView&) = delete;
    RecordingEditorView& operator=(const RecordingEditorView&) = delete;

    void RememberSelectedCell() override { log_->push_back("RememberSelectedCell"); }
    void RestoreSelectedCell() override { log_->push_back("RestoreSelectedCell"); }
    void RefreshLadderViewNoChecks() override { log_->push_back("RefreshLadderViewNoChecks"); }
    void RefreshLadderViewWithChecks() override { log_->push_back("RefreshLadderViewWithChecks"); }
    bool GoToCell(int pos) override {
        log_->push_back("GoToCell " + std::to_string(pos));
        return pos >= 0 && pos < kLadderCellCount;
    }
    void ScrollToTop() override { log_->push_back("ScrollToTop"); }
    void SelectFirstContactCell() override { log_->push_back("SelectFirstContactCell"); }
    void DeselectPresentCell() override { log_->push_back("DeselectPresentCell"); }
    void DiselectNumberBar() override { log_->push_back("DiselectNumberBar"); }
    void SetGridTakesClicks(bool takes) override { log_->push_back(takes ? "grid on" : "grid off"); }
    void StartBlinkAfterOpen() override { log_->push_back("StartBlinkAfterOpen"); }

    std::vector<std::string> calls;

private:
    std::vector<std::string>* log_;
};

// A view whose GoToCell selects the cell, as the editor window's does: the
// editor's selected cell becomes that position.
class SelectingEditorView : public RecordingEditorView {
public:
    using RecordingEditorView::RecordingEditorView;
    bool GoToCell(int pos) override {
        if (!RecordingEditorView::GoToCell(pos)) return false;
        Editor().SelectedCellPos = static_cast<int16_t>(pos);
        return true;
    }
};

}  // namespace taleron::testing
