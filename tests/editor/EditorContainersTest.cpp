// The window's page and panel containers: keys, the one shown child, the wheel, and the
// page area's answers to the value queue, the compare engine and controls moved on the
// synthesizer.

#include "pages/PageFixture.h"

#include "editor/window/HL_EditPageArray.h"
#include "editor/window/PX_ComponentArray.h"
#include "pages/PageControls.h"
#include "pages/edit/HL_EditPage_DelRev.h"
#include "pages/edit/HL_EditPage_DelRev_Multi.h"
#include "pages/edit/HL_EditPage_Filter.h"
#include "pages/edit/HL_EditPage_Lfo.h"
#include "pages/edit/HL_EditPage_Multi.h"
#include "pages/edit/HL_EditPage_OSC.h"
#include "pages/multi/PX_ChannelStrip.h"
#include "support/ProcessorHarness.h"
#include "support/TestHelpers.h"

namespace
{
    using testHelpers::ChangeCounter;

    /** A plain component that notes its deletion. */
    struct Probe : juce::Component
    {
        explicit Probe (bool& deletedFlag) : deleted (deletedFlag) {}
        ~Probe() override { deleted = true; }
        bool& deleted;
    };

    /** A page that counts how often it is asked to refresh. */
    struct CountingPage : HL_EditPage
    {
        using HL_EditPage::HL_EditPage;
        int updates = 0;
        void update() override { ++updates; }
    };

    juce::MouseEvent wheelEventOver (juce::Component& under, juce::Component& receiver)
    {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        return juce::MouseEvent (source, {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &receiver, &under,
                                 juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1, false);
    }
}

TEST (ComponentArray, FilesChildrenUnderUniqueKeysAndShowsExactlyOne)
{
    // The flags outlive the area, whose children set them when it deletes them.
    bool firstDeleted = false, duplicateDeleted = false, secondDeleted = false;
    ChangeCounter changes;
    PX_ComponentArray area (nullptr);
    area.addChangeListener (&changes);

    auto* first = new Probe (firstDeleted);
    auto* second = new Probe (secondDeleted);
    area.addComponent (4, first);
    area.addComponent (4, new Probe (duplicateDeleted));
    area.addComponent (9, second);

    EXPECT_EQ (area.getNumComponents(), 2);
    EXPECT_EQ (area.findComponent (4), first);       // the first under a key stays
    EXPECT_TRUE (duplicateDeleted);                   // the refused one is not leaked
    EXPECT_EQ (area.getComponent (1), second);        // order of addition
    EXPECT_EQ (area.getComponent (2), nullptr);
    EXPECT_EQ (area.getComponent (-1), nullptr);
    EXPECT_EQ (area.findComponent (5), nullptr);
    EXPECT_FALSE (first->isVisible());                // hidden until shown
    EXPECT_EQ (area.getViewedComponent(), nullptr);

    area.makeComponentVisible (9);
    EXPECT_EQ (area.getViewedComponent(), second);
    EXPECT_TRUE (second->isVisible());
    EXPECT_FALSE (first->isVisible());

    area.makeComponentVisible (4);
    EXPECT_EQ (area.getViewedComponent(), first);
    EXPECT_FALSE (second->isVisible());
    EXPECT_EQ (second->getParentComponent(), &area);  // still in the tree, hidden

    // A key that no child has hides every child and still tells the listeners.
    area.makeComponentVisible (77);
    EXPECT_EQ (area.getViewedComponent(), nullptr);
    EXPECT_FALSE (first->isVisible());
    EXPECT_FALSE (second->isVisible());

    ProcessorHarness::pumpUntil ([&] { return changes.count > 0; });
    EXPECT_GE (changes.count, 1);
    area.removeChangeListener (&changes);

    area.setWantsKeyboardFocus (false);
    EXPECT_FALSE (first->getWantsKeyboardFocus());
    EXPECT_FALSE (area.getWantsKeyboardFocus());
}

TEST (ComponentArray, DeletesItsChildrenAlsoTheShownOne)
{
    bool shownDeleted = false, hiddenDeleted = false;
    {
        PX_ComponentArray area (nullptr);
        area.addComponent (0, new Probe (shownDeleted));
        area.addComponent (1, new Probe (hiddenDeleted));
        area.makeComponentVisible (0);
    }
    EXPECT_TRUE (shownDeleted);
    EXPECT_TRUE (hiddenDeleted);
}

TEST (ComponentArray, WheelScrollsOverTheChildButNotOverAControlOnIt)
{
    PX_ComponentArray area (nullptr);
    area.setBounds (0, 0, 100, 50);
    auto* page = new juce::Component();
    page->setSize (100, 400);
    auto control = std::make_unique<juce::Component>();
    page->addAndMakeVisible (*control);
    control->setBounds (10, 10, 20, 20);
    area.addComponent (0, page);
    area.makeComponentVisible (0);

    juce::MouseWheelDetails wheel {};
    wheel.deltaY = -1.0f;

    area.mouseWheelMove (wheelEventOver (*control, area), wheel);
    EXPECT_EQ (area.getViewPositionY(), 0);

    area.mouseWheelMove (wheelEventOver (*page, area), wheel);
    EXPECT_GT (area.getViewPositionY(), 0);

    page->removeChildComponent (control.get());
}

TEST (ComponentArray, ShowingMeansOnScreen)
{
    juce::Component window;
    window.setSize (200, 200);
    PX_ComponentArray area (&window);
    window.addAndMakeVisible (area);
    area.setBounds (0, 0, 200, 200);
    area.addComponent (0, new juce::Component());
    area.addComponent (1, new juce::Component());
    area.makeComponentVisible (1);

    // Not on the desktop: nothing shows.
    EXPECT_FALSE (area.isIndexOfVisibleComponent (1));

    window.addToDesktop (0);
    window.setVisible (true);
    EXPECT_TRUE (area.isIndexOfVisibleComponent (1));
    EXPECT_FALSE (area.isIndexOfVisibleComponent (0));
    EXPECT_FALSE (area.isIndexOfVisibleComponent (5));
    window.removeFromDesktop();
}

//==============================================================================
namespace
{
    struct PageAreaFixture : PageFixture
    {
        HL_EditPageArray area { nullptr };

        PageAreaFixture()
        {
            area.setBounds (0, 0, 616, 440);
            area.addComponent (0, new HL_EditPage_OSC (ifc(), manager(), lookAndFeel));
            area.addComponent (3, new HL_EditPage_Filter (ifc(), manager(), lookAndFeel));
            area.addComponent (6, new HL_EditPage_Lfo (ifc(), manager(), lookAndFeel));
            area.addComponent (8, new HL_EditPage_DelRev (ifc(), manager(), lookAndFeel, 8, 0));
            area.addComponent (9, new HL_EditPage_DelRev_Multi (ifc(), manager(), lookAndFeel, 9, 1));
            area.addComponent (10, new HL_EditPage_Multi (ifc(), manager(), lookAndFeel));
            // A later page with the Filter page's controls: the first page in order of addition wins.
            area.addComponent (14, new HL_EditPage (ifc(), manager(), lookAndFeel, 3, 0));
        }

        HL_EditPage& page (int key) { return *dynamic_cast<HL_EditPage*> (area.findComponent (key)); }

        /** A parameter number that the first page holds and the second does not (or does). */
        int controlOn (int key, int alsoOn = -1, int notOn = -1)
        {
            for (const auto& entry : pageControls (page (key)))
            {
                const auto c = entry.first;
                if ((alsoOn < 0 || page (alsoOn).findControl (c) != nullptr)
                    && (notOn < 0 || page (notOn).findControl (c) == nullptr))
                    return c;
            }
            return -1;
        }
    };
}

TEST (EditPageArray, AControlMovedOnTheSynthesizerShowsItsPage)
{
    PageAreaFixture f;
    f.area.makeComponentVisible (6);

    const auto osc = f.controlOn (0);
    ASSERT_GE (osc, 0);
    f.area.controllerMessageCallback (osc, 0, 0);
    EXPECT_EQ (f.area.getIndexOfVisibleEditPage(), 0);

    // On two pages (the Filter page and a later one): the first in order of addition.
    const auto shared = f.controlOn (3, 14, 0);
    ASSERT_GE (shared, 0);
    f.area.controllerMessageCallback (shared, 0, 0);
    EXPECT_EQ (f.area.getViewedComponent(), f.area.findComponent (3));

    // A Delay/Reverb control: page 8 for a Single's controller, page 9 for the Multi's.
    const auto delRev = f.controlOn (8, -1, 0);
    ASSERT_GE (delRev, 0);
    f.area.controllerMessageCallback (delRev, 0, 115);
    EXPECT_EQ (f.area.getIndexOfVisibleEditPage(), 9);
    f.area.controllerMessageCallback (delRev, 0, 0);
    EXPECT_EQ (f.area.getIndexOfVisibleEditPage(), 8);

    // A Multi controller for a part whose channel strip holds the control: the Multi page.
    auto* strip = dynamic_cast<HL_EditPage_Multi&> (f.page (10)).getChannelStrip (3);
    ASSERT_NE (strip, nullptr);
    ASSERT_FALSE (pageControls (*strip).empty());
    const int stripControl = pageControls (*strip).begin()->first;
    f.area.controllerMessageCallback (stripControl, 0, 114);   // no part: nothing
    EXPECT_EQ (f.area.getIndexOfVisibleEditPage(), 8);
    f.area.controllerMessageCallback (stripControl, 3, 114);
    EXPECT_EQ (f.area.getIndexOfVisibleEditPage(), 10);
    f.area.controllerMessageCallback (stripControl, 17, 114);  // no such strip: stays
    EXPECT_EQ (f.area.getIndexOfVisibleEditPage(), 10);
    f.area.controllerMessageCallback (delRev, 0, 0);
    EXPECT_EQ (f.area.getIndexOfVisibleEditPage(), 8);

    // Nothing for a control no page holds, an unknown page code, or out-of-range input.
    f.area.controllerMessageCallback (0xfff0, 0, 0);
    f.area.controllerMessageCallback (shared, 0, 7);
    f.area.controllerMessageCallback (shared, 0, 114);
    f.area.controllerMessageCallback (-5, 0, 0);
    f.area.controllerMessageCallback (1 << 20, 0, 0);
    EXPECT_EQ (f.area.getIndexOfVisibleEditPage(), 8);
}

TEST (EditPageArray, RefreshSkipsThePagesOfTheOtherModes)
{
    PageFixture f;
    HL_EditPageArray area (nullptr);
    auto* single = new CountingPage (f.ifc(), f.manager(), f.lookAndFeel, 8, 0);
    auto* multi = new CountingPage (f.ifc(), f.manager(), f.lookAndFeel, 9, 1);
    auto* osc = new CountingPage (f.ifc(), f.manager(), f.lookAndFeel, 0, 0);
    area.addComponent (8, single);
    area.addComponent (9, multi);
    area.addComponent (0, osc);

    // Without the window as owner the mode is taken as Single mode.
    area.changeListenerCallback (nullptr);
    EXPECT_EQ (single->updates, 1);
    EXPECT_EQ (multi->updates, 0);
    EXPECT_EQ (osc->updates, 1);

    area.reverseControlScrolling (true);
    area.setSliderDragStyle (2);
    for (auto* page : { single, multi, osc })
        for (const auto& entry : pageControls (*page))
        {
            EXPECT_TRUE (entry.second->isScrollingReversed());
            EXPECT_EQ (entry.second->getMouseDragStyle(), 2);
        }
}
