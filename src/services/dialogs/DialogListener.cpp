/*
 * Casts the bound component to PX_Dialog, giving null when there is none or it has another type.
 */
#include "services/dialogs/DialogListener.h"
#include "services/dialogs/PX_Dialog.h"

PX_Dialog* DialogListener::getDialog()
{
    return dynamic_cast<PX_Dialog*> (boundDialog.getComponent());
}
