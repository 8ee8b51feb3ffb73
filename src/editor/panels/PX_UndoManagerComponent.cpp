/*
 * Shows an undo history list on top of a picture of the window background. The constructor creates
 * the list and adds it as a child; setImage supplies both the picture that paint draws and the
 * theme colours of the list. It therefore has to run again after a theme change for either of them
 * to follow.
 */
#include "editor/panels/PX_UndoManagerComponent.h"

#include "controls/lookandfeel/HL_LookAndFeel.h"
#include "core/interfaces/IfcAppManager.h"
#include "librarian/undo/PX_UndoManager.h"

namespace
{
    constexpr int undoScrollBarThickness = 9;
}

PX_UndoManagerComponent::PX_UndoManagerComponent (int rows, IfcProcessor& processor, IfcAppManager& manager, HL_LookAndFeel& windowLook)
    : juce::ImageComponent ("UndoManagerComponent"),
      look (windowLook),
      undoManager (std::make_unique<PX_UndoManager> (rows, processor, manager))
{
    setOpaque (true);

    addAndMakeVisible (*undoManager);
    undoManager->setMultipleSelectionEnabled (true);
    undoManager->getViewport()->setScrollBarsShown (true, false);
    undoManager->getViewport()->setScrollBarThickness (undoScrollBarThickness);
}

PX_UndoManagerComponent::~PX_UndoManagerComponent()
{
    undoManager.reset();
}

void PX_UndoManagerComponent::setImage (const juce::Image& newImage)
{
    juce::ImageComponent::setImage (newImage);

    auto& lf = look;
    // Zero alpha lets the panel's picture show through wherever the rows leave the list bare.
    undoManager->setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentWhite);

    auto& bar = undoManager->getVerticalScrollBar();
    bar.setColour (juce::ScrollBar::backgroundColourId, lf.findColour (ThemeColourId::scrollBarBackground));
    bar.setColour (juce::ScrollBar::trackColourId, lf.findColour (ThemeColourId::scrollBarTrack));
    bar.setColour (juce::ScrollBar::thumbColourId, lf.findColour (ThemeColourId::scrollBarThumb));

    undoManager->repaint();
    repaint();
}

void PX_UndoManagerComponent::paint (juce::Graphics& g)
{
    // The panel is opaque: before the window hands it its piece, it shows the theme colour.
    if (getImage().isValid())
        g.drawImageAt (getImage(), 0, 0);
    else
        g.fillAll (look.findColour (ThemeColourId::windowBackground).withAlpha (1.0f));
}

void PX_UndoManagerComponent::resized()
{
    // The clamp keeps the height from going negative while the panel is still unsized: 440 gives
    // 434, but 0 gives 0 and not -6.
    undoManager->setBounds (2, 2, 274, juce::jmax (0, getHeight() - 6));
}
