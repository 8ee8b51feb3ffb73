#pragma once

#include <JuceHeader.h>
#include <memory>

#include "editor/panels/PX_BackgroundPieceTaker.h"

class IfcProcessor;
class IfcAppManager;
class HL_LookAndFeel;
class PX_UndoManager;

/** The undo panel of the window: shows the undo history list of the program being edited
    (the active Single in Single mode, the active Multi otherwise) over its cut of the
    window background. The list model does the work (rows, hover texts, stepping to an
    entry); the panel owns it, places its list box and styles it. */
class PX_UndoManagerComponent : public juce::ImageComponent,
                                public PX_BackgroundPieceTaker
{
public:
    PX_UndoManagerComponent (int rows, IfcProcessor& processor, IfcAppManager& manager, HL_LookAndFeel& windowLook);
    ~PX_UndoManagerComponent() override;

    /** Takes the panel's cut of the window background and the theme's list colours. */
    void setImage (const juce::Image& newImage) override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The undo history list; the window sets its row height and listens to its texts. */
    PX_UndoManager* getUndoManager() const noexcept { return undoManager.get(); }

private:
    HL_LookAndFeel& look;
    std::unique_ptr<PX_UndoManager> undoManager;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_UndoManagerComponent)
};
