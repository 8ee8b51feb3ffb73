// The editor settings that the window keeps from one opening to the next: read from the
// processor's editor-state block when the window opens, written back when it closes.

#include "editor/window/PX_Editor.h"
#include "editor/window/PX_EditorStateBlock.h"

void PX_Editor::loadEditorState()
{
    PX_EditorStateBlock::load (processorRef, appManager, hotKeyManager, favouriteFolders);
}

void PX_Editor::saveEditorState()
{
    PX_EditorStateBlock::save (processorRef, appManager, hotKeyManager, favouriteFolders);
}
