/*
 * Keeps the program's texts in two forms: fixed message patterns as static strings, and a table of
 * help texts and notices found by number. The constructor fills the table through add(), which
 * appends the id and the text to two arrays that run in parallel. getIndexedText() looks for the
 * id in the first array and takes the text at the same position of the second. An unknown id falls
 * back to position 0, so the general hint with id 0 has to be added before the others.
 */
#include "services/HL_StringResources.h"

// These strings are built during static initialisation, whose order between source files the
// language leaves open, so the initialiser of a static object elsewhere must not read them. The
// words in capitals and the "#" are stored as plain characters and are not filled in here.
const juce::String HL_StringResources::gInfoControlSessionName       ("Session: NAME");
const juce::String HL_StringResources::gInfoControlSingleName        ("Singleprogram: NO NAME");
const juce::String HL_StringResources::gInfoControlMultiName         ("Multiprogram: NO NAME");
const juce::String HL_StringResources::gInfoControlTempo             ("Tempo: NO bpm");
const juce::String HL_StringResources::gEndOfList                    ("End of List");
// This text and the next end in a space, so a value can be appended directly.
const juce::String HL_StringResources::gParamChange                  ("P-Change: ");
const juce::String HL_StringResources::gParamChangePart              ("P-Change Part #: ");
// The opening quote has no partner in this text or the next; whoever appends the name or comment
// has to add the closing one.
const juce::String HL_StringResources::gNameChange                   ("Name changed to '");
const juce::String HL_StringResources::gCommentChange                ("Comment changed to '");
// "NEWNAME" contains "NAME", as do "FILENAME" and "SOURCENAME" below. Replacing the short word in
// such a pattern would leave a remainder: with "Bass" for "NAME", 'NEWNAME' turns into 'NEWBass'.
// The full word has to be replaced.
const juce::String HL_StringResources::gMultiPartNameChange          ("Name changed Part# to 'NEWNAME'");
const juce::String HL_StringResources::gMultiPartCommentChange       ("Comment changed Part# to 'NEWCOMMENT'");
// The "#" stands behind "Part" here and in front of "Parts" in the next text, so a pattern cannot
// be filled by appending a number; the sign itself has to be found.
const juce::String HL_StringResources::gPartInitialized              ("Part # initialized");
const juce::String HL_StringResources::gMultiplePartInit             ("# Parts initialized");
const juce::String HL_StringResources::gMultiPartReplaced            ("Part # replaced with 'NAME'");
const juce::String HL_StringResources::gMultiplePartsReplaced        ("# Parts replaced");
const juce::String HL_StringResources::gMultiplePartsReplaceFromFiles ("# Parts replaced from multiple files");
const juce::String HL_StringResources::gMultiplePartsReplaceFromFile ("# Parts replaced from File 'FILENAME'");
const juce::String HL_StringResources::gProgramPartLoad              ("Part loaded from File 'FILENAME'");
// Two words are to be filled in here, PARTTYPE outside the quotes and SOURCENAME inside them.
const juce::String HL_StringResources::gProgramPartCopy              ("PARTTYPE copied from 'SOURCENAME'");
const juce::String HL_StringResources::gMultipartPartLoad            ("File 'FILENAME' loaded to Part#");
const juce::String HL_StringResources::gMultiPartLoad                ("File 'FILENAME' loaded");
// With three things to fill in, the order counts. If a source named "Lead #2" is put in first, a
// later replacement of every "#" changes the name too; with the "#" replaced first, the name stays
// as it is.
const juce::String HL_StringResources::gPartCopyToMultipart          ("PARTTYPE copied from 'SOURCENAME' to Part #");
const juce::String HL_StringResources::gProgramReplacedSingleFile    ("Replaced with File 'FILENAME'");
const juce::String HL_StringResources::gMultipartReplaceBySingleFile ("Part # replaced with File 'FILENAME'");
const juce::String HL_StringResources::gProgramInitialize            ("Program initialized");
const juce::String HL_StringResources::gProgramReplace               ("Replaced with 'NAME'");
// Some patterns write "Part#" and others "Part #". A search for the "#" alone finds both, a search
// for "Part #" misses this one.
const juce::String HL_StringResources::gMultipartLinkChange          ("Part# - Link changed");
const juce::String HL_StringResources::gNultiplePartsLinkChange      ("# Parts - Link changed");
const juce::String HL_StringResources::gMultiReplaceFile             ("Replaced with File 'FILENAME'");

// Does not check whether the id is already there. A second text under the same id would be stored
// but not found, because the search stops at the first match.
void HL_StringResources::add (int textId, const char* utf8Text)
{
    // Both arrays must grow together; an id without its text would shift the texts that follow
    // against their ids.
    ids.add (textId);
    // The literal is decoded as UTF-8, so texts of the table may hold characters beyond ASCII. The
    // patterns above go through the plain string constructor, which expects ASCII.
    texts.add (juce::String::fromUTF8 (utf8Text));
}

// The reference points into the array of texts. It holds as long as nothing is added, since a
// growing array may move its elements.
const juce::String& HL_StringResources::getIndexedText (int textId) const
{
    // The position is not the id: 5 and 6 are not in the table, so id 7 is found at position 5 and
    // id 53 at position 51.
    const auto position = ids.indexOf (textId);
    // An id that is not found gives -1 and is turned into 0. Asking for 5 therefore returns the
    // text of id 0 and not an empty string. Position 0 exists because the constructor fills the
    // table.
    return texts.getReference (position >= 0 ? position : 0);
}

// Callers know the texts by number alone, so an id has to keep its meaning. New texts can take new
// ids in any order, as long as id 0 stays in front.
HL_StringResources::HL_StringResources()
{
    // Must remain the first call: the fallback of getIndexedText() goes by position and would
    // otherwise return whichever text came first.
    add (0, "Move the Mouse a bit over a control to read its help text here if available...");

    // Neighbouring literals are joined without anything between them, so a piece that ends inside
    // a sentence carries its own trailing space. A "\r" starts a new line and "\r\r" leaves an
    // empty line between paragraphs.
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

    // The lines on the edit states are written out in ids 1, 2 and 3 and again in id 52; a new
    // state has to be added in all four.
    add (2, "MULTIPROGRAM MANAGER: Here you can manage your Multi sound patches.\r\r"
            "Double-click a Multi to activate it; it is sent to your synthesizer together with all of its parts.\r"
            "Right-click a Multi to open the popup menu with all list functions.\r"
            "Drag and drop Multis to the file browser to save them or to the clipboard.\r"
            "Search Multis by name with the search field and jump to the active program with the jump button.\r\r"
            "EDIT STATES: \r[E] = patch edited \r[R] = patch replaced \r\r"
            "Patch name font in italic = some of its Multiparts contain broken links\r\r"
            "Block Copy: clicking the [C] icon of another Multi copies all parameters of the active edit page from that Multi "
            "into the active Multi.");

    // Italic type is explained differently here than for the Multis: there it means broken links
    // of some parts, here a difference between the part and its linked Single patch.
    add (3, "MULTIPART MANAGER: Here you can manage your Multipart patches.\r\r"
            "Double-click a part to activate it. Right-click a part to open the popup menu with all part functions.\r"
            "Drag and drop parts to the Single manager, the clipboard or the file browser, and Singles onto the parts.\r"
            "Each row shows the part state, its MIDI channel, its edit state and the Single patch it is linked to.\r\r"
            "EDIT STATES: \r[E] = patch edited \r[R] = patch replaced \r\r"
            "Patch name font in italic = Multipart patch (sound data, name or program comment) does not match its linked "
            "Single patch in the Singleprogram manager.\r\r"
            "Block Copy: clicking the [C] icon of another part copies all parameters of the active edit page from that part "
            "into the active Multipart. This also works across the Single manager.");

    // Has the same heading as id 3 but only says when the list can be used. The numbering then
    // jumps to 7.
    add (4, "MULTIPART MANAGER: Only active in Multi mode or Multisingle mode (if a Multi patch is activated!)");

    add (7, "CLIPBOARD: This is a temporal storage for sound patches.\r\r"
            "It keeps its contents as long as Holvarin runs.\r"
            "Copy programs into it with the popup menu's 'Copy' or by dropping them onto it; paste them with 'Paste' or by "
            "dropping them onto a list.\r"
            "A group header can be given a new name and a comment; the comment is shown in the status bar while the mouse "
            "is over the group.\r"
            "The clipboard holds Single and Multipart programs only. Search its contents by category.");

    // The 7 file select buttons named here match the file types that ids 9 to 15 describe one by
    // one: session, Single, Multi, block, collection, SysEx and MIDI files.
    add (8, "FILEBROWSER: Browse any available volume for files or rename or delete files and folders (popup menu).\r\r"
            "Search the current location for files by name with the search field. The 10 favourite buttons and 'Global Path' "
            "jump to stored locations; 'Save Favourite Path' stores the current one.\r\r"
            "LOADING FILES:\r"
            "The browser shows only the file types of the active edit page, unless 'Link File Browser' is switched off or one "
            "of the 7 file select buttons forces a file type.\r"
            "Load files by dragging them onto a list, by double-click or with the popup menu. Block files are loaded into the "
            "active Single or Multipart.\r\r"
            "SAVING FILES:\r"
            "Set the browser to the file type first, then drop programs from the lists onto the browser or use the save "
            "functions of the lists' popup menus.");

    // Texts 9 to 15 share one form: the file type in capitals, what it contains, then how such a
    // file is loaded.
    add (9, "SESSION FILES - contain all sound programs, bookmarks, program comments and MIDI input splitter settings for "
            "Multiparts.\r\rThis button shows session files only. Load a session by dropping it on a list, by double-click or "
            "with the file browser's popup menu.");

    add (10, "SINGLE FILES - contain a Single sound patch including its comment.\r\r"
             "Drop them on an item of the Single or Multipart list. A double-click or the file browser's menu overwrites the "
             "lowest selected Single (Single mode) or Multipart (Multi or MultiSingle mode).");

    add (11, "MULTI FILES - contain a Multi sound patch including all of its Multipart sounds and comments.\r\r"
             "Drop them on an item of the Multi list. A double-click or the file browser's menu overwrites the lowest "
             "selected Multi (Multi mode only).");

    // The endings .set and .chs are spelled out here, and .chs again in id 38, so a change of a
    // file ending has to reach these texts as well.
    add (12, "BLOCK FILES - contain just a block of parameter of a sound patch e.g Filter or OSCs.\r\r"
             "The file browser shows the block files of the active edit page. They are loaded into the active Single or "
             "Multipart.\rSettings files (.set) load only into the settings page, channel strip files (.chs) only into the "
             "active Multipart.");

    add (13, "COLLECTION FILES - can contain many Single sound patches including their comments and bookmarks.\r\r"
             "Loading a collection overwrites the lowest selected Single or Multipart and the following ones, as many as "
             "the file holds.");

    add (14, "SYSEX FILES - common file format containing only the sound parameter of one or many patches.\r\r"
             "Drop them on any list. A double-click or the file browser's menu overwrites the lowest selected program and "
             "the following ones.");

    add (15, "MIDI FILES - common file format containing only the sound parameter of one or many patches.\r\r"
             "Drop them on any list. A double-click or the file browser's menu overwrites the lowest selected program and "
             "the following ones.");

    // The notices 16 to 24 run in groups of three, one group each for Single, Multi and collection
    // files. Within a group the wording turns to the Single list, the Multi list and the
    // Multiparts in that order. Collection files on the Multi list are the second text of the
    // third group: 16 + 2 * 3 + 1 = 23.
    add (16, "Loading Singleprogram files...\r\rPlease select a Singleprogram as target first!");
    add (17, "Loading Single files to Multi manager not possible!\r\rYou can only load them into the Single- or Multipart manager!");
    add (18, "Loading Singleprogram files...\r\rPlease activate a Multiprogram as target first!");
    add (19, "Loading Multiprograms into Singleprogram manager not possible!\r\rYou can only load them into the Multiprogram manager!");
    add (20, "Loading Multiprogram files...\r\rPlease select a Multiprogram as target first!");
    add (21, "Loading Multiprograms into Multipart manager not possible!\r\rYou can only load them into the Multiprogram manager!");
    add (22, "Loading Collection files...\r\rPlease select a Singleprogram as target first!");
    add (23, "Loading Collection files into Multi manager not possible!\r\rYou can only load them into the Single- or Multipart manager!");
    add (24, "Loading Collection files...\r\rPlease activate a Multiprogram as target first!");
    // Block files ask for an activated program, where ids 16, 20 and 22 ask for a selected one: a
    // block goes into the active patch, the other files onto a row of a list.
    add (25, "Loading Block files...\r\rPlease activate a Singleprogram as target first!");
    add (26, "Loading Block files into Single manager while\rHolvarin is in MultiSingle mode is not possible!\r\r"
             "You can only load them into the Multipart- or Multi manager!");
    // Ids 27 and 28 hold the same words under two numbers. A change of the wording has to be made
    // in both, and neither number can be dropped while a caller still asks for it.
    add (27, "Loading Block files...\r\rPlease activate a Multiprogram as target first!");
    add (28, "Loading Block files...\r\rPlease activate a Multiprogram as target first!");
    // From 29 to 34 the file types alternate: odd ids speak of SysEx files, even ones of MIDI
    // files. The pairs name a selected Single, a selected Multi and an activated Multi as the
    // target.
    add (29, "Loading SysEx files...\r\rPlease select a Singleprogram as target first!");
    add (30, "Loading MIDI files...\rPlease select a Singleprogram as target first!");
    add (31, "Loading SysEx files...\r\rPlease select a Multiprogram as target first!");
    add (32, "Loading MIDI files...\r\rPlease select a Multiprogram as target first!");
    add (33, "Loading SysEx files...\r\rPlease activate a Multiprogram as target first!");
    add (34, "Loading MIDI files...\r\rPlease activate a Multiprogram as target first!");
    add (35, "Loading Channelstrip files into Single manager not possible!\r\rYou can only load them into the Multipart- or Multi manager!");

    add (36, "EDIT PAGE: Holvarin uses Edit Pages to display all kind of controls to manipulate sound patches or to provide "
             "access to the settings of Holvarin.\r\r"
             "The values of a page can be saved and loaded as block files. Some controls may be hidden because of "
             "dependencies between parameters or because of the synthesizer type chosen on the settings page.");

    add (37, "CONTROL: Holvarin has tree different control types to edit parameter - buttons, menus or knobs.\r\r"
             "Change a value with the mouse button or the mouse wheel. Knobs accept typed values; the drag mode of the "
             "knobs is chosen in the settings. A double-click on a knob sets it to zero.");

    // The ending .chs and the limit to the active Multipart are also stated in id 12.
    add (38, "CHANNEL STRIP: A channel strip contains all meta parameter of a Multipart such as Volume, Panning, Midi Channel "
             "etc.\r\rSave it as a channel strip file (*.chs) by dropping a Multipart on the file browser while block files "
             "are shown. Channel strip files load only into the active Multipart.");

    // The button for this location is called 'Global Path' in the file browser's text, id 8.
    add (39, "GLOBAL FILE PATH: Jump to the last file locations you were in on disk. The location will be stored automatically "
             "while browsing the disk.");

    // The caption 'Save Favourite Path' is quoted here and in id 8. Quoted captions are plain
    // words in these texts and do not follow when a button is renamed.
    add (40, "FAVOURITE FILE PATHS: Jump to your favourite file locations on disk.\r\r"
             "Click a favourite button, browse to a location, then click 'Save Favourite Path'. A location that no longer "
             "exists gives a notice.");

    // This text and the next point to each other, because the results of the category search and
    // the name search can affect one another. The file search in id 43 mentions no such link.
    add (41, "CATEGORIES: Right-click the button to chose the category you're after. The search results might also be affected "
             "by the results of the 'Search by Name' feature.\rThe results will be displayed as small horizontal lines along "
             "the scrollbar.");

    add (42, "SEARCH: Searching a sound patch by name is case-insentive.The search results might also be affected by the "
             "results of the 'Search by Category' feature.\rThe results will be displayed as small horizontal lines along the "
             "scrollbar.");

    add (43, "SEARCH: Searching the current file location for files by name. Case-insentive!");

    // The text tells the user that the action is cancelled, but the table only supplies the words.
    // Code that shows this notice has to drop the change itself.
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

    // Describes the same rule as the notice in id 44: an edit would reach only the lowest part on
    // a shared channel. The two should keep saying the same.
    add (48, "This is the Midichannel of the Multipart, changeable in the Multi edit page.\r\r"
             "Editing a part that shares its Midichannel with other parts would only reach the lowest part listening to that "
             "channel, so such an edit is cancelled with a notice.");

    add (49, "This is the Single patch number the Multipart is linked to. The link is valid if the number is shown in bold font "
             "style. You can safely ignore this for normal use as it only becomes important if you prepare your setup to go on "
             "stage without using Holvarin!");

    // The round brackets matter: (C) stands for controller messages, while [C] in the texts on
    // block copy is the icon that copies parameters.
    add (50, "This is the info area of the Multipart showing the type of Midi messages the part will receive from the Midi "
             "input splitter if activated.\r\r(N) = Note Messages\r(C) = Controller messages\r(A) = Note and Controller messages\r");

    // Repeats for the icon itself what the last paragraphs of ids 1, 2 and 3 say for their lists.
    add (51, "BLOCK COPY: Clicking this [C] icon (if visible) copies all parameter, belonging to the active edit page, from this "
             "patch into the currently active Single patch or Multipart patch (MultiSingle-Mode).");

    add (52, "PATCH EDIT STATE: Indicates the patch's edit state\r\r[E] = patch edited \r[R] = patch replaced \r");

    // The signs [M] and [...] are explained in id 1 too, so both texts change together. 'Relink
    // Patch' is another quoted caption that has to match the menu.
    add (53, "DEPENDENCY CHECK: This icon belongs to the background dependency check which is constantly checking the relation "
             "between this sound patch and its possible use in a Multi program.\r\r"
             "The check compares the program's data, name and comment with those of its linked Multipart.\r"
             "[M] = patch is used in only 1 Multi sound\r[...] = patch is used in many Multi sounds\r\r"
             "Before you go on stage without Holvarin, all links should be valid; the Multi manager offers 'Relink Patch' "
             "for that.");
}
