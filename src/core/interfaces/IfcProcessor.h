#pragma once

#include <JuceHeader.h>
#include <vector>

class HL_StringResources;
class PX_HLControls;
class PX_HL_FileReader;
class PX_HL_FileWriter;
class PX_SingleProgramManager;
class PX_MultiProgramManager;
class PX_MultipartManager;
class PX_ClipboardManager;
class PX_SingleProgram;
class PX_MultiProgram;
class PX_MultipartProgram;
class PX_MidiDeviceManager;
class PX_SettingsState;
class PX_UndoCore;
class PX_BatchProcessor;
class PX_SysexDumpManager;
class IfcDialogHandler;
class PX_FileManager;
class PX_ProgramComparer;
class HL_Linker;

/** The processor as every other part of the plug-in sees it: the one way to reach the
    managers, the program stores, the catalogue, the settings record and the MIDI clock
    and time-code settings. It shows no window: what a part needs of the window is handed
    down to it by the window while it is open.

    The getters take no lock; what they return lives as long as the processor, and each
    object guards its own state. The program stores never change size, so references into
    them stay valid for the processor's lifetime.

    Program indexes: Single = bank << 7 | program (1024), Multi 0..127, Multipart =
    multi * 16 + part (2048). */
class IfcProcessor
{
public:
    //==============================================================================
    virtual const HL_StringResources& getStringResources() const = 0;
    virtual const PX_HLControls& getControls() const = 0;
    virtual PX_HL_FileReader& getFileReader() = 0;
    virtual PX_HL_FileWriter& getFileWriter() = 0;
    virtual PX_SingleProgramManager& getSingleProgramManager() = 0;
    virtual PX_MultiProgramManager& getMultiProgramManager() = 0;
    virtual PX_MultipartManager& getMultipartManager() = 0;
    virtual const PX_MultipartManager& getMultipartManager() const = 0;
    virtual PX_ClipboardManager& getClipboardManager() = 0;

    //==============================================================================
    /** The Single at getSingleProgramIndex (bank, program). */
    virtual PX_SingleProgram& getSingleProgram (int bank, int program) = 0;
    /** Bank clamped to 0..7, program to 0..127; bank << 7 | program. */
    virtual int getSingleProgramIndex (int bank, int program) = 0;
    /** Index clamped to the store. */
    virtual PX_SingleProgram& getSingleProgram (int index) = 0;
    virtual PX_MultiProgram& getMultiProgram (int index) = 0;
    /** A negative multi means the active Multi. */
    virtual PX_MultipartProgram& getMultipartProgram (int part, int multi) = 0;
    virtual PX_MultipartProgram& getMultipartProgram (int index) = 0;
    virtual const PX_MultiProgram& getMultiProgram (int index) const = 0;
    virtual const PX_SingleProgram& getSingleProgram (int index) const = 0;
    virtual const PX_MultipartProgram& getMultipartProgram (int part, int multi) const = 0;
    virtual const PX_MultipartProgram& getMultipartProgram (int index) const = 0;

    virtual std::vector<PX_SingleProgram>& getSingleProgs() = 0;
    virtual std::vector<PX_MultiProgram>& getMultiProgs() = 0;
    virtual std::vector<PX_MultipartProgram>& getMultiparts() = 0;
    virtual const std::vector<PX_SingleProgram>& getSingleProgs() const = 0;
    virtual const std::vector<PX_MultiProgram>& getMultiProgs() const = 0;
    virtual const std::vector<PX_MultipartProgram>& getMultiparts() const = 0;

    //==============================================================================
    virtual PX_MidiDeviceManager& getMidiDeviceManager() = 0;
    virtual PX_SettingsState& getSettings() = 0;
    virtual const PX_SettingsState& getSettings() const = 0;
    virtual PX_UndoCore& getUndoCore() = 0;
    virtual PX_BatchProcessor& getBatchProcessor() = 0;
    virtual PX_SysexDumpManager& getSysexDumpManager() = 0;
    virtual IfcDialogHandler& getDialogHandler() = 0;
    virtual PX_FileManager& getFileManager() = 0;
    virtual PX_ProgramComparer& getProgramComparer() = 0;
    /** The editor-state block: loaded from and saved to the settings file by the
        processor, read and written by the window; the processor never looks inside. */
    virtual juce::MemoryBlock& getLocalSettings() = 0;
    virtual HL_Linker& getLinker() = 0;

    //==============================================================================
    /** A new element parsed from the framework's binary XML form, or null; the caller owns it. */
    virtual juce::XmlElement* getXMLDataFromBinary (const void* data, int sizeInBytes) = 0;
    virtual void copyXmlDataToBinary (const juce::XmlElement& element, juce::MemoryBlock& target) = 0;

    /** The row count of the Multipart list (16). */
    virtual int getNumMultiparts() const = 0;
    /** Multi clamped to the store (negative: the active Multi), part to 0..15. */
    virtual int getProgramIndexOfMultipart (int part, int multi) const = 0;

    /** Ownership passes to the framework; delivered to the processor on the message thread. */
    virtual void postMessageToProcessor (juce::Message* message) const = 0;

    //==============================================================================
    // What the audio thread uses to generate MIDI clock and time code
    virtual void setSendMTC (bool send) = 0;
    virtual bool getSendMTC() = 0;
    virtual void setSendMidiclock (bool send) = 0;
    virtual bool getSendMidiclock() = 0;
    virtual void setMidiClockFollowsSong (bool follows) = 0;
    virtual void setMidiClockOffset (int samples) = 0;
    virtual void setMidiTimecodeFollowsSong (bool follows) = 0;
    virtual void setMidiTimecodeOffset (int samples) = 0;
    /** 99 takes the host's frame rate. */
    virtual void setFrameRate (int frameRateId) = 0;
    virtual int getmFrameRate() = 0;

    virtual bool isProcessorPlayingOrRecording() = 0;

    /** Whether the control (its parameter number and page code, as the catalogue encodes
        them with the part) exists on the configured synthesizer generation; a control the
        catalogue does not hold answers as its default record does. */
    virtual bool isControlValidForCurrentSynthType (juce::uint16 parameterNumber, int part, int pageCode) const = 0;

protected:
    /** The processor is never deleted through this interface. */
    virtual ~IfcProcessor() = default;
};
