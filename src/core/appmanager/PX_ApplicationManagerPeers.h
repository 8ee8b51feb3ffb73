#pragma once

// The operations the application manager calls on its neighbours (list models,
// batch processor, SysEx jobs, window), reached through one adapter each. A neighbour that
// does not offer an operation yet is skipped with a neutral answer, so the manager keeps
// building and working while those parts grow; once the operation exists it is called.

#include <JuceHeader.h>
#include <utility>

#include "core/programs/PX_BatchProcessor.h"
#include "editor/PX_Editor.h"
#include "librarian/PX_MultiProgramManager.h"
#include "librarian/PX_MultipartManager.h"
#include "librarian/PX_ProgramManager.h"
#include "librarian/PX_SingleProgramManager.h"
#include "midi/PX_SysexDumpManager.h"

namespace lumoAppManagerPeers
{
    namespace detail
    {
        struct Fallback {};
        struct Preferred : Fallback {};
    }

   // Defines NAME (object, args...) that calls object.NAME (args...) when it exists and
   // otherwise returns DEFAULT_VALUE.
   #define PX_APPMGR_PEER_CALL(NAME, DEFAULT_VALUE)                                                        \
    namespace detail                                                                                    \
    {                                                                                                   \
        template <typename T, typename... Args>                                                         \
        auto NAME##Impl (Preferred, T& object, Args&&... args)                                          \
            -> decltype (object.NAME (std::forward<Args> (args)...))                                    \
        { return object.NAME (std::forward<Args> (args)...); }                                          \
                                                                                                        \
        template <typename T, typename... Args>                                                         \
        auto NAME##Impl (Fallback, T&, Args&&...) { return DEFAULT_VALUE; }                             \
    }                                                                                                   \
    template <typename T, typename... Args>                                                             \
    auto NAME (T& object, Args&&... args)                                                               \
    { return detail::NAME##Impl (detail::Preferred{}, object, std::forward<Args> (args)...); }

    struct NoResult {};

    PX_APPMGR_PEER_CALL (cacheVerticalListBoxPosition, NoResult{})
    PX_APPMGR_PEER_CALL (sendProgram, NoResult{})
    PX_APPMGR_PEER_CALL (getSelectedItems, juce::SparseSet<int>{})
    PX_APPMGR_PEER_CALL (isInputSplitterProcessingNoteMessages, false)
    PX_APPMGR_PEER_CALL (isInputSplitterProcessingControllerMessages, false)
    PX_APPMGR_PEER_CALL (getNumInputSplitterTargets, 0)
    PX_APPMGR_PEER_CALL (inputSplitterContains, false)
    PX_APPMGR_PEER_CALL (getInputSplitterTargetPart, 0)
    PX_APPMGR_PEER_CALL (processSingleModeVstEvent, NoResult{})
    PX_APPMGR_PEER_CALL (processMultipartMidiInputSplitterEvent, NoResult{})
    PX_APPMGR_PEER_CALL (addMidiMessageSendJob, NoResult{})
    PX_APPMGR_PEER_CALL (startMidiMessageSendJobs, NoResult{})
    PX_APPMGR_PEER_CALL (confirmExecution, NoResult{})
    PX_APPMGR_PEER_CALL (getPartManagerListBox, static_cast<juce::MessageListener*> (nullptr))

   #undef PX_APPMGR_PEER_CALL

    /** The first element of a selected-row set, or the fallback when it is empty. */
    template <typename Set>
    int firstOf (const Set& set, int fallback)
    {
        return set.size() > 0 ? (int) set[0] : fallback;
    }

    namespace detail
    {
        template <typename T>
        auto programIdImpl (Preferred, int index, int perBank) -> decltype (T::getProgramId (index, perBank), juce::String())
        { return T::getProgramId (index, perBank); }

        template <typename T>
        juce::String programIdImpl (Fallback, int index, int perBank)
        {
            const int bank = perBank > 0 ? index / perBank : 0;
            const juce::String letter = juce::isPositiveAndBelow (bank, 8) ? juce::String::charToString ((juce::juce_wchar) ('A' + bank)) : "?";
            return letter + juce::String (perBank > 0 ? index % perBank : index).paddedLeft ('0', 3);
        }
    }

    /** The row id of a program index: bank letter and three digits ("A005"). */
    inline juce::String getProgramId (int index, int perBank)
    {
        return detail::programIdImpl<PX_ProgramManager> (detail::Preferred{}, index, perBank);
    }
}
