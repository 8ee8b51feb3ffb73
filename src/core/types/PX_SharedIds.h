#pragma once

/*  The numbers that several folders share, each family as one enumeration. This header
    includes nothing, so any folder may use it; no file keeps its own copy of these numbers.
    The values are fixed: they travel through the value queue, the host state, the settings
    file and the catalogue. */

/** What a parameter change is and where it came from; it decides which of the value path's
    steps (host notice, host output, data output, undo, splitter copies) run for it. */
enum class EventType : int
{
    // clang-format off
    storeOnly        = 0,   // written to the program memory, nothing else
    viewEdit         = 1,   // edited in a view
    hostAutomation   = 2,
    dataMidiInput    = 3,   // a controller or SysEx parameter from the data input
    undoOneStep      = 4,
    undoSeveralSteps = 5,   // the program is sent once afterwards instead of value by value
    hostMidiInput    = 6,   // a MIDI message or the tempo from the host
    inputNote        = 7,   // note and pedal events to forward, from the keyboard input
    hostNote         = 8,   // ... and from the host
    sendSingle       = 9,
    sendMulti        = 10,
    sendPart         = 11,
    refreshSingle    = 12,  // refresh the views of a Single, Multi or part
    refreshMulti     = 13,
    refreshPart      = 14,
    splitterCopy     = 15,  // a copy to the other input-splitter parts
    globalSetting    = 18,  // a global setting, sent at once and not queued
    last             = globalSetting
    // clang-format on
};

/** The result of one run of a job on a job thread. */
enum class JobResult : int
{
    // clang-format off
    done      = 0,
    failed    = 1,  // the thread stops and keeps its jobs
    sent      = 2,  // sent and waiting for a confirmation; runs again after the time-out
    abortAll  = 3   // every job is deleted
    // clang-format on
};

/** A file type of the file browser, the reader and the writer; also the position of its
    pattern in the catalogue's file patterns. */
enum class FileFilterId : int
{
    // clang-format off
    none         = -1,
    osc          = 0,
    filter       = 1,
    lfo          = 2,
    control      = 3,
    common       = 4,
    singleFx     = 5,
    delayReverb  = 6,
    single       = 7,
    multi        = 8,
    session      = 9,
    defineables  = 10,
    channelStrip = 11,
    sysEx        = 12,
    assign       = 13,
    equalizer    = 14,
    collection   = 15,
    midi         = 16,
    settings     = 17,
    last         = settings
    // clang-format on
};

namespace fileFilters
{
    /** The id of a stored or passed number; out-of-range numbers are returned as they are,
        so that every test against a named id fails for them. */
    // clang-format off
    constexpr FileFilterId fromInt (int id) noexcept   { return static_cast<FileFilterId> (id); }
    constexpr int toInt (FileFilterId id) noexcept     { return static_cast<int> (id); }
    // clang-format on
}

/** An edit page of the window; a catalogue record shows on the page of its id. */
enum class EditPageId : int
{
    // clang-format off
    none             = -1,
    osc              = 0,
    control          = 1,
    assign           = 2,
    filter           = 3,
    common           = 4,
    equalizer        = 5,
    lfo              = 6,
    singleFx         = 7,
    singleDelRev     = 8,
    multiDelRev      = 9,
    multi            = 10,
    channelStrip     = 11,
    settings         = 12,
    defineables      = 13,
    last             = defineables
    // clang-format on
};

namespace editPages
{
    // clang-format off
    constexpr EditPageId fromInt (int id) noexcept   { return static_cast<EditPageId> (id); }
    constexpr int toInt (EditPageId id) noexcept     { return static_cast<int> (id); }
    // clang-format on
}

/** The page code of a control: bits 24 to 31 of its encoded control index, which tell a
    Single parameter from a Multi, global, Defineables or program setting of the same number.
    Plain ints, as every signature that carries a page code takes an int. */
namespace pageCodes
{
    // clang-format off
    constexpr int singleParameter = 0;
    constexpr int multiTempo      = 113;
    constexpr int multi           = 114;  // Multi, Multipart and global parameters
    constexpr int multiDelRev     = 115;  // Multi delay and reverb, and each part's effect send
    constexpr int partSolo        = 116;
    constexpr int defineables     = 117;  // the Defineables settings
    constexpr int programSettings = 200;  // this program's own settings
    // clang-format on
}

/** The program's own colour ids in the look and feel's colour table, which the colour
    themes fill and every view reads. */
enum class ThemeColourId : int
{
    // clang-format off
    foreground            = 0,   // list rows, file rows, frames, panel and window button shapes
    panelFill             = 1,   // the display panels, the file browser's path field
    scrollBarBackground   = 3,
    scrollBarTrack        = 4,
    scrollBarThumb        = 5,
    pageScrollBar         = 8,   // arrows and thumb of the edit-page viewport's scroll bar
    statusBackground      = 9,
    statusText            = 10,  // also the progress bar and the MIDI meters
    textFieldText         = 12,  // also the caret
    textFieldHighlightedText = 13,
    textFieldHighlight    = 14,
    textFieldBackground   = 15,
    textFieldOutline      = 16,
    keyZoneOther          = 17,
    keyZoneActive         = 19,
    popupBackground       = 20,
    popupCurrentRow       = 21,
    popupHighlightedRow   = 22,
    popupHighlightedText  = 23,
    popupText             = 24,
    valueBoxBackground    = 25,
    valueBoxText          = 27,
    envelopeBackground    = 28,
    envelopeLine          = 29,
    dialogBackground      = 30,
    dialogText            = 31,
    dialogFrame           = 32,
    referenceTagFill      = 34,
    referenceTagText      = 35,
    windowBackground      = 36,
    stripHighlight        = 37,
    dialogVeil            = 38,
    controlOverlay        = 39,
    soloOverlay           = 40
    // clang-format on
};

namespace themeColours
{
    constexpr int toInt (ThemeColourId id) noexcept { return static_cast<int> (id); }
}
