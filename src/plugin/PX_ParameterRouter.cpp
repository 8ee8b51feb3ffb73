// The parameter path: the producer entry of the value queue and the handlers that the
// "Queue Thread" runs for every event.

#include "librarian/lists/PX_ProgramManager.h"
#include "midi/PX_SysexDumpManager.h"
#include "plugin/PX_ApplicationManager.h"
#include "plugin/PX_AudioProcessor.h"
#include "plugin/PX_ParameterRouter.h"

#include "catalogue/PX_HLControls.h"
#include "core/bus/PX_Message.h"
#include "core/programs/PX_MultipartProgram.h"
#include "core/programs/PX_MultiProgram.h"
#include "core/programs/PX_SettingsState.h"
#include "core/programs/PX_SingleProgram.h"
#include "core/queue/PX_LockFreeValueQueue.h"
#include "core/queue/PX_Parameter.h"
#include "librarian/lists/PX_MultipartManager.h"
#include "librarian/lists/PX_MultiProgramManager.h"
#include "librarian/lists/PX_SingleProgramManager.h"
#include "librarian/operations/PX_BatchProcessor.h"
#include "librarian/undo/PX_UndoCore.h"
#include "midi/PX_MidiDeviceManager.h"
#include "services/dialogs/PX_DialogHandler.h"
#include "core/texts/HL_StringResources.h"

#include <utility>

namespace
{
    // Commands (send or refresh a program) carry no control. They travel with an index no
    // cache holds, so their program number never lands in the input cache of the first
    // host parameter.
    constexpr unsigned int commandControlIndex = 0x7FFFFFFFu;

    bool isCommandType (int type) noexcept
    {
        return type >= (int) EventType::sendSingle && type <= (int) EventType::refreshPart;
    }

    /** Takes back one write, given the program's block as it was before and after it: each
        byte the write changed gets its old byte again as it stands (the plain byte of the
        block, never a value passed through a parameter's encoding, which would turn bits the
        parameter does not own into its own), unless the byte was written again since. */
    void putBackWrittenBytes (PX_Program& program, const juce::MemoryBlock& before, const juce::MemoryBlock& after)
    {
        const std::lock_guard<std::recursive_mutex> held (program.getMutex());
        juce::MemoryBlock now;
        program.getDataBlock (now);

        const auto count = juce::jmin (before.getSize(), after.getSize(), now.getSize());
        const auto* was = static_cast<const juce::uint8*> (before.getData());
        const auto* written = static_cast<const juce::uint8*> (after.getData());
        const auto* current = static_cast<const juce::uint8*> (now.getData());

        for (size_t i = 0; i < count; ++i)
            if (was[i] != written[i] && current[i] == written[i])
                program.PX_Program::setParameter ((int) i, was[i]);
    }
}

//==============================================================================
PX_ParameterRouter::PX_ParameterRouter (IfcProcessor& p, PX_AudioProcessor& r, PX_ApplicationManager& m)
    : processor (p), root (r), manager (m)
{
    valueQueue = std::make_unique<PX_LockFreeValueQueue> (6, this);
    valueQueue->eventSize = 20;
    valueQueue->setListenerCallLapTime (50);
    queuePointer.store (valueQueue.get());
}

PX_ParameterRouter::~PX_ParameterRouter()
{
    // the queue's thread must stop before the handlers it calls disappear
    queuePointer.store (nullptr);
    valueQueue.reset();
}

PX_LockFreeValueQueue* PX_ParameterRouter::getValueQueue() const noexcept
{
    return queuePointer.load();
}

void PX_ParameterRouter::shutDown()
{
    // from here on setParameterValue offers nothing; producers already inside finish first
    uploadInProgress.store (true);
    queuePointer.store (nullptr);

    while (producersInside.load() > 0)
        juce::Thread::yield();

    // The queue itself goes with the router: a change notice of it may still be on its way
    // through the framework on the message thread.
    if (valueQueue != nullptr)
        valueQueue->stopForUnloading();
}

PX_ParameterRouter::DecodedIndex PX_ParameterRouter::decode (unsigned int vstIndex) const
{
    DecodedIndex d;

    if (vstIndex <= (unsigned int) std::numeric_limits<int>::max())
        processor.getControls().decodeVstIndex ((int) vstIndex, d.parameter, d.pageCode, d.part);

    return d;
}

//==============================================================================
void PX_ParameterRouter::waitForProducersInside() const noexcept
{
    // Producers never block, so this wait is short and cannot depend on anything held here.
    while (producersInside.load() > 0)
        juce::Thread::yield();
}

void PX_ParameterRouter::waitForParkers() const noexcept
{
    while (parkersInside.load() > 0)
        juce::Thread::yield();
}

void PX_ParameterRouter::beginHoldingEvents()
{
    const std::lock_guard<std::mutex> sl (holdLock);

    if (holdDepth.fetch_add (1) == 0)
        waitForProducersInside(); // the ones already offering to the queue finish first
}

void PX_ParameterRouter::replayHeldEvents (int& next)
{
    auto* q = queuePointer.load();
    const int count = juce::jmin (heldCount.load(), (int) maxHeldEvents);

    // In slot order; a slot still being written ends this round (the next one takes it).
    for (; next < count; ++next)
    {
        auto& held = heldEvents[(size_t) next];
        if (held.ready.exchange (0) == 0)
            break;
        if (q != nullptr)
            q->setValue (held.index, held.value, held.type, false);
    }

    if (q != nullptr)
        q->notify();
}

void PX_ParameterRouter::endHoldingEvents()
{
    const std::lock_guard<std::mutex> sl (holdLock);

    if (holdDepth.load() > 1)
    {
        holdDepth.fetch_sub (1);
        return;
    }

    // Replay what was parked while the gate is still closed, so the held events come
    // before the ones offered after it opens; then take the few that slipped in meanwhile.
    int next = 0;
    waitForParkers();
    replayHeldEvents (next);

    holdDepth.store (0);
    waitForParkers();
    replayHeldEvents (next);
    heldCount.store (0);
}

//==============================================================================
void PX_ParameterRouter::setParameterValue (const PX_Parameter& parameter)
{
    // The gate replaces the manager lock here: producers never wait (the audio thread is
    // one of them), and an upload waits only for producers already inside, who never block.
    producersInside.fetch_add (1);

    // Counted apart, so the end of a hold waits only for producers that are parking (a few
    // stores each), never for the ones offering to the queue meanwhile.
    parkersInside.fetch_add (1);
    const bool park = holdDepth.load() > 0 && ! uploadInProgress.load() && queuePointer.load() != nullptr;

    if (park)
    {
        // The queue is being rebuilt: park the events, the end of the rebuild replays them.
        for (int i = 0; i < parameter.getNumParameter(); ++i)
        {
            const int slot = heldCount.fetch_add (1);
            if (slot >= maxHeldEvents)
                break;

            auto& held = heldEvents[(size_t) slot];
            parameter.getParameter (i, held.index, held.value, held.type);
            if (isCommandType (held.type))
                held.index = commandControlIndex;
            held.ready.store (1);
        }
    }

    parkersInside.fetch_sub (1);

    if (! park && ! uploadInProgress.load())
    {
        if (auto* q = queuePointer.load())
        {
            for (int i = 0; i < parameter.getNumParameter(); ++i)
            {
                unsigned int index = 0;
                int value = 0, type = 0;
                parameter.getParameter (i, index, value, type);

                if (isCommandType (type))
                    index = commandControlIndex;

                q->setValue (index, value, type, false);
            }

            q->notify();
        }
    }

    producersInside.fetch_sub (1);
}

juce::uint8 PX_ParameterRouter::getParameterValue (int vstIndex)
{
    // The value cache is atomic and keeps its storage once sized, so it is read without the
    // manager lock: the "Queue Thread" reads it while an activation holds that lock and
    // waits for the thread to stop.
    if (auto* q = queuePointer.load())
        if (vstIndex >= 0)
            return (juce::uint8) (q->getValue ((unsigned int) vstIndex) & 0xFF);

    return 0;
}

juce::uint8 PX_ParameterRouter::getShownParameterValue (int vstIndex)
{
    if (auto* q = queuePointer.load())
        if (vstIndex >= 0)
            return (juce::uint8) (q->getShownValue ((unsigned int) vstIndex) & 0xFF);

    return 0;
}

//==============================================================================
template <typename Write>
void PX_ParameterRouter::writeAndRemember (PX_Program& program, const DecodedIndex& d, int multiId, bool multiPage, Write&& write)
{
    // One hold over the three steps: what differs between the two copies is this write alone.
    const std::lock_guard<std::recursive_mutex> held (program.getMutex());
    program.getDataBlock (lastPartWrite.before);
    write();
    program.getDataBlock (lastPartWrite.after);

    lastPartWrite.multiId = multiId;
    lastPartWrite.part = d.part;
    lastPartWrite.parameter = d.parameter;
    lastPartWrite.multiPage = multiPage;
}

int PX_ParameterRouter::preProcessParemeterValueChange (PX_LockFreeValueQueue*, unsigned int index, int value, int type)
{
    lastPartWrite.multiId = -1;

    if (type > (int) EventType::last)
        return 2;

    const auto eventType = static_cast<EventType> (type);

    switch (eventType)
    {
        case EventType::storeOnly: return 1;
        case EventType::globalSetting:
            return 3;

        // clang-format off
        case EventType::sendSingle:    processor.getSingleProgramManager().sendProgram (value); return 0;
        case EventType::sendMulti:     processor.getMultiProgramManager().sendProgram (value, false); return 0;
        case EventType::sendPart:      processor.getMultipartManager().sendProgram (value); return 0;
        case EventType::refreshSingle: processor.getSingleProgram (value).sendUiUpdateMessage(); return 0;
        case EventType::refreshMulti:  processor.getMultiProgram (value).sendUiUpdateMessage(); return 0;
        case EventType::refreshPart:   processor.getMultipartProgram (value, manager.getActiveMultiProgramId()).sendUiUpdateMessage(); return 0;
        // clang-format on

        case EventType::inputNote:
        case EventType::hostNote:
        {
            const int count = (int) (index >> 24);

            if (count < 1 || count > 3)
                return 0;

            const juce::uint8 bytes[3] = { (juce::uint8) (index & 0xFF), (juce::uint8) ((index >> 8) & 0xFF),
                                           (juce::uint8) ((index >> 16) & 0xFF) };

            // a status byte must lead, or the framework would take running status
            if (bytes[0] < 0x80)
                return 0;

            int used = 0;
            juce::MidiMessage message (bytes, count, used, 0, 0.0, false);
            forwardShortMessage (message, eventType == EventType::hostNote);
            return 0;
        }

        case EventType::viewEdit:
        case EventType::hostAutomation:
        case EventType::dataMidiInput:
        case EventType::undoOneStep:
        case EventType::undoSeveralSteps:
        case EventType::hostMidiInput:
        case EventType::splitterCopy:
            break;

        default:
            return 0; // 16, 17 and numbers below 0 are no event type of the system
    }

    // An index outside the catalogue decodes as parameter 0 of the Single; writing it would
    // change a parameter that nobody touched.
    if (index >= (unsigned int) processor.getControls().getNumEntries())
        return 0;

    const auto d = decode (index);

    if (d.part >= 1 && manager.getEditMode() == editModes::single)
        return 0;

    if (d.pageCode != pageCodes::singleParameter)
    {
        int multiId = -1;
        bool written = false;
        auto write = [&] { written = updateMultiprogramMemory (d.parameter, value, d.part, multiId); };

        if (const int active = manager.getActiveMultiProgramId(); active >= 0 && d.part >= 1)
            writeAndRemember (processor.getMultiProgram (active), d, active, true, write);
        else
            write();

        return written ? 2 : 0;
    }

    if (d.part == 0)
    {
        const int single = manager.getActiveSingleProgramId();

        if (single < 0)
            return 0;

        processor.getSingleProgram (single).setParameter (d.parameter, (juce::uint8) (value & 0xFF));
        return 2;
    }

    const int multi = manager.getActiveMultiProgramId();

    if (multi < 0)
        return 0;

    auto& partProgram = processor.getMultipartProgram (d.part - 1, multi);
    writeAndRemember (partProgram, d, multi, false, [&] { partProgram.setParameter (d.parameter, (juce::uint8) (value & 0xFF)); });
    return 2;
}

void PX_ParameterRouter::undoRefusedPartWrite (const DecodedIndex& d)
{
    auto& write = lastPartWrite;
    const int multiId = std::exchange (write.multiId, -1);

    if (multiId < 0 || write.part != d.part || write.parameter != d.parameter || multiId != manager.getActiveMultiProgramId())
        return;

    // The bytes go back as they were, not the old value through the parameter's encoding,
    // and the page shows the kept value again, not the one the user was told was cancelled.
    PX_Program& program = write.multiPage ? static_cast<PX_Program&> (processor.getMultiProgram (multiId))
                                          : processor.getMultipartProgram (write.part - 1, multiId);
    putBackWrittenBytes (program, write.before, write.after);
    program.sendUiUpdateMessage();
}

void PX_ParameterRouter::forwardShortMessage (const juce::MidiMessage& original, bool fromHost)
{
    auto message = original;
    const int part = message.getChannel() > 0 ? manager.getOneBasedMultipartOfMidiChannel (message.getChannel() - 1) : 0;

    // What the host sent already passes through the block to the host's output; sending it
    // there again would double every note the host plays through the plug-in.
    const bool toHost = ! fromHost;

    const bool splittable = message.isNoteOnOrOff() || message.isSustainPedalOn() || message.isSustainPedalOff()
                            || message.isSostenutoPedalOn() || message.isSostenutoPedalOff()
                            || message.isSoftPedalOn() || message.isSoftPedalOff() || message.isPitchWheel();

    auto& parts = processor.getMultipartManager();

    if (part >= 1 && splittable && parts.isInputSplitterProcessingNoteMessages()
        && parts.getNumInputSplitterTargets() > 0 && parts.inputSplitterContains (part - 1))
    {
        // parts may share a channel: each channel gets the message once, each part its meter
        juce::uint16 channelsSent = 0;

        for (int i = 0; i < parts.getNumInputSplitterTargets(); ++i)
        {
            const int target = parts.getInputSplitterTargetPart (i);
            const int channel = juce::jlimit (0, 15, manager.getMidiChannelFromOneBasedMultipart (target + 1));

            if ((channelsSent & (1u << channel)) == 0)
            {
                channelsSent = (juce::uint16) (channelsSent | (1u << channel));
                message.setChannel (channel + 1);
                manager.sendToHostAndData (message, toHost, true);
            }

            manager.sendSetMeterMessage (target, 1.0f);
        }

        return;
    }

    manager.sendToHostAndData (message, toHost, true);

    if (part >= 1 && message.getChannel() > 0)
    {
        const int numParts = processor.getNumMultiparts();

        for (int p = 1; p <= numParts; ++p)
            if (manager.getMidiChannelFromOneBasedMultipart (p) == message.getChannel() - 1)
                manager.sendSetMeterMessage (p - 1, 1.0f);
    }
}

bool PX_ParameterRouter::updateMultiprogramMemory (juce::uint16 parameter, int value, int part, int& multiId)
{
    multiId = manager.getActiveMultiProgramId();

    if (multiId < 0)
        return false;

    auto& multi = processor.getMultiProgram (multiId);
    const int partArgument = part >= 1 ? part - 1 : part;
    const bool watched = part >= 1 && (parameter == 34 || parameter == 72);
    const int before = watched ? (int) multi.getParameter (parameter, partArgument) : 0;

    multi.setParameter (parameter, (juce::uint8) (value & 0xFF), partArgument);

    if (watched && before != (int) multi.getParameter (parameter, partArgument))
        processor.getMultipartProgram (part - 1, multiId).sendUiUpdateMessage();

    return true;
}

int PX_ParameterRouter::handleParameterValueChange (PX_LockFreeValueQueue* queue, unsigned int index, int value, int type)
{
    const auto d = decode (index);
    int programId = 0;

    if (d.part != 0)
    {
        programId = manager.getActiveMultiProgramId();

        if (d.part < 0 || programId < 0)
            return 4;
    }
    else
    {
        programId = (d.parameter == 144 && d.pageCode == pageCodes::multiTempo) ? manager.getActiveMultiProgramId() : manager.getActiveSingleProgramId();

        if (programId < 0)
            return 4;
    }

    const auto message = prepareMidiMessage (d.parameter, value, d.part, d.pageCode);

    if (! isMultipartValidForMidiMessage (message, d.part))
    {
        undoRefusedPartWrite (d);
        return 4;
    }

    const int vstIndex = (int) index;
    const int oldValue = queue != nullptr ? (queue->getValue (index) & 0xFF) : 0;
    auto& devices = processor.getMidiDeviceManager();
    const int dataOut = manager.readDataOutputId();

    auto hostNotice = [&] {
        processor.postMessageToProcessor (new PX_Message (PX_Message::hostParameterChange, vstIndex, manager.midiToVstValue (vstIndex, value)));
    };
    auto hostOut = [&] { devices.sendMessageToHost (message); };
    auto dataOutSend = [&] { devices.sendMessageToOutDevice (message, dataOut); };
    auto undoRecord = [&] { processor.getUndoCore().addVstParameterValueChange ((unsigned int) programId, vstIndex, value, oldValue); };
    auto unlessPlaying = [&] (auto&& f) { if (! processor.isProcessorPlayingOrRecording()) f(); };
    auto splitterCopies = [&] {
        if (d.part >= 1 && processor.getMultipartManager().isInputSplitterProcessingControllerMessages())
            processor.getBatchProcessor().processMultipartMidiInputSplitterEvent ((int) d.parameter, value, d.part, d.pageCode);
    };
    auto meter = [&] {
        int part = d.part;

        if (! message.isSysEx() && message.getChannel() > 0)
            part = manager.getOneBasedMultipartOfMidiChannel (message.getChannel() - 1);

        setMultipartMeter (part, d.pageCode, 1.0f);
    };

    switch (static_cast<EventType> (type))
    {
        case EventType::viewEdit:
            hostNotice();
            hostOut();
            dataOutSend();
            undoRecord();
            if (d.part == 0)
                processor.getBatchProcessor().processSingleModeVstEvent (vstIndex, (int) d.parameter, value, oldValue);
            else
                splitterCopies();
            meter();
            break;

        case EventType::hostAutomation:
            hostOut();
            dataOutSend();
            unlessPlaying (undoRecord);
            meter();
            break;

        case EventType::dataMidiInput:
            if (processor.getSettings().getEditPagesLinked())
                manager.getIndexChecker().recordIndexUsage (d.parameter, d.part, d.pageCode);
            hostNotice();
            hostOut();
            dataOutSend();
            unlessPlaying (undoRecord);
            splitterCopies();
            meter();
            break;

        case EventType::undoOneStep:
            hostNotice();
            hostOut();
            dataOutSend();
            meter();
            break;

        case EventType::hostMidiInput:
            if (d.parameter == 144)
            {
                dataOutSend();
            }
            else
            {
                hostNotice();
                unlessPlaying (undoRecord);
                splitterCopies();
                meter();
                dataOutSend();
            }
            break;

        case EventType::splitterCopy:
            hostNotice();
            hostOut();
            dataOutSend();
            unlessPlaying (undoRecord);
            meter();
            break;

        case EventType::storeOnly:
        case EventType::undoSeveralSteps:
        case EventType::inputNote:
        case EventType::hostNote:
        case EventType::sendSingle:
        case EventType::sendMulti:
        case EventType::sendPart:
        case EventType::refreshSingle:
        case EventType::refreshMulti:
        case EventType::refreshPart:
        case EventType::globalSetting:
        default:
            break;
    }

    return 5;
}

void PX_ParameterRouter::handleUnQueuedParameter (PX_LockFreeValueQueue*, unsigned int index, int value, int type)
{
    if (type != (int) EventType::globalSetting)
        return;

    const auto d = decode (index);

    if (d.parameter == PX_HLControls::globalMidiChannelSetting || d.parameter == PX_HLControls::deviceIdSetting
        || d.parameter == PX_HLControls::panelDestinationSetting || d.parameter == PX_HLControls::keyboardLocalSetting)
    {
        if (d.pageCode == pageCodes::programSettings)
        {
            switch (d.parameter)
            {
                case PX_HLControls::globalMidiChannelSetting: manager.sendGlobalMidiChannel (value); break;
                case PX_HLControls::deviceIdSetting: manager.sendDeviceId (value); break;
                case PX_HLControls::panelDestinationSetting: manager.sendPanelDestination (value); break;
                case PX_HLControls::keyboardLocalSetting: manager.sendKeyboardLocal (value); break;
                default: break;
            }
        }

        return;
    }

    const auto message = prepareMidiMessage (d.parameter, value, d.part, d.pageCode);

    if (d.parameter == 66)
    {
        processor.getSettings().setkeyboardTranspose (value);
        manager.sendToHostAndData (message, true, true);
        return;
    }

    manager.sendToHostAndData (message, true, true);

    int part = d.part;

    if (! message.isSysEx() && message.getChannel() > 0)
        part = manager.getOneBasedMultipartOfMidiChannel (message.getChannel() - 1);

    setMultipartMeter (part, d.pageCode, 1.0f);
}

//==============================================================================
juce::MidiMessage PX_ParameterRouter::prepareMidiMessage (int parameter, int value, int part, int pageCode)
{
    juce::MidiMessage message;

    if (pageCode == pageCodes::singleParameter || pageCode == pageCodes::multiDelRev)
    {
        message = manager.createControllerMessage (parameter, manager.getMidiChannelFromOneBasedMultipart (part), value);
    }
    else if (pageCode == pageCodes::multiTempo)
    {
        message = manager.createControllerMessage (144, manager.getMidiChannelOfActiveMultipart(), value);
    }
    else
    {
        juce::MemoryBlock body;

        if (pageCode == pageCodes::defineables)
        {
            const juce::uint8 bytes[] = { 0x72, (juce::uint8) (part == 0 ? 0x40 : part), (juce::uint8) parameter, (juce::uint8) value };
            body.append (bytes, sizeof (bytes));
        }
        else
        {
            const juce::uint8 bytes[] = { (juce::uint8) pageCode, (juce::uint8) (part - 1), (juce::uint8) parameter, (juce::uint8) value };
            body.append (bytes, sizeof (bytes));
        }

        message = manager.createSysExMessage (body, manager.readSettingsDeviceId(), false);
    }

    message.setTimeStamp (juce::Time::getMillisecondCounterHiRes() * 0.001);
    return message;
}

bool PX_ParameterRouter::isMultipartValidForMidiMessage (const juce::MidiMessage& message, int part)
{
    if (message.isSysEx() || part <= 0 || manager.getEditMode() == editModes::single)
        return true;

    const int lowest = manager.getOneBasedMultipartOfMidiChannel (message.getChannel() - 1);

    if (lowest == part || root.getActivePluginEditor() == nullptr)
        return true;

    processor.getDialogHandler().showInfoDialog (processor.getStringResources().getIndexedText (HL_StringResources::sharedMidiChannelWarning));
    return false;
}

void PX_ParameterRouter::setMultipartMeter (int part, int pageCode, float level)
{
    auto& devices = processor.getMidiDeviceManager();
    const bool hasOutput = devices.getOutput (manager.readDataOutputId()) != nullptr || devices.getHostOutput() != nullptr;

    if (hasOutput && part >= 1 && pageCode != pageCodes::multiDelRev)
        manager.sendSetMeterMessage (part - 1, level);
}
