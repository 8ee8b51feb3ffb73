#pragma once

#include <JuceHeader.h>
#include <optional>
#include <vector>

/** The byte layouts of the small files: blocks of one edit page and channel strips
    (parameter and value pairs), the instance's settings and the Defineables.

    As with the program files, every reader works on bytes in memory, checks each count
    against the bytes that remain, and reports success only for a whole file; the result
    text is empty on success, else the reason. Fields that choose something (a generation,
    a channel, a device id, a menu entry) are brought into their range here, so nothing
    taken from a file can index outside a table. */
class PX_SmallFileFormat
{
public:
    struct Pair
    {
        int parameter = 0;
        juce::uint8 value = 0;
    };

    struct BlockFile
    {
        int version = 0;
        std::vector<Pair> pairs;
    };

    /** Fields 1 to 27 of a settings file, with 28 to 30 when the file has them. */
    struct SettingsFile
    {
        int version = 0;
        /** False for the old versions, which carry nothing but their name. */
        bool hasFields = false;
        int keyboardInput = -1, dataInput = -1, dataOutput = -1, clockOutput = -1, timecodeOutput = -1;
        int singleRowHeight = 0, multiRowHeight = 0, multipartRowHeight = 0, clipboardRowHeight = 0,
            undoRowHeight = 0, fileRowHeight = 0;
        int synthType = 0, frameRate = 99;
        int hostInputFilter = 0, hostOutputFilter = 0;
        int keyboardInputFilter = 0, dataInputFilter = 0, dataOutputFilter = 0;
        int globalMidiChannel = 0, deviceId = 0;
        int midiClockOffset = 0, midiTimecodeOffset = 0;
        bool clockFollowsSong = false, timecodeFollowsSong = false;
        bool fileBrowserLinked = false, reverseScrolling = false, editPagesLinked = false;
        std::optional<int> panelDestination, keyboardLocal;
        std::optional<bool> adjustInputMidiChannel;
    };

    struct DefineablesFile
    {
        int version = 0;
        int def1Mode = 0, def1Value = 0, def1Global = 0, def1Midi = 0;
        int def2Mode = 0, def2Value = 0, def2Global = 0, def2Midi = 0;
    };

    /** Sizes of the settings file: fields 1 to 27, then with 28 and 29, then with 30. */
    static constexpr size_t settingsBaseSize = 97, settingsWithPanelSize = 105, settingsFullSize = 106;
    static constexpr size_t defineablesSize = 36;

    static juce::String readBlockFile (const void* data, size_t size, BlockFile& result);
    static juce::String readSettingsFile (const void* data, size_t size, SettingsFile& result);
    static juce::String readDefineablesFile (const void* data, size_t size, DefineablesFile& result);

private:
    PX_SmallFileFormat() = delete;
};
