#pragma once

#include <JuceHeader.h>
#include "core/bus/PX_MessageBroadcaster.h"

class IfcProcessor;
class IfcAppManager;
class PX_SingleProgram;

/** A/B compare of the program being edited (the active Single or part) with a reference
    (a Single, a part or a clipboard program). Both are held as pointers into stores that
    live as long as the processor, never as copies.

    Bool messages on the bus tell the edit pages whether to compare; the change message tells
    the window to update its compare button and caption. Every operation runs under one
    re-entrant lock: the lists call in on the message thread, the session loader on the file
    reader's thread. */
class PX_ProgramComparer : public PX_MessageBroadcaster,
                           public juce::ChangeBroadcaster
{
public:
    PX_ProgramComparer (IfcProcessor& p, IfcAppManager& m);
    ~PX_ProgramComparer() override;

    bool isComparing();
    /** The reference; null until one was set. It is never cleared once set. */
    PX_SingleProgram* getCompareRefProgram() const;
    /** Switches compare mode; refuses, with an info text, to compare a program with itself or
        without a reference. */
    void compare (bool on);
    /** Sets the reference and turns compare mode on; null turns compare mode off and keeps
        the reference. The program being edited is refused, with an info text, whether compare
        mode is on or off: compare mode goes off and the reference stays. Ignored before any
        program was set to compare. */
    void setSingleCompareReference (PX_SingleProgram* program);
    void setProgramToCompare (PX_SingleProgram* program);
    /** The program to compare becomes the one the edit pages show: the active part in the
        Multi modes, else the active Single. Called where that changes without a row of the
        Single or Multipart list being activated: the start, a change of edit mode, another
        Multi activated. */
    void followProgramShown();
    /** The reference's value of a program parameter (0 to 255); -1 without a reference or
        for a parameter outside the reference's data. */
    int getSingleCompRefMidiValue (int parameter);
    /** The caption shown beside the compare button ("Ref: Single A012 NAME"). */
    juce::String getCurrentReferenceName();

    static constexpr const char* selfCompareText = "You can't compare a Single patch with itself !";

private:
    void refuseSelfCompare();

    bool comparing = false;
    const juce::String captionTemplate { "Ref: TYPE NO NAME" };
    IfcProcessor& processor;
    IfcAppManager& manager;
    PX_SingleProgram* reference = nullptr;
    PX_SingleProgram* programToCompare = nullptr;
    juce::CriticalSection lock;

    JUCE_DECLARE_NON_COPYABLE (PX_ProgramComparer)
};
