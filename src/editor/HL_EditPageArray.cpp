/*
 * Keeps the edit pages in step with the program and the synthesizer. The base class holds them as
 * components under integer keys, so each use casts to the page type and passes over anything else.
 * A change message refreshes the pages that the edit mode uses and, during a comparison, updates
 * their button marks. A controller message looks for the page holding the moved control and brings
 * it into view.
 */
#include "editor/HL_EditPageArray.h"

#include "core/appmanager/IfcAppManager.h"
#include "core/processor/IfcProcessor.h"
#include "core/programs/PX_ProgramComparer.h"
#include "editor/PX_Editor.h"
#include "pages/HL_EditPage.h"
#include "pages/HL_EditPage_Multi.h"
#include "pages/PX_ChannelStrip.h"

namespace
{
    // These serve as keys of the array, while changeListenerCallback compares page ids with 9 to
    // 12 as plain numbers, so a changed value must be changed there too.
    constexpr int multiPageId = 10;
    constexpr int settingsPageId = 12;
    constexpr int singleDelRevPageId = 8;
    constexpr int multiDelRevPageId = 9;
}

HL_EditPageArray::HL_EditPageArray (juce::Component* ownerComponent)
    : PX_ComponentArray (ownerComponent)
{
}

HL_EditPageArray::~HL_EditPageArray() = default;

int HL_EditPageArray::getIndexOfVisibleEditPage() const
{
    // Gives 0 when no component is on view or the one on view is not an edit page.
    if (auto* page = dynamic_cast<HL_EditPage*> (getViewedComponent()))
        return page->getEditPageId();

    return 0;
}

void HL_EditPageArray::reverseControlScrolling (bool reverse)
{
    for (int i = 0; i < getNumComponents(); ++i)
        if (auto* page = dynamic_cast<HL_EditPage*> (getComponent (i)))
            page->reverseControlScrolling (reverse);
}

void HL_EditPageArray::setSliderDragStyle (int style)
{
    for (int i = 0; i < getNumComponents(); ++i)
        if (auto* page = dynamic_cast<HL_EditPage*> (getComponent (i)))
            page->setSliderDragStyle (style);
}

void HL_EditPageArray::changeListenerCallback (juce::ChangeBroadcaster*)
{
    auto* window = dynamic_cast<PX_Editor*> (owner);

    for (int i = 0; i < getNumComponents(); ++i)
    {
        auto* page = dynamic_cast<HL_EditPage*> (getComponent (i));

        if (page == nullptr)
            continue;

        const int p = page->getEditPageId();
        const int mode = window != nullptr ? window->getAppManager().getEditMode() : 0;
        // Single mode has no Multi pages to refresh; the Multi modes no Single Delay/Reverb page.
        const bool skipped = mode == 0 ? (p == 9 || p == 10 || p == 11) : p == singleDelRevPageId;

        if (! skipped)
            page->update();

        // Runs for skipped pages too; pages 9 to 12 pass false without being asked for a result.
        if (window != nullptr && window->getProcessorInterface().getProgramComparer().isComparing())
        {
            const bool comparable = p != 9 && p != 10 && p != 11 && p != 12;
            window->setEditPageButtonNotification (comparable && page->getProgramCompareResult(), p);
        }
    }
}

void HL_EditPageArray::showPage (int key)
{
    // A run of messages from one control therefore switches the page once at most.
    if (! isIndexOfVisibleComponent (key))
        makeComponentVisible (key);
}

void HL_EditPageArray::controllerMessageCallback (int controlIndex, int part, int pageCode)
{
    // Checked before the cast, which would otherwise turn 65536 into control 0.
    if (controlIndex < 0 || controlIndex > 0xffff)
        return;

    const auto control = (unsigned short) controlIndex;

    if (pageCode == 0 || pageCode == 115)
    {
        for (int i = 0; i < getNumComponents(); ++i)
        {
            const int key = getKey (i);
            auto* page = dynamic_cast<HL_EditPage*> (getComponent (i));

            if (page == nullptr || key == multiPageId || key == settingsPageId || page->findControl (control) == nullptr)
                continue;

            // Finding the control on either Delay/Reverb page only tells its kind; the page code
            // picks the page, so a match on page 8 with code 115 shows page 9.
            if (key == singleDelRevPageId || key == multiDelRevPageId)
                showPage (pageCode == 115 ? multiDelRevPageId : singleDelRevPageId);
            else
                showPage (key);

            // The first page holding the control wins, so the order of the components matters.
            return;
        }

        return;
    }

    if (pageCode == 114 && part >= 1)
    {
        // Single mode has no Multi page to show: a part's control moved on the synthesizer
        // then leaves the page on screen alone rather than bringing up a page the mode lacks.
        auto* window = dynamic_cast<PX_Editor*> (owner);
        if (window != nullptr && window->getAppManager().getEditMode() == 0)
            return;

        // The Multi's own controls sit on the page, the parts' mixer controls on its strips.
        if (auto* multiPage = dynamic_cast<HL_EditPage_Multi*> (findComponent (multiPageId)))
        {
            // The strip may be null for a part; the page's own controls are still searched then.
            auto* strip = multiPage->getChannelStrip (part);

            if (multiPage->findControl (control) != nullptr || (strip != nullptr && strip->findControl (control) != nullptr))
                showPage (multiPageId);
        }
    }
}
