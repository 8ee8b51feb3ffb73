/*
 * Holds the single definition of the clipboard groups' shared name template.
 */
#include "librarian/PX_ClipboardObjectContainer.h"

const juce::String PX_ClipboardObjectContainer::singleProgram ("NO Single programs");
