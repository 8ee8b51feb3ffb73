// Banks of dumps from other tools, loaded as a musician loads them: the Single list's first row
// clicked, the file double-clicked in the file browser and the reader's question answered with
// OK, every event through the window's peer. A damaged bank is refused whole, with the reason
// in the question's place, and changes no row; a bank whose dumps stand two to a MIDI event,
// or in escape events, loads every dump.

#include <gtest/gtest.h>

#include "controls/buttons/PX_ShapeButton.h"
#include "core/interfaces/IfcProcessor.h"
#include "core/programs/PX_SingleProgram.h"
#include "editor/BrowserWindowFixture.h"
#include "librarian/files/FileFixtures.h"
#include "librarian/files/PX_SysExFileFormat.h"
#include "support/JobReports.h"

namespace
{
    using fileFixtures::FileBytes;

    /** Six Single dumps named "Bank 0" to "Bank 5" (or another word than "Bank"), programs 0
        to 5 of bank 1. */
    std::vector<juce::MemoryBlock> sixNamedDumps (const juce::String& word = "Bank")
    {
        std::vector<juce::MemoryBlock> dumps;
        for (int i = 0; i < 6; ++i)
        {
            const auto name = word + " " + juce::String (i);
            dumps.push_back (fileFixtures::singleDumpNamed (std::vector<juce::uint8> (name.toRawUTF8(), name.toRawUTF8() + name.length()), i));
        }
        return dumps;
    }

    struct DumpFileWindow : BrowserWindowFixture
    {
        DumpFileWindow() : BrowserWindowFixture ("banks") {}

        juce::File write (const juce::String& name, const juce::MemoryBlock& bytes)
        {
            auto f = folder.getChildFile (name);
            EXPECT_TRUE (f.replaceWithData (bytes.getData(), bytes.getSize()));
            return f;
        }

        /** The data of every Single, to show which rows a load changed. */
        std::vector<juce::MemoryBlock> singlesData()
        {
            std::vector<juce::MemoryBlock> all;
            for (const auto& single : ifc().getSingleProgs())
            {
                juce::MemoryBlock m;
                single.getDataBlock (m);
                all.push_back (m);
            }
            return all;
        }

        /** The rows whose data differs. */
        static std::vector<int> changedRows (const std::vector<juce::MemoryBlock>& before, const std::vector<juce::MemoryBlock>& after)
        {
            std::vector<int> rows;
            for (size_t i = 0; i < before.size() && i < after.size(); ++i)
                if (before[i] != after[i])
                    rows.push_back ((int) i);
            return rows;
        }

        /** The first row of the Single list clicked, the file double-clicked once listed, the
            question answered with OK; waits until the load has failed, and the dialog, still
            up, names the file and says why. */
        testing::AssertionResult openAndExpectRefusal (const juce::File& file, juce::String& shownReason)
        {
            if (auto clicked = input.click (singles(), rowSpot (singles(), 0)); ! clicked)
                return clicked;

            int row = -1;

            if (auto listed = waitUntilListed (file, row); ! listed)
                return listed;

            if (auto clicked = input.doubleClick (files(), rowSpot (files(), row)); ! clicked)
                return clicked;

            PX_Dialog* dialog = nullptr;

            if (! ProcessorHarness::pumpUntil ([&] {
                    dialog = dynamic_cast<PX_Dialog*> (ifc().getDialogHandler().getDialogComponent());
                    return dialog != nullptr && dialog->isShowing() && dialog->getOkButton()->isShowing()
                           && dialog->getNameEditor().getText() == file.getFileName();
                }))
                return testing::AssertionFailure() << "no question about " << file.getFileName();

            JobReports reports (reader());

            if (auto clicked = input.click (*dialog->getOkButton()); ! clicked)
                return clicked;

            if (! ProcessorHarness::pumpUntil ([&] { return ! reports.failed.empty() || reports.allDone > 0; }))
                return testing::AssertionFailure() << "the load of " << file.getFileName() << " never ended";

            if (reports.failed.empty())
                return testing::AssertionFailure() << "the load of " << file.getFileName() << " did not fail: " << reports.done.size()
                                                   << " jobs done";

            // The question's dialog stays up and tells what failed, in place of the question.
            if (! ProcessorHarness::pumpUntil ([&] {
                    auto* shown = dynamic_cast<PX_Dialog*> (ifc().getDialogHandler().getDialogComponent());
                    return shown == dialog && shown->isShowing()
                           && ! componentLookup::named<juce::Label> (*shown, "Info").getText().startsWith ("You've selected");
                }))
                return testing::AssertionFailure() << "the failure of " << file.getFileName() << " is not shown";

            shownReason = componentLookup::named<juce::Label> (*dialog, "Info").getText();

            if (dialog->getNameEditor().getText() != file.getFileName())
                return testing::AssertionFailure() << "the failure names " << dialog->getNameEditor().getText();

            // Cancel closes the dialog; nothing is loaded after it.
            if (auto clicked = input.click (*dialog->getCancelButton()); ! clicked)
                return clicked;

            if (! ProcessorHarness::pumpUntil ([&] { return ! ifc().getDialogHandler().isDialogUpOrPending(); }))
                return testing::AssertionFailure() << "the dialog stays up after Cancel";

            return testing::AssertionSuccess();
        }
    };
}

TEST (WindowDumpFileLoad, ADamagedBankIsRefusedWholeAndChangesNoRow)
{
    DumpFileWindow w;
    const auto six = sixNamedDumps();

    // A Program Change before the six dumps and a stray data byte after the second: the
    // running status of the Program Change must not make the byte read as a delta time.
    FileBytes track;
    track.u8 (0).u8 (0xc0).u8 (5);
    for (size_t i = 0; i < six.size(); ++i)
    {
        track.raw (fileFixtures::sysExEvent (six[i]));
        if (i == 1)
            track.u8 (0x05);
    }
    track.u8 (0).u8 (0xff).u8 (0x2f).u8 (0);

    // 266 junk bytes and an F7 after the first dump: measured from the first dump's F0 the
    // message is two dumps long, which loaded the first dump again as a seventh program.
    FileBytes phantom;
    phantom.raw (six[0]).fill (266, 0x11).u8 (0xf7);
    for (size_t i = 1; i < six.size(); ++i)
        phantom.raw (six[i]);

    struct Case
    {
        const char* typeButton;
        juce::File file;
    };
    const Case cases[] = {
        { "btnShowMidi", w.write ("stray byte.mid", fileFixtures::midiFileOfTracks ({ track.block })) },
        { "btnShowSysEx", w.write ("phantom.syx", phantom.block) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFileName());
        ASSERT_TRUE (w.showType (c.typeButton));
        const auto before = w.singlesData();
        juce::String reason;
        EXPECT_TRUE (w.openAndExpectRefusal (c.file, reason));
        EXPECT_EQ (reason.removeCharacters ("\r\n "), PX_SysExFileFormat::invalidDataText.removeCharacters ("\r\n "));
        EXPECT_EQ (DumpFileWindow::changedRows (before, w.singlesData()), std::vector<int>()) << "rows changed";
    }
}

TEST (WindowDumpFileLoad, ABankWithTwoDumpsToAMidiEventLoadsEveryDump)
{
    DumpFileWindow w;
    const auto six = sixNamedDumps();
    juce::Array<juce::MemoryBlock> events;
    for (size_t i = 0; i < six.size(); i += 2)
    {
        juce::MemoryBlock pair (six[i]);
        pair.append (six[i + 1].getData(), six[i + 1].getSize());
        events.add (pair);
    }
    const auto file = w.write ("packed.mid", fileFixtures::midiFile (events));

    ASSERT_TRUE (w.showType ("btnShowMidi"));
    ASSERT_TRUE (w.input.click (w.singles(), DumpFileWindow::rowSpot (w.singles(), 0)));
    const auto before = w.singlesData();
    ASSERT_TRUE (w.open (file));

    EXPECT_EQ (DumpFileWindow::changedRows (before, w.singlesData()), std::vector<int> ({ 0, 1, 2, 3, 4, 5 }));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (w.ifc().getSingleProgram (i).getName().trimEnd(), "Bank " + juce::String (i)) << "row " << i;
}

TEST (WindowDumpFileLoad, ABankWithDumpsInEscapeEventsLoadsEveryDump)
{
    DumpFileWindow w;

    // Three dumps as SysEx events and three as escape events; then six as escape events.
    auto bank = [] (const juce::String& word, size_t firstEscaped) {
        const auto six = sixNamedDumps (word);
        FileBytes track;
        for (size_t i = 0; i < six.size(); ++i)
            track.raw (i < firstEscaped ? fileFixtures::sysExEvent (six[i]) : fileFixtures::escapeEvent (six[i]));
        track.u8 (0).u8 (0xff).u8 (0x2f).u8 (0);
        return fileFixtures::midiFileOfTracks ({ track.block });
    };

    struct Case
    {
        const char* word;
        juce::File file;
    };
    const Case cases[] = {
        { "Half", w.write ("half escaped.mid", bank ("Half", 3)) },
        { "Escaped", w.write ("all escaped.mid", bank ("Escaped", 0)) },
    };

    ASSERT_TRUE (w.showType ("btnShowMidi"));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFileName());
        ASSERT_TRUE (w.input.click (w.singles(), DumpFileWindow::rowSpot (w.singles(), 0)));
        const auto before = w.singlesData();
        ASSERT_TRUE (w.open (c.file));

        EXPECT_EQ (DumpFileWindow::changedRows (before, w.singlesData()), std::vector<int> ({ 0, 1, 2, 3, 4, 5 }));
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ (w.ifc().getSingleProgram (i).getName().trimEnd(), c.word + juce::String (" ") + juce::String (i)) << "row " << i;
    }
}
