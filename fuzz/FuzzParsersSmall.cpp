// The small files (blocks, channel strips, settings, Defineables): every count stays inside
// the input, every field that chooses something comes out inside its range, the pairs of a
// block change no byte outside the program they are applied to, and the writer's file of
// what was read reads back as the same.

#include <JuceHeader.h>

#include "core/programs/PX_MultipartProgram.h"
#include "core/programs/PX_MultiProgram.h"
#include "core/programs/PX_SettingsState.h"
#include "core/programs/PX_SingleProgram.h"
#include "FuzzParsers.h"
#include "librarian/files/PX_FileWriteFormat.h"
#include "librarian/files/PX_ProgramFileFormat.h"
#include "librarian/files/PX_SmallFileFormat.h"

namespace fuzzParsers
{
    namespace
    {
        using Small = PX_SmallFileFormat;

        /** Reads a block file; false when refused. Its pairs fit in the input, and the
            writer's block file of them reads back as the same pairs. */
        bool readBlockChecked (const uint8_t* data, size_t size, Small::BlockFile& file, const char* what)
        {
            // A refusal is reported as false, so the callers stop without treating it as a
            // failure.
            if (Small::readBlockFile (data, size, file).isNotEmpty())
                return false;

            const bool newLayout = PX_ProgramFileFormat::isNewLayout (file.version);
            // Header and pair sizes depend on the layout: 3 pairs need 9 + 3 * 5 = 24 bytes in the
            // new one and 6 + 3 * 3 = 15 in the old one. The check is an upper limit, so extra
            // bytes after the pairs are allowed, and a file without pairs passes at any size.
            const size_t header = newLayout ? 9 : 6, pairSize = newLayout ? 5 : 3;
            PARSE_EXPECT (file.pairs.empty() || header + file.pairs.size() * pairSize <= size,
                          juce::String (what) + " gave " + juce::String ((int) file.pairs.size()) + " pairs from " + juce::String ((int) size) + " bytes");

            // The writer is given the pairs alone, so the version it writes does not depend on the
            // one that was read and is not compared.
            const auto written = PX_FileWriteFormat::writeBlockFile (file.pairs);
            Small::BlockFile again;
            // Equal counts are required before the loop below, which indexes both lists with the
            // same k.
            PARSE_EXPECT (Small::readBlockFile (written.getData(), written.getSize(), again).isEmpty()
                              && again.pairs.size() == file.pairs.size(),
                          "the writer's " + juce::String (what) + " does not read back");

            for (size_t k = 0; k < file.pairs.size(); ++k)
                PARSE_EXPECT (again.pairs[k].parameter == file.pairs[k].parameter && again.pairs[k].value == file.pairs[k].value,
                              juce::String (what) + ": pair " + juce::String ((int) k) + " differs after the writer");

            return true;
        }

        // Checks that setting parameters has not changed the size of the program's data, whatever
        // parameter numbers were used.
        void expectWholeProgram (const PX_Program& p, const juce::String& what)
        {
            PARSE_EXPECT (p.getDataBlockSize() == PX_ProgramFileFormat::programSize,
                          what + " left a program of " + juce::String (p.getDataBlockSize()) + " bytes");
        }
    }

    // Applies the pairs of a block file to a Single and to a part and expects the same bytes from
    // both.
    int block (const uint8_t* data, size_t size)
    {
        Small::BlockFile file;

        if (! readBlockChecked (data, size, file, "block file"))
            return 0;

        // The pairs go to a copy of the active Single or part, whatever numbers they hold.
        const juce::MemoryBlock fresh ((size_t) PX_ProgramFileFormat::programSize, true);
        // Both programs start from the same zero block and take the pairs in the same order, so a
        // difference at the end can only come from how each handles a parameter.
        PX_SingleProgram single (fresh);
        PX_MultipartProgram part (fresh);

        for (const auto& pair : file.pairs)
        {
            single.setParameter (pair.parameter, pair.value);
            part.setParameter (pair.parameter, pair.value);
        }

        expectWholeProgram (single, "a block file applied to a Single");
        expectWholeProgram (part, "a block file applied to a part");
        // A plain == will do here, without sameBytes: the two checks above have shown that both
        // blocks have the full program size, so neither is empty.
        PARSE_EXPECT (programData (single) == programData (part), "a block file changed a part otherwise than a Single");
        return 0;
    }

    // Reads the same kind of file as block, but sets the pairs as parameters of one part within a
    // Multi, where the part number comes into play as well.
    int channelstrip (const uint8_t* data, size_t size)
    {
        Small::BlockFile file;

        if (! readBlockChecked (data, size, file, "channel-strip file"))
            return 0;

        // The pairs go to one part's settings of a copy of the active Multi: the first part
        // and the last one, whatever numbers the pairs hold.
        constexpr int numParts = PX_ProgramFileFormat::numParts;
        const juce::MemoryBlock fresh ((size_t) PX_ProgramFileFormat::programSize, true);

        // The lowest and the highest part number are the edges at which an offset worked out from
        // the part could leave the program.
        for (const int part : { 0, numParts - 1 })
        {
            // A new Multi for each part keeps the first round's changes out of the second.
            PX_MultiProgram multi (fresh, numParts);

            for (const auto& pair : file.pairs)
                multi.setParameter (pair.parameter, pair.value, part);

            expectWholeProgram (multi, "a channel-strip file applied to part " + juce::String (part + 1));
        }

        return 0;
    }

    // Checks each field that was read against its range, then the round trip. A file that is
    // accepted but brings no fields has nothing to check and ends like a refused one.
    int settings (const uint8_t* data, size_t size)
    {
        Small::SettingsFile file;

        if (Small::readSettingsFile (data, size, file).isNotEmpty() || ! file.hasFields)
            return 0;

        const auto inRange = [] (int v, int low, int high) { return v >= low && v <= high; };

        // Only the lower end is checked: -1 is the smallest value allowed, and there is no upper
        // limit here.
        for (int port : { file.keyboardInput, file.dataInput, file.dataOutput, file.clockOutput, file.timecodeOutput })
            PARSE_EXPECT (port >= -1, "a settings file gave the port " + juce::String (port));

        for (int h : { file.singleRowHeight, file.multiRowHeight, file.multipartRowHeight, file.clipboardRowHeight,
                       file.undoRowHeight, file.fileRowHeight })
            PARSE_EXPECT (inRange (h, PX_SettingsState::minRowHeight, PX_SettingsState::maxRowHeight),
                          "a settings file gave the row height " + juce::String (h));

        PARSE_EXPECT (inRange (file.synthType, 0, 3), "a settings file gave the generation " + juce::String (file.synthType));
        // The value 99 is allowed beside 0 to 5, so code that uses the frame rate as an index has
        // to treat it separately.
        PARSE_EXPECT (inRange (file.frameRate, 0, 5) || file.frameRate == 99, "a settings file gave the frame rate " + juce::String (file.frameRate));
        PARSE_EXPECT (inRange (file.globalMidiChannel, 0, 15), "a settings file gave the channel " + juce::String (file.globalMidiChannel));
        PARSE_EXPECT (inRange (file.deviceId, 0, 16), "a settings file gave the device id " + juce::String (file.deviceId));
        PARSE_EXPECT (inRange (file.midiClockOffset, -5000, 5000) && inRange (file.midiTimecodeOffset, -5000, 5000),
                      "a settings file gave a sync offset outside its range");
        // These fields may be absent. The test for a value comes first, so the optional is
        // dereferenced only when it holds something.
        PARSE_EXPECT (! file.panelDestination.has_value() || inRange (*file.panelDestination, 0, 2), "a settings file gave a panel destination outside its range");
        PARSE_EXPECT (! file.keyboardLocal.has_value() || inRange (*file.keyboardLocal, 0, 1), "a settings file gave a keyboard-local value outside its range");

        const auto written = PX_FileWriteFormat::writeSettingsFile (file);
        // The writer makes a file of the full size even if the one that was read lacked the panel
        // fields.
        PARSE_EXPECT (written.getSize() == Small::settingsFullSize, "the writer's settings file is " + juce::String ((int) written.getSize()) + " bytes");
        Small::SettingsFile again;
        PARSE_EXPECT (Small::readSettingsFile (written.getData(), written.getSize(), again).isEmpty() && again.hasFields,
                      "the writer's settings file was refused");

        // A file without the panel fields leaves them to the writer's start values.
        auto expected = file;
        expected.version = again.version;
        // An absent value is expected to come back as 1, while a stored 0 stays 0. These fallbacks
        // have to match the ones in writeSettingsFile; changing them in one place only makes this
        // check fail.
        expected.panelDestination = file.panelDestination.value_or (1);
        expected.keyboardLocal = file.keyboardLocal.value_or (1);
        expected.adjustInputMidiChannel = file.adjustInputMidiChannel.value_or (false);
        // Writing the second result again must give the same bytes, which covers every field the
        // writer stores. The three optional fields are compared on their own as well, since they
        // may have been filled in on the way.
        PARSE_EXPECT (PX_FileWriteFormat::writeSettingsFile (again) == written && again.panelDestination == expected.panelDestination
                          && again.keyboardLocal == expected.keyboardLocal && again.adjustInputMidiChannel == expected.adjustInputMidiChannel,
                      "the writer's settings file does not read back as the same settings");
        return 0;
    }

    // Follows the same path as settings, for a file whose fields are not optional: read, check the
    // ranges, write, read again and compare.
    int defineables (const uint8_t* data, size_t size)
    {
        Small::DefineablesFile file;

        if (Small::readDefineablesFile (data, size, file).isNotEmpty())
            return 0;

        // This is a minimum, so a longer file may be read too, but a shorter one has to be
        // refused.
        PARSE_EXPECT (size >= Small::defineablesSize, "a Defineables file of " + juce::String ((int) size) + " bytes was read");
        const auto inRange = [] (int v, int high) { return v >= 0 && v <= high; };
        // Both controls have the same limits: modes 0 to 2, values and global values 0 to 111,
        // MIDI values 0 to 127.
        PARSE_EXPECT (inRange (file.def1Mode, 2) && inRange (file.def2Mode, 2) && inRange (file.def1Value, 111) && inRange (file.def2Value, 111)
                          && inRange (file.def1Global, 111) && inRange (file.def2Global, 111) && inRange (file.def1Midi, 127)
                          && inRange (file.def2Midi, 127),
                      "a Defineables file gave a value outside its control's range");

        const auto written = PX_FileWriteFormat::writeDefineablesFile (file);
        Small::DefineablesFile again;
        PARSE_EXPECT (Small::readDefineablesFile (written.getData(), written.getSize(), again).isEmpty(), "the writer's Defineables file was refused");
        // The eight values are compared one by one, and the version is left out, since the writer
        // may state another than the input did.
        PARSE_EXPECT (again.def1Mode == file.def1Mode && again.def1Value == file.def1Value && again.def1Global == file.def1Global
                          && again.def1Midi == file.def1Midi && again.def2Mode == file.def2Mode && again.def2Value == file.def2Value
                          && again.def2Global == file.def2Global && again.def2Midi == file.def2Midi,
                      "the writer's Defineables file does not read back as the same values");
        return 0;
    }
}
