/*
 * Runs the owner's update inside an entry that lives until the handler returns.
 */
#include "core/utils/PX_GatedAsyncUpdater.h"

PX_GatedAsyncUpdater::PX_GatedAsyncUpdater (const PX_CallbackGate& gate) noexcept : updateGate (gate)
{
}

void PX_GatedAsyncUpdater::handleAsyncUpdate()
{
    if (const PX_CallbackGate::Entry entry { updateGate })
        handleGatedAsyncUpdate();
}
