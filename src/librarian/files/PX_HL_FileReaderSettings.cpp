// The settings and Defineables files: they change the instance, not a program.

#include "librarian/files/PX_HL_FileReader.h"

#include "catalogue/PX_CtrlPropertySet.h"
#include "catalogue/PX_HLControls.h"
#include "core/bus/PX_Message.h"
#include "core/interfaces/IfcAppManager.h"
#include "core/interfaces/IfcProcessor.h"
#include "core/programs/PX_SettingsRanges.h"
#include "core/programs/PX_SettingsState.h"
#include "core/queue/PX_Parameter.h"
#include "librarian/files/PX_SmallFileFormat.h"
#include "midi/PX_MidiMessageFilter.h"

namespace
{
    // Parameter numbers of the two defineable controls. They become positions in
    // loadDefineablesFile only together with the current part, so the same file can land on
    // another part each time it is loaded.
    constexpr juce::uint16 defineable1Parameter = 190, defineable2Parameter = 191;

    /** A port's filter word as the message that opens the port carries it: a float, which
        holds an int exactly only up to 2^24 and is no int at all beyond the int's range. A
        file may hold any word; only the bits a port knows mean something, and they go. */
    float portFilterValue (int storedFlags) noexcept
    {
        // The mask below spells out its four bits on its own, so this check stops the build when
        // hostFilterBits and that list drift apart.
        static_assert (PX_SettingsRanges::hostFilterBits
                           == (PX_MidiMessageFilter::noteBit | PX_MidiMessageFilter::controllerBit | PX_MidiMessageFilter::sysExBit
                               | PX_MidiMessageFilter::realTimeBit),
                       "a host port's filter word keeps the bits every port knows");

        constexpr int knownBits = PX_MidiMessageFilter::noteBit | PX_MidiMessageFilter::controllerBit
                                  | PX_MidiMessageFilter::sysExBit | PX_MidiMessageFilter::realTimeBit;
        // The mask comes before the cast, so a stored -1, which has every bit set, comes out as
        // just the four known bits.
        return (float) (storedFlags & knownBits);
    }
}

// Returns the error text. An empty string means that the file was applied, but also that the first
// file of the job is missing or of another type. The file is read and parsed into a local
// structure first, so a read or parse error leaves the settings as they were.
juce::String PX_HL_FileReader::loadSettingsFile (PX_FileReadJob* job)
{
    auto* file = job->getFileToRead (0);

    if (file == nullptr || ! hasTypeName (*file, fileFilters::toInt (FileFilterId::settings)))
        return {};

    juce::MemoryBlock bytes;

    // The size limit of program files holds here too. This error goes back as it is, while a parse
    // error below gets the file name put in front.
    if (auto error = readWholeFile (*file, maxProgramFileSize, bytes); error.isNotEmpty())
        return error;

    PX_SmallFileFormat::SettingsFile s;

    if (auto error = PX_SmallFileFormat::readSettingsFile (bytes.getData(), bytes.getSize(), s); error.isNotEmpty())
        return file->getFileName() + " - " + error;

    auto& settings = processor.getSettings();

    // A file without fields still counts as loaded: the instance takes its name and sends the
    // change message, and nothing else changes.
    if (s.hasFields)
    {
        // Destination and local keyboard belong together. Without a stored destination both stay
        // as they are, even if the file holds a local value; a destination without a local value
        // sets the latter to 0.
        if (s.panelDestination.has_value())
        {
            settings.setPanelDestination (*s.panelDestination);
            settings.setKeybLocal (s.keyboardLocal.value_or (0));
        }

        if (s.adjustInputMidiChannel.has_value())
            settings.setAdjustInputMidiChannel (*s.adjustInputMidiChannel);

        settings.setDeviceId (s.deviceId);
        settings.setGlobalMidiChannel (s.globalMidiChannel);

        // The ports open on the message thread, where the application manager owns them.
        manager.postMessageToAppManager (new PX_Message (PX_Message::openKeyboardInput, s.keyboardInput, portFilterValue (s.keyboardInputFilter)));
        manager.postMessageToAppManager (new PX_Message (PX_Message::openDataInput, s.dataInput, portFilterValue (s.dataInputFilter)));
        manager.postMessageToAppManager (new PX_Message (PX_Message::openDataOutput, s.dataOutput, portFilterValue (s.dataOutputFilter)));
        // Only the three ports above take a filter from the file; the clock and timecode outputs
        // are opened with 0.
        manager.postMessageToAppManager (new PX_Message (PX_Message::openClockOutput, s.clockOutput, 0.0f));
        manager.postMessageToAppManager (new PX_Message (PX_Message::openTimecodeOutput, s.timecodeOutput, 0.0f));

        // The host filters go by direct call instead of a message, and without the mask of
        // portFilterValue.
        manager.setHostInputFilter (s.hostInputFilter);
        manager.setHostOutputFilter (s.hostOutputFilter);

        settings.setMidiClockOffset (s.midiClockOffset);
        settings.setMidiTimecodeOffset (s.midiTimecodeOffset);
        settings.setMidiClockFollowsSong (s.clockFollowsSong);
        settings.setMidiTimecodeFollowsSong (s.timecodeFollowsSong);
        settings.setSynthType (s.synthType, true);
        settings.setFrameRate (s.frameRate);
        settings.setFileBrowserLinked (s.fileBrowserLinked);
        settings.setEditPagesLinked (s.editPagesLinked);
        settings.reverseControlScrolling (s.reverseScrolling);
        settings.setSingleManagerRowHeight (s.singleRowHeight);
        settings.setMultiManagerRowHeight (s.multiRowHeight);
        settings.setMultipartManagerRowHeight (s.multipartRowHeight);
        settings.setClipboardManagerRowHeight (s.clipboardRowHeight);
        settings.setUndoManagerRowHeight (s.undoRowHeight);
        settings.setFileManagerRowHeight (s.fileRowHeight);

        // The processor gets the same five timing values that the settings took above. A new
        // timing field needs both calls, or the two would disagree after a load.
        processor.setMidiClockOffset (s.midiClockOffset);
        processor.setMidiTimecodeOffset (s.midiTimecodeOffset);
        processor.setMidiClockFollowsSong (s.clockFollowsSong);
        processor.setMidiTimecodeFollowsSong (s.timecodeFollowsSong);
        processor.setFrameRate (s.frameRate);
    }

    settings.setSettingsName (file->getFileNameWithoutExtension());
    // Sent after the fields and the name, so a listener that reads the settings in answer finds
    // the values of the file.
    settings.sendChangeMessage();
    return {};
}

// Works like loadSettingsFile: an empty result also covers a file of another type, and nothing is
// applied before the whole file is parsed.
juce::String PX_HL_FileReader::loadDefineablesFile (PX_FileReadJob* job)
{
    auto* file = job->getFileToRead (0);

    if (file == nullptr || ! hasTypeName (*file, fileFilters::toInt (FileFilterId::defineables)))
        return {};

    juce::MemoryBlock bytes;

    if (auto error = readWholeFile (*file, maxProgramFileSize, bytes); error.isNotEmpty())
        return error;

    PX_SmallFileFormat::DefineablesFile d;

    if (auto error = PX_SmallFileFormat::readDefineablesFile (bytes.getData(), bytes.getSize(), d); error.isNotEmpty())
        return file->getFileName() + " - " + error;

    const int part = manager.getOneBasedMultipart();
    const auto& controls = processor.getControls();
    const int position1 = controls.getVstIndexOfEncodedIndex (PX_CtrlPropertySet::encodeCtrlIndex (defineable1Parameter, part, pageCodes::singleParameter));
    const int position2 = controls.getVstIndexOfEncodedIndex (PX_CtrlPropertySet::encodeCtrlIndex (defineable2Parameter, part, pageCodes::singleParameter));

    // Either both values are set or neither is. When a position is not found, the modes, global
    // flags and MIDI settings below are still taken from the file.
    if (position1 >= 0 && position2 >= 0)
    {
        // Both values travel in one PX_Parameter, so they reach the manager in a single call.
        PX_Parameter values ((juce::uint32) position1, d.def1Value, EventType::viewEdit);
        values.addParameter ((juce::uint32) position2, d.def2Value, EventType::viewEdit);
        manager.setParameterValue (values);
    }

    auto& settings = processor.getSettings();
    settings.setDef1Mode (d.def1Mode);
    settings.setDef2Mode (d.def2Mode);
    settings.setDef1Global (d.def1Global);
    settings.setDef2Global (d.def2Global);
    settings.setDef1Midi (d.def1Midi);
    settings.setDef2Midi (d.def2Midi);

    // Comes after the setters above, so that it works with the modes and MIDI settings of the file
    // and not with the earlier ones.
    manager.outputMidiDefineableValues();
    settings.sendChangeMessage();
    return {};
}
