// The on-screen keyboard: notes into the plug-in on the active part's channel, the parts'
// key-zone bands over the keys they mark, and the zone edges a click or drag reports.

#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "controls/display/PX_MidiKeyboardComp.h"
#include "core/programs/PX_MultiProgram.h"
#include "pages/multi/PX_ChannelStrip.h"
#include "pages/PageFixture.h"
#include "support/TestHelpers.h"

namespace
{
    struct Zone
    {
        int part, low, high;
    };

    /** An instance in Multi mode over Multi 0 whose parts have the given channels and key
        zones, with a keyboard laid out as the window lays out its own. */
    struct KeyboardFixture : PageFixture
    {
        std::unique_ptr<PX_MidiKeyboardComp> keyboard;

        explicit KeyboardFixture (std::initializer_list<Zone> partZones = {}, int editMode = 1, int activePart = 1)
        {
            auto& multi = ifc().getMultiProgram (0);

            for (int part = 0; part < 16; ++part)
            {
                multi.setParameter (34, (juce::uint8) part, part);   // part p on channel p
                multi.setParameter (35, 0, part);
                multi.setParameter (36, 127, part);
            }

            for (const auto& z : partZones)
            {
                multi.setParameter (35, (juce::uint8) z.low, z.part - 1);
                multi.setParameter (36, (juce::uint8) z.high, z.part - 1);
            }

            manager().activateMultiProgram (0);
            manager().setEditMode (editMode);
            manager().setOneBasedMultipart (activePart);
            settle();
            waitForSetupSent();   // the activation's transfer leaves on the job thread
            clearSentToSynth();

            keyboard = std::make_unique<PX_MidiKeyboardComp> (manager().getMidiKeyboardState(),
                                                              juce::MidiKeyboardComponent::horizontalKeyboard, ifc(), manager(),
                                                              manager().getHLLookAndFeel());
            keyboard->setVisible (true);
            layOut (900, 66);
            keyboard->changeListenerCallback (nullptr);
        }

        void layOut (int width, int height)
        {
            keyboard->setAvailableRange (0, 127);
            keyboard->setScrollButtonsVisible (false);
            keyboard->setSize (width, height);
            keyboard->setKeyWidth ((float) (width / 75));
        }

        juce::MouseEvent mouse (juce::Point<float> position, juce::ModifierKeys mods)
        {
            return { juce::Desktop::getInstance().getMainMouseSource(), position, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                     keyboard.get(), keyboard.get(), juce::Time::getCurrentTime(), position, juce::Time::getCurrentTime(), 1, false };
        }

        /** What the framework's keyboard does for a click on a key: ask mouseDownOnKey, then
            play the note on its channel. (Its own mouse handling needs a window on the desktop.) */
        void click (int note, juce::ModifierKeys mods, int dragTo = -1)
        {
            auto& state = manager().getMidiKeyboardState();

            if (keyboard->mouseDownOnKey (note, mouse (onKey (note), mods)))
                state.noteOn (keyboard->getMidiChannel(), note, 0.8f);

            if (dragTo >= 0 && keyboard->mouseDraggedToKey (dragTo, mouse (onKey (dragTo), mods)))
            {
                state.noteOff (keyboard->getMidiChannel(), note, 0.0f);
                note = dragTo;
                state.noteOn (keyboard->getMidiChannel(), note, 0.8f);
            }

            state.noteOff (keyboard->getMidiChannel(), note, 0.0f);
        }

        /** A point on the visible face of the key, below the band area for white keys. */
        juce::Point<float> onKey (int note)
        {
            const auto r = keyboard->getRectangleForKey (note);

            if (juce::MidiMessage::isMidiNoteBlack (note))
                return r.getCentre();

            return { r.getCentreX(), r.getBottom() - 4.0f };
        }

        juce::Image paint()
        {
            juce::Image image (juce::Image::ARGB, keyboard->getWidth(), keyboard->getHeight(), true);
            juce::Graphics g (image);
            keyboard->paintEntireComponent (g, false);
            return image;
        }
    };

    /** Records what the keyboard reports and can act on it. */
    struct Recorder : PX_KeyZoneListener
    {
        std::vector<std::pair<int, int>> calls;
        std::function<void()> onCall;

        void keyZoneChanged (int edge, int note) override
        {
            calls.push_back ({ edge, note });

            if (onCall)
                onCall();
        }
    };

    // A zone drawn in pure red or blue over a key picture keeps that hue clearly on top.
    bool isZoneRed (juce::Colour c) { return c.getRed() > 150 && c.getGreen() + 80 < c.getRed() && c.getBlue() + 80 < c.getRed(); }
    bool isActiveBlue (juce::Colour c) { return c.getBlue() > 150 && c.getRed() + 80 < c.getBlue() && c.getGreen() + 80 < c.getBlue(); }

    /** The middle of the part of a white key that no black key covers. */
    float visibleMiddleOfWhiteKey (const PX_MidiKeyboardComp& k, int note)
    {
        const auto r = k.getRectangleForKey (note);
        float left = r.getX(), right = r.getRight();

        if (note > 0 && juce::MidiMessage::isMidiNoteBlack (note - 1))
            left = juce::jmax (left, k.getRectangleForKey (note - 1).getRight());

        if (note < 127 && juce::MidiMessage::isMidiNoteBlack (note + 1))
            right = juce::jmin (right, k.getRectangleForKey (note + 1).getX());

        return (left + right) * 0.5f;
    }
}

TEST (OnScreenKeyboard, NotesReachTheSynthesizerOnTheActivePartsChannel)
{
    KeyboardFixture f ({}, 1, 3);   // part 3 listens on channel 3 (zero-based 2)
    ASSERT_EQ (f.keyboard->getMidiChannel(), 3);
    EXPECT_EQ (f.keyboard->getMidiChannelsToDisplay(), 1 << 2);

    f.click (60, juce::ModifierKeys::leftButtonModifier);

    const auto sent = f.settledSynth();
    ASSERT_EQ (sent.size(), 2u);
    EXPECT_EQ (sent[0][0], 0x92);
    EXPECT_EQ (sent[0][1], 60);
    EXPECT_GT (sent[0][2], 0);
    EXPECT_TRUE ((sent[1][0] == 0x82) || (sent[1][0] == 0x92 && sent[1][2] == 0)) << "the release ends the note";
    EXPECT_EQ (sent[1][1], 60);

    // Another part made active moves the keyboard to its channel.
    f.manager().setOneBasedMultipart (5);
    f.keyboard->changeListenerCallback (nullptr);
    f.clearSentToSynth();
    f.click (61, juce::ModifierKeys::leftButtonModifier);
    const auto second = f.settledSynth();
    ASSERT_FALSE (second.empty());
    EXPECT_EQ (second[0][0], 0x94);
    EXPECT_EQ (second[0][1], 61);
}

TEST (OnScreenKeyboard, InSingleModeItPlaysOnTheGlobalChannel)
{
    KeyboardFixture f ({}, 0);
    f.ifc().getSettings().setGlobalMidiChannel (6);
    f.keyboard->changeListenerCallback (nullptr);
    EXPECT_EQ (f.keyboard->getMidiChannel(), 7);

    f.click (48, juce::ModifierKeys::leftButtonModifier);
    const auto sent = f.settledSynth();
    ASSERT_FALSE (sent.empty());
    EXPECT_EQ (sent[0][0], 0x96);
}

TEST (OnScreenKeyboard, NotesFromAnotherThreadAreShownButNotSentAgain)
{
    KeyboardFixture f ({}, 1, 1);
    std::thread other ([&] { f.manager().getMidiKeyboardState().noteOn (1, 64, 1.0f); });
    other.join();
    EXPECT_TRUE (f.settledSynth().empty());
    EXPECT_TRUE (f.manager().getMidiKeyboardState().isNoteOn (1, 64));
    f.manager().getMidiKeyboardState().allNotesOff (0);
}

TEST (OnScreenKeyboard, ZoneBandsLineUpWithTheirKeysAtEverySize)
{
    // Part 1: C4 to E4 over white and black keys; part 2: a single black key; part 16,
    // the lowest band, a single white key; part 4 the active one.
    KeyboardFixture f ({ { 1, 60, 64 }, { 2, 61, 61 }, { 4, 70, 72 }, { 16, 50, 50 } }, 1, 4);
    auto& lf = f.manager().getHLLookAndFeel();
    lf.setColour (17, juce::Colours::red);
    lf.setColour (19, juce::Colours::blue);

    for (int p = 1; p <= 16; ++p)
        if (p != 1 && p != 2 && p != 4 && p != 16)
        {
            f.set (f.vstIndex (35, p, 114), 127, 0);   // an empty zone: no band
            f.set (f.vstIndex (36, p, 114), 0, 0);
        }

    f.settle();
    f.keyboard->setShowAllKeyZones (true);

    struct Size
    {
        int width, height;
    };

    for (auto size : { Size { 900, 66 }, Size { 600, 50 }, Size { 1000, 66 } })
    {
        SCOPED_TRACE (juce::String (size.width) + " x " + juce::String (size.height));
        f.layOut (size.width, size.height);
        f.keyboard->changeListenerCallback (nullptr);
        const auto image = f.paint();

        const float bandTop = 2.0f;
        const float bandHeight = (f.keyboard->getBlackNoteLength() - bandTop) / 16.0f;

        for (const auto& z : std::vector<Zone> { { 1, 60, 64 }, { 2, 61, 61 }, { 4, 70, 72 }, { 16, 50, 50 } })
        {
            const int y = (int) (bandTop + ((float) z.part - 0.5f) * bandHeight);

            for (int note = 45; note <= 76; ++note)
            {
                SCOPED_TRACE ("part " + juce::String (z.part) + " note " + juce::String (note));
                const bool black = juce::MidiMessage::isMidiNoteBlack (note);
                const int x = (int) (black ? f.keyboard->getRectangleForKey (note).getCentreX()
                                           : visibleMiddleOfWhiteKey (*f.keyboard, note));
                const auto pixel = image.getPixelAt (x, y);
                const bool inZone = z.low <= note && note <= z.high;

                if (z.part == 4)
                    EXPECT_EQ (isActiveBlue (pixel), inZone) << pixel.toDisplayString (false);
                else
                    EXPECT_EQ (isZoneRed (pixel), inZone) << pixel.toDisplayString (false);
            }
        }

        // A band stays within its key: the columns on either side of an edge key show none.
        const auto edgeKey = f.keyboard->getRectangleForKey (50);   // part 16, alone on D3
        const int y16 = (int) (bandTop + 15.5f * bandHeight);
        EXPECT_TRUE (isZoneRed (image.getPixelAt ((int) edgeKey.getX() + 1, (int) f.keyboard->getBlackNoteLength() + 2))
                     == false)
            << "below the band area the key is plain";
        EXPECT_FALSE (isZoneRed (image.getPixelAt ((int) edgeKey.getX() - 2, y16)));
        EXPECT_FALSE (isZoneRed (image.getPixelAt ((int) edgeKey.getRight() + 2, y16)));
    }
}

TEST (OnScreenKeyboard, ShowsNoZonesInSingleModeAndOnlyTheActiveOneByDefault)
{
    KeyboardFixture f ({ { 1, 60, 64 }, { 2, 40, 44 } }, 1, 2);
    auto& lf = f.manager().getHLLookAndFeel();
    lf.setColour (17, juce::Colours::red);
    f.keyboard->changeListenerCallback (nullptr);

    const auto probe = [&] (int note) {
        return isZoneRed (f.paint().getPixelAt ((int) visibleMiddleOfWhiteKey (*f.keyboard, note), 10));
    };

    EXPECT_TRUE (probe (40));
    EXPECT_FALSE (probe (60)) << "only the active part's zone";

    f.keyboard->setShowAllKeyZones (true);
    EXPECT_TRUE (probe (60));

    f.manager().setEditMode (0);
    f.keyboard->changeListenerCallback (nullptr);
    EXPECT_FALSE (probe (40));
    EXPECT_FALSE (probe (60));
}

TEST (OnScreenKeyboard, ClicksAndDragsReportZoneEdgesThatStayInOrder)
{
    KeyboardFixture f ({ { 2, 40, 80 } }, 1, 2);
    Recorder r;
    f.keyboard->addListener (&r);
    f.keyboard->addListener (&r);
    f.keyboard->addListener (nullptr);

    const auto left = juce::ModifierKeys::leftButtonModifier;
    const auto right = juce::ModifierKeys::rightButtonModifier;

    struct Case
    {
        const char* what;
        int downNote;
        juce::ModifierKeys mods;
        int dragNote;
        std::vector<std::pair<int, int>> expected;
    };

    const Case cases[] = {
        // clang-format off
        { "left of the split moves the lowest key",      50, left,  -1, { { 0, 50 } } },
        { "right of the split moves the highest key",    70, left,  -1, { { 1, 70 } } },
        { "the split key itself is the upper side",      60, left,  -1, { { 1, 60 } } },
        { "a drag follows the chosen edge",              45, left,  55, { { 0, 45 }, { 0, 55 } } },
        { "the lowest key stops at the highest",         50, left,  90, { { 0, 50 }, { 0, 80 } } },
        { "the highest key stops at the lowest",         70, left,  20, { { 1, 70 }, { 1, 40 } } },
        { "a right click moves nothing, nor its drag",   50, right, 55, { { -1, 55 } } },
        // clang-format on
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        r.calls.clear();
        f.click (c.downNote, c.mods, c.dragNote);
        EXPECT_EQ (r.calls, c.expected);
    }

    // Out of range notes are kept inside the keyboard.
    r.calls.clear();
    f.keyboard->sendKeyzoneChangeMessage (1, 300);
    f.keyboard->sendKeyzoneChangeMessage (0, -5);
    EXPECT_EQ (r.calls, (std::vector<std::pair<int, int>> { { 1, 127 }, { 0, 0 } }));
    f.manager().getMidiKeyboardState().allNotesOff (0);
}

TEST (OnScreenKeyboard, InSingleModeEveryClickFromTheFirstKeyOnIsTheUpperEdge)
{
    KeyboardFixture f ({}, 0);
    Recorder r;
    f.keyboard->addListener (&r);
    f.click (0, juce::ModifierKeys::leftButtonModifier);
    f.click (90, juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ (r.calls, (std::vector<std::pair<int, int>> { { 1, 0 }, { 1, 90 } }));
    f.manager().getMidiKeyboardState().allNotesOff (0);
}

TEST (OnScreenKeyboard, ListenersHearTheLastAddedFirstAndMayDeleteTheKeyboard)
{
    KeyboardFixture f ({ { 1, 0, 127 } }, 1, 1);
    Recorder first, second;
    std::vector<int> order;
    first.onCall = [&] { order.push_back (1); };
    second.onCall = [&] { order.push_back (2); f.keyboard.reset(); };
    f.keyboard->addListener (&first);
    f.keyboard->addListener (&second);

    f.keyboard->sendKeyzoneChangeMessage (1, 64);
    EXPECT_EQ (order, std::vector<int> { 2 }) << "the loop stops once the keyboard is gone";
    EXPECT_EQ (f.keyboard, nullptr);
}

TEST (OnScreenKeyboard, Gallery)
{
    KeyboardFixture f ({ { 1, 36, 59 }, { 2, 60, 83 }, { 3, 48, 72 }, { 4, 84, 96 }, { 5, 24, 35 }, { 6, 61, 61 } }, 1, 2);

    for (int p = 7; p <= 16; ++p)
    {
        f.set (f.vstIndex (35, p, 114), 127, 0);
        f.set (f.vstIndex (36, p, 114), 0, 0);
    }

    f.settle();
    f.keyboard->changeListenerCallback (nullptr);
    // The keyboard paints the held keys from the keyboard state itself (its framework timer
    // is stopped), so the pictures below show them without waiting for anything.
    f.manager().getMidiKeyboardState().noteOn (2, 64, 1.0f);
    f.manager().getMidiKeyboardState().noteOn (2, 66, 1.0f);

    const auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory().getChildFile ("gallery");
    folder.createDirectory();

    // Each picture shows the held keys (E and F sharp of the active part) unlike their
    // neighbours in the same zone, and the zones of every part change the picture.
    for (int theme : { 0, 5 })
    {
        f.manager().getHLLookAndFeel().setColourTheme (theme);
        juce::Image activeZone;

        for (bool all : { false, true })
        {
            SCOPED_TRACE (juce::String (theme) + (all ? " all zones" : " active zone"));
            f.keyboard->setShowAllKeyZones (all);
            const auto image = f.paint();
            juce::FileOutputStream out (folder.getChildFile ("keyboard_theme" + juce::String (theme) + (all ? "_all_zones" : "_active_zone") + ".png"));
            out.setPosition (0);
            out.truncate();
            ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));

            const auto at = [&] (int note) { return image.getPixelAt ((int) f.onKey (note).x, (int) f.onKey (note).y); };
            EXPECT_NE (at (64), at (65)) << "E is held, F is not";
            EXPECT_NE (at (66), at (68)) << "F sharp is held, G sharp is not";
            EXPECT_EQ (at (65), at (67)) << "two keys of one zone, neither held";

            if (all)
                EXPECT_GT (testHelpers::differingPixels (image, activeZone), 100) << "the other parts' zones show";
            else
                activeZone = image;
        }
    }

    f.manager().getMidiKeyboardState().allNotesOff (0);
}

TEST (OnScreenKeyboard, AZoneSetOnAStripAndOnTheKeyboardAgree)
{
    KeyboardFixture f ({ { 2, 40, 80 } }, 1, 2);
    PX_ChannelStrip strip (f.ifc(), f.manager(), f.lookAndFeel, 2);
    strip.update();

    // The strip's popup keyboard: a state of its own, the strip as its listener.
    juce::MidiKeyboardState popupState;
    PX_MidiKeyboardComp popup (popupState, juce::MidiKeyboardComponent::horizontalKeyboard, f.ifc(), f.manager(),
                               f.manager().getHLLookAndFeel());
    popup.setAvailableRange (0, 127);
    popup.setScrollButtonsVisible (false);
    popup.setSize (600, 50);
    popup.setKeyWidth (8.0f);
    popup.addListener (&strip);
    popup.changeListenerCallback (nullptr);

    const auto press = [&] (int note, int dragTo) {
        const auto at = popup.getRectangleForKey (note).getCentre();
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const juce::MouseEvent e (source, at, juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                  &popup, &popup, juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 1, false);
        popup.mouseDownOnKey (note, e);

        if (dragTo >= 0)
            popup.mouseDraggedToKey (dragTo, e);

        f.settle();
        f.keyboard->changeListenerCallback (nullptr);
        strip.update();
    };

    press (45, 52);
    EXPECT_EQ (f.keyboard->getKeyZone (2), std::make_pair (52, 80));
    press (70, 100);
    EXPECT_EQ (f.keyboard->getKeyZone (2), std::make_pair (52, 100));
    press (90, 20);   // the highest key dragged below the lowest stops there
    EXPECT_EQ (f.keyboard->getKeyZone (2), std::make_pair (52, 52));

    // A zone typed on the strip's own controls is what the keyboard shows.
    f.set (f.vstIndex (35, 2, 114), 30, 1);
    f.set (f.vstIndex (36, 2, 114), 90, 1);
    f.settle();
    f.keyboard->changeListenerCallback (nullptr);
    strip.update();
    EXPECT_EQ (f.keyboard->getKeyZone (2), std::make_pair (30, 90));
    EXPECT_EQ (strip.findControl (35)->getMidiValue(), 30);
    EXPECT_EQ (strip.findControl (36)->getMidiValue(), 90);
}
