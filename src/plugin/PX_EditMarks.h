#pragma once

#include <JuceHeader.h>

class IfcProcessor;
class IfcAppManager;

/** The marks of unsaved changes that travel with the host state: the session's (the "*"
    before its name) and each program's edit state (the "E" or "R" of its row). The session
    binary holds none of them, and loading it clears the programs'; so a project reopened, or
    a Standalone started again, shows what was changed since the session was last saved.

    Attributes of the settings element: "sessionEdited" (0 or 1) and, for the Singles, the
    Multis and the Multipart programs, one digit per program (its edit state, 0 to 2) with the
    trailing zeros left out. A state without them (an older one) restores as unedited;
    characters that are no edit state, and digits past the stores, are skipped. */
class PX_EditMarks
{
public:
    /** The most characters the attributes take in the element: names, quotes and a digit
        for every program of the stores. */
    static constexpr size_t maxText (size_t numPrograms) { return numPrograms + 4 * 32; }

    static void write (const IfcProcessor& processor, IfcAppManager& manager, juce::XmlElement& element);
    static PX_EditMarks read (const juce::XmlElement& element);

    /** Sets the marks read; call after the session binary and the last programs are restored. */
    void apply (IfcProcessor& processor, IfcAppManager& manager) const;

private:
    bool sessionEdited = false;
    juce::String singles, multis, parts;
};
