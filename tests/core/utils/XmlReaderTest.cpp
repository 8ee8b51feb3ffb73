/*
 * Runs PX_XmlReader and PX_XmlWriter against each other and against JUCE's own XmlElement output,
 * in three forms: one line of text, a document with a header, and the binary block that
 * copyXmlToBinary makes. Hostile input comes as raw bytes, since some of it holds zero bytes or
 * broken UTF-8 that a string could not carry. A refusal shows as a null element or a null text
 * pointer, so the tests assert that a result is not null before they use what it holds. The last
 * test sends the writer's blocks through PX_EditorStateMerge and reads the result back. Each test
 * builds its own elements and no state is shared between them.
 */
#include <JuceHeader.h>
#include <cstring>
#include <gtest/gtest.h>

#include "core/utils/PX_NameText.h"
#include "core/utils/PX_XmlReader.h"
#include "core/utils/PX_XmlWriter.h"
#include "editor/window/PX_EditorStateBlock.h"
#include "plugin/PX_EditorStateMerge.h"
#include "support/TestHelpers.h"

// XML from outside the plug-in: what the reader refuses, that everything the plug-in writes
// reads back as it was, and that the writer takes any element the reader gives.

namespace
{
    // Takes the size from the caller, for texts with a zero byte inside, where strlen would stop
    // early. The size must count every byte: the cut-short sequence is 6 bytes before the value, 1
    // in it and 3 after, so 10.
    juce::MemoryBlock xmlTestBytes (const char* text, size_t size) { return { text, size }; }
    juce::MemoryBlock xmlTestBytes (const char* text) { return { text, std::strlen (text) }; }
    juce::MemoryBlock xmlTestBytes (const juce::String& text) { return { text.toRawUTF8(), text.getNumBytesAsUTF8() }; }


    // One element inside the other, so levels is the depth reached: 2 gives <a><a></a></a>. Each
    // level takes 7 bytes, 3 to open and 4 to close, which is what the preallocation counts;
    // 30,000 levels make 210,000 bytes.
    juce::String xmlTestNested (int levels)
    {
        juce::String text;
        text.preallocateBytes ((size_t) levels * 7);
        for (int i = 0; i < levels; ++i)
            text << "<a>";
        for (int i = 0; i < levels; ++i)
            text << "</a>";
        return text;
    }

    /** The element the Standalone settings file held when the program crashed at every
        start: text, then an element with a child of its own. */
    const char* const xmlTestMixedSetup = "<DEVICESETUP deviceType=\"ALSA\">x<B><C/></B></DEVICESETUP>";
}

// Each case is a row of bytes and the text expected back, and goes through both ways into the
// reader. A new limit or refusal needs a row on each side of its edge, as the size limit has: the
// text that fills it exactly is read, and one more space is refused.
TEST (XmlReader, HostileTextIsRefusedAndTextAtTheEdgesIsRead)
{
    // Each entity names the one before it ten times, so l9 stands for 10 to the power of 9 copies
    // of "ha", about two billion characters out of well under a kilobyte of text.
    const juce::String laughs ("<?xml version=\"1.0\"?><!DOCTYPE l [<!ENTITY l0 \"ha\">"
                               "<!ENTITY l1 \"&l0;&l0;&l0;&l0;&l0;&l0;&l0;&l0;&l0;&l0;\">"
                               "<!ENTITY l2 \"&l1;&l1;&l1;&l1;&l1;&l1;&l1;&l1;&l1;&l1;\">"
                               "<!ENTITY l3 \"&l2;&l2;&l2;&l2;&l2;&l2;&l2;&l2;&l2;&l2;\">"
                               "<!ENTITY l4 \"&l3;&l3;&l3;&l3;&l3;&l3;&l3;&l3;&l3;&l3;\">"
                               "<!ENTITY l5 \"&l4;&l4;&l4;&l4;&l4;&l4;&l4;&l4;&l4;&l4;\">"
                               "<!ENTITY l6 \"&l5;&l5;&l5;&l5;&l5;&l5;&l5;&l5;&l5;&l5;\">"
                               "<!ENTITY l7 \"&l6;&l6;&l6;&l6;&l6;&l6;&l6;&l6;&l6;&l6;\">"
                               "<!ENTITY l8 \"&l7;&l7;&l7;&l7;&l7;&l7;&l7;&l7;&l7;&l7;\">"
                               "<!ENTITY l9 \"&l8;&l8;&l8;&l8;&l8;&l8;&l8;&l8;&l8;&l8;\">]>"
                               "<HL_PLUGIN_SETTINGS sessionName=\"&l9;\"/>");

    // The framework's reader went round the instruction for good; the zero byte ends the text.
    const char piThenZero[] = "<HL_PLUGIN_SETTINGS><?xm?>x\0</HL_PLUGIN_SETTINGS>";

    // Text exactly at the size limit.
    const auto limit = "<r a=\"" + juce::String::repeatedString ("x", (int) PX_XmlReader::maxTextSize - 9) + "\"/>";

    struct Case
    {
        const char* name;
        juce::MemoryBlock text;
        // A row that leaves this out expects a refusal, because the loop turns a null result into
        // an empty string. An element that was read is never written as nothing, so the two cannot
        // be confused.
        juce::String readsAs = {};   // the element read, as the writer writes it; empty: refused
    };
    // The rows for the count limits go over by exactly one: maxElements children plus the root r,
    // and attributes numbered from 0 up to and including maxAttributes. Expected texts show
    // references in decimal whatever the input used, so &#xf0001; comes back as &#983041;.
    const Case cases[] = {
        { "entities expanding a billion times", xmlTestBytes (laughs) },
        { "an entity that names itself", xmlTestBytes ("<!DOCTYPE x [<!ENTITY a \"&a;\">]><r>&a;</r>") },
        { "an external entity", xmlTestBytes ("<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><r>&e;</r>") },
        { "an external document type", xmlTestBytes ("<!DOCTYPE r SYSTEM \"/etc/passwd\"><r/>") },
        { "a plain document type", xmlTestBytes ("<!DOCTYPE r><r/>") },
        { "17 levels", xmlTestBytes (xmlTestNested (17)) },
        { "30,000 levels", xmlTestBytes (xmlTestNested (30000)) },
        { "an unclosed attribute at the end", xmlTestBytes ("<HL_PLUGIN_SETTINGS a=\"1") },
        { "an unclosed attribute of invalid UTF-8", xmlTestBytes ("<HL_PLUGIN_SETTINGS a=\"\xff\x9d\xff\xff\xff", 28) },
        { "a sequence cut short", xmlTestBytes ("<r a=\"\xc3\"/>", 10) },
        { "an overlong form", xmlTestBytes ("<r a=\"\xc0\xaf\"/>", 11) },
        { "a surrogate", xmlTestBytes ("<r a=\"\xed\xa0\x80\"/>", 12) },
        { "a zero byte inside", xmlTestBytes ("<r a=\"x\0y\"/>", 12) },
        { "another encoding named in the header", xmlTestBytes ("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r a=\"\xe9\"/>", 53) },
        { "an unknown entity", xmlTestBytes ("<r a=\"&a;\"/>") },
        { "a reference to no character", xmlTestBytes ("<r a=\"&#0;\"/>") },
        { "a reference to a private character beside a control character", xmlTestBytes ("<r a=\"&#1;&#xf0001;\"/>"), "<r a=\"&#1;&#983041;\"/>" },
        { "a control character beside the private character after the first 32", xmlTestBytes ("<r a=\"&#1;&#xf0020;\"/>"), "<r a=\"&#1;&#983072;\"/>" },
        { "private characters beside control characters", xmlTestBytes ("<r a=\"\xf3\xb0\x80\x80&#1;&#31;\xf3\xb0\x80\x81\"/>"), "<r a=\"&#983040;&#1;&#31;&#983041;\"/>" },
        { "a private character in character data beside a control character", xmlTestBytes ("<r a=\"&#1;\"><![CDATA[\xf3\xb0\x80\x80]]></r>"), "<r a=\"&#1;\">&#983040;</r>" },
        { "U+FFFE and U+FFFF", xmlTestBytes ("<r a=\"&#65534;&#xffff;\">&#65535;</r>"), "<r a=\"&#65534;&#65535;\">&#65535;</r>" },
        { "references with leading zeros", xmlTestBytes ("<r a=\"&#x00000000001;&#0000000983040;\"/>"), "<r a=\"&#1;&#983040;\"/>" },
        { "a carriage return in text", xmlTestBytes ("<r>a&#13;b</r>"), "<r>a&#13;b</r>" },
        { "a reference to a surrogate", xmlTestBytes ("<r a=\"&#xd800;\"/>") },
        { "a reference beyond the range", xmlTestBytes ("<r a=\"&#1;&#x110000;\"/>") },
        { "an instruction before text, then a zero byte", xmlTestBytes (piThenZero, sizeof (piThenZero)) },
        { "an unterminated comment", xmlTestBytes ("<r/><!-- ") },
        { "two roots", xmlTestBytes ("<r/><r/>") },
        { "exactly the size limit", xmlTestBytes (limit), limit },
        { "one byte more than the size limit", xmlTestBytes (limit + " ") },
        { "more elements than the limit", xmlTestBytes ("<r>" + juce::String::repeatedString ("<b/>", PX_XmlReader::maxElements) + "</r>") },
        { "more attributes than the limit", xmlTestBytes ([] { juce::String t ("<r"); for (int i = 0; i <= PX_XmlReader::maxAttributes; ++i) t << " a" << i << "=\"\""; return t + "/>"; }()) },
        { "empty", juce::MemoryBlock() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The same bytes wrapped in the binary form, so a check made on only one of the two ways
        // in would fail here.
        const auto binary = testHelpers::binaryXmlBlock (c.text);

        for (const auto& read : { PX_XmlReader::parse (c.text.getData(), c.text.getSize()),
                                  PX_XmlReader::parseBinaryXml (binary.getData(), binary.getSize()) })
            EXPECT_EQ (read != nullptr ? PX_XmlWriter::toText (*read) : juce::String(), c.readsAs);
    }
}

// Compares the writer with the framework byte for byte in all three forms first, then reads each
// form back. The order helps when it fails: a difference in the bytes points at the writer, while
// equal bytes that read back differently point at the reader.
TEST (XmlReader, TextThePluginWritesReadsBackAsTheFrameworkWroteIt)
{
    // The host state's element with every kind of character a name may bring, control
    // characters included; the editor-state block; a settings file with a device set-up.
    juce::XmlElement settings ("HL_PLUGIN_SETTINGS");
    // Mixes what needs escaping in different ways: markup characters and both quotes, a line break
    // and a tab, two control characters, and a character of four UTF-8 bytes.
    settings.setAttribute ("sessionName", juce::String::fromUTF8 ("Caf\xc3\xa9 <\"live\"> & 'more'\n\ttabs\x01\x1f \xf0\x9d\x84\x9e"));
    settings.setAttribute ("midiOutput", "Virtual Synth");
    settings.setAttribute ("colorThemeId", 4);

    const auto editorElement = PX_EditorStateBlock::createElement (PX_EditorStateBlock::defaults(), 151 * 3);

    juce::XmlElement properties ("PROPERTIES");
    // The device set-up lies four levels deep, from PROPERTIES down to MIDIINPUT, so the document
    // form has to get the indentation right at several depths.
    auto* setup = properties.createNewChildElement ("VALUE");
    setup->setAttribute ("name", "audioSetup");
    auto* device = setup->createNewChildElement ("DEVICESETUP");
    device->setAttribute ("deviceType", "ALSA");
    device->setAttribute ("audioOutputDeviceName", "Built-in Audio Analog Stereo");
    device->createNewChildElement ("MIDIINPUT")->setAttribute ("name", "Synth In");
    auto* state = properties.createNewChildElement ("VALUE");
    state->setAttribute ("name", "editorState");
    // The size is given because these are raw bytes, not text. Base 64 turns them into plain
    // letters and digits, so the markup characters among them never reach the attribute as such.
    state->setAttribute ("val", juce::MemoryBlock ("\x01\xff<>&\"", 6).toBase64Encoding());

    for (const auto* element : { &settings, editorElement.get(), &properties })
    {
        SCOPED_TRACE (element->getTagName());

        // The writer writes what the framework wrote, byte for byte.
        const auto oneLine = element->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
        EXPECT_EQ (PX_XmlWriter::toText (*element), oneLine);

        juce::MemoryOutputStream document, frameworkDocument;
        PX_XmlWriter::writeDocument (*element, document);
        element->writeTo (frameworkDocument, {});
        EXPECT_EQ (document.toString(), frameworkDocument.toString());

        juce::MemoryBlock frameworkBinary;
        juce::AudioProcessor::copyXmlToBinary (*element, frameworkBinary);
        const auto binary = PX_XmlWriter::toBinaryXml (*element);
        EXPECT_EQ (binary, frameworkBinary);

        // Each form reads back as the element.
        for (const auto& text : { oneLine, document.toString() })
        {
            const auto read = PX_XmlReader::parse (text);
            ASSERT_NE (read, nullptr) << text;
            // The false means that the order of the attributes counts too, so a reader that kept
            // every value but shuffled them would fail.
            EXPECT_TRUE (read->isEquivalentTo (element, false)) << read->toString();
        }

        const auto read = PX_XmlReader::parseBinaryXml (binary.getData(), binary.getSize());
        ASSERT_NE (read, nullptr);
        EXPECT_TRUE (read->isEquivalentTo (element, false));
    }

    // Text is kept as the framework keeps it: white space alone dropped, comments,
    // instructions and character data passed over, references resolved.
    const auto read = PX_XmlReader::parse (juce::String ("  <?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- c --><r a='&#x41;&#10;'>\n  <b/> t<!-- c --><?p x?>u <![CDATA[<v>]]>&lt;&amp;\n</r>"));
    ASSERT_NE (read, nullptr);
    EXPECT_EQ (read->getStringAttribute ("a"), "A\n");
    // An assertion that ends the test, since the lines below use both children without checking
    // them for null.
    ASSERT_EQ (read->getNumChildElements(), 2);
    EXPECT_TRUE (read->getChildElement (0)->hasTagName ("b"));
    // The pieces " t", "u ", "<v>", "<", "&" and the line break join into one text element,
    // although a comment, an instruction and a character data section lie between them. The white
    // space before b is a run of its own and is dropped, while the line break at the end stays
    // because it belongs to a run with other text.
    EXPECT_EQ (read->getChildElement (1)->getText(), " tu <v><&\n");
    // The deepest nesting that is read; the refusal of 17 levels above is the other side of this
    // edge.
    EXPECT_NE (PX_XmlReader::parse (xmlTestNested (16)), nullptr);
}

// Writes one document for each chunk of 0x4000 code points, once with the names alone and once
// with neighbours, which is 68 chunks and 136 documents. Each holds up to 1024 elements of 16
// characters, and every name is checked both as an attribute and as text.
TEST (XmlReader, EveryCharacterANameMayHoldIsReadBackAsItWasWritten)
{
    // Every character a name keeps, in names of 16 consecutive code points: alone, and
    // between a character XML refuses and a private one (from the range the reader stands
    // in with first); in an attribute and as an element's text, read back as written.
    std::vector<juce::juce_wchar> refused { 0xfffe, 0xffff };
    // Adds the 28 control characters other than tab, line feed and carriage return, which makes 30
    // entries with the two above.
    for (juce::juce_wchar c = 1; c < 0x20; ++c)
        if (c != '\t' && c != '\n' && c != '\r')
            refused.push_back (c);

    constexpr juce::juce_wchar run = 16, chunk = 0x4000;
    juce::StringArray wrong;

    for (juce::juce_wchar first = 0; first <= 0x10ffff; first += chunk)
    {
        for (const bool beside : { false, true })
        {
            juce::XmlElement written ("r");

            for (auto start = first + chunk - run; start >= first; start -= run)
            {
                std::vector<juce::juce_wchar> characters;

                for (auto c = start; c < start + run; ++c)
                    if (PX_NameText::isCharacter (c))
                        characters.push_back (c);

                // Has to come before the neighbours are added, or a run with nothing to test would
                // still yield a name made of the neighbours alone.
                if (characters.empty())
                    continue;

                if (beside)
                {
                    // The run's number picks both neighbours, so they vary from name to name. For
                    // start 0x40, k is 4: the name begins with refused[4], which is U+0003, and
                    // ends with U+F0004. The private ones go round from U+F0000 to U+F0021.
                    const auto k = start / run;
                    characters.insert (characters.begin(), refused[(size_t) k % refused.size()]);
                    characters.push_back (0xf0000 + k % 0x22);
                }

                // The string is read from the buffer up to a zero, so this must be the last
                // character added.
                characters.push_back (0);
                const juce::String name (juce::CharPointer_UTF32 (characters.data()));

                auto* n = new juce::XmlElement ("n");
                n->setAttribute ("a", name);
                n->addTextElement (name);
                // Hands n over to written. Prepending while start counts down leaves the elements
                // in ascending order, and does not walk the list of those already there.
                written.prependChildElement (n);
            }

            const auto read = PX_XmlReader::parse (PX_XmlWriter::toText (written));
            // If the whole document was refused, r is null from the start and every name in it is
            // reported as wrong.
            const auto* r = read != nullptr ? read->getFirstChildElement() : nullptr;

            // Walks both lists in step, so the n-th element read is compared with the n-th
            // written. Should the read list end early, r stays null and the remaining names are
            // reported too.
            for (const auto* w : written.getChildIterator())
            {
                const auto name = w->getStringAttribute ("a");

                if (r == nullptr || r->getStringAttribute ("a") != name || r->getAllSubText() != name)
                    wrong.add ("U+" + juce::String::toHexString ((int) name[beside ? 1 : 0]) + (beside ? " between others" : " alone"));

                r = r != nullptr ? r->getNextElement() : nullptr;
            }
        }
    }

    // Failures are gathered into one message cut at 400 characters, since a single fault could
    // otherwise report tens of thousands of names.
    EXPECT_EQ (wrong.size(), 0) << "names from " << wrong.joinIntoString (", ").substring (0, 400);
}

// The length field is the four bytes at offset 4, little-endian, with the text after it. The test
// rewrites only that field, so the text in the block stays the same throughout.
TEST (XmlReader, BinaryFormTextIsTakenAsTheFrameworkTakesIt)
{
    // The length field may claim more than the block holds, or count the closing zero.
    const juce::String text ("<r a=\"1\"/>");
    auto block = testHelpers::binaryXmlBlock (xmlTestBytes (text));

    // The text is 10 bytes long: 10 is exact, 11 counts the closing zero, and 0x7fffffff is the
    // largest value a signed length can hold. All three must give the same 10 bytes, so the reader
    // has to stop at the end of the block.
    for (juce::uint32 announced : { 10u, 11u, 0x7fffffffu })
    {
        SCOPED_TRACE ((int) announced);
        const auto field = juce::ByteOrder::swapIfBigEndian (announced);
        block.copyFrom (&field, 4, 4);
        const auto inside = PX_XmlReader::textOfBinaryXml (block.getData(), block.getSize());
        EXPECT_EQ (juce::String::fromUTF8 (inside.data, (int) inside.size), text);
        EXPECT_NE (PX_XmlReader::parseBinaryXml (block.getData(), block.getSize()), nullptr);
    }

    // 0x80000000 is negative when taken as a signed length. Like 0, it gives no text, although the
    // block still holds some.
    for (juce::uint32 announced : { 0u, 0x80000000u })
    {
        const auto field = juce::ByteOrder::swapIfBigEndian (announced);
        block.copyFrom (&field, 4, 4);
        EXPECT_EQ (PX_XmlReader::textOfBinaryXml (block.getData(), block.getSize()).data, nullptr);
    }

    block[0] = 0;
    EXPECT_EQ (PX_XmlReader::parseBinaryXml (block.getData(), block.getSize()), nullptr);
    // The size claims 100 bytes, so the null pointer itself has to be noticed before anything is
    // read.
    EXPECT_EQ (PX_XmlReader::parseBinaryXml (nullptr, 100), nullptr);
}

TEST (XmlWriter, TextFollowedByAnElementWithChildrenIsWrittenAsItIs)
{
    const auto element = PX_XmlReader::parse (juce::String (xmlTestMixedSetup));
    ASSERT_NE (element, nullptr);

    // On one line, in a document and in the binary form, nothing added to the text.
    EXPECT_EQ (PX_XmlWriter::toText (*element), xmlTestMixedSetup);

    juce::XmlElement document ("PROPERTIES");
    // Adds a copy, because a parent deletes its children and element still belongs to its own
    // pointer, which is used again below.
    document.addChildElement (new juce::XmlElement (*element));
    juce::MemoryOutputStream text;
    PX_XmlWriter::writeDocument (document, text);
    // The document puts each child on a line of its own with two spaces before it, but the set-up
    // has to stay whole on one line: a break or indent inside it would become part of its text.
    EXPECT_TRUE (text.toString().contains (juce::String ("\r\n  ") + xmlTestMixedSetup + "\r\n")) << text.toString();

    const auto binary = PX_XmlWriter::toBinaryXml (*element);
    const auto read = PX_XmlReader::parseBinaryXml (binary.getData(), binary.getSize());
    ASSERT_NE (read, nullptr);
    EXPECT_TRUE (read->isEquivalentTo (element.get(), false));
}

// The merge takes three blocks: the common starting point, this instance's state and the other's.
// Only mine changes an attribute and only theirs has children, so the result must hold something
// from each.
TEST (XmlWriter, AnotherInstancesEditorStateHoldingTextBesideElementsIsMerged)
{
    // The block another instance left in the settings file, damaged: text before an
    // element with a child. Merging this instance's changes into it writes it again.
    const auto base = PX_EditorStateBlock::createElement (PX_EditorStateBlock::defaults(), 0);
    auto mine = PX_EditorStateBlock::createElement (PX_EditorStateBlock::defaults(), 0);
    mine->setAttribute ("sliderDragStyle", 2);
    auto theirs = PX_EditorStateBlock::createElement (PX_EditorStateBlock::defaults(), 0);
    theirs->addTextElement ("x");
    // The parent takes ownership of the child, hence the release.
    theirs->addChildElement (PX_XmlReader::parse (juce::String ("<B><C/></B>")).release());

    const auto merged = PX_EditorStateMerge::merge (PX_XmlWriter::toBinaryXml (*base), PX_XmlWriter::toBinaryXml (*mine),
                                                    PX_XmlWriter::toBinaryXml (*theirs));
    const auto read = PX_XmlReader::parseBinaryXml (merged.getData(), merged.getSize());
    ASSERT_NE (read, nullptr);
    EXPECT_EQ (read->getIntAttribute ("sliderDragStyle"), 2);
    // Two children, the text and B, show that the damaged content was carried over rather than
    // dropped or doubled.
    ASSERT_EQ (read->getNumChildElements(), 2);
    EXPECT_EQ (read->getChildElement (0)->getText(), "x");
    EXPECT_NE (read->getChildByName ("B"), nullptr);
}
