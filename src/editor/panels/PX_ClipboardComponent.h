#pragma once

#include <JuceHeader.h>
#include <memory>

#include "editor/panels/PX_BackgroundPieceTaker.h"

class IfcProcessor;
class IfcAppManager;
class HL_LookAndFeel;
class PX_DialogHandler;
class PX_ProgramManagerListBox;
class PX_ShapeButton;

/** The Clipboard panel of the window: the clipboard's groups of copied programs in a
    program list view, with two category buttons above it that filter the programs shown.
    The list view does everything with rows (selection, drag and drop, its own menu); the
    panel builds it, lays it out, styles it over its cut of the window background and owns
    the two category buttons.

    A category button remembers the last choice of its menu: a left click switches the
    filter on with that category, or off; a right click (or ctrl-click) opens the menu of
    the program categories. The filters belong to the Clipboard manager and outlive the
    panel. Message thread only. */
class PX_ClipboardComponent : public juce::ImageComponent,
                              public juce::Button::Listener,
                              public juce::TextEditor::Listener,
                              public PX_BackgroundPieceTaker
{
public:
    PX_ClipboardComponent (IfcProcessor& processor, IfcAppManager& manager, PX_DialogHandler& dialogs, HL_LookAndFeel& windowLook);
    ~PX_ClipboardComponent() override;

    /** Takes the panel's cut of the window background and styles the children over it. */
    void setImage (const juce::Image& newImage) override;

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void buttonClicked (juce::Button* button) override;

    /** The menu of the program categories the synthesizer generation offers, the current
        filter of that button marked; item id = category index + 1. */
    juce::PopupMenu createCategoryMenu (PX_ShapeButton& categoryButton);
    /** Opens the category menu at the mouse (asynchronously); tests replace it. */
    virtual void showCategoryMenu (PX_ShapeButton& categoryButton);
    /** Acts on a choice of a category menu; 0 means the menu closed without one. */
    void categoryMenuItemChosen (PX_ShapeButton& categoryButton, int itemId);

    PX_ProgramManagerListBox& getListBox() const noexcept { return *listBox; }

private:
    void setCategory (PX_ShapeButton& categoryButton, int category);
    int currentCategory (PX_ShapeButton& categoryButton) const;

    IfcProcessor& processor;
    IfcAppManager& appManager;
    HL_LookAndFeel& look;
    std::unique_ptr<PX_ProgramManagerListBox> listBox;
    std::unique_ptr<PX_ShapeButton> btnProgramCat1;
    std::unique_ptr<PX_ShapeButton> btnProgramCat2;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_ClipboardComponent)
};
