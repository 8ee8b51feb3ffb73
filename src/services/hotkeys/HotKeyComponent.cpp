/*
 * Listens to the row's key cell and copies each changed text into the hot key, which must outlive
 * the row because just a pointer is kept.
 */
#include "services/hotkeys/HotKeyComponent.h"

#include "services/hotkeys/HotKey.h"

namespace lumoHotKeys
{
    HotKeyComponent::HotKeyComponent (HotKey& k) : hotKey (&k)
    {
        keyCell.addListener (this);
        keyCell.setWantsKeyboardFocus (true);
    }

    HotKeyComponent::~HotKeyComponent()
    {
        keyCell.removeListener (this);
    }

    void HotKeyComponent::labelTextChanged (juce::Label* cell)
    {
        if (cell == &keyCell)
            hotKey->setKeyPress (cell->getText());
    }
}
