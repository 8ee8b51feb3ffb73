#pragma once

/** Control numbers the tests turn. */
namespace testControls
{
    /** The filter cutoff: with page code 0 a Single parameter in part 0 and a part
        parameter in parts 1 to 16. */
    constexpr int cutoff = 40;
}
