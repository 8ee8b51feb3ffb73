// The editor settings that the window keeps from one opening to the next.

#include "editor/PX_Editor.h"

void PX_Editor::loadEditorState()
{
    loadDefaultEditorState();
}

void PX_Editor::saveEditorState()
{
}

void PX_Editor::loadDefaultEditorState()
{
}
