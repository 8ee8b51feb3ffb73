/*
 * Keeps the edit pages in step with the program data and brings the right one into view. A change
 * message runs through all the pages, refreshes those that belong to the current edit mode and,
 * during a comparison, sets the marks on the window's page buttons. A control message is resolved
 * by asking pages whether they hold the control, and the page found goes through showPage. The
 * owner is cast to the window where it is needed, and a failed cast is tolerated.
 */
#include "editor/window/HL_EditPageArray.h"

#include "core/interfaces/IfcAppManager.h"
#include "core/interfaces/IfcProcessor.h"
#include "editor/window/PX_Editor.h"
#include "librarian/operations/PX_ProgramComparer.h"
#include "pages/base/HL_EditPage.h"
#include "pages/edit/HL_EditPage_Multi.h"
#include "pages/multi/PX_ChannelStrip.h"

HL_EditPageArray::HL_EditPageArray (juce::Component* ownerComponent)
    : PX_ComponentArray (ownerComponent)
{
}

HL_EditPageArray::~HL_EditPageArray() = default;

int HL_EditPageArray::getIndexOfVisibleEditPage() const
{
    // Before a page has been shown the viewed component is null; the cast then gives null as well,
    // which ends in the 0 below.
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

        const int pageId = page->getEditPageId();
        const auto p = editPages::fromInt (pageId);
        const int mode = window != nullptr ? window->getAppManager().getEditMode() : editModes::single;
        const bool isMultiPage = p == EditPageId::multiDelRev || p == EditPageId::multi || p == EditPageId::channelStrip;
        // Single mode has no Multi pages to refresh; the Multi modes no Single Delay/Reverb page.
        const bool skipped = mode == editModes::single ? isMultiPage : p == EditPageId::singleDelRev;

        if (! skipped)
            page->update();

        if (window != nullptr && window->getProcessorInterface().getProgramComparer().isComparing())
        {
            // A page that cannot be compared gets false without being asked for a result, which
            // takes its mark off.
            const bool comparable = ! isMultiPage && p != EditPageId::settings;
            window->setEditPageButtonNotification (comparable && page->getProgramCompareResult(), pageId);
        }
    }
}

void HL_EditPageArray::showPage (int key)
{
    // makeComponentVisible sends a change message even for the page already on screen, so without
    // this test a moving control would send one per step.
    if (! isIndexOfVisibleComponent (key))
        makeComponentVisible (key);
}

void HL_EditPageArray::controllerMessageCallback (int controlIndex, int part, int pageCode)
{
    // The range is checked before the cast, which would otherwise fold 65536 to control 0 and -1
    // to 65535.
    if (controlIndex < 0 || controlIndex > 0xffff)
        return;

    const auto control = (unsigned short) controlIndex;

    if (pageCode == pageCodes::singleParameter || pageCode == pageCodes::multiDelRev)
    {
        for (int i = 0; i < getNumComponents(); ++i)
        {
            const int key = getKey (i);
            const auto id = editPages::fromInt (key);
            auto* page = dynamic_cast<HL_EditPage*> (getComponent (i));

            if (page == nullptr || id == EditPageId::multi || id == EditPageId::settings || page->findControl (control) == nullptr)
                continue;

            // The page code decides between the two Delay/Reverb pages, not the page that was
            // found: a multiDelRev message that finds its control on the Single page first still
            // shows the Multi one.
            if (id == EditPageId::singleDelRev || id == EditPageId::multiDelRev)
                showPage (editPages::toInt (pageCode == pageCodes::multiDelRev ? EditPageId::multiDelRev : EditPageId::singleDelRev));
            else
                showPage (key);

            return;
        }

        return;
    }

    if (pageCode == pageCodes::multi && part >= 1)
    {
        // Single mode has no Multi page to show: a part's control moved on the synthesizer
        // then leaves the page on screen alone rather than bringing up a page the mode lacks.
        auto* window = dynamic_cast<PX_Editor*> (owner);
        if (window != nullptr && window->getAppManager().getEditMode() == editModes::single)
            return;

        // The Multi's own controls sit on the page, the parts' mixer controls on its strips.
        if (auto* multiPage = dynamic_cast<HL_EditPage_Multi*> (findComponent (editPages::toInt (EditPageId::multi))))
        {
            auto* strip = multiPage->getChannelStrip (part);

            if (multiPage->findControl (control) != nullptr || (strip != nullptr && strip->findControl (control) != nullptr))
                showPage (editPages::toInt (EditPageId::multi));
        }
    }
}
