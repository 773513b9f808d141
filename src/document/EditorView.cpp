#include "document/EditorView.h"

#include "base/Hook.h"

namespace taleron {
namespace {

// At namespace scope, so that the check of the hooks finds it before anything
// has used it.
InterfaceHook<EditorView> gView{"EditorView"};

}  // namespace

EditorView& TheEditorView() { return gView.Get(); }

void SetEditorView(EditorView* view) { gView.Set(view); }

bool IsEditorView(const EditorView* view) { return gView.Is(view); }

}  // namespace taleron
