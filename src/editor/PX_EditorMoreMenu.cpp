// The More menu: whole-memory transfers, window size, colour theme and the hot-key editor.

#include "editor/PX_Editor.h"

void PX_Editor::showMoreMenu()
{
}

void PX_Editor::moreMenuItemChosen (int)
{
}
