#pragma once

#include <JuceHeader.h>

#include "editor/lists/PX_ProgramManagerListBox.h"

class IfcProcessor;
class IfcAppManager;

/** The list view of the 16 parts of the active Multi, over the Multipart model. Choosing a
    part (a posted row selection from a channel strip or the synthesizer: a PX_Message of
    kind 1) makes it the active part here and on the synthesizer. Each model it gets is
    announced on its change broadcaster, so the surrounding container rebuilds its row
    meters. */
class PX_MultipartManagerListBox : public PX_ProgramManagerListBox
{
public:
    /** Help text ids of the part row's boxes. */
    enum PartHelpIndex
    {
        helpPartList = 3,
        helpNoMultipartModel = 4,
        helpMidiChannel = 48,
        helpLinkedSingle = 49,
        helpSplitter = 50
    };

    PX_MultipartManagerListBox (IfcProcessor& processor, IfcAppManager& manager, PX_DialogHandler& dialogs, const juce::String& name,
                                HL_LookAndFeel& windowLook);
    ~PX_MultipartManagerListBox() override;

    void setModel (juce::ListBoxModel* newModel) override;
    /** The row height, then the Multipart model lays out its rows for the new size. */
    void setRowHeight (int rowHeight);
    void showPopupMenu (int row, const juce::MouseEvent& event);
    /** The Multipart menu as it would open on the row now; empty when none would open. */
    juce::PopupMenu createPopupMenu (int row);
    /** Acts on a chosen item of the Multipart menu opened on the row. */
    void popupMenuItemChosen (int itemId, int row);

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseMove (const juce::MouseEvent& event) override;
    void mouseEnter (const juce::MouseEvent& event) override;
    void handleMessage (const juce::Message& message) override;
    void buttonClicked (juce::Button* button) override;
    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;
    void itemDragMove (const SourceDetails& details) override;

protected:
    void applyPartRename (const PendingRename& rename, const juce::String& name, const juce::String& comment) override;

private:
    void setInputSplitter (const juce::Array<int>& parts, juce::uint8 messageType);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_MultipartManagerListBox)
};
