#include "plugin/PX_AudioProcessor.h"
#include "plugin/PX_EditMarks.h"
#include "plugin/PX_EditorStateMerge.h"
#include "plugin/PX_HostStateParts.h"
#include "plugin/PX_HostStateSize.h"

#include "core/programs/PX_SettingsRanges.h"
#include "core/queue/PX_LockFreeValueQueue.h"
#include "core/queue/PX_Parameter.h"
#include "core/utils/PX_NameText.h"
#include "core/utils/PX_XmlReader.h"
#include "core/utils/PX_XmlWriter.h"
#include "editor/window/PX_EditorStateBlock.h"
#include "librarian/files/PX_SessionBinary.h"
#include "midi/PX_HostMidiOutput.h"
#include "midi/PX_MidiInput.h"
#include "platform/PX_PlatformFolders.h"
#include "services/hotkeys/HotKeyManager.h"

#include <cmath>
#include <cstring>
#include <mutex>
#include <type_traits>
#include <utility>

// The operations the host calls: the audio block, the host parameters, the host state and
// the settings file that the editor's settings live in.

namespace
{
    const char* const settingsTag = "HL_PLUGIN_SETTINGS";
    constexpr const char editorStateKey[] = "editorState";

    /** The most the editor-state block takes as the window writes it: the element with ten
        favourite paths of the longest kind, each character as the longest reference, and its
        numbers; then the default hot keys. Its text in the settings file stays within the
        bound that file is read with, so every block saved is read back. */
    constexpr size_t maxEditorStateElementText = (size_t) PX_EditorStateBlock::numFavourites
                                                     * ((size_t) PX_EditorStateBlock::maxPathLength * (size_t) PX_NameText::maxWrittenBytesPerCharacter + 32)
                                                 + 1024;
    constexpr size_t maxEditorStateBlock = 8 + maxEditorStateElementText + 1
                                           + (size_t) lumoHotKeys::HotKeyManager::numDefaultHotKeys * (size_t) PX_EditorStateBlock::hotKeyRecordSize;
    static_assert (PX_SettingsFile::valueElementBytes (sizeof (editorStateKey) - 1, PX_SettingsFile::memoryBlockTextBytes (maxEditorStateBlock))
                       <= PX_SettingsFile::minFileSizeLimit,
                   "the editor-state block the window writes is always read back");

    //==============================================================================
    /** One of the host's parameters: a catalogue entry seen through the processor's
        VST operations, so the host reads and writes exactly what the plug-in holds.

        It carries the control's real range, the numbers the window's value field counts in
        (Os1Semitone -48 to 48): a host that shows values itself instead of asking the
        plug-in for their texts (an LV2 host reads the range from the exported metadata)
        shows those numbers, not fractions of 1. The value the host sets and reads stays the
        0-to-1 host value in every format. */
    class HostParameter : public juce::RangedAudioParameter
    {
    public:
        // The ID carries the position and the automation name ("A00_Os1Shape"): formats that
        // name parameters by ID (LV2 symbols, VST3 IDs) get stable, readable names, and hosts
        // that sort parameters by ID still list them in the catalogue's order.
        HostParameter (PX_AudioProcessor& p, int index)
            : juce::RangedAudioParameter (juce::ParameterID { juce::String::formatted ("A%02d_", index)
                                                                  + p.getVstParameterName (index),
                                                              1 },
                                          p.getVstParameterName (index)),
              processor (p),
              vstIndex (index),
              range (rangeOf (p, index))
        {
        }

        juce::String getName (int maximumLength) const override
        {
            return processor.getVstParameterName (vstIndex).substring (0, maximumLength);
        }

        const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }

        // clang-format off
        juce::String getLabel() const override              { return {}; }
        float getValue() const override                     { return processor.getVstParameter (vstIndex); }
        void setValue (float newValue) override             { processor.setVstParameter (vstIndex, newValue); }
        // clang-format on

        float getDefaultValue() const override
        {
            const auto& controls = processor.getControls();
            const auto& entry = controls.get (vstIndex);
            const auto span = entry.midiMaximum - entry.midiOffset;

            if (span <= 0)
                return 0.0f;

            // The value of the control in a freshly initialised Single.
            const auto byte = (int) (juce::uint8) controls.initSingleData[(int) entry.getIndex()];
            return juce::jlimit (0.0f, 1.0f, (float) (byte - entry.midiOffset) / (float) span);
        }

        int getNumSteps() const override
        {
            const auto& entry = processor.getControls().get (vstIndex);
            return juce::jmax (2, entry.midiMaximum - entry.midiOffset + 1);
        }

        /** The LV2 export describes a discrete parameter as an enumeration, whose scale points
            a host offers as the parameter's only values: that fits a control whose every value
            has a name (a wave selector), not a knob's numbers. Other formats step through
            every discrete parameter value by value. LV2 hosts (the framework's own among
            them) show a parameter's scale points as its names only with lv2:enumeration,
            which the LV2 vocabulary defines for ports alone, so a validator's two errors
            on the wave selectors are the price of their names. */
        bool isDiscrete() const override
        {
            if (processor.wrapperType != juce::AudioProcessor::wrapperType_LV2)
                return true;

            return isNamedInFull (processor.getControls().get (vstIndex));
        }

        // clang-format off
        bool isAutomatable() const override                 { return processor.isVstParameterAutomatable (vstIndex); }
        bool isMetaParameter() const override               { return false; }
        // clang-format on

        juce::String getText (float value, int maximumLength) const override
        {
            return processor.getVstParameterTextForValue (vstIndex, value).substring (0, maximumLength);
        }

        float getValueForText (const juce::String& text) const override
        {
            return processor.getVstParameterValueForText (vstIndex, text);
        }

    private:
        /** Whether every value of the control has a name (a wave selector). */
        static bool isNamedInFull (const PX_CtrlPropertySet& entry)
        {
            return entry.getMenuItems().size() >= entry.midiMaximum - entry.midiOffset + 1;
        }

        /** The control's display values, whole numbers from its minimum. A control whose
            every value has a name keeps 0 to 1: the framework's LV2 export gives a named
            value its host value, so the names and the range must count alike. */
        static juce::NormalisableRange<float> rangeOf (PX_AudioProcessor& p, int index)
        {
            const auto& entry = p.getControls().get (index);

            if (entry.midiMaximum <= entry.midiOffset || isNamedInFull (entry))
                return { 0.0f, 1.0f };

            auto& manager = p.getApplicationManager();
            return { (float) manager.midiValueToDoubleValue (index, entry.midiOffset),
                     (float) manager.midiValueToDoubleValue (index, entry.midiMaximum), 1.0f };
        }

        PX_AudioProcessor& processor;
        const int vstIndex;
        const juce::NormalisableRange<float> range;
    };

    //==============================================================================
    void appendInt32 (juce::MemoryBlock& block, int value)
    {
        const auto v = (juce::uint32) value;
        const juce::uint8 bytes[4] { (juce::uint8) v, (juce::uint8) (v >> 8), (juce::uint8) (v >> 16), (juce::uint8) (v >> 24) };
        block.append (bytes, 4);
    }

    /** The limit (PX_HostStateSize) holds for the most the plug-in itself can write, so
        every state it saves is read back whole; a block far larger is refused before
        anything reads it. True when the block is in the binary XML form and is refused
        before the reader sees it; the reader refuses what else it cannot take. */
    constexpr size_t maxSettingsElementText = PX_HostStateSize::maxSettingsElementText;

    bool isRefusedSettingsElement (const juce::uint8* data, int size) noexcept
    {
        if (data == nullptr || size <= 8 || juce::ByteOrder::littleEndianInt (data) != PX_XmlReader::binaryXmlMarker)
            return false;

        const auto text = PX_XmlReader::textOfBinaryXml (data, (size_t) size);
        return text.data == nullptr || text.size > maxSettingsElementText;
    }

    /** The notice for a host state that is not loaded, naming each part that cannot be used. */
    juce::String damagedHostStateNotice (const PX_HostStateParts& parts)
    {
        const juce::String which = parts.programsDamaged && parts.settingsDamaged ? "neither its programs nor its settings can be read"
                                   : parts.programsDamaged                        ? "its programs cannot be read"
                                                                                  : "its settings cannot be read";

        return "The plug-in state given by the host is damaged and was not loaded: " + which
               + ". The programs and settings stay as they were.";
    }

    /** The framework's binary XML form (marker, text length, the element on one line, a
        zero byte), without an XML header line. */
    juce::MemoryBlock binaryXmlOf (const juce::XmlElement& element)
    {
        const auto text = PX_XmlWriter::toText (element);
        const auto numBytes = text.getNumBytesAsUTF8();
        jassert (numBytes <= maxSettingsElementText); // else the next restore would refuse it

        juce::MemoryBlock piece;
        appendInt32 (piece, (int) PX_XmlReader::binaryXmlMarker);
        appendInt32 (piece, (int) numBytes);
        piece.append (text.toRawUTF8(), numBytes);
        const juce::uint8 zero = 0;
        piece.append (&zero, 1);
        return piece;
    }

    /** Text of a stored port attribute to a device position: its name in the device list,
        or, for states that stored positions, the number it holds. A name that no device
        has any more gives -1, so the role stays disabled rather than taking some other
        device. */
    int deviceIdFromText (const juce::XmlElement& element, const juce::String& attribute, int idOfName)
    {
        if (! element.hasAttribute (attribute))
            return -1;

        if (idOfName >= 0)
            return idOfName;

        const auto text = element.getStringAttribute (attribute).trim();
        const auto digits = text.startsWithChar ('-') ? text.substring (1) : text;

        if (digits.isNotEmpty() && digits.containsOnly ("0123456789") && digits.length() < 10)
            return text.getIntValue();

        return -1;
    }

    /** A settings file that cannot be read is renamed beside itself: nothing in it is lost,
        the user can look at it, and no later instance trips over it again. False when it
        cannot be renamed and so stays where it is; it is then never overwritten. */
    bool setAsideSettingsFile (PX_SettingsFile& file, PX_SettingsState& settings)
    {
        const auto path = file.getFile().getFullPathName();
        const auto target = file.setAside();

        if (target != juce::File())
        {
            settings.addErrorMessage ("The settings file \"" + path + "\" could not be read. It was renamed to \""
                                      + target.getFileName() + "\" and the default settings are used.");
            return true;
        }

        // Every instance of this process meets the same file: one notice is enough.
        static std::atomic<bool> toldOnce { false };

        if (! toldOnce.exchange (true))
            settings.addErrorMessage ("The settings file \"" + path
                                      + "\" could not be read and could not be renamed. The default settings are used and nothing is "
                                        "saved to it.");

        return false;
    }

    /** Whether this is the first time in this process that the user hears of this about
        that file: every instance meets the same file, and one notice is enough. */
    bool isFirstNoticeOf (const juce::String& what, const PX_SettingsFile& file)
    {
        static std::mutex toldLock;
        static juce::StringArray told;
        const auto key = what + ":" + file.getFile().getFullPathName();

        std::lock_guard<std::mutex> guard (toldLock);

        if (told.contains (key))
            return false;

        told.add (key);
        return true;
    }

    /** Tells, once a process for each file (with every other reason it is not saved), that
        another program kept the settings file's lock past the longest wait. */
    void tellSettingsFileIsHeldElsewhere (const PX_SettingsFile& file, PX_SettingsState& settings)
    {
        if (isFirstNoticeOf ("not saved", file))
            settings.addErrorMessage ("The settings file \"" + file.getFile().getFullPathName() + "\" is kept locked by another program (its lock file \""
                                      + file.getLockFile().getFullPathName()
                                      + "\"). The settings are used, but changes to the window's settings and hot keys are not saved while it "
                                        "stays locked.");
    }

    /** Tells, once a process for each file, that the settings file will not be written: the
        window's settings and hot keys then last only as long as the instance. */
    void tellSettingsFileIsNotSaved (const PX_SettingsFile& file, PX_SettingsState& settings)
    {
        using Writability = PX_PlainFile::Writability;
        const auto writability = file.getWritability();
        const auto path = file.getFile().getFullPathName();

        if (writability == Writability::readOnlyFile)
        {
            if (isFirstNoticeOf ("not saved", file))
                settings.addErrorMessage ("The settings file \"" + path
                                          + "\" is read-only. Its settings are used, but changes to the window's settings and hot keys "
                                            "are not saved.");
        }
        else if (writability == Writability::folderNotWritable)
        {
            if (isFirstNoticeOf ("not saved", file))
                settings.addErrorMessage ("The settings folder \"" + file.getFile().getParentDirectory().getFullPathName()
                                          + "\" cannot be written. Changes to the window's settings and hot keys are not saved.");
        }
        else if (file.isLockHeldElsewhere())
        {
            tellSettingsFileIsHeldElsewhere (file, settings);
        }
        else if (! file.isLockAvailable())
        {
            // Written without the lock, the file could undo what another instance writes.
            if (isFirstNoticeOf ("not saved", file))
                settings.addErrorMessage ("The lock file \"" + file.getLockFile().getFullPathName() + "\" of the settings file \""
                                          + path
                                          + "\" cannot be opened. The settings are used, but changes to the window's settings and hot "
                                            "keys are not saved.");
        }
    }

    /** Tells which settings of the file could not be read and were left out: the rest of
        the file was used, and the file as it was is kept. A file that cannot be written keeps
        them, and every instance meets them again: that is told once a process. */
    void tellDroppedSettings (const PX_SettingsFile& file, PX_SettingsState& settings)
    {
        const auto kept = file.getKeptCopy();

        if (file.getDroppedNames().isEmpty() || (kept == juce::File() && ! isFirstNoticeOf ("dropped", file)))
            return;

        settings.addErrorMessage ("The settings file \"" + file.getFile().getFullPathName() + "\" holds settings that could not be read (\""
                                  + file.getDroppedNames().joinIntoString ("\", \"") + "\"): the default settings are used for them"
                                  + (kept != juce::File() ? ". The file as it was is kept as \"" + kept.getFileName() + "\"."
                                                          : ", and the file is left as it is."));
    }
}

//==============================================================================
void PX_AudioProcessor::createHostParameters()
{
    for (int i = 0; i < numHostParameters; ++i)
        addParameter (new HostParameter (*this, i));
}

bool PX_AudioProcessor::isVstParameterAutomatable (int vstIndex)
{
    if ((unsigned int) vstIndex >= (unsigned int) controls.numSingleAndMultiControls)
        return false;

    return controls.get (vstIndex).automatable;
}

float PX_AudioProcessor::getVstParameter (int vstIndex)
{
    if ((unsigned int) vstIndex >= (unsigned int) controls.numSingleAndMultiControls)
        return 0.0f;

    // The input cache: the host reads back what it last set, before the queue handled it.
    auto* queue = appManager.getValueQueue();
    const auto midi = queue != nullptr ? queue->getInputCacheValue ((juce::uint32) vstIndex) : 0;
    return appManager.midiToVstValue (vstIndex, midi);
}

void PX_AudioProcessor::setVstParameter (int vstIndex, float hostValue)
{
    if ((unsigned int) vstIndex >= (unsigned int) controls.numSingleAndMultiControls)
        return;

    const auto midi = appManager.vstToMidiValue (vstIndex, hostValue);
    auto* queue = appManager.getValueQueue();

    if (queue == nullptr || queue->getInputCacheValue ((juce::uint32) vstIndex) != midi)
        appManager.setParameterValue (PX_Parameter ((juce::uint32) vstIndex, midi, EventType::hostAutomation));

    // Only once the value is offered: a change notice in between then finds the host's own
    // value in the input cache and echoes nothing back to it.
    if (vstIndex < numHostParameters)
        hostKnownValues[(size_t) vstIndex].store (midi);
}

juce::String PX_AudioProcessor::getVstParameterName (int vstIndex)
{
    if ((unsigned int) vstIndex >= (unsigned int) controls.numSingleAndMultiControls)
        return {};

    return controls.get (vstIndex).automationName;
}

juce::String PX_AudioProcessor::getVstParameterTextForValue (int vstIndex, float hostValue)
{
    if ((unsigned int) vstIndex >= (unsigned int) controls.numSingleAndMultiControls)
        return {};

    return controls.get (vstIndex).getValueText (appManager.vstToMidiValue (vstIndex, hostValue));
}

float PX_AudioProcessor::getVstParameterValueForText (int vstIndex, const juce::String& text)
{
    if ((unsigned int) vstIndex >= (unsigned int) controls.numSingleAndMultiControls)
        return 0.0f;

    return appManager.midiToVstValue (vstIndex, controls.get (vstIndex).getMidiValueForText (text));
}

//==============================================================================
void PX_AudioProcessor::prepareToPlay (double, int)
{
    // The programs are active from construction on, audio or not.
    appManager.getMidiKeyboardState().reset();
    tellLv2HostEveryValue();
}

void PX_AudioProcessor::releaseResources()
{
    appManager.getMidiKeyboardState().reset();
}

void PX_AudioProcessor::writeSilence (juce::AudioBuffer<float>& audio) noexcept
{
    // Every channel, sample by sample, whatever the buffer believes it holds: a wrapper's
    // buffer may refer to memory the host or the wrapper wrote without telling it.
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        juce::FloatVectorOperations::clear (audio.getWritePointer (channel), audio.getNumSamples());
}

void PX_AudioProcessor::processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi)
{
    // The plug-in makes no sound, but the host's buffer comes in holding whatever was there
    // before (its last block, a wrapper's scratch memory): left alone, that is what the host
    // plays. So every block goes back silent, first, whichever way it returns.
    writeSilence (audio);

    auto* head = getPlayHead();
    const auto sampleRate = getSampleRate();
    const auto numSamples = audio.getNumSamples();
    const auto position = head != nullptr ? head->getPosition() : juce::Optional<juce::AudioPlayHead::PositionInfo>();

    if (! position.hasValue())
    {
        // A host that gives no position (LV2 hosts often send none) still exchanges MIDI with
        // the plug-in: its input is handled and what waits for it (automation echoes, dumps)
        // goes out. Only tempo, clock and time code need the position.
        exchangeHostMidi (midi, numSamples);
        return;
    }

    juce::AudioPlayHead::CurrentPositionInfo info;

    // clang-format off
    if (const auto bpm = position->getBpm())                 info.bpm = *bpm;
    if (const auto ppq = position->getPpqPosition())         info.ppqPosition = *ppq;
    // clang-format on
    if (const auto loop = position->getLoopPoints())
    {
        info.ppqLoopStart = loop->ppqStart;
        info.ppqLoopEnd = loop->ppqEnd;
    }

    info.isPlaying = position->getIsPlaying();
    info.isRecording = position->getIsRecording();
    info.isLooping = position->getIsLooping();

    const auto frameRate = position->getFrameRate();
    const auto hostFrameRateType = frameRate.hasValue() ? PX_MidiTimecode::legacyFrameRateType (frameRate->getType()) : 99;

    if (frameRate.hasValue())
        info.frameRate = *frameRate;

    playingOrRecording.exchange (info.isPlaying || info.isRecording ? 1 : 0);

    // Tempo follow; only the whole tempo counts (halves to even), so small drifts of the
    // host's tempo queue nothing.
    if (const auto bpm = position->getBpm())
        if (std::nearbyint (appManager.getTempo()) != std::nearbyint (*bpm))
            appManager.setTempo (*bpm, EventType::hostMidiInput);

    exchangeHostMidi (midi, numSamples);

    // The port ids are refreshed only when the settings lock is free: the audio thread
    // never waits for the message thread.
    {
        const juce::ScopedTryLock tryLock (settings.getLock());

        if (tryLock.isLocked())
        {
            cachedClockOutputId = settings.getClockMidiOutputId();
            cachedTimecodeOutputId = settings.getMTCMidiOutputId();
        }
    }

    if (getSendMidiclock())
    {
        midiClock.generateMidiclock (info, &clockBuffer, numSamples, sampleRate);

        if (! clockBuffer.isEmpty())
            midiDeviceManager.sendBlockOfMessageToOutDevice (clockBuffer, (int) sampleRate, cachedClockOutputId);
    }

    clockBuffer.clear();

    if (getSendMTC())
    {
        const auto setting = frameRateSetting;
        const auto rateType = setting == 99 ? hostFrameRateType : setting;
        midiTimecode.generateMidiTimecode (info, &timecodeBuffer, numSamples, sampleRate, rateType);

        if (! timecodeBuffer.isEmpty())
            midiDeviceManager.sendBlockOfMessageToOutDevice (timecodeBuffer, (int) sampleRate, cachedTimecodeOutputId);
    }

    timecodeBuffer.clear();

    // The keep-alive timer runs only in Ableton Live, so the flag is only ever set there.
    if (midi.isEmpty())
    {
        int expected = 1;

        if (keepAliveFlag.compare_exchange_strong (expected, 0))
            midi.addEvent (keepAliveMessage, 0);
    }
}

void PX_AudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& audio, juce::MidiBuffer&)
{
    // Bypassed, the host's MIDI passes as it came, as the framework's own bypass leaves it;
    // the audio is silent as in every other block, whatever buses the host gave.
    writeSilence (audio);
}

void PX_AudioProcessor::exchangeHostMidi (juce::MidiBuffer& midi, int numSamples)
{
    if (! midi.isEmpty())
        if (auto* hostInput = midiDeviceManager.getHostInput())
            hostInput->handleBlockOfMessagesFromHost (midi);

    if (auto* hostOutput = midiDeviceManager.getHostOutput())
        hostOutput->getMessagesForHost (midi, numSamples);
}

//==============================================================================
void PX_AudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // The lock guards the settings file shared with other instances; the host's state is
    // written whether or not it could be had, never left empty, and the host's save never
    // waits longer than a load or save of that file would.
    PX_InterProcessLock::ScopedLockType lock (processLock, PX_SettingsFile::lockWaitLimitMs);

    if (lock.getEntry() == PX_InterProcessLock::Entry::busy)
        tellSettingsFileIsHeldElsewhere (settingsFile, settings);

    const auto element = createSettingsElement();

    // The block holds close to a megabyte, and under a sanitizer every growth of it is a copy
    // into fresh pages: the session binary is written in place behind room for the five
    // words of its length and for the element, and the element then moves behind it.
    const auto piece = binaryXmlOf (element);
    const auto lengthAt = destData.getSize();
    const auto binaryAt = lengthAt + 20 + piece.getSize();
    destData.setSize (binaryAt, true);
    appManager.getSessionDataAsBinary (destData);
    const auto n = destData.getSize() - binaryAt;
    auto* bytes = static_cast<juce::uint8*> (destData.getData());
    std::memmove (bytes + lengthAt + 20, bytes + binaryAt, n);
    std::memcpy (bytes + lengthAt + 20 + n, piece.getData(), piece.getSize());

    for (size_t i = 0; i < 20; ++i)
        bytes[lengthAt + i] = (juce::uint8) ((juce::uint32) n >> (8 * (i % 4)));
}

juce::XmlElement PX_AudioProcessor::createSettingsElement()
{
    const auto keyboardId = settings.getKeyboardMidiInputId();
    const auto dataInputId = settings.getDataMidiInputId();
    const auto dataOutputId = settings.getDataMidiOutputId();

    juce::XmlElement element (settingsTag);
    element.setAttribute ("pluginVersion", 1);
    element.setAttribute ("synthType", settings.getSynthType());
    element.setAttribute ("keyboardMidiInput", midiDeviceManager.getInputName (keyboardId));
    element.setAttribute ("midiInput", midiDeviceManager.getInputName (dataInputId));
    element.setAttribute ("midiOutput", midiDeviceManager.getOutputName (dataOutputId));
    element.setAttribute ("clockMidiOutput", midiDeviceManager.getOutputName (settings.getClockMidiOutputId()));
    element.setAttribute ("mtcMidiOutput", midiDeviceManager.getOutputName (settings.getMTCMidiOutputId()));
    element.setAttribute ("keyboardInputFilter", midiDeviceManager.getInputDeviceFilter (keyboardId));
    element.setAttribute ("dataInputFilter", midiDeviceManager.getInputDeviceFilter (dataInputId));
    element.setAttribute ("dataOutputFilter", midiDeviceManager.getOutputDeviceFilter (dataOutputId));
    element.setAttribute ("hostInputFilter", midiDeviceManager.getHostInputFilter());
    element.setAttribute ("hostOutputFilter", midiDeviceManager.getHostOutputFilter());
    element.setAttribute ("lastMode", appManager.getEditMode());
    element.setAttribute ("activeSingleEditPage", appManager.getActiveEditPage (0));
    element.setAttribute ("activeMultiEditPage", appManager.getActiveEditPage (1));
    element.setAttribute ("masterVolume", appManager.getMasterVolume());
    element.setAttribute ("keyboardTranspose", appManager.getKeyboardTranspose());
    element.setAttribute ("lastActiveSingleProgram", appManager.getActiveSingleProgramId());
    element.setAttribute ("lastActiveMultiProgram", appManager.getActiveMultiProgramId());
    element.setAttribute ("lastActiveFileFilter", appManager.getActiveFileFilterId());
    element.setAttribute ("lastActiveMultipart", appManager.getLastOneBasedMultipart());
    element.setAttribute ("generateMTC", getSendMTC() ? 1 : 0);
    element.setAttribute ("generateMidiclock", getSendMidiclock() ? 1 : 0);
    element.setAttribute ("midiclockFollowsSong", settings.getMidiClockFollowsSong() ? 1 : 0);
    element.setAttribute ("midiTimecodeFollowsSong", settings.getMidiTimecodeFollowsSong() ? 1 : 0);
    element.setAttribute ("midiclockOffset", settings.getMidiClockOffset());
    element.setAttribute ("midiTimecodeOffset", settings.getMidiTimecodeOffset());
    element.setAttribute ("mFrameRate", getmFrameRate());
    element.setAttribute ("deviceId", settings.getDeviceId());
    element.setAttribute ("globalMidiChannel", settings.getGlobalMidiChannel());
    element.setAttribute ("colorThemeId", settings.getColorThemeId());
    element.setAttribute ("appSizeId", settings.getAppSizeId());
    element.setAttribute ("def1Mode", settings.getDef1Mode());
    element.setAttribute ("def2Mode", settings.getDef2Mode());
    element.setAttribute ("def1Global", settings.getDef1Global());
    element.setAttribute ("def2Global", settings.getDef2Global());
    element.setAttribute ("def1Midi", settings.getDef1Midi());
    element.setAttribute ("def2Midi", settings.getDef2Midi());
    element.setAttribute ("panelDestination", settings.getPanelDestination());
    element.setAttribute ("keybLocal", settings.getKeybLocal());
    element.setAttribute ("adjustInputMidiChannel", settings.getAdjustInputMidiChannel() ? 1 : 0);
    element.setAttribute ("sessionName", appManager.getActiveSessionName());
    PX_EditMarks::write (*this, appManager, element);
    return element;
}

void PX_AudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // As when saving: the lock guards the settings file, so the host's state is applied
    // even when the lock cannot be had.
    PX_InterProcessLock::ScopedLockType lock (processLock, PX_SettingsFile::lockWaitLimitMs);

    if (lock.getEntry() == PX_InterProcessLock::Entry::busy)
        tellSettingsFileIsHeldElsewhere (settingsFile, settings);

    const auto* bytes = static_cast<const juce::uint8*> (data);
    const auto size = bytes != nullptr ? juce::jmax (0, sizeInBytes) : 0;
    auto parts = PX_HostStateParts::find (bytes, size);

    // Every part is checked before anything is applied: a state that cannot be used whole
    // changes nothing, as a damaged file changes no program.
    std::unique_ptr<juce::XmlElement> element;

    if (parts.element != nullptr)
    {
        if (parts.elementSize <= 8 || isRefusedSettingsElement (parts.element, parts.elementSize))
            parts.settingsDamaged = true;
        else
            element = PX_XmlReader::parseBinaryXml (parts.element, (size_t) parts.elementSize);

        // The older layout may hold another element, which restores nothing; the current
        // layout always carries the plug-in's own.
        if (element == nullptr || (parts.currentLayout && element->getTagName() != settingsTag))
            parts.settingsDamaged = true;
    }

    // The program memories travel with the project: a whole session binary whose counts
    // match this instance replaces them before the last programs are activated. A state
    // without one (the older layout) leaves the memories as they are. The length words say
    // where the binary ends: a byte more or less than the binary holds is damage.
    if (parts.currentLayout && ! parts.programsDamaged
        && ! PX_SessionBinary::isExactlyWhole (parts.session, parts.sessionSize, (int) singlePrograms.size(), (int) multiPrograms.size(),
                                               getNumMultiparts()))
        parts.programsDamaged = true;

    if (parts.programsDamaged || parts.settingsDamaged)
    {
        settings.addErrorMessage (damagedHostStateNotice (parts));
        return;
    }

    int activeSingle = 0, activeMulti = 0, activePart = 1;

    PX_EditMarks marks;

    if (element != nullptr && element->getTagName() == settingsTag)
    {
        restoreSettingsElement (element.get(), activeSingle, activeMulti, activePart);
        marks = PX_EditMarks::read (*element);
    }

    element.reset();

    if (parts.currentLayout)
        appManager.restoreSessionFromBinary (parts.session, parts.sessionSize, true, true);

    appManager.outputMidiDefineableValues();

    activateLastPrograms (activeSingle, activeMulti, activePart);
    appManager.setSessionEditState (false);
    marks.apply (*this, appManager); // after the binary and the activations, which clear them
    tellLv2HostEveryValue();
}

void PX_AudioProcessor::activateLastPrograms (int activeSingle, int activeMulti, int activePart)
{
    if (appManager.getEditMode() != editModes::single)
    {
        multiProgramManager.activateRow (activeMulti);
        multipartManager.activateRow (activePart - 1);
        appManager.changeHardwareMultipart (activePart);
    }
    else
    {
        // The Multi and its part the user left stay mirrored as at the start, values only and
        // unsent: they are the ones Multi mode comes back to, and the next state keeps them.
        appManager.activateMultiProgram (activeMulti);
        appManager.setOneBasedMultipart (activePart);
        singleProgramManager.activateRow (activeSingle);
    }
}

void PX_AudioProcessor::restoreSettingsElement (const juce::XmlElement* element, int& activeSingle, int& activeMulti, int& activePart)
{
    const auto& e = *element;

    // The numbers come from outside: each is kept in the range a settings file's is kept in.
    using Field = PX_SettingsRanges::Field;
    const auto checked = [&e] (const char* attribute, Field field, int defaultValue) {
        return PX_SettingsRanges::checked (field, e.getIntAttribute (attribute, defaultValue));
    };

    settings.setDeviceId (checked ("deviceId", Field::deviceId, 0));
    settings.setGlobalMidiChannel (checked ("globalMidiChannel", Field::globalMidiChannel, 0));
    appManager.setHostInputFilter (checked ("hostInputFilter", Field::hostFilter, 0));
    appManager.setHostOutputFilter (checked ("hostOutputFilter", Field::hostFilter, 0));
    settings.setPanelDestination (checked ("panelDestination", Field::panelDestination, 1));
    settings.setKeybLocal (checked ("keybLocal", Field::keyboardLocal, 1));

    appManager.openKeyboardMidiInput (getInputDeviceIdFromXMLState ("keyboardMidiInput", e), e.getIntAttribute ("keyboardInputFilter", 0));
    settings.setAdjustInputMidiChannel (e.getBoolAttribute ("adjustInputMidiChannel", false));
    appManager.openDataMidiInput (getInputDeviceIdFromXMLState ("midiInput", e), e.getIntAttribute ("dataInputFilter", 0));
    appManager.openDataMidiOutput (getOutputDeviceIdFromXMLState ("midiOutput", e), false, e.getIntAttribute ("dataOutputFilter", 0));
    appManager.openMidiClockOutput (getOutputDeviceIdFromXMLState ("clockMidiOutput", e));
    appManager.openMTCOutput (getOutputDeviceIdFromXMLState ("mtcMidiOutput", e));

    settings.setSynthType (checked ("synthType", Field::synthType, 0), false);
    settings.setMidiClockFollowsSong (e.getBoolAttribute ("midiclockFollowsSong", false));
    settings.setMidiTimecodeFollowsSong (e.getBoolAttribute ("midiTimecodeFollowsSong", false));
    settings.setMidiClockOffset (checked ("midiclockOffset", Field::midiClockOffset, 0));
    settings.setMidiTimecodeOffset (checked ("midiTimecodeOffset", Field::midiTimecodeOffset, 0));
    settings.setFrameRate (checked ("mFrameRate", Field::frameRate, PX_SettingsRanges::followHostFrameRate));
    settings.setDef1Mode (e.getIntAttribute ("def1Mode", 0));
    settings.setDef2Mode (e.getIntAttribute ("def2Mode", 0));
    settings.setDef1Global (e.getIntAttribute ("def1Global", 0));
    settings.setDef2Global (e.getIntAttribute ("def2Global", 0));
    settings.setDef1Midi (e.getIntAttribute ("def1Midi", 0));
    settings.setDef2Midi (e.getIntAttribute ("def2Midi", 0));
    settings.sendChangeMessage();

    applySyncSettings();

    appManager.setMasterVolume (e.getIntAttribute ("masterVolume", 127), false);
    appManager.setKeyboardTranspose (e.getIntAttribute ("keyboardTranspose", 0));
    appManager.setEditMode (checked ("lastMode", Field::editMode, editModes::single));
    appManager.setActiveEditPage (0, checked ("activeSingleEditPage", Field::singleEditPage, editPages::toInt (EditPageId::osc)));
    appManager.setActiveEditPage (1, checked ("activeMultiEditPage", Field::multiEditPage, editPages::toInt (EditPageId::multi)));
    appManager.setActiveFileFilterId (checked ("lastActiveFileFilter", Field::fileFilter, 0));

    // Kept inside the stores: the numbers come from outside.
    activeSingle = juce::jlimit (0, juce::jmax (0, (int) singlePrograms.size() - 1), e.getIntAttribute ("lastActiveSingleProgram", 0));
    activeMulti = juce::jlimit (0, juce::jmax (0, (int) multiPrograms.size() - 1), e.getIntAttribute ("lastActiveMultiProgram", 0));
    activePart = juce::jlimit (1, juce::jmax (1, getNumMultiparts()), e.getIntAttribute ("lastActiveMultipart", 1));

    settings.setColorThemeId (checked ("colorThemeId", Field::colorThemeId, 2));
    settings.setAppSizeId (checked ("appSizeId", Field::appSizeId, 0));
    appManager.setActiveSessionName (e.getStringAttribute ("sessionName", "newSession"));
}

int PX_AudioProcessor::getInputDeviceIdFromXMLState (const juce::String& attribute, const juce::XmlElement& element)
{
    return deviceIdFromText (element, attribute, midiDeviceManager.getInputId (element.getStringAttribute (attribute)));
}

int PX_AudioProcessor::getOutputDeviceIdFromXMLState (const juce::String& attribute, const juce::XmlElement& element)
{
    return deviceIdFromText (element, attribute, midiDeviceManager.getOutputId (element.getStringAttribute (attribute)));
}

//==============================================================================
std::vector<PX_SettingsFile::Property> PX_AudioProcessor::settingsFileProperties()
{
    // The block's size follows what it holds (ten paths, the hot keys read with it); the
    // bound is the one every settings file is read within.
    return { { editorStateKey, PX_SettingsFile::Kind::binaryXmlBlock, PX_SettingsFile::minFileSizeLimit } };
}

void PX_AudioProcessor::setSettingsFileOptions()
{
    // The file and its lock were chosen with the members: the folder common to all users
    // when its file can be written, else the user's own, and the lock beside the file. The
    // file is written when the instance goes, not at each change.
    settingsFile.setSaveDelay (-1);
}

void PX_AudioProcessor::loadLocalSettings()
{
    // The file takes the process lock itself; without it (a folder that cannot be written, a
    // lock file of another user) it is still read, and only never written.
    const auto outcome = settingsFile.load();

    if (outcome == PX_SettingsFile::Outcome::unreadable)
        setAsideSettingsFile (settingsFile, settings);

    tellDroppedSettings (settingsFile, settings);
    tellSettingsFileIsNotSaved (settingsFile, settings);

    // The text passed its check when the file was read (its XML too); a missing one leaves
    // the block empty.
    const auto text = settingsFile.getValue (editorStateKey);

    if (text.isEmpty() || ! localSettings.fromBase64Encoding (text))
        localSettings.reset();
}

void PX_AudioProcessor::saveLocalSettings()
{
    // Runs while the instance is deleted, which a host waits for: bounded as every wait for
    // the lock is.
    PX_InterProcessLock::ScopedLockType lock (processLock, PX_SettingsFile::lockWaitLimitMs);

    // Without the lock nothing is written (the user was told when the file was read, or
    // when another program was first found keeping it).
    if (! lock.isLocked())
        return;

    // An empty block leaves the stored one. Another instance may have saved its block since
    // this one read the file: the block written is the file's, with what this instance
    // changed put into it. Names the plug-in does not know, read with the file, go now
    // too. A file that is read-only, in a folder that cannot be written or that could not
    // be read and stays in place is not written (the user was told when it was read).
    if (localSettings.getSize() > 0)
    {
        const auto storedText = settingsFile.getStoredValue (editorStateKey);
        const auto text = localSettings.toBase64Encoding();

        if (text != storedText)
        {
            juce::MemoryBlock stored, theirs;

            if (storedText.isEmpty() || ! stored.fromBase64Encoding (storedText))
                stored = PX_EditorStateMerge::defaultBlock (*this, appManager);

            if (! theirs.fromBase64Encoding (settingsFile.readCurrentValue (editorStateKey)))
                theirs.reset();

            settingsFile.setValue (editorStateKey, PX_EditorStateMerge::merge (stored, localSettings, theirs).toBase64Encoding());
        }
    }

    settingsFile.saveIfNeeded();
}
