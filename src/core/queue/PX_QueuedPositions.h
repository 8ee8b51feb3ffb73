#pragma once

#include <JuceHeader.h>
#include <vector>

/** Where one byte of the value queue's values block lives in the programs: a parameter of
    a page (page code) of the Single (part 0) or of a part of the Multi (1 to 16). */
struct PX_QueuedPosition
{
    juce::uint16 parameter;
    int pageCode;
    int part;
};

/** The position of every queued control, by VST index. The catalogue knows them; the queue
    is handed this table so that it reads the programs without knowing the catalogue. */
using PX_QueuedPositions = std::vector<PX_QueuedPosition>;
