/*
 * Keeps the state of an A/B compare: the edited program, a reference and an on/off flag, guarded
 * by one lock. A new reference goes through compare, which switches the mode on unless both
 * pointers name the same program. A change of the edited program switches the mode off when it
 * lands on the reference. The flag goes out as a bool message, followed by a change message.
 */
#include "core/programs/PX_ProgramComparer.h"

#include "core/processor/IfcProcessor.h"
#include "services/PX_DialogHandler.h"

bool PX_ProgramComparer::isComparing() const
{
    const juce::ScopedLock sl (lock);
    return comparing;
}

PX_SingleProgram* PX_ProgramComparer::getCompareRefProgram() const
{
    const juce::ScopedLock sl (lock);
    return reference;
}

// Takes no lock itself: compare and setSingleCompareReference call it with the lock already held.
void PX_ProgramComparer::refuseSelfCompare()
{
    comparing = false;
    sendBoolMessage (false);
    processor.getDialogHandler().showInfoDialog ("You can't compare a Single patch with itself !");
}

void PX_ProgramComparer::compare (bool on)
{
    const juce::ScopedLock sl (lock);

    if (! on)
    {
        comparing = false;
        sendBoolMessage (false);
    }
    else if (comparing || reference != programToCompare)
    {
        comparing = true;
        sendBoolMessage (true);
    }
    else
    {
        refuseSelfCompare();
    }

    sendChangeMessage();
}

void PX_ProgramComparer::setSingleCompareReference (PX_SingleProgram* program)
{
    const juce::ScopedLock sl (lock);
    juce::ignoreUnused (manager);

    // Null ends the mode but leaves the reference in place, so compare (true) can pick it up again
    // later.
    if (program == nullptr)
    {
        comparing = false;
        sendBoolMessage (false);
        sendChangeMessage();
        return;
    }

    if (programToCompare != nullptr)
    {
        if (comparing || program != programToCompare)
        {
            // Stored before the call because compare tests the reference against the edited
            // program. The lock is re-entrant, so the nested call does not block.
            reference = program;
            compare (true);
        }
        else
        {
            refuseSelfCompare();
            sendChangeMessage();
        }
    }

    sendChangeMessage();
}

void PX_ProgramComparer::setProgramToCompare (PX_SingleProgram* program)
{
    const juce::ScopedLock sl (lock);
    programToCompare = program;

    if (comparing)
    {
        if (program == reference)
        {
            comparing = false;
            sendBoolMessage (false);
            sendChangeMessage();
        }
        else
        {
            sendBoolMessage (true);
        }
    }

    sendChangeMessage();
}
