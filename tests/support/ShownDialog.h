#pragma once

#include <JuceHeader.h>

#include "services/dialogs/PX_Dialog.h"
#include "services/dialogs/PX_DialogHandler.h"
#include "support/ProcessorHarness.h"

/** The question the dialog handler shows, once it is on the screen; null when none comes. */
inline PX_Dialog* shownDialog (PX_DialogHandler& dialogs)
{
    PX_Dialog* dialog = nullptr;
    ProcessorHarness::pumpUntil ([&] {
        dialog = dynamic_cast<PX_Dialog*> (dialogs.getDialogComponent());
        return dialog != nullptr && dialog->isShowing();
    });
    return dialog;
}
