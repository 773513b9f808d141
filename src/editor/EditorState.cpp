/*
 * One editor record, created on first call and shared by all callers.
 */
#include "editor/EditorState.h"

namespace taleron {

EditorState& Editor() {
    static EditorState state;
    return state;
}

}  // namespace taleron
