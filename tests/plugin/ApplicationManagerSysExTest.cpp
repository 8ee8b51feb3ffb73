/*
 * Checks the bytes of the messages the manager builds for the synthesizer, the tests it applies to
 * a message's header and checksum, and what it sends when a port opens or a value changes. The
 * first tests look only at returned messages and need no port. The later ones open the data
 * output, wait for the setup and compare what the fixture recorded, clearing the records where
 * only the next step's messages should count.
 */
#include "ApplicationManagerFixture.h"

namespace
{
    using Bytes = AppManagerFixture::Bytes;

    using VirtualMidiRecorder::bytesOf;

    juce::MemoryBlock block (std::initializer_list<int> values)
    {
        juce::MemoryBlock b;

        for (auto v : values)
        {
            const auto byte = (juce::uint8) v;
            b.append (&byte, 1);
        }

        return b;
    }

    // Builds a Single dump in two steps: createProgramDump puts 0x10, bank and program around the
    // 256 data bytes, then createSysExMessage adds the frame, with true asking for the checksum.
    // The fill should stay below 0x80, as SysEx data bytes have seven bits.
    juce::MidiMessage singleDump (PX_ApplicationManager& m, int bank, int program, juce::uint8 fill, int deviceId = 0)
    {
        juce::MemoryBlock data;
        data.setSize (256);
        data.fillWith (fill);
        m.createProgramDump (data, 0x10, bank, program);
        return m.createSysExMessage (data, deviceId, true);
    }
}

// Channels are zero-based here, so channel 15 gives status 0xBF. Controller number 130 comes out
// as polyphonic pressure for note 2, which is 130 - 128.
TEST (SynthMessages, FramesCarryHeaderDeviceIdAndOnlyDumpsAChecksum)
{
    AppManagerFixture f;
    auto& m = f.manager();

    struct Row
    {
        const char* what;
        juce::MidiMessage message;
        Bytes expected;
    };
    const Row rows[] = {
        { "Single request, edit buffer", m.createSysExMessage (block ({ 0x30, 0x00, 0x40 }), 0, false),
          AppManagerFixture::bytes ({ 0xF0, 0x00, 0x20, 0x33, 0x01, 0x00, 0x30, 0x00, 0x40, 0xF7 }) },
        { "Multi request on device id 16", m.createSysExMessage (block ({ 0x31, 0x01, 0x05 }), 16, false),
          AppManagerFixture::bytes ({ 0xF0, 0x00, 0x20, 0x33, 0x01, 0x10, 0x31, 0x01, 0x05, 0xF7 }) },
        { "controller", m.createControllerMessage (7, 15, 100), AppManagerFixture::bytes ({ 0xBF, 0x07, 0x64 }) },
        { "polyphonic pressure", m.createControllerMessage (130, 0, 64), AppManagerFixture::bytes ({ 0xA0, 0x02, 0x40 }) },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        EXPECT_EQ (bytesOf (row.message), row.expected);
    }

    // The size is 6 header bytes, 3 for type, bank and program, 256 data bytes, the checksum and
    // the end byte: 267. The checksum is therefore at index 265, and the zero fill adds nothing to
    // it.
    const auto dump = bytesOf (singleDump (m, 1, 5, 0));
    ASSERT_EQ (dump.size(), 267u);
    EXPECT_EQ (dump[6], 0x10);
    EXPECT_EQ (dump[7], 0x01);
    EXPECT_EQ (dump[8], 0x05);
    EXPECT_EQ (dump[265], 0x16) << "(0x00 + 0x10 + 0x01 + 0x05) mod 128";
    EXPECT_EQ (dump[266], 0xF7);
}

// The device id plays no part: 0x7F passes, and so does a message that ends right after the
// product byte. Messages too short to hold the header must be rejected, as must a note-on.
TEST (SynthMessages, HeaderTestLooksAtTheManufacturerAndProductOnly)
{
    AppManagerFixture f;
    auto& m = f.manager();

    struct Row
    {
        Bytes raw;
        bool valid;
    };
    const Row rows[] = {
        { AppManagerFixture::bytes ({ 0xF0, 0x00, 0x20, 0x33, 0x01, 0x7F, 0x72, 0xF7 }), true },
        { AppManagerFixture::bytes ({ 0xF0, 0x00, 0x20, 0x33, 0x01, 0xF7 }), true },
        { AppManagerFixture::bytes ({ 0xF0, 0x00, 0x20, 0x32, 0x01, 0x00, 0x72, 0xF7 }), false },
        { AppManagerFixture::bytes ({ 0xF0, 0x7E, 0x20, 0x33, 0x01, 0x00, 0xF7 }), false },
        { AppManagerFixture::bytes ({ 0xF0, 0x00, 0xF7 }), false },
        { AppManagerFixture::bytes ({ 0xF0, 0xF7 }), false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String::toHexString (row.raw.data(), (int) row.raw.size()));
        const auto message = juce::MidiMessage (row.raw.data(), (int) row.raw.size());
        EXPECT_EQ (m.isSysExMessageValid (message), row.valid);
    }

    EXPECT_FALSE (m.isSysExMessageValid (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100)));
}

TEST (SynthMessages, ChecksumCatchesAnyChangedByteOfDeviceIdAndBody)
{
    AppManagerFixture f;
    auto& m = f.manager();
    auto dump = bytesOf (singleDump (m, 2, 77, 0x33, 5));

    EXPECT_TRUE (m.checkCheckSum (dump.data(), dump.size()));

    // Offset 5 is the device id and size - 3 is the last data byte, index 264. Adding 1 and
    // masking with 0x7F always shifts the sum by 1 modulo 128, even when 0x7F wraps to 0, so the
    // old checksum can't match by chance.
    for (size_t offset : { (size_t) 5, (size_t) 6, (size_t) 8, (size_t) 100, dump.size() - 3 })
    {
        SCOPED_TRACE ((int) offset);
        auto changed = dump;
        changed[offset] = (juce::uint8) ((changed[offset] + 1) & 0x7F);
        EXPECT_FALSE (m.checkCheckSum (changed.data(), changed.size()));
    }

    // The array has seven bytes but is passed with length 1, so the answer must come from the
    // length given. A null pointer with length 0 must also give false.
    const auto tiny = AppManagerFixture::bytes ({ 0xF0, 0x00, 0x20, 0x33, 0x01, 0x00, 0xF7 });
    EXPECT_FALSE (m.checkCheckSum (tiny.data(), 1));
    EXPECT_FALSE (m.checkCheckSum (nullptr, 0));
}

// Only the sizes are compared. Synth type 0 keeps 43 of the 300 body bytes, giving 6 + 43 + 1 =
// 50; type 3 keeps them all, giving 307.
TEST (SynthMessages, OlderGenerationsTakeOnlyADumpsWorthOfAnOutsideBody)
{
    AppManagerFixture f;
    auto& m = f.manager();
    juce::MemoryBlock body;
    body.setSize (300, true);

    f.ifc().getSettings().setSynthType (0, false);
    EXPECT_EQ (m.createSysExMessage (body, 0, false).getRawDataSize(), 6 + (300 - 257) + 1);

    f.ifc().getSettings().setSynthType (3, false);
    EXPECT_EQ (m.createSysExMessage (body, 0, false).getRawDataSize(), 6 + 300 + 1);
}

TEST (SynthMessages, OpeningTheDataOutputForAllDeviceIdsSendsTheWholeSetup)
{
    AppManagerFixture f;
    auto& m = f.manager();
    f.ifc().getSettings().setDeviceId (4);
    f.ifc().getSettings().setGlobalMidiChannel (2);

    ASSERT_TRUE (m.openDataMidiOutput (f.synthPort(), true, -1));
    ASSERT_TRUE (f.waitForSynth (23));
    ProcessorHarness::pump (50);

    const auto sent = f.sentToSynth();
    ASSERT_EQ (sent.size(), 23u);

    // Each of the ids 0 to 16 is addressed once and told the new id 4, so a unit on any of them
    // gets it. The six messages after that are addressed to id 4 itself.
    for (int d = 0; d < 17; ++d)
    {
        SCOPED_TRACE (d);
        EXPECT_EQ (sent[(size_t) d], AppManagerFixture::bytes ({ 0xF0, 0x00, 0x20, 0x33, 0x01, d, 0x72, 0x40, 0x5D, 0x04, 0xF7 }));
    }

    const Bytes tail[] = {
        AppManagerFixture::bytes ({ 0xF0, 0x00, 0x20, 0x33, 0x01, 0x04, 0x72, 0x40, 0x7C, 0x02, 0xF7 }),
        AppManagerFixture::bytes ({ 0xF0, 0x00, 0x20, 0x33, 0x01, 0x04, 0x72, 0x40, 0x63, 0x01, 0xF7 }),
        AppManagerFixture::bytes ({ 0xF0, 0x00, 0x20, 0x33, 0x01, 0x04, 0x72, 0x40, 0x5E, 0x01, 0xF7 }),
        AppManagerFixture::bytes ({ 0xF0, 0x00, 0x20, 0x33, 0x01, 0x04, 0x72, 0x40, 0x5F, 0x01, 0xF7 }),
        AppManagerFixture::bytes ({ 0xF0, 0x00, 0x20, 0x33, 0x01, 0x04, 0x72, 0x40, 0x79, f.ifc().getSettings().getPanelDestination(), 0xF7 }),
        AppManagerFixture::bytes ({ 0xF0, 0x00, 0x20, 0x33, 0x01, 0x04, 0x72, 0x40, 0x40, f.ifc().getSettings().getKeybLocal(), 0xF7 }),
    };

    for (size_t i = 0; i < 6; ++i)
    {
        SCOPED_TRACE ((int) i);
        EXPECT_EQ (sent[17 + i], tail[i]);
    }
}

TEST (SynthMessages, MasterVolumeAndPartSelectGoStraightToSynthAndHost)
{
    AppManagerFixture f;
    auto& m = f.manager();
    ASSERT_TRUE (m.openDataMidiOutput (f.synthPort(), false, 0));
    ASSERT_TRUE (f.waitForSynth (6));
    ASSERT_TRUE (f.waitForSetupSent());
    f.clearSentToSynth();
    f.takeHostMessages();

    m.setMasterVolume (100, false);
    EXPECT_EQ (m.getMasterVolume(), 100);
    m.setMasterVolume (90, true);
    ASSERT_TRUE (f.waitForSynth (1));
    EXPECT_EQ (f.sentToSynth().back(), AppManagerFixture::bytes ({ 0xF0, 0x00, 0x20, 0x33, 0x01, 0x00, 0x72, 0x40, 0x7F, 90, 0xF7 }));
    EXPECT_EQ (f.takeHostMessages().size(), 1u);

    f.clearSentToSynth();
    m.changeHardwareMultipart (4);
    ProcessorHarness::pump (30);
    EXPECT_TRUE (f.sentToSynth().empty()) << "no part select in Single mode";

    // Changing the edit mode sends a message of its own. It is awaited and cleared so that the
    // part select is counted alone; part 4 then goes out zero-based as 0x03.
    m.setEditMode (1);
    ASSERT_TRUE (f.waitForSynth (1));
    f.clearSentToSynth();
    f.takeHostMessages();
    m.changeHardwareMultipart (4);
    ASSERT_TRUE (f.waitForSynth (1));
    EXPECT_EQ (f.sentToSynth().back(), AppManagerFixture::bytes ({ 0xF0, 0x00, 0x20, 0x33, 0x01, 0x00, 0x72, 0x00, 0x7B, 0x03, 0xF7 }));
    EXPECT_EQ (f.takeHostMessages().size(), 1u);
}
