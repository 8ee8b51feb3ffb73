#pragma once

#include "catalogue/PX_HLControls.h"

namespace testCatalogue
{
    /** One catalogue built for every read of the test program; tests that switch sub-sets
        build their own. */
    inline const PX_HLControls& catalogue()
    {
        static const PX_HLControls controls;
        return controls;
    }
}
