/*
 * Gives null when the bound component is absent or no PX_Dialog.
 */
#include "services/DialogListener.h"
#include "services/PX_Dialog.h"

PX_Dialog* DialogListener::getDialog()
{
    return dynamic_cast<PX_Dialog*> (boundDialog.getComponent());
}
