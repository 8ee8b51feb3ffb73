/*
 * Turns the edit states of the three program stores into digit strings on an XML element and back.
 * Saving goes straight from the live stores to attributes. Restoring takes two steps: read only
 * parses the element into a value object, and apply later puts the marks on the stores. A digit's
 * position is the program's index in its store, so both directions rely on the same program order.
 */
#include "plugin/PX_EditMarks.h"

#include "core/interfaces/IfcAppManager.h"
#include "core/interfaces/IfcProcessor.h"
#include "core/programs/PX_MultipartProgram.h"
#include "core/programs/PX_MultiProgram.h"
#include "core/programs/PX_SingleProgram.h"

namespace
{
    const char* const editMarksSessionAttribute = "sessionEdited";
    const char* const editMarksSinglesAttribute = "editedSingles";
    const char* const editMarksMultisAttribute = "editedMultis";
    const char* const editMarksPartsAttribute = "editedParts";

    template <typename Store>
    juce::String editMarksOf (const Store& store)
    {
        juce::String digits;
        digits.preallocateBytes (store.size() + 1);

        for (const auto& program : store)
        {
            const int state = program.getEditState();
            // The cast makes this append one character; a plain int would be appended as its
            // decimal number, "49" for state 1.
            digits += (juce::juce_wchar) ('0' + (state == 1 || state == 2 ? state : 0));
        }

        // States 0, 2, 1, 0, 0 give "02100", stored as "021"; a store without edits gives an empty
        // string.
        return digits.trimCharactersAtEnd ("0");
    }

    template <typename Store>
    void applyEditMarks (Store& store, const juce::String& digits)
    {
        auto p = digits.getCharPointer();

        // Stops at the shorter of the two. A 0 or a trimmed tail writes nothing, so those programs
        // keep the state they already have.
        for (size_t i = 0; i < store.size() && ! p.isEmpty(); ++i)
        {
            const auto c = p.getAndAdvance();

            if (c == '1' || c == '2')
            {
                store[i].setEditState ((int) (c - '0'));
                store[i].sendUiUpdateMessage();
            }
        }
    }
}

void PX_EditMarks::write (const IfcProcessor& processor, IfcAppManager& manager, juce::XmlElement& element)
{
    element.setAttribute (editMarksSessionAttribute, manager.isSessionEdited() ? 1 : 0);
    element.setAttribute (editMarksSinglesAttribute, editMarksOf (processor.getSingleProgs()));
    element.setAttribute (editMarksMultisAttribute, editMarksOf (processor.getMultiProgs()));
    element.setAttribute (editMarksPartsAttribute, editMarksOf (processor.getMultiparts()));
}

PX_EditMarks PX_EditMarks::read (const juce::XmlElement& element)
{
    PX_EditMarks marks;
    marks.sessionEdited = element.getIntAttribute (editMarksSessionAttribute, 0) == 1;
    marks.singles = element.getStringAttribute (editMarksSinglesAttribute);
    marks.multis = element.getStringAttribute (editMarksMultisAttribute);
    marks.parts = element.getStringAttribute (editMarksPartsAttribute);
    return marks;
}

void PX_EditMarks::apply (IfcProcessor& processor, IfcAppManager& manager) const
{
    applyEditMarks (processor.getSingleProgs(), singles);
    applyEditMarks (processor.getMultiProgs(), multis);
    applyEditMarks (processor.getMultiparts(), parts);

    // A false flag leaves the manager's session state as it is; this never clears it.
    if (sessionEdited)
        manager.setSessionEditState (true);
}
