#include "ApplicationManagerFixture.h"

#include "core/bus/PX_MessageListener.h"
#include "core/programs/PX_MultipartProgram.h"
#include "core/programs/PX_MultiProgram.h"
#include "core/programs/PX_SingleProgram.h"
#include "midi/PX_MidiInput.h"
#include "services/dialogs/PX_DialogHandler.h"
#include "support/InfoTexts.h"
#include "support/TestControls.h"
#include "support/TestDeadline.h"

#include <atomic>
#include <thread>

namespace
{
    using Bytes = AppManagerFixture::Bytes;

    struct HostListener : public juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
        {
            changes.push_back ({ index, value });
        }

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        std::vector<std::pair<int, float>> changes;
    };

    struct MeterListener : public PX_MessageListener
    {
        void meterMessageCallback (int part, float level) override { meters.push_back ({ part, level }); }
        std::vector<std::pair<int, float>> meters;
    };

    /** An instance with Single 0 and Multi 0 active and the synthesizer's output open, its
        setup already sent. */
    struct PathFixture : AppManagerFixture
    {
        PathFixture()
        {
            manager().activateSingleProgram (0);
            manager().activateMultiProgram (0);
            openSynthOutput();
            waitForSynth (6);
            waitForSetupSent();
            clearSentToSynth();
            takeHostMessages();
        }
    };

    using testControls::cutoff;
}

TEST (ParameterPath, KnobTurnReachesProgramSynthesizerAndHost)
{
    PathFixture f;
    HostListener host;
    f.processor().addListener (&host);

    // the triple an edit page sends for its first knob: (VST index, MIDI value, 1)
    juce::uint16 parameter = 0;
    int pageCode = -1, part = -1;
    f.ifc().getControls().decodeVstIndex (0, parameter, pageCode, part);
    ASSERT_EQ (pageCode, 0);
    ASSERT_EQ (part, 0);

    f.set (0, 64, 1);
    ASSERT_TRUE (f.waitForValue (0, 64));

    EXPECT_EQ (f.ifc().getSingleProgram (0).getParameter (parameter), 64);
    const auto sent = f.settledSynth();
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0], AppManagerFixture::bytes ({ 0xB0, parameter, 64 }));

    const auto toHost = f.takeHostMessages();
    ASSERT_EQ (toHost.size(), 1u);
    EXPECT_EQ (toHost[0], sent[0]);

    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return ! host.changes.empty(); }));
    EXPECT_EQ (host.changes[0].first, 0);
    EXPECT_NEAR (host.changes[0].second, 64.0f / 127.0f, 1.0e-6f);

    f.processor().removeListener (&host);
}

TEST (ParameterPath, APartChangeInSingleModeChangesAndSendsNothing)
{
    PathFixture f;
    const int partCutoff = f.vstIndex (cutoff, 3, 0);
    const auto before = f.ifc().getMultipartProgram (2, 0).getParameter (cutoff);

    f.set (partCutoff, (before + 10) & 0x7F, 1);
    EXPECT_TRUE (f.settledSynth().empty());
    EXPECT_EQ (f.ifc().getMultipartProgram (2, 0).getParameter (cutoff), before);
    EXPECT_EQ (f.manager().getParameterValue (partCutoff), before);
}

TEST (ParameterPath, APartOnASharedChannelIsWrittenAndSentWhileNoWindowIsOpen)
{
    PathFixture f;
    auto& multi = f.ifc().getMultiProgram (0);
    multi.setParameter (34, 6, 1); // part 2 on channel 6
    multi.setParameter (34, 6, 3); // part 4 as well
    multi.sendUiUpdateMessage();
    f.manager().activateMultiProgram (0);
    f.manager().setEditMode (1);
    ASSERT_TRUE (f.waitForSynth (1));
    f.clearSentToSynth();

    MeterListener meters;
    f.manager().addMessageListenerToAppManager (&meters);

    f.set (f.vstIndex (cutoff, 4, 0), 99, 1);
    const auto sent = f.settledSynth();
    EXPECT_EQ (f.ifc().getMultipartProgram (3, 0).getParameter (cutoff), 99);
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0], AppManagerFixture::bytes ({ 0xB6, cutoff, 99 }));

    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return ! meters.meters.empty(); }));
    EXPECT_EQ (meters.meters[0].first, 1) << "the meter of the lowest part on that channel (zero-based 1)";
    f.manager().removeMessageListenerFromAppManager (&meters);
}

TEST (ParameterPath, AHostFloodingAPartLightsItsMeterWithoutPilingUpMessages)
{
    PathFixture f;
    auto& multi = f.ifc().getMultiProgram (0);
    for (int p = 0; p < 16; ++p)
        multi.setParameter (34, (juce::uint8) p, p); // part p on channel p
    multi.sendUiUpdateMessage();
    f.manager().activateMultiProgram (0);
    f.manager().setEditMode (1);

    MeterListener meters;
    f.manager().addMessageListenerToAppManager (&meters);

    // The host sends part 3's controllers far faster than a busy message thread (here this
    // test's, which runs no message loop meanwhile) takes messages.
    const int vst = f.vstIndex (cutoff, 3, 0);
    const int before = f.manager().getParameterValue (vst);
    const int count = 120; // fewer than 128, so no value comes twice and the last is seen only at the end

    for (int i = 1; i <= count; ++i)
        f.manager().handleMidiInputMessages (f.ifc().getMidiDeviceManager().getHostInput(),
                                             juce::MidiMessage::controllerEvent (3, cutoff, (before + i) & 0x7F));

    // The last value is stored once its event has lit the meter; the bound only ends a failing test.
    const int last = (before + count) & 0x7F;
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) testDeadline::eventMs;
    while ((int) f.manager().getParameterValue (vst) != last && juce::Time::getMillisecondCounter() < deadline)
        std::this_thread::yield();
    ASSERT_EQ ((int) f.manager().getParameterValue (vst), last);

    ProcessorHarness::pump (0);
    ASSERT_EQ (meters.meters.size(), 1u) << "one message lights the part's meter";
    EXPECT_EQ (meters.meters[0], (std::pair<int, float> { 2, 1.0f }));
    f.manager().removeMessageListenerFromAppManager (&meters);
}

TEST (ParameterPath, HostTempoGoesToTheSynthesizerOnly)
{
    PathFixture f;
    HostListener host;
    f.processor().addListener (&host);

    f.manager().setTempo (130.0, EventType::hostMidiInput);
    const auto sent = f.settledSynth();
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0], AppManagerFixture::bytes ({ 0xA0, 144 - 128, 130 - 63 }));
    EXPECT_TRUE (f.takeHostMessages().empty());
    ProcessorHarness::pump (30);
    EXPECT_TRUE (host.changes.empty());

    f.processor().removeListener (&host);
}

TEST (ParameterPath, CommandsNeverWriteAProgramIndexIntoAHostParameter)
{
    PathFixture f;
    auto& m = f.manager();
    f.set (0, 5, 0);
    ASSERT_TRUE (f.waitForValue (0, 5));

    for (int type = 9; type <= 14; ++type)
    {
        SCOPED_TRACE (type);
        f.set (0, 1000 + type, type);
        f.settle();
        EXPECT_EQ (m.getValueQueue()->getInputCacheValue (0), 5);
        EXPECT_EQ (m.getValueQueue()->getValue (0), 5);
        EXPECT_FLOAT_EQ (f.processor().getParameters()[0]->getValue(), 5.0f / 127.0f) << "what the host reads";
    }
}

TEST (ParameterPath, GlobalSettingsGoOutAsSendJobsAndLeaveTheValuesAlone)
{
    PathFixture f;
    auto& settings = f.ifc().getSettings();
    const int channelSetting = f.vstIndex (32, 0, 200);
    const int deviceSetting = f.vstIndex (33, 0, 200);
    ASSERT_GE (channelSetting, 0);
    ASSERT_GE (deviceSetting, 0);

    f.set (channelSetting, 9, 18);
    ASSERT_TRUE (f.waitForSynth (1));
    EXPECT_EQ (f.sentToSynth().back(), AppManagerFixture::bytes ({ 0xF0, 0x00, 0x20, 0x33, 0x01, 0x00, 0x72, 0x40, 0x7C, 0x09, 0xF7 }));

    f.clearSentToSynth();
    f.set (deviceSetting, 3, 18);
    ASSERT_TRUE (f.waitForSynth (1));
    EXPECT_EQ (f.sentToSynth().back(), AppManagerFixture::bytes ({ 0xF0, 0x00, 0x20, 0x33, 0x01, 0x00, 0x72, 0x40, 0x5D, 0x03, 0xF7 }))
        << "framed with the id the synthesizer still has";
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return settings.getDeviceId() == 3; }));

    ProcessorHarness::pump (30);
    EXPECT_EQ (f.sentToSynth().size(), 1u);
    EXPECT_TRUE (f.takeHostMessages().empty());
}

TEST (ParameterPath, EachPageCodeGoesOutInItsOwnMessageOnThePartsChannel)
{
    PathFixture f;
    auto& multi = f.ifc().getMultiProgram (0);
    multi.setParameter (34, 4, 0); // part 1 on channel 5
    multi.sendUiUpdateMessage();
    f.manager().activateMultiProgram (0);
    f.ifc().getSettings().setGlobalMidiChannel (6);

    struct Case
    {
        const char* what;
        int editMode, parameter, part, pageCode, value, type;
        Bytes expected;
    };
    const Case cases[] = {
        { "Single parameter on the global channel", 0, 17, 0, 0, 99, 1, AppManagerFixture::bytes ({ 0xB6, 0x11, 0x63 }) },
        { "Multi delay on part 1's channel", 1, 148, 1, 115, 9, 1, AppManagerFixture::bytes ({ 0xA4, 0x14, 0x09 }) },
        { "part 3 Midi channel 5", 1, 34, 3, 114, 5, 1,
          AppManagerFixture::bytes ({ 0xF0, 0x00, 0x20, 0x33, 0x01, 0x00, 0x72, 0x02, 0x22, 0x05, 0xF7 }) },
        { "part solo", 1, 2, 4, 116, 1, 18,
          AppManagerFixture::bytes ({ 0xF0, 0x00, 0x20, 0x33, 0x01, 0x00, 0x74, 0x03, 0x02, 0x01, 0xF7 }) },
        // A channel strip's solo and the Defineables page's settings go as global settings.
        { "Defineables setting of part 0", 0, 110, 0, 117, 2, 18,
          AppManagerFixture::bytes ({ 0xF0, 0x00, 0x20, 0x33, 0x01, 0x00, 0x72, 0x40, 0x6E, 0x02, 0xF7 }) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        f.manager().setEditMode (c.editMode);
        const int vst = f.vstIndex (c.parameter, c.part, c.pageCode);
        ASSERT_GE (vst, 0);
        f.settledSynth();
        ASSERT_TRUE (f.waitForSetupSent());
        f.clearSentToSynth();

        f.set (vst, c.value, c.type);
        ASSERT_TRUE (f.settle());
        ASSERT_TRUE (f.waitForSetupSent()) << "a global setting goes out as a send job";
        const auto sent = f.sentToSynth();
        ASSERT_FALSE (sent.empty());
        EXPECT_EQ (sent.front(), c.expected);
    }
}

TEST (ParameterPath, KeyboardTransposeIsStoredAndSentToSynthesizerAndHost)
{
    PathFixture f;
    f.manager().setKeyboardTranspose (2);
    ASSERT_TRUE (f.waitForSynth (1));
    EXPECT_EQ (f.sentToSynth().back(), AppManagerFixture::bytes ({ 0xF0, 0x00, 0x20, 0x33, 0x01, 0x00, 0x72, 0x00, 0x42, 0x02, 0xF7 }));
    EXPECT_EQ (f.takeHostMessages().size(), 1u);
    EXPECT_EQ (f.ifc().getSettings().getkeyboardTranspose(), 2);
}

TEST (ParameterPath, PartChannelChangeRefreshesThatPartOnlyWhenTheByteChanges)
{
    PathFixture f;
    f.manager().setEditMode (1);

    struct Counter : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
        int count = 0;
    } counter;

    auto& part7 = f.ifc().getMultipartProgram (6, 0);
    part7.addUiUpdaterListener (&counter);
    const int channel7 = f.vstIndex (34, 7, 114);
    const int current = f.ifc().getMultiProgram (0).getParameter (34, 6);

    auto& undo = f.ifc().getUndoCore();
    const int entriesBefore = undo.getNumUndoActions (0);

    f.set (channel7, (current + 1) % 16, 1);
    f.settle();
    EXPECT_TRUE (ProcessorHarness::pumpUntil ([&] { return counter.count >= 1; }));

    // The undo engine commits the change after a pause and marks the part edited, which
    // refreshes it once more: that refresh is not the one this test is about.
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return undo.getNumUndoActions (0) > entriesBefore; }));
    ProcessorHarness::pump (50);
    const int refreshes = counter.count;

    f.set (channel7, (current + 1) % 16, 1);
    f.settle();
    ProcessorHarness::pump (50);
    EXPECT_EQ (counter.count, refreshes);

    part7.removeUiUpdaterListener (&counter);
}

TEST (ParameterPath, NotesFromTheHostAreForwardedToTheSynthesizerNotBackToTheHost)
{
    PathFixture f;
    auto& devices = f.ifc().getMidiDeviceManager();
    const auto note = juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100);

    f.manager().handleMidiInputMessages (devices.getHostInput(), note);
    auto sent = f.settledSynth();
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0], AppManagerFixture::bytes ({ 0x90, 60, 100 }));
    EXPECT_TRUE (f.takeHostMessages().empty()) << "the host's own note passes through the block already";

    f.clearSentToSynth();
    f.manager().handleMidiInputMessages (devices.getKeyboardStateInput(), note);
    sent = f.settledSynth();
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (f.takeHostMessages().size(), 1u) << "a note played in the window goes to the host once";
}

TEST (ParameterPath, AnEventForNoControlChangesNoParameter)
{
    PathFixture f;
    // such an index decodes as parameter 0 of the Single
    const auto before = f.ifc().getSingleProgram (0).getParameter (0);

    f.set (f.ifc().getControls().getNumEntries() + 5, (before + 1) & 0x7F, 1);
    EXPECT_TRUE (f.settledSynth().empty());
    EXPECT_EQ (f.ifc().getSingleProgram (0).getParameter (0), before);
}

namespace
{
    /** Parts 2 and 4 of Multi 0 on channel 6, which part 2 answers, in the Multi mode, with
        a window open (not shown), so a change of part 4 is refused with a notice. */
    struct SharedChannelPathFixture : PathFixture
    {
        SharedChannelPathFixture()
        {
            auto& multi = ifc().getMultiProgram (0);
            multi.setParameter (34, 6, 1); // part 2 on channel 6
            multi.setParameter (34, 6, 3); // part 4 as well
            manager().activateMultiProgram (0);
            manager().setEditMode (1);
            EXPECT_TRUE (waitForSynth (1));
            clearSentToSynth();

            window.reset (processor().createEditorIfNeeded());
            EXPECT_NE (processor().getActivePluginEditor(), nullptr);
            // Opening the window enters the stored edit mode, which tells the synthesizer its play mode.
            settledSynth();
            clearSentToSynth();
        }

        ~SharedChannelPathFixture()
        {
            processor().editorBeingDeleted (window.get()); // as a host does before deleting it
            window.reset();
        }

        std::unique_ptr<juce::AudioProcessorEditor> window;
    };
}

TEST (ParameterPath, APartOnASharedChannelIsRefusedWithANoticeWhileTheWindowIsOpen)
{
    SharedChannelPathFixture f;
    auto& window = f.window;
    ASSERT_NE (window, nullptr);

    const auto before = f.ifc().getMultipartProgram (3, 0).getParameter (cutoff);
    const int partCutoff = f.vstIndex (cutoff, 4, 0);
    f.set (partCutoff, (before + 7) & 0x7F, 1);

    EXPECT_TRUE (f.settledSynth().empty());
    EXPECT_EQ (f.manager().getParameterValue (partCutoff), before) << "the value is not stored";
    EXPECT_EQ (f.ifc().getMultipartProgram (3, 0).getParameter (cutoff), before) << "nor kept in the part";
    window->addToDesktop (0);
    window->setVisible (true);
    ASSERT_TRUE (ProcessorHarness::pumpUntil ([&] { return infoTexts::readBox (f.ifc().getDialogHandler()).joinIntoString ("|").contains ("shares"); }));
}

// A refused change takes back what it wrote byte for byte, never its old value passed
// through the parameter's encoding again: Filter Select owns only bits 0 and 1 of byte 4,
// whose other bits the synthesizer's own programs set as they like, and a value outside
// its range reads back as a value that writes another byte. The effect send of a part is
// a byte of the Multi, put back there.
TEST (ParameterPath, ARefusedPartChangeLeavesThePartsAndTheMultisBytesAsTheyWere)
{
    SharedChannelPathFixture f;
    ASSERT_NE (f.window, nullptr);
    auto& multi = f.ifc().getMultiProgram (0);
    auto& part = f.ifc().getMultipartProgram (3, 0);

    struct Case
    {
        const char* what;
        int parameter, pageCode;
        bool ofTheMulti;
        int position;
        juce::uint8 held;
        int value;
    };
    const Case cases[] = {
        { "Filter Select, bits 2 and 3 clear", PX_SingleProgram::filterSelectParameter, 0, false, 4, 0x00, 1 },
        { "Filter Select 2, bits 2 and 3 clear", PX_SingleProgram::filterSelectParameter, 0, false, 4, 0x02, 0 },
        { "Filter Select 3, bits 2 and 3 clear", PX_SingleProgram::filterSelectParameter, 0, false, 4, 0x03, 1 },
        { "Filter Select with bit 4", PX_SingleProgram::filterSelectParameter, 0, false, 4, 0x11, 2 },
        { "cutoff", cutoff, 0, false, cutoff, 0x90, 3 },
        { "the part's effect send", 113, 115, true, 192 + 3, 0x85, 9 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto& held = c.ofTheMulti ? static_cast<PX_Program&> (multi) : part;
        held.setParameter (c.position, c.held); // the plain byte
        juce::MemoryBlock partBefore, multiBefore, partAfter, multiAfter;
        part.getDataBlock (partBefore);
        multi.getDataBlock (multiBefore);

        f.set (f.vstIndex (c.parameter, 4, c.pageCode), c.value, 1);
        ASSERT_TRUE (f.settle());

        part.getDataBlock (partAfter);
        multi.getDataBlock (multiAfter);
        EXPECT_EQ (held.getParameter (c.position), c.held);
        EXPECT_TRUE (partAfter == partBefore) << "the part's bytes";
        EXPECT_TRUE (multiAfter == multiBefore) << "the Multi's bytes";
    }
}

// A refused change takes back only its own bytes, and only while they still hold what it
// wrote: a byte of the part written again since (here by another thread, between the write
// and its refusal) keeps the newer value. The put-back reads and writes under the part's
// lock, so no write slips in between its look at a byte and its taking the byte back.
// The faults: the whole old part written back over the bytes written since; the put-back
// made without the lock, so that a write landing between its look and its write was lost.
TEST (ParameterPathConcurrency, ARefusedChangeTakesBackNoByteWrittenSinceByAnotherThread)
{
    SharedChannelPathFixture f;
    ASSERT_NE (f.window, nullptr);
    auto& part = f.ifc().getMultipartProgram (3, 0);
    const auto filterSelectBefore = part.getParameter (PX_SingleProgram::filterSelectByte);

    // The other thread writes the cutoff byte with values from 0x20 on; the refused changes
    // write values below that. After the other thread wrote a value, the byte may show that
    // value or a refused change's on its way back, never an older value of the other thread.
    // It writes once after each write it sees to the part, a varying moment later, so that
    // its writes fall anywhere between a refused change's write and its put-back.
    constexpr int firstOwnValue = 0x20, ownValues = 0x60;
    std::atomic<bool> stop { false };
    std::atomic<int> lost { 0 }, written { 0 };
    std::thread writer ([&] {
        juce::Random random (7);
        auto seen = part.getChangeCount();

        // k counts the writes, not the turns: a loaded machine turns this loop billions of times.
        for (int k = 0; ! stop.load();)
        {
            if (part.getChangeCount() == seen)
                continue;

            for (int wait = random.nextInt (4000); wait > 0 && ! stop.load(); --wait)
                juce::ignoreUnused (part.getChangeCount());

            const auto value = (juce::uint8) (firstOwnValue + k++ % ownValues);
            part.setParameter (cutoff, value);
            seen = part.getChangeCount();
            written.fetch_add (1);

            for (int look = 0; look < 50; ++look)
                if (const auto shown = part.getParameter (cutoff); shown != value && shown >= firstOwnValue)
                {
                    lost.fetch_add (1);
                    break;
                }
        }
    });

    // Refused changes of the same byte and of another byte of the part, in turn.
    const int partCutoff = f.vstIndex (cutoff, 4, 0);
    const int partFilterSelect = f.vstIndex (PX_SingleProgram::filterSelectParameter, 4, 0);
    for (int round = 0; round < 1000 && lost.load() == 0; ++round)
    {
        f.set (partCutoff, round % firstOwnValue, 1);
        f.set (partFilterSelect, round % 3, 1);

        if (round % 20 == 19)
        {
            ASSERT_TRUE (f.settle());
        }
    }

    ASSERT_TRUE (f.settle());
    stop.store (true);
    writer.join();

    EXPECT_GT (written.load(), 0);
    EXPECT_EQ (lost.load(), 0) << "a value the other thread wrote after a refused change was taken back";
    EXPECT_EQ (part.getParameter (PX_SingleProgram::filterSelectByte), filterSelectBefore);
}
