/*
 * Keeps the rows' cells, tints and the OK button in step with the hot keys. The check reads the
 * key texts from the hot keys, not from the cells, so a changed cell must have written its text to
 * its hot key before the key press arrives here.
 */
#include "services/hotkeys/HotKeyTableComponent.h"

#include "services/hotkeys/HotKey.h"

namespace lumoHotKeys
{
    namespace
    {
        juce::Colour newTint()
        {
            // Channels range from 100 to 254 and alpha is 80, so a tint can never equal the
            // transparent black that marks an untinted row.
            static juce::Random random;
            const auto r = (juce::uint8) (100 + random.nextInt (155));
            const auto g = (juce::uint8) (100 + random.nextInt (155));
            const auto b = (juce::uint8) (100 + random.nextInt (155));
            return juce::Colour (r, g, b, (juce::uint8) 80);
        }
    }

    HotKeyTableComponent::HotKeyTableComponent (IfcAppManager& m, lumoDialog::DialogButton& ok,
                                                std::vector<std::unique_ptr<HotKeyComponent>>& r)
        : manager (m), okButton (ok), rows (r)
    {
        juce::ignoreUnused (manager);
    }

    void HotKeyTableComponent::update()
    {
        for (auto& row : rows)
        {
            auto& hotKey = row->getHotKey();
            // Without notification the cell's listener is not called, so showing a key does not
            // write it back to the hot key.
            row->getKeyCell().setText (hotKey.getKeyPress(), juce::dontSendNotification);
            row->getModeCell().setText (hotKey.getMode(), juce::dontSendNotification);
            row->getNameCell().setText (hotKey.getName(), juce::dontSendNotification);
        }

        checkForDoubles();
    }

    int HotKeyTableComponent::isHotKeyInUse (int row) const
    {
        if (! juce::isPositiveAndBelow (row, (int) rows.size()))
            return -1;

        const auto key = rows[(size_t) row]->getHotKey().getKeyPress();
        // Any number of rows may have no key without counting as a clash.
        if (key.isEmpty())
            return -1;

        for (int other = 0; other < (int) rows.size(); ++other)
            if (other != row && rows[(size_t) other]->getHotKey().getKeyPress() == key)
                return other;

        return -1;
    }

    // Tints from the last check remain while a clash lasts, so colours don't change with each key.
    // If rows 0, 1 and 2 share a key, row 0 gives itself and row 1 a new tint, and row 2 then
    // takes it from row 0, its first match.
    void HotKeyTableComponent::checkForDoubles()
    {
        bool clash = false;
        const auto clear = juce::Colours::transparentBlack;

        for (int i = 0; i < (int) rows.size(); ++i)
        {
            auto& row = *rows[(size_t) i];
            const int otherIndex = isHotKeyInUse (i);

            if (otherIndex < 0)
            {
                row.setTint (clear);
                row.repaint();
                continue;
            }

            clash = true;
            auto& other = *rows[(size_t) otherIndex];

            if (row.getTint() == clear && other.getTint() == clear)
            {
                const auto tint = newTint();
                row.setTint (tint);
                other.setTint (tint);
                row.repaint();
                other.repaint();
            }
            else if (row.getTint() == clear)
            {
                row.setTint (other.getTint());
                row.repaint();
            }
            else
            {
                other.setTint (row.getTint());
                other.repaint();
            }
        }

        okButton.setEnabled (! clash);
    }

    bool HotKeyTableComponent::keyPressed (const juce::KeyPress&)
    {
        checkForDoubles();
        // Stops the key from going on to the table's parents, where it could trigger something
        // else while being recorded.
        return true;
    }
}
