#pragma once

// The operations the application manager calls on its neighbours (list models,
// SysEx jobs, window), reached through one adapter each. A neighbour that
// does not offer an operation yet is skipped with a neutral answer, so the manager keeps
// building and working while those parts grow; once the operation exists it is called.

#include <JuceHeader.h>
#include <utility>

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

    PX_APPMGR_PEER_CALL (addMidiMessageSendJob, NoResult{})
    PX_APPMGR_PEER_CALL (startMidiMessageSendJobs, NoResult{})

   #undef PX_APPMGR_PEER_CALL
}
