/*
 * Keeps the pair of programs for compare mode: the one being edited and the reference it is held
 * against. Both are plain pointers guarded by one lock together with the on/off state. Changes of
 * that state go out as a bool message, and a change message tells listeners to read the reference
 * again. Setting a reference switches compare mode on, while moving to the reference program
 * itself switches it off, so the two are not compared when they are the same program.
 */
#include "librarian/operations/PX_ProgramComparer.h"

#include "core/interfaces/IfcAppManager.h"
#include "core/interfaces/IfcProcessor.h"
#include "core/programs/PX_MultipartProgram.h"
#include "core/programs/PX_SingleProgram.h"
#include "librarian/lists/PX_ProgramManager.h"
#include "core/interfaces/IfcDialogHandler.h"

namespace
{
    constexpr int partsPerMulti = 16;

    /** The position of a program in a store found by its address, or -1. */
    template <typename Store>
    int indexInStore (const Store& store, const PX_SingleProgram* program)
    {
        // front() and back() are undefined on an empty store, so it is answered before they are
        // used.
        if (store.empty())
            return -1;

        const auto* first = static_cast<const PX_SingleProgram*> (&store.front());
        const auto* last = static_cast<const PX_SingleProgram*> (&store.back());

        // std::less orders pointers even when they belong to unrelated objects, where a plain <
        // gives no guaranteed result. An address outside the store is turned away here without
        // walking it.
        if (std::less<const PX_SingleProgram*>() (program, first) || std::less<const PX_SingleProgram*>() (last, program))
            return -1;

        // Walks by the store's own elements, because they may be larger than PX_SingleProgram:
        // subtracting base pointers would give a wrong index for Multiparts.
        for (size_t i = 0; i < store.size(); ++i)
            if (static_cast<const PX_SingleProgram*> (&store[i]) == program)
                return (int) i;

        return -1;
    }
}

PX_ProgramComparer::PX_ProgramComparer (IfcProcessor& p, IfcAppManager& m) : processor (p), manager (m) {}

PX_ProgramComparer::~PX_ProgramComparer() = default;

bool PX_ProgramComparer::isComparing()
{
    const juce::ScopedLock sl (lock);
    return comparing;
}

PX_SingleProgram* PX_ProgramComparer::getCompareRefProgram() const
{
    const juce::ScopedLock sl (lock);
    return reference;
}

void PX_ProgramComparer::refuseSelfCompare()
{
    // The reference is kept; compare mode goes off and the user is told why.
    comparing = false;
    sendBoolMessage (false);
    processor.getDialogHandler().showInfoDialog (selfCompareText);
}

void PX_ProgramComparer::compare (bool on)
{
    // The lock is re-entrant, which setSingleCompareReference relies on: it calls this method
    // while holding it.
    const juce::ScopedLock sl (lock);

    if (! on)
    {
        comparing = false;
        sendBoolMessage (false);
    }
    // Without a reference there is nothing to compare with, as when both were unset.
    else if (comparing || (reference != nullptr && reference != programToCompare))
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

    // Null ends compare mode but leaves the stored reference in place, so compare (true) can take
    // it up again.
    if (program == nullptr)
    {
        comparing = false;
        sendBoolMessage (false);
        sendChangeMessage();
        return;
    }

    // With no edited program known, the request is dropped: the reference stays as it was and no
    // message goes out.
    if (programToCompare == nullptr)
        return;

    // The program being edited is never its own reference, whether compare mode is on or off:
    // compared with itself it would show no difference and tell the user nothing.
    if (program != programToCompare)
    {
        // Stored before compare (true), which tests the reference against the edited program and
        // would otherwise judge the old one.
        reference = program;
        compare (true);
    }
    else
    {
        refuseSelfCompare();
    }

    sendChangeMessage();
}

void PX_ProgramComparer::followProgramShown()
{
    const juce::ScopedLock sl (lock);

    // The instance sets its first edit mode before its stores hold programs; it follows the
    // program shown once they do.
    if (processor.getSingleProgs().empty() || processor.getMultiparts().empty())
        return;

    const int part = manager.getOneBasedMultipart();
    const int multi = manager.getActiveMultiProgramId();

    // The part counts from one, and zero or less means that a Single is shown. Part 3 of Multi 5
    // is fetched as part index 2 of Multi 5. With a part but no active Multi, the program to
    // compare stays as it was.
    if (part <= 0)
        setProgramToCompare (&processor.getSingleProgram (manager.getActiveSingleProgramId()));
    else if (multi >= 0)
        setProgramToCompare (&processor.getMultipartProgram (part - 1, multi));
}

void PX_ProgramComparer::setProgramToCompare (PX_SingleProgram* program)
{
    const juce::ScopedLock sl (lock);
    programToCompare = program;

    if (comparing)
    {
        // The user has moved to the reference itself, so compare mode ends quietly, without the
        // dialog that refuseSelfCompare shows.
        if (program == reference)
        {
            comparing = false;
            sendBoolMessage (false);
            sendChangeMessage();
        }
        else
        {
            // Compare mode stays on, but the edited program is another one, so the state is sent
            // again.
            sendBoolMessage (true);
        }
    }

    sendChangeMessage();
}

int PX_ProgramComparer::getSingleCompRefMidiValue (int parameter)
{
    const juce::ScopedLock sl (lock);

    // -1 stands for no value: there is no reference, or the parameter lies outside its data block.
    if (reference == nullptr || ! juce::isPositiveAndBelow (parameter, reference->getDataBlockSize()))
        return -1;

    return (int) reference->getParameter (parameter);
}

juce::String PX_ProgramComparer::getCurrentReferenceName()
{
    const juce::ScopedLock sl (lock);
    const auto invitation = captionTemplate.replace ("TYPE NO NAME", "Drop Single patch to compare...");

    if (reference == nullptr)
        return invitation;

    // Multiparts are also PX_SingleProgram objects, so the cast decides which store to search.
    if (dynamic_cast<PX_MultipartProgram*> (reference) == nullptr)
    {
        const int index = indexInStore (processor.getSingleProgs(), reference);

        // The name goes in last: replace() changes every match, so a program called PIANO put in
        // earlier would have its NO overwritten by the number.
        if (index >= 0)
            return captionTemplate.replace ("TYPE", "Single")
                .replace ("NO", PX_ProgramManager::getProgramId (index, PX_ProgramManager::programsPerBank))
                .replace ("NAME", reference->getName());

        // A reference that is no Multipart and not in the Single store is captioned as a Single of
        // the clipboard.
        return captionTemplate.replace ("TYPE", "Clipboard").replace ("NO", "Single").replace ("NAME", reference->getName());
    }

    const int index = indexInStore (processor.getMultiparts(), reference);

    if (index < 0)
        return invitation;

    // Store position to part number, counted from one: position 35 gives 35 % 16 + 1 = 4.
    return captionTemplate.replace ("TYPE", "Multipart")
        .replace ("NO", juce::String (index % partsPerMulti + 1))
        .replace ("NAME", reference->getName());
}
