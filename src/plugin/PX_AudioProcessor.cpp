#include "plugin/PX_AudioProcessor.h"

#include "controls/lookandfeel/HL_LookAndFeel.h"
#include "core/bus/PX_Message.h"
#include "core/queue/PX_CycleMidiBuffer.h"
#include "core/queue/PX_LockFreeValueQueue.h"
#include "editor/window/PX_Editor.h"
#include "librarian/files/PX_FileTypes.h"
#include "core/utils/PX_XmlReader.h"
#include "core/utils/PX_XmlWriter.h"

namespace
{
    /** Starts the instance's message-thread work, posted by a constructor that runs on
        another thread. */
    class MessageThreadWorkStart final : public juce::Message
    {
    };

    /** Asks the message thread to tell the host every parameter whose value it does not know. */
    class HostValuesReport final : public juce::Message
    {
    };

    /** Held for a parameter whose value the host does not know: no MIDI value is negative. */
    constexpr int valueUnknownToHost = -1;
}

PX_AudioProcessor::PX_AudioProcessor (const juce::String& folderName, const PX_MillisecondClock& clock, const PX_FolderSource& folders,
                                      PX_MidiBackend& backend, const PX_PlatformFolders& libraryFolders, PX_HostIdentity host)
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      PX_GatedMessageListener (messageThreadGate),
      PX_GatedChangeListener (messageThreadGate),
      PX_GatedTimer (messageThreadGate),
      settingsFolderName (folderName.removeCharacters ("\"")),
      millisecondClock (clock),
      folderSource (folders),
      midiBackend (backend),
      platformFolders (libraryFolders),
      hostIdentity (host)
{
    // The reports of the instance's job threads and the manager's bus messages reach the
    // instance's own members on the message thread: only while it is whole.
    const auto gate = messageThreadGate.getToken();

    for (auto* jobs : { &sysexDumpManager.getJobThread(), &linker.getWorker(),
                        static_cast<PX_CallbackThread*> (&fileReader), static_cast<PX_CallbackThread*> (&fileWriter) })
        jobs->setDeliveryGate (gate);

    appManager.setDeliveryGate (gate);

    createHostParameters();
    clipboardManager.setTheme (&appManager.getHLLookAndFeel());

    // The order of these steps matters: the defaults open (close) ports through the
    // application manager, which reads the settings record and the catalogue.
    sysexDumpManager.setConfimationTimeout (sysExConfirmationTimeoutMs);
    sysexDumpManager.setTransferPause (sysExTransferPauseMs);
    setSettingsFileOptions();

    // The audio thread writes these each block: sized and written once here, before it runs.
    PX_CycleMidiBuffer::reserveTouched (clockBuffer, 2048);
    PX_CycleMidiBuffer::reserveTouched (timecodeBuffer, 2048);

    loadLocalSettings();
    setDefaultSettings();
    fillProgramStores();

    // The instance mirrors its active Single and Multi from the start, whether or not a host
    // ever prepares it for audio (a Standalone without an audio device never does) or gives
    // it a state: the window shows the programs' real values and the first knob turn is
    // queued, recorded for undo and sent. Only the values are loaded: no port is open yet,
    // so there is nothing to send, and the session stays unedited.
    appManager.activateSingleProgram (juce::jmax (0, appManager.getActiveSingleProgramId()));
    appManager.activateMultiProgram (juce::jmax (0, appManager.getActiveMultiProgramId()));

    // The pages show a program from the start: it is the one being edited, so a compare
    // reference can be set before any row was activated.
    programComparer.followProgramShown();

    // A host reads the parameters itself when it inserts the plug-in; after that, the
    // queue's change notice tells it where they went.
    rememberHostParameterValues();

    // Whole now. A host notice that reached the closed gate meanwhile was dropped with its
    // slot still marked pending, which would coalesce every later notice of that control
    // into nothing; the values it carried are the ones just remembered as known.
    messageThreadGate.open();

    for (int i = 0; i < controls.numSingleAndMultiControls; ++i)
        pendingHostNotices[(size_t) i].pending.store (false);

    // Never waits for the message thread: a host that builds on a worker may keep its own
    // message thread waiting for it meanwhile. A destructor that comes first closes the
    // gate, and the posted start does nothing.
    if (juce::MessageManager::existsAndIsCurrentThread())
        startMessageThreadWork();
    else
        postThroughGate (new MessageThreadWorkStart());
}

PX_AudioProcessor::~PX_AudioProcessor()
{
    // Before anything goes, and without waiting for the message thread: a callback already
    // running there is let finish, none starts afterwards.
    messageThreadGate.close();
    stopMessageThreadWork();

    saveLocalSettings();
    appManager.prepareShutdown();

    // The undo thread commits into the programs, which go first below.
    undoCore.stopThread (5000);

    // Members go in the reverse order of their building, which would destroy the settings
    // record (built after them) while the SysEx job thread and the system MIDI input threads
    // may still read it. Both are stopped first.
    midiDeviceManager.closeAllInputs();
    auto& jobThread = sysexDumpManager.getJobThread();
    jobThread.reset();
    jobThread.signalThreadShouldExit();
    jobThread.notify();
    jobThread.waitForThreadToExit (5000);

    // Nothing of the instance posts any more; a delivery already under way on the message
    // thread ends before the first member goes, and the message thread waits until the last
    // has gone.
    messageThreadHold = std::make_unique<PX_MessageThreadHold> (messageThreadHoldBoundMs);

    // The programs go first, each store from its last program to its first; the other
    // members follow in the reverse order of their declaration.
    while (! multipartPrograms.empty())
        multipartPrograms.pop_back();
    while (! multiPrograms.empty())
        multiPrograms.pop_back();
    while (! singlePrograms.empty())
        singlePrograms.pop_back();
}

juce::MidiMessage PX_AudioProcessor::makeKeepAliveMessage()
{
    static const juce::uint8 noData[1] = { 0 };
    return juce::MidiMessage::createSysExMessage (noData, 0);
}

void PX_AudioProcessor::setDefaultSettings()
{
    settings.setDeviceId (0);
    settings.setGlobalMidiChannel (0);

    appManager.setHostInputFilter (0);
    appManager.setHostOutputFilter (0);
    appManager.openKeyboardMidiInput (-1, 0);
    appManager.openDataMidiInput (-1, 0);
    appManager.openDataMidiOutput (-1, false, 0);
    appManager.openMidiClockOutput (-1);
    appManager.openMTCOutput (-1);

    settings.setSynthType (0, false);
    settings.setMidiClockFollowsSong (false);
    settings.setMidiTimecodeFollowsSong (false);
    settings.setMidiClockOffset (0);
    settings.setMidiTimecodeOffset (0);
    settings.setFrameRate (99);
    settings.setDef1Mode (0);
    settings.setDef2Mode (0);
    settings.setDef1Global (0);
    settings.setDef2Global (0);
    settings.setDef1Midi (0);
    settings.setDef2Midi (0);
    settings.setPanelDestination (1);
    settings.setKeybLocal (1);
    settings.sendChangeMessage();

    applySyncSettings();

    appManager.setMasterVolume (127, false);
    appManager.setEditMode (editModes::single);
    appManager.setActiveEditPage (0, editPages::toInt (EditPageId::osc));
    appManager.setActiveEditPage (1, editPages::toInt (EditPageId::multi));
    appManager.setActiveFileFilterId (fileFilters::toInt (FileFilterId::osc));
}

void PX_AudioProcessor::fillProgramStores()
{
    const auto numSingles = singleProgramManager.getNumRows();
    const auto numMultis = multiProgramManager.getNumRows();
    const auto numParts = numMultis * getNumMultiparts();

    // Reserved up front: the stores never grow again, so references into them stay valid.
    singlePrograms.reserve ((size_t) numSingles);
    multiPrograms.reserve ((size_t) numMultis);
    multipartPrograms.reserve ((size_t) numParts);

    for (int i = 0; i < numSingles; ++i)
        singlePrograms.emplace_back (controls.initSingleData);

    for (int i = 0; i < numMultis; ++i)
        multiPrograms.emplace_back (controls.initMultiData, getNumMultiparts());

    for (int i = 0; i < numParts; ++i)
        multipartPrograms.emplace_back (controls.initSingleData);

    // From here on every change of a program's bytes or name asks for a link check.
    linker.watchPrograms();
}

void PX_AudioProcessor::startMessageThreadWork()
{
    // Each of these reaches the instance on the message thread: the first link check, the
    // file browser's listing and its change notices, the ports' and the active programs'
    // change notices, the queue's change notice and the keep-alive timer. The framework's
    // change broadcasters take their listeners on the message thread only.
    linker.start();
    fileManager.start();
    midiDeviceManager.startListening();
    appManager.startListeningToPrograms();

    if (auto* queue = appManager.getValueQueue())
        queue->addChangeListener (this);

    if (hostIdentity.isAbletonLive())
        startTimer (keepAliveIntervalMs);

    messageThreadWorkStarted.store (true);

    // A value that moved before this start came round (a state the host restored at once,
    // on its own thread) reached no change notice: the host hears of it now.
    gatedChangeListenerCallback (nullptr);
}

void PX_AudioProcessor::stopMessageThreadWork()
{
    stopTimer();

    if (messageThreadWorkStarted.load() && juce::MessageManager::existsAndIsCurrentThread())
        if (auto* queue = appManager.getValueQueue())
            queue->removeChangeListener (this);

    appManager.stopListeningToPrograms();
    midiDeviceManager.stopListening();
    fileManager.stop();
    linker.stop();
}

//==============================================================================
int PX_AudioProcessor::getSingleProgramIndex (int bank, int program)
{
    return juce::jlimit (0, 7, bank) << 7 | juce::jlimit (0, 127, program);
}

PX_SingleProgram& PX_AudioProcessor::getSingleProgram (int bank, int program)
{
    return getSingleProgram (getSingleProgramIndex (bank, program));
}

PX_SingleProgram& PX_AudioProcessor::getSingleProgram (int index)
{
    return singlePrograms[(size_t) clampIndex (singlePrograms, index)];
}

const PX_SingleProgram& PX_AudioProcessor::getSingleProgram (int index) const
{
    return singlePrograms[(size_t) clampIndex (singlePrograms, index)];
}

PX_MultiProgram& PX_AudioProcessor::getMultiProgram (int index)
{
    return multiPrograms[(size_t) clampIndex (multiPrograms, index)];
}

const PX_MultiProgram& PX_AudioProcessor::getMultiProgram (int index) const
{
    return multiPrograms[(size_t) clampIndex (multiPrograms, index)];
}

PX_MultipartProgram& PX_AudioProcessor::getMultipartProgram (int part, int multi)
{
    return getMultipartProgram (getProgramIndexOfMultipart (part, multi));
}

const PX_MultipartProgram& PX_AudioProcessor::getMultipartProgram (int part, int multi) const
{
    return getMultipartProgram (getProgramIndexOfMultipart (part, multi));
}

PX_MultipartProgram& PX_AudioProcessor::getMultipartProgram (int index)
{
    return multipartPrograms[(size_t) clampIndex (multipartPrograms, index)];
}

const PX_MultipartProgram& PX_AudioProcessor::getMultipartProgram (int index) const
{
    return multipartPrograms[(size_t) clampIndex (multipartPrograms, index)];
}

int PX_AudioProcessor::getNumMultiparts() const
{
    return multipartManager.getNumRows();
}

int PX_AudioProcessor::getProgramIndexOfMultipart (int part, int multi) const
{
    auto m = juce::jmin (multi, (int) multiPrograms.size() - 1);

    // A negative Multi asks for the active one.
    if (m < 0)
        m = appManager.getActiveMultiProgramId();

    // No Multi active yet: the first one, so the index stays inside the store.
    m = juce::jmax (0, m);

    const auto parts = getNumMultiparts();
    return m * parts + juce::jlimit (0, parts - 1, part);
}

//==============================================================================
PX_Editor* PX_AudioProcessor::getActivePluginEditor()
{
    return dynamic_cast<PX_Editor*> (getActiveEditor());
}

juce::AudioProcessorEditor* PX_AudioProcessor::createEditor()
{
    if (! hasEditor())
        return nullptr;

    // While the window builds itself, the browser's link to the pages gives it the file type
    // of the page it opens on. The type the browser showed last (the one the user chose, kept
    // in the instance and in its state) is the one a new window shows again, so it is put
    // back once the window stands; a type that names no file type leaves the page's.
    const int fileType = appManager.getActiveFileFilterId();
    auto* window = new PX_Editor (*this, *this, appManager, dialogHandler, getApplicationCommandManager(), getHotKeyManager(),
                                  appManager.getHLLookAndFeel());

    if (fileTypes::find (fileType) != nullptr && fileType != appManager.getActiveFileFilterId())
    {
        appManager.setActiveFileFilterId (fileType);
        window->updateFileFilterButtons();
        window->sendChangeMessage(); // the browser lists that type
    }

    return window;
}

juce::XmlElement* PX_AudioProcessor::getXMLDataFromBinary (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes < 9)
        return nullptr;

    // The block comes from the settings file on disk: its XML is read as the host state's.
    return PX_XmlReader::parseBinaryXml (data, (size_t) sizeInBytes).release();
}

void PX_AudioProcessor::copyXmlDataToBinary (const juce::XmlElement& element, juce::MemoryBlock& target)
{
    target = PX_XmlWriter::toBinaryXml (element);
}

void PX_AudioProcessor::postMessageToProcessor (juce::Message* message) const
{
    // Held here, so a coalesced notice is released and a posted one stays with the queue.
    const juce::Message::Ptr owned (message);

    if (const auto* notice = dynamic_cast<const PX_Message*> (message))
    {
        const int index = notice->getIndex();

        if (notice->getMessageKind() == PX_Message::hostParameterChange && juce::isPositiveAndBelow (index, controls.numSingleAndMultiControls))
        {
            auto& slot = pendingHostNotices[(size_t) index];
            slot.value.store (notice->getValue());

            if (slot.pending.exchange (true))
                return;
        }
    }

    postThroughGate (owned.get());
}

void PX_AudioProcessor::setSendMTC (bool send)
{
    sendFlags = send ? (sendFlags | 1) : (sendFlags & ~1);
}

void PX_AudioProcessor::setSendMidiclock (bool send)
{
    sendFlags = send ? (sendFlags | 2) : (sendFlags & ~2);
}

bool PX_AudioProcessor::isProcessorPlayingOrRecording()
{
    std::atomic_thread_fence (std::memory_order_seq_cst);
    return playingOrRecording.load() != 0;
}

bool PX_AudioProcessor::isControlValidForCurrentSynthType (juce::uint16 parameterNumber, int part, int pageCode) const
{
    const auto encoded = PX_CtrlPropertySet::encodeCtrlIndex (parameterNumber, part, pageCode);
    const auto position = controls.getVstIndexOfEncodedIndex (encoded);

    // -1 falls outside the catalogue and yields its default property set.
    const auto& properties = controls.get (position);
    return properties.getIsValidForSynthType (settings.getSynthType());
}

//==============================================================================
void PX_AudioProcessor::handleGatedMessage (const juce::Message& message)
{
    if (dynamic_cast<const MessageThreadWorkStart*> (&message) != nullptr)
    {
        startMessageThreadWork();
        return;
    }

    if (dynamic_cast<const HostValuesReport*> (&message) != nullptr)
    {
        gatedChangeListenerCallback (nullptr);
        return;
    }

    const auto* m = dynamic_cast<const PX_Message*> (&message);

    if (m == nullptr || m->getMessageKind() != PX_Message::hostParameterChange)
        return;

    // Unsigned, so a negative index is refused as well.
    if ((unsigned int) m->getIndex() >= (unsigned int) controls.numSingleAndMultiControls)
        return;

    // Cleared before the value is read: a change stored after the read posts anew. A
    // notice that did not come through postMessageToProcessor carries its own value.
    auto& slot = pendingHostNotices[(size_t) m->getIndex()];
    const bool coalesced = slot.pending.exchange (false);
    const float value = coalesced ? slot.value.load() : m->getValue();

    // Remembered as known, so the change listener does not tell the host the same value again
    // when the queue rests.
    if (m->getIndex() < numHostParameters)
        hostKnownValues[(size_t) m->getIndex()].store (appManager.vstToMidiValue (m->getIndex(), value));

    // The host knows only its own parameters; a change of any other control reaches no one.
    tellHostParameterChanged (m->getIndex(), value);
}

void PX_AudioProcessor::tellHostParameterChanged (int vstIndex, float hostValue)
{
    auto* parameter = getParameters()[vstIndex];

    if (parameter == nullptr)
        return;

    parameter->beginChangeGesture();
    parameter->sendValueChangedMessageToListeners (hostValue);
    parameter->endChangeGesture();
}

void PX_AudioProcessor::rememberHostParameterValues()
{
    auto* queue = appManager.getValueQueue();

    for (int i = 0; i < numHostParameters; ++i)
        hostKnownValues[(size_t) i].store (queue != nullptr ? queue->getInputCacheValue ((juce::uint32) i) : 0);
}

void PX_AudioProcessor::tellLv2HostEveryValue()
{
    if (wrapperType != wrapperType_LV2)
        return;

    // Forgotten first: the report tells every value that differs from what the host knows,
    // and a value the host sets meanwhile is known again, so its own automation is still
    // never echoed back.
    for (auto& known : hostKnownValues)
        known.store (valueUnknownToHost);

    postThroughGate (new HostValuesReport());
}

void PX_AudioProcessor::gatedChangeListenerCallback (juce::ChangeBroadcaster*)
{
    auto* queue = appManager.getValueQueue();

    if (queue == nullptr)
        return;

    // The input cache is what the host reads back (getVstParameter), so the host is told
    // exactly what it would read.
    for (int i = 0; i < numHostParameters; ++i)
    {
        const auto midi = queue->getInputCacheValue ((juce::uint32) i);

        if (hostKnownValues[(size_t) i].exchange (midi) != midi)
            tellHostParameterChanged (i, appManager.midiToVstValue (i, midi));
    }
}

void PX_AudioProcessor::gatedTimerCallback()
{
    keepAliveFlag.exchange (1);
}

// The host's factory. The first token of the framework's command-line parameter string
// (double-quoted parts kept as one token) names the settings file's extra folder.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    auto tokens = juce::StringArray::fromTokens (juce::JUCEApplicationBase::getCommandLineParameters(), true);
    tokens.removeEmptyStrings();
    return new PX_AudioProcessor (tokens.isEmpty() ? juce::String() : tokens[0], PX_MillisecondClock::system(), PX_FolderSource::system(),
                                  PX_MidiBackend::system(), PX_PlatformFolders::forThisMachine(), PX_HostIdentity::detect());
}

void PX_AudioProcessor::applySyncSettings()
{
    setMidiClockFollowsSong (settings.getMidiClockFollowsSong());
    setMidiTimecodeFollowsSong (settings.getMidiTimecodeFollowsSong());
    setMidiClockOffset (settings.getMidiClockOffset());
    setMidiTimecodeOffset (settings.getMidiTimecodeOffset());
    setFrameRate (settings.getFrameRate());
}
