#include "catalogue/PX_HLControls.h"

void PX_HLControls::createMenues()
{
}
