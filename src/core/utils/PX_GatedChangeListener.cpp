/*
 * Forwards a change notice to the owner while holding an entry scoped to the if statement.
 */
#include "core/utils/PX_GatedChangeListener.h"

PX_GatedChangeListener::PX_GatedChangeListener (const PX_CallbackGate& gate) noexcept : noticeGate (gate)
{
}

void PX_GatedChangeListener::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (const PX_CallbackGate::Entry entry { noticeGate })
        gatedChangeListenerCallback (source);
}
