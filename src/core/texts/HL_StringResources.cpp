/*
 * Supplies two kinds of wording: static template strings, built when the plug-in is loaded, and a
 * numbered table that each HL_StringResources object fills in its constructor. The constructor
 * hands each number and its text to add, which appends to two parallel arrays, so both end up at
 * the same position. getIndexedText searches one array for the number and reads the other at the
 * position found, with position 0 as its fallback. This works because the arrays grow together,
 * nothing is removed, and the fallback text is added first. The templates bypass the table and are
 * reached by name.
 */
#include "core/texts/HL_StringResources.h"

// clang-format off
const juce::String HL_StringResources::gInfoControlSessionName       ("Session: NAME");
// NO and NAME are placeholders. juce::String::replace changes every match, so NO has to be filled
// before NAME: with number 12 and the name NOISE, the other order ends in "Singleprogram: 12
// 12ISE".
const juce::String HL_StringResources::gInfoControlSingleName        ("Singleprogram: NO NAME");
const juce::String HL_StringResources::gInfoControlMultiName         ("Multiprogram: NO NAME");
const juce::String HL_StringResources::gInfoControlTempo             ("Tempo: NO bpm");
const juce::String HL_StringResources::gEndOfList                    ("End of List");
// A prefix without placeholders. It ends in a space so that the description of the change can be
// appended directly.
const juce::String HL_StringResources::gParamChange                  ("P-Change: ");
// The # has to be filled before anything is appended, or a # in the appended text would be
// replaced as well.
const juce::String HL_StringResources::gParamChangePart              ("P-Change Part #: ");
// The quote is left open on purpose of appending: the sentence is complete only after the name and
// a closing quote follow. The next constant works the same way.
const juce::String HL_StringResources::gNameChange                   ("Name changed to '");
const juce::String HL_StringResources::gCommentChange                ("Comment changed to '");
// NEWNAME must be searched for as a whole word. It contains NAME, so filling NAME instead would
// leave "NEW" standing in front of the inserted name.
const juce::String HL_StringResources::gMultiPartNameChange          ("Name changed Part# to 'NEWNAME'");
const juce::String HL_StringResources::gMultiPartCommentChange       ("Comment changed Part# to 'NEWCOMMENT'");
const juce::String HL_StringResources::gPartInitialized              ("Part # initialized");
// Here # is a count of parts, while in "Part #" it is the number of one part.
const juce::String HL_StringResources::gMultiplePartInit             ("# Parts initialized");
// Fill # before NAME, because a program name may itself contain that character: for part 5 and the
// name "Bass #2", the other order gives "Part 5 replaced with 'Bass 52'".
const juce::String HL_StringResources::gMultiPartReplaced            ("Part # replaced with 'NAME'");
const juce::String HL_StringResources::gMultiplePartsReplaced        ("# Parts replaced");
// clang-format on
const juce::String HL_StringResources::gMultiplePartsReplaceFromFiles ("# Parts replaced from multiple files");
// File names may contain # too, so the count goes in before FILENAME.
const juce::String HL_StringResources::gMultiplePartsReplaceFromFile ("# Parts replaced from File 'FILENAME'");
// clang-format off
const juce::String HL_StringResources::gProgramPartLoad              ("Part loaded from File 'FILENAME'");
const juce::String HL_StringResources::gProgramPartCopy              ("PARTTYPE copied from 'SOURCENAME'");
const juce::String HL_StringResources::gMultipartPartLoad            ("File 'FILENAME' loaded to Part#");
const juce::String HL_StringResources::gMultiPartLoad                ("File 'FILENAME' loaded");
// Three values meet here. SOURCENAME is best filled last, since a name is free text and could
// contain # or another placeholder word that a later replacement would hit.
const juce::String HL_StringResources::gPartCopyToMultipart          ("PARTTYPE copied from 'SOURCENAME' to Part #");
// gMultiReplaceFile holds the same words as a separate constant, so a change made here does not
// reach it.
const juce::String HL_StringResources::gProgramReplacedSingleFile    ("Replaced with File 'FILENAME'");
const juce::String HL_StringResources::gMultipartReplaceBySingleFile ("Part # replaced with File 'FILENAME'");
const juce::String HL_StringResources::gProgramInitialize            ("Program initialized");
const juce::String HL_StringResources::gProgramReplace               ("Replaced with 'NAME'");
// There is no space before the #, so part 3 reads "Part3" unless the inserted value brings its own
// space.
const juce::String HL_StringResources::gMultipartLinkChange          ("Part# - Link changed");
const juce::String HL_StringResources::gNultiplePartsLinkChange      ("# Parts - Link changed");
const juce::String HL_StringResources::gMultiReplaceFile             ("Replaced with File 'FILENAME'");
// clang-format on

void HL_StringResources::add (int textId, const char* utf8Text)
{
    // Each call adds one entry to both arrays, which keeps a position in ids valid for texts.
    // Inserting or removing in only one of them would pair the later numbers with wrong texts. A
    // repeated number is not rejected, but indexOf stops at the first match, so the second text
    // could never be returned.
    ids.add (textId);
    // fromUTF8 decodes the bytes up to the terminating zero, so a text may hold characters beyond
    // ASCII. The plain juce::String constructor for const char* is meant for ASCII only.
    texts.add (juce::String::fromUTF8 (utf8Text));
}

// The result refers to the string inside the table, not to a copy, so it is valid only as long as
// this object lives. A caller that keeps the text longer has to copy it.
const juce::String& HL_StringResources::getIndexedText (int textId) const
{
    // The position cannot be calculated from the number, because 5 and 6 have no entry: number 7
    // is found at position 5. indexOf gives -1 for a number that is not there.
    const auto position = ids.indexOf (textId);
    // The fallback is the first position, not a second search for number 0. A request for 5 yields
    // -1 and therefore reads position 0; the test also keeps a negative index away from
    // getReference.
    return texts.getReference (position >= 0 ? position : 0);
}

// After the first call, the order of the add calls does not affect the lookup, but the numbers do:
// the constants in the header repeat them, so renumbering a text means changing both places.
// Neighbouring literals are joined with nothing between them, so every piece needs its own space
// or \r where the words would otherwise run together.
HL_StringResources::HL_StringResources()
{
    // Has to remain the first add, since getIndexedText answers unknown numbers with whatever
    // stands at position 0.
    add (0, "Move the Mouse a bit over a control to read its help text here if available...");

    // The edit state legend is repeated in texts 2, 3 and 52, and the link state legend in text
    // 53. A new or changed mark has to be entered in each of them.
    add (1, "SINGLEPROGRAM MANAGER: Here you manage your Single sound patches.\r\r"
            "Double-click a program to activate it in Single mode (a small triangle left of its number marks the active one); "
            "it is sent to the edit memory of your synthesizer at once. In MultiSingle mode a double-click copies the program "
            "into the active Multipart instead.\r"
            "Right-click a program to open the popup menu with all list functions.\r"
            "Drag and drop programs to the file browser to save them, to the Multipart manager or to the clipboard.\r"
            "Search programs by name (case insensitive) with the search field or by category (right-click a category button). "
            "Use the jump buttons to go to the active program or to the banks A to H.\r\r"
            "EDIT STATES: \r[E] = patch edited \r[R] = patch replaced \r\r"
            "LINK STATES: \r[M] = patch only used in 1 Multiprogram \r[...] = patch used in many Multiprograms\r\r"
            "Block Copy: clicking the [C] icon of another program copies all parameters of the active edit page from that program "
            "into the active Single or Multipart. This also works across the Multipart manager.");

    // Italic has its own meaning here: some parts of the Multi have broken links. In text 3 it
    // marks a single part that does not match its linked Single.
    add (2, "MULTIPROGRAM MANAGER: Here you can manage your Multi sound patches.\r\r"
            "Double-click a Multi to activate it; it is sent to your synthesizer together with all of its parts.\r"
            "Right-click a Multi to open the popup menu with all list functions.\r"
            "Drag and drop Multis to the file browser to save them or to the clipboard.\r"
            "Search Multis by name with the search field and jump to the active program with the jump button.\r\r"
            "EDIT STATES: \r[E] = patch edited \r[R] = patch replaced \r\r"
            "Patch name font in italic = some of its Multiparts contain broken links\r\r"
            "Block Copy: clicking the [C] icon of another Multi copies all parameters of the active edit page from that Multi "
            "into the active Multi.");

    add (3, "MULTIPART MANAGER: Here you can manage your Multipart patches.\r\r"
            "Double-click a part to activate it. Right-click a part to open the popup menu with all part functions.\r"
            "Drag and drop parts to the Single manager, the clipboard or the file browser, and Singles onto the parts.\r"
            "Each row shows the part state, its MIDI channel, its edit state and the Single patch it is linked to.\r\r"
            "EDIT STATES: \r[E] = patch edited \r[R] = patch replaced \r\r"
            "Patch name font in italic = Multipart patch (sound data, name or program comment) does not match its linked "
            "Single patch in the Singleprogram manager.\r\r"
            "Block Copy: clicking the [C] icon of another part copies all parameters of the active edit page from that part "
            "into the active Multipart. This also works across the Single manager.");

    // Companion to text 3: that one explains how the manager is used, this one when it is
    // available. Numbers 5 and 6 are not assigned after it, so asking for them returns text 0.
    add (4, "MULTIPART MANAGER: Only active in Multi mode or Multisingle mode (if a Multi patch is activated!)");

    // Two statements here guard against data loss: the contents are not kept with the session, and
    // pasting overwrites downwards from the target. Three programs pasted at row 10 replace rows
    // 10, 11 and 12.
    add (7, "CLIPBOARD: This is a temporal storage for sound patches.\r\r"
            "It keeps its contents as long as Holvarin runs; nothing of it is saved with the session, so copy what you "
            "want to keep into a list or save it to disk before you quit your host.\r\r"
            "COPY: select programs in the Single or Multipart manager and choose 'Copy' in the popup menu, or drag them "
            "and drop them onto the clipboard. Every copy action makes a new group holding the copied programs.\r"
            "PASTE: select the target row in a list and choose 'Paste' in the popup menu, or drag programs from the "
            "clipboard and drop them onto a row of a list. The pasted programs overwrite the target row and the rows below it.\r\r"
            "GROUPS: right-click a group header to give it a new name and a comment. The comment is shown in the status "
            "bar while the mouse is over the group.\r\r"
            "The clipboard holds Single and Multipart programs only. Use the category buttons to search its contents by "
            "category.");

    // The button counts are typed into the text. The 7 file select buttons correspond to texts 9
    // to 15, which describe one button each, so adding a file type affects this number as well.
    add (8, "FILEBROWSER: Browse any available volume for files or rename or delete files and folders (popup menu).\r\r"
            "Double-click a folder to open it. Search the current location for files by name with the search field.\r\r"
            "FAVOURITES: the 10 favourite buttons jump to stored locations. Click a favourite button, browse to a location "
            "and click 'Save Favourite Path' to store it there. 'Global Path' jumps to the last location you browsed.\r\r"
            "LOADING FILES:\r"
            "The browser shows only the file types that fit the active edit page (for example block files of the Filter "
            "page while the Filter page is shown), unless 'Link File Browser' is switched off or one of the 7 file select "
            "buttons forces a file type.\r"
            "Load a file by dragging it onto a row of a list, by double-clicking it or with the browser's popup menu. A "
            "double-click loads into the lowest selected program of the list of the active edit mode.\r"
            "Block files load into the active Single or Multipart: only the parameters of their block change.\r"
            "Session files replace all programs of Holvarin, so you are asked first.\r\r"
            "SAVING FILES:\r"
            "The browser must first be set to the file type you want to write: choose it with the file select buttons. "
            "Then drop programs from the lists onto the browser, or use the 'Save' entries of the lists' popup menus. You "
            "are asked for the file name before anything is written.\r\r"
            "RENAMING AND DELETING: right-click a file or folder for the popup menu. Deleted files are moved to the trash "
            "when the system allows it.");

    // First of the seven file type texts. File extensions are written out by hand in this group
    // and do not follow a change made elsewhere.
    add (9, "SESSION FILES - contain all sound programs, bookmarks, program comments and MIDI input splitter settings for "
            "Multiparts.\r\r"
            "This button makes the file browser show session files (*.ssn) only.\r"
            "Load a session by dropping it on a list, by double-clicking it or with the file browser's popup menu. Loading "
            "a session replaces every Single, Multi and Multipart program of Holvarin, so you are asked first.\r"
            "Save the whole session with the 'Save Session' button of the info area.");

    add (10, "SINGLE FILES - contain a Single sound patch including its comment.\r\r"
             "This button makes the file browser show Single files (*.sng) only.\r"
             "Drop a Single file on an item of the Single or Multipart list to load it there.\r"
             "A double-click or the file browser's menu overwrites the lowest selected Single (Single mode) or the lowest "
             "selected Multipart (Multi or MultiSingle mode).\r"
             "Save Singles by dropping them from the Single list onto the browser while Single files are shown, or with "
             "'Save' in the popup menu of the list.");

    add (11, "MULTI FILES - contain a Multi sound patch including all of its Multipart sounds and comments.\r\r"
             "This button makes the file browser show Multi files (*.mul) only.\r"
             "Drop a Multi file on an item of the Multi list to load it there. A double-click or the file browser's menu "
             "overwrites the lowest selected Multi (Multi mode only).\r"
             "Save Multis by dropping them from the Multi list onto the browser while Multi files are shown.");

    // Unlike its neighbours, this type has no single extension, because the files shown depend on
    // the active edit page. The last paragraph covers the two exceptions, and its channel strip
    // rule appears again in text 38.
    add (12, "BLOCK FILES - contain just a block of parameter of a sound patch e.g Filter or OSCs.\r\r"
             "This button makes the file browser show the block files of the active edit page: Osc files (*.osc) on the Osc "
             "page, Filter files (*.fil) on the Filter page, and so on for the Lfo, Control, Common, FX, Assign and "
             "Equalizer pages.\r\r"
             "LOADING: a block file loads into the active Single (Single mode) or the active Multipart (Multi and "
             "MultiSingle mode). Only the parameters of its block change; the rest of the sound stays as it is, so you can "
             "combine the oscillators of one sound with the filter of another.\r\r"
             "SAVING: show the edit page of the block, set the browser to block files and drop a program from a list onto "
             "the browser; its parameters of that page are written.\r\r"
             "Settings files (.set) load only into the settings page, channel strip files (.chs) only into the active "
             "Multipart.");

    // The text warns about the rows below the target because the file decides how many are filled:
    // a collection of 8 programs loaded with row 20 as the lowest selected one overwrites rows 20
    // to 27.
    add (13, "COLLECTION FILES - can contain many Single sound patches including their comments and bookmarks.\r\r"
             "This button makes the file browser show collection files (*.col) only.\r\r"
             "LOADING: a collection overwrites the lowest selected Single or Multipart and the following ones, as many as "
             "the file holds. Select the first row you want to fill before you load, and make sure the rows below it hold "
             "nothing you still need.\r\r"
             "SAVING: select several Singles in the Single list and drop them onto the browser while collection files are "
             "shown: all of them go into one file.");

    // The missing comments and bookmarks are what sets this format apart from the collection files
    // of text 13. The rule of one program for each dump is shared with the MIDI files of text 15.
    add (14, "SYSEX FILES - common file format containing only the sound parameter of one or many patches.\r\r"
             "This button makes the file browser show SysEx files (*.syx) only. They are exchanged with other editors and "
             "with the synthesizer itself; they carry no comments and no bookmarks.\r"
             "Drop a SysEx file on any list. A double-click or the file browser's menu overwrites the lowest selected "
             "program and the following ones, one for each dump in the file.");

    add (15, "MIDI FILES - common file format containing only the sound parameter of one or many patches.\r\r"
             "This button makes the file browser show standard MIDI files (*.mid) only. Holvarin reads the program dumps "
             "stored in them as SysEx events; notes and other events are ignored.\r"
             "Drop a MIDI file on any list. A double-click or the file browser's menu overwrites the lowest selected "
             "program and the following ones, one for each dump in the file.");

    // Numbers 16 to 35 are notices about file loading, grouped by file type. Their verbs are
    // chosen with care: "select" asks for a row in a list that the file will overwrite, while
    // "activate" asks for the program being edited, or for the Multi whose parts are the target.
    add (16, "Loading Singleprogram files...\r\rPlease select a Singleprogram as target first!");
    add (17, "Loading Single files to Multi manager not possible!\r\rYou can only load them into the Single- or Multipart "
             "manager!");
    add (18, "Loading Singleprogram files...\r\rPlease activate a Multiprogram as target first!");
    add (19, "Loading Multiprograms into Singleprogram manager not possible!\r\rYou can only load them into the "
             "Multiprogram manager!");
    add (20, "Loading Multiprogram files...\r\rPlease select a Multiprogram as target first!");
    add (21, "Loading Multiprograms into Multipart manager not possible!\r\rYou can only load them into the Multiprogram "
             "manager!");
    add (22, "Loading Collection files...\r\rPlease select a Singleprogram as target first!");
    add (23, "Loading Collection files into Multi manager not possible!\r\rYou can only load them into the Single- or "
             "Multipart manager!");
    add (24, "Loading Collection files...\r\rPlease activate a Multiprogram as target first!");
    // Says "activate" even for a Single, because block files change parameters of the active
    // program and not of the selected row, as text 12 explains.
    add (25, "Loading Block files...\r\rPlease activate a Singleprogram as target first!");
    // Applies to MultiSingle mode only, where the active Multipart receives the block instead of a
    // Single.
    add (26, "Loading Block files into Single manager while\rHolvarin is in MultiSingle mode is not possible!\r\r"
             "You can only load them into the Multipart- or Multi manager!");
    // Has the same wording as text 28, and the header constant blockNeedsActiveMulti refers to 28.
    // A change of wording belongs in both.
    add (27, "Loading Block files...\r\rPlease activate a Multiprogram as target first!");
    add (28, "Loading Block files...\r\rPlease activate a Multiprogram as target first!");
    // Numbers 29 to 34 come in pairs, SysEx first and MIDI directly after it: 29 and 30 miss a
    // selected Single, 31 and 32 a selected Multi, 33 and 34 an active Multi. The order matters
    // because the header constants name each number separately.
    add (29, "Loading SysEx files...\r\rPlease select a Singleprogram as target first!");
    add (30, "Loading MIDI files...\rPlease select a Singleprogram as target first!");
    add (31, "Loading SysEx files...\r\rPlease select a Multiprogram as target first!");
    add (32, "Loading MIDI files...\r\rPlease select a Multiprogram as target first!");
    add (33, "Loading SysEx files...\r\rPlease activate a Multiprogram as target first!");
    add (34, "Loading MIDI files...\r\rPlease activate a Multiprogram as target first!");
    add (35, "Loading Channelstrip files into Single manager not possible!\r\rYou can only load them into the Multipart- or "
             "Multi manager!");

    add (36, "EDIT PAGE: Holvarin uses Edit Pages to display all kind of controls to manipulate sound patches or to provide "
             "access to the settings of Holvarin.\r\r"
             "The values of a page can be saved and loaded as block files. Some controls may be hidden because of "
             "dependencies between parameters or because of the synthesizer type chosen on the settings page.");

    // The double-click to zero described here stands beside another double-click rule in text 45,
    // where a control that differs from the compare reference takes over the reference value.
    add (37, "CONTROL: Holvarin has tree different control types to edit parameter - buttons, menus or knobs.\r\r"
             "Change a value with the mouse button or the mouse wheel. Knobs accept typed values; the drag mode of the "
             "knobs is chosen in the settings. A double-click on a knob sets it to zero.");

    add (38, "CHANNEL STRIP: A channel strip contains all meta parameter of a Multipart such as Volume, Panning, Midi Channel "
             "etc.\r\rSave it as a channel strip file (*.chs) by dropping a Multipart on the file browser while block files "
             "are shown. Channel strip files load only into the active Multipart.");

    add (39, "GLOBAL FILE PATH: Jump to the last file locations you were in on disk. The location will be stored automatically "
             "while browsing the disk.");

    add (40, "FAVOURITE FILE PATHS: Jump to your favourite file locations on disk.\r\r"
             "Click a favourite button, browse to a location, then click 'Save Favourite Path'. A location that no longer "
             "exists gives a notice.");

    // Texts 41 and 42 point at each other, since either search may influence the results of the
    // other. Both describe the same marks along the scrollbar, so they should change together.
    add (41, "CATEGORIES: Right-click the button to chose the category you're after. The search results might also be affected "
             "by the results of the 'Search by Name' feature.\rThe results will be displayed as small horizontal lines along "
             "the scrollbar.");

    add (42, "SEARCH: Searching a sound patch by name is case-insentive.The search results might also be affected by the "
             "results of the 'Search by Category' feature.\rThe results will be displayed as small horizontal lines along the "
             "scrollbar.");

    // Concerns files in the current location; text 42 is its counterpart for sound patches. The
    // header names the two separately as fileSearchText and programSearchText.
    add (43, "SEARCH: Searching the current file location for files by name. Case-insentive!");

    // For example, with parts 2 and 5 on the same channel, an edit of part 5 would reach part 2
    // only, so the user is told that it is cancelled. Text 48 states the same rule as a hover
    // help.
    add (44, "You are trying to change a parameter of a Multipart that shares\rits Midichannel with other Multiparts! The change "
             "would only affect the lowest Multipart listening to that particular Midichannel!\r\r"
             "NOTE: Your action will be cancelled!\r\r");

    add (45, "COMPARE REFERENCE: Drop any Single patch from the Singleprogram manager, Multipart manager or Clipboard here to "
             "compare its parameter with the currently active Single patch or Multipart patch.\r\r"
             "Controls that differ from the reference show a small label with the reference value; a double-click on such a "
             "control sets it to the reference value.");

    add (46, "SESSION NAME: Name of the Holvarin session you are in. An asterisk in front of the name indicates that the "
             "session has been edited.");

    add (47, "PROGRAM NAME: Name of currently active Single patch (Single mode) or Multi patch.");

    add (48, "This is the Midichannel of the Multipart, changeable in the Multi edit page.\r\r"
             "Editing a part that shares its Midichannel with other parts would only reach the lowest part listening to that "
             "channel, so such an edit is cancelled with a notice.");

    // Bold marks a valid link here, while texts 2 and 3 use italic for a broken or mismatched one.
    add (49, "This is the Single patch number the Multipart is linked to. The link is valid if the number is shown in bold font "
             "style. You can safely ignore this for normal use as it only becomes important if you prepare your setup to go on "
             "stage without using Holvarin!");

    add (50, "This is the info area of the Multipart showing the type of Midi messages the part will receive from the Midi "
             "input splitter if activated.\r\r(N) = Note Messages\r(C) = Controller messages\r(A) = Note and Controller "
             "messages\r");

    add (51, "BLOCK COPY: Clicking this [C] icon (if visible) copies all parameter, belonging to the active edit page, from this "
             "patch into the currently active Single patch or Multipart patch (MultiSingle-Mode).");

    add (52, "PATCH EDIT STATE: Indicates the patch's edit state\r\r[E] = patch edited \r[R] = patch replaced \r");

    // The comparison named here covers data, name and comment, the same three things that text 3
    // lists for its italic names. If the check changes, both texts have to follow.
    add (53, "DEPENDENCY CHECK: This icon belongs to the background dependency check which is constantly checking the "
             "relation between this sound patch and its possible use in a Multi program.\r\r"
             "A Multi does not hold sounds of its own on the synthesizer: each of its parts plays a Single patch by number. "
             "The check compares the program's data, name and comment with those of the Multiparts linked to it, so you see "
             "at once when a Single and the part that uses it have drifted apart.\r\r"
             "[M] = patch is used in only 1 Multi sound\r[...] = patch is used in many Multi sounds\r\r"
             "Before you go on stage without Holvarin, all links should be valid, so that the synthesizer plays your Multis "
             "as you hear them here. The Multi manager offers 'Relink Patch' in its popup menu for that.");
}
