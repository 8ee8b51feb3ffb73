/*
 * Shows a panel of hot-key rows that work directly on the caller's vector, with a fixed header
 * above a scrolling table. The constructor copies the vector, builds the header, viewport and
 * table, then adds one row per hot key and ends by setting the size, which runs the layout in
 * resized(). The row list is shared with the table, so it is filled after the table is made and
 * emptied after the table is gone. restoreFromBackup() writes the copy back into the live vector.
 */
#include "services/hotkeys/HotKeysManagerComponent.h"

#include "controls/lookandfeel/HL_LookAndFeel.h"
#include "core/interfaces/IfcAppManager.h"

namespace lumoHotKeys
{
    namespace
    {
        constexpr int cellFontId = 1;
    }

    // keys is held by reference, so the caller's vector must outlive the panel. The backup is
    // copied here, before any row exists that could change a key.
    HotKeysManagerComponent::HotKeysManagerComponent (const juce::String& title, IfcAppManager& m, HL_LookAndFeel& lf,
                                                      std::vector<HotKey>& keys)
        : lumoDialog::DialogComponent (lf, title),
          hotKeys (keys),
          appManager (m),
          backup (keys)
    {
        okButton.setVisible (true);
        cancelButton.setVisible (true);

        const auto text = lf.findColour (ThemeColourId::dialogText);
        const auto cellFont = lf.getFont (cellFontId);
        const auto justification = juce::Justification::centredLeft;

        addAndMakeVisible (header);
        header.setColour (juce::Label::backgroundColourId, juce::Colours::transparentWhite);
        header.setColour (juce::Label::textColourId, text);
        header.setCellFont (cellFont);
        header.getKeyCell().setText ("Key (use backspace to delete)", juce::dontSendNotification);
        header.getModeCell().setText ("Mode", juce::dontSendNotification);
        header.getNameCell().setText ("Description", juce::dontSendNotification);
        header.setCellJustification (justification);

        viewport = std::make_unique<juce::Viewport> ("HotKeyComponent");
        viewport->setScrollBarsShown (true, false);
        viewport->setScrollBarThickness (scrollBarThickness);
        auto& bar = viewport->getVerticalScrollBar();
        bar.setColour (juce::ScrollBar::backgroundColourId, lf.findColour (ThemeColourId::scrollBarBackground));
        bar.setColour (juce::ScrollBar::trackColourId, lf.findColour (ThemeColourId::scrollBarTrack));
        bar.setColour (juce::ScrollBar::thumbColourId, lf.findColour (ThemeColourId::scrollBarThumb));

        // The table is given the row list while it is still empty and sees the rows added below.
        // Passing true to setViewedComponent hands the table to the viewport, so this raw pointer
        // must never be deleted here.
        table = new HotKeyTableComponent (appManager, okButton, rows);
        viewport->setViewedComponent (table, true);
        addAndMakeVisible (*viewport);

        for (auto& hotKey : hotKeys)
        {
            auto row = std::make_unique<HotKeyComponent> (hotKey);
            row->setColour (juce::Label::backgroundColourId, juce::Colours::transparentWhite);
            row->setColour (juce::Label::textColourId, text);
            row->setColour (juce::Label::outlineColourId, text.withAlpha (0.5f));
            row->setCellFont (cellFont);
            row->setCellJustification (justification);
            // This overload takes no ownership; rows does, in the next step. The order matters
            // because row is empty once it has been moved.
            table->addAndMakeVisible (*row);
            rows.push_back (std::move (row));
        }

        table->update();
        // Changing the size calls resized() at once, and that uses viewport and table, so this has
        // to stay after they are made.
        setSize (800, 700);
    }

    HotKeysManagerComponent::~HotKeysManagerComponent()
    {
        // The table holds a reference to the rows: it goes first.
        viewport.reset();
        // Deleting the table detached its child components without deleting them, so the rows are
        // still alive until here.
        rows.clear();
    }

    void HotKeysManagerComponent::restoreFromBackup()
    {
        // The live vector keeps its size while the panel is open, so the rows' pointers
        // stay valid; a size that differs anyway restores what both hold.
        const auto count = juce::jmin (hotKeys.size(), backup.size());

        for (size_t i = 0; i < count; ++i)
            hotKeys[i] = backup[i];
    }

    void HotKeysManagerComponent::resized()
    {
        lumoDialog::DialogComponent::resized();

        const auto content = getContentArea();
        const int r = rowHeight;
        const int cx = juce::roundToInt (content.getX());
        const int cy = juce::roundToInt (content.getY());
        const int cw = juce::roundToInt (content.getWidth());
        const int ch = juce::roundToInt (content.getHeight());

        // The rows are as wide as the viewport shows them beside its scroll bar, so no text
        // runs under the bar or past the panel; the header's columns stand over theirs.
        const int rowWidth = juce::jmax (0, cw - scrollBarThickness);
        header.setBounds (cx, juce::roundToInt (getTitleArea().getHeight()), rowWidth, r);
        viewport->setBounds (cx, cy + r, cw, juce::jmax (0, ch - r));
        // The table takes its full height whatever the viewport shows: 20 rows of 40 make 800
        // pixels, and what does not fit is scrolled.
        table->setBounds (0, 0, rowWidth, r * (int) rows.size());

        // Row positions are relative to the table, not the panel, so they start at 0: row 3 lies
        // at y = 120.
        for (size_t i = 0; i < rows.size(); ++i)
            rows[i]->setBounds (0, r * (int) i, rowWidth, r);
    }
}
