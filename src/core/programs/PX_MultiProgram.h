#pragma once

#include "core/programs/MidiChannelSplitter.h"
#include "core/programs/PX_Program.h"

/** An empty base that marks the programs carrying the Multi's delay and reverb. */
class HL_DelayReverbControls
{
public:
    virtual ~HL_DelayReverbControls() = default;
};

/** A Multi program: Multi-wide settings, 16 groups of per-part settings, the part links
    to Singles by bank and program number, the part flags and the input-splitter settings.
    The name lies in bytes 4 to 13. */
class PX_MultiProgram : public PX_Program,
                        public HL_DelayReverbControls
{
public:
    PX_MultiProgram (const juce::MemoryBlock& block, int numParts);
    PX_MultiProgram (const PX_MultiProgram& other);

    int getNameStartPos() const override { return 4; }
    int getNameLen() const override { return 10; }

    // The plain block byte at a position, as for every program.
    using PX_Program::getParameter;
    using PX_Program::setParameter;

    /** A Multi parameter by its catalogue number for part 0..15: a byte or a flag bit;
        0 for a number the Multi does not store. */
    juce::uint8 getParameter (int parameterNumber, int part) const;
    /** Whole bytes take the value; a flag bit is set for a non-zero value. A number the
        Multi does not store changes nothing. */
    void setParameter (int parameterNumber, juce::uint8 value, int part);
    static juce::String getParameterDescription (int parameterNumber);

    int getLinkedProgramBank (int part) const;
    void setPartLinkedProgramBank (int part, int bank);
    /** The program number part names (not an entry of the link list, getLinkedProgramIds). */
    int getLinkedProgramId (int part) const;
    void setPartLinkedProgramId (int part, int program);

    bool isMultipartEnabled (int part) const;
    /** True while any part differs from the Single it names (a link entry of 0). */
    bool containsInvalidLinks() const;

    MidiChannelSplitter& getMidiChannelSplitter() noexcept { return splitter; }
    const MidiChannelSplitter& getMidiChannelSplitter() const noexcept { return splitter; }

private:
    MidiChannelSplitter splitter;
};
