// Empty builders that keep the catalogue linking while the page builders are written.
// Whoever adds a builder's definition in its own PX_HLControls<Page>.cpp removes that
// builder from this file; the file is deleted once it is empty.

#include "catalogue/PX_HLControls.h"

