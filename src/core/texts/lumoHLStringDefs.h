/*
 * Defines ready-made wording for MIDI messages, file handling, program transfer and device errors
 * as string constants in one namespace. Because they are static in a header, every source file
 * that includes it gets its own set, built before static objects defined further down in that
 * file. Compare them by content, not by address. Unlike the static members of HL_StringResources,
 * a new constant needs no separate definition in a source file.
 */
#pragma once

#include <JuceHeader.h>

/** Short message templates shared across the plug-in. Upper-case placeholder words
    are replaced in a copy by the user of a template. */
namespace lumoHLStringDefs
{
    // clang-format off
    static const juce::String gControllerMessage       ("Control Message: CC | Channel: MC | Value: VA");
    // The replacement has to respect upper and lower case: ignoring it, VA would also match the
    // start of "Value", and 64 would turn the end into "64lue: 64".
    static const juce::String gAfterTouchMessage       ("Poly Pressure Message: CC | Channel: MC | Value: VA");
    static const juce::String gChannelPressureMessage  ("Channel Pressure Message: Channel: MC | Value: VA");
    static const juce::String gPitchWheelMessage       ("Pitchwheel Message: Channel: MC | Value: VA");
    // NN needs the same care, since "Channel" contains a lower-case "nn".
    static const juce::String gNoteOnMessage           ("Note NN On | Channel: MC | Velocity: VE");
    static const juce::String gNoteOffMessage          ("Note NN Off | Channel: MC | Velocity: VE");
    // Both placeholders must be matched whole, because PARAMVALUE contains the VA used by the
    // message templates above.
    static const juce::String gAutomation              ("[AUTOMATION] PARAMNAME Value: PARAMVALUE");
    static const juce::String gActiveSense             ("Active Sense");
    static const juce::String gLongSysEx               ("Long SysEx Dump (NUMBYTES Bytes)...");
    static const juce::String gRealtimeSysExMessage    ("SysEx Message: ");
    static const juce::String gDeletingFromDisk        ("Deleting file 'NAME' from disk...");
    static const juce::String gMovingToTrash           ("Moving file 'NAME' to trash...");
    static const juce::String gSavingFile              ("Saving file 'NAME' to disk...");
    static const juce::String gSaveFile                ("Save selection as 'TYPE' files to disk?");
    static const juce::String gSaveFileAs              ("Save 'NAME' as TYPE file to disk?");
    // Same words as gSaveSettings below, but a separate constant, so editing one leaves the other
    // unchanged.
    static const juce::String gSaveSession             ("Save currently active TYPE to disk?");
    static const juce::String gSaveSettings            ("Save currently active TYPE to disk?");
    // Worded as a question, like the next one, so it needs an answer; the error texts that follow
    // them only inform.
    static const juce::String gDeleteFromDiskError     ("Could not delete file 'NAME' from disk! Retry?");
    static const juce::String gMoveToTrashError        ("Could not move file 'NAME' to trash bin! Retry?");
    static const juce::String gRenameFileError         ("Could not rename file 'NAME'!");
    static const juce::String gCreateFolderError       ("Could not create folder 'NAME'!");
    static const juce::String gSaveFileError           ("Could not save file 'NAME'!");
    static const juce::String gFileExistsError         ("File 'NAME' exists! Please choose different name.");
    static const juce::String gFolderExistsError       ("Folder 'NAME' exists! Please choose different name.");
    static const juce::String gMultipartVstNamePrefix  ("PNO:");
    static const juce::String gDefaultProgramComment   ("No Comment");
    static const juce::String gSysExDumpMissing        ("Expected Sysex dump missing! Next attempt");
    static const juce::String gMidiDumpReceptionError  ("Program download failed! Please check Midi input and synthesizer settings!");
    static const juce::String gNoDataOutputError       ("No Midi data output is chosen, so nothing can reach the synthesizer!\r\rPlease choose the port of your synthesizer as data output\ron the Settings page (button 'Preferences').");
    // Fill NAME last: a program called "NUMBER 9" would otherwise have part of its name replaced.
    static const juce::String gThreadSendJobProgress   ("Uploading PROGRAMTYPE NUMBER 'NAME'");
    static const juce::String gThreadInitJobProgress   ("Initializing PROGRAMTYPE NUMBER 'NAME'");
    // Has no NUMBER placeholder, unlike the two progress texts before it.
    static const juce::String gThreadInitMultiJobProgress ("Copying Singleprograms to PROGRAMTYPE 'NAME' its parts");
    static const juce::String gThreadSearchSingleDoubles  ("Searching for doubles of 'NAME'...");
    static const juce::String gProgramDownloaded       ("PROGRAMTYPE NUMBER: 'NAME' downloaded...");
    static const juce::String gMidiInputError          ("Error while opening MIDI input!");
    static const juce::String gMidiOutputError         ("Error while opening MIDI output!");
    // DEVNAME contains NAME, so replace the whole word.
    static const juce::String gMidiDeviceOpeningError  ("Device 'DEVNAME' might be in use!");
    // clang-format on
    static const juce::String gMidiDeviceNotExistingError ("The Device may not exist!");
}
