#include "controls/display/PX_QuickTipsControl.h"

#include "core/texts/HL_StringResources.h"

PX_QuickTipsControl::PX_QuickTipsControl (const HL_StringResources& t, const PX_MillisecondClock& c)
    : PX_InfoControl (1), texts (t), clock (c)
{
    setLabelText (0, texts.getIndexedText (HL_StringResources::quickTipsText));
}

void PX_QuickTipsControl::intValueMessageCallback (int helpIndex)
{
    const auto now = clock.getMillisecondCounter();

    if (now - lastAcceptedTime <= minimumIntervalMs)
        return;

    lastAcceptedTime = now;
    // The texts break lines with a lone carriage return, which the row does not.
    setLabelText (0, texts.getIndexedText (helpIndex).replace ("\r", "\n"));
}
