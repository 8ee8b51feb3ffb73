#pragma once

#include "catalogue/PX_HLControls.h"

/** Codes that several pages' control tables share: one definition, so that the tables
    cannot drift apart and can be compiled together. */
namespace hlTableCodes
{
    constexpr int singleParameterPageCode = pageCodes::singleParameter;
    constexpr int anyType = PX_HLControls::synthTypeA;
    constexpr int typeB = PX_HLControls::synthTypeB;
    constexpr int noList = -1;
    constexpr int notesList = 3;
    constexpr int lfoShapesList = 18;
    constexpr int modulationDestinationsList = 35;
    constexpr const char* notAutomatable = "Not available for automation!";
}
