#pragma once

#include "core/bus/PX_MessageListener.h"
#include "editor/window/PX_ComponentArray.h"

/** The window's page area: the edit pages, each filed under its edit page id. Besides
    showing one page at a time it refreshes the pages of the current edit mode on every
    change of the value queue or the compare engine, marks the page buttons of pages that
    differ from the compare reference, and shows the page of a control that moved on the
    synthesizer. */
class HL_EditPageArray : public PX_ComponentArray,
                         public PX_MessageListener
{
public:
    explicit HL_EditPageArray (juce::Component* owner);
    ~HL_EditPageArray() override;

    /** The edit page id of the viewed component when it is an edit page, else 0. */
    int getIndexOfVisibleEditPage() const;
    void reverseControlScrolling (bool reverse);
    void setSliderDragStyle (int style);

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void controllerMessageCallback (int controlIndex, int part, int pageCode) override;

private:
    void showPage (int key);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HL_EditPageArray)
};
