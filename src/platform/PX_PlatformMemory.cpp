/*
 * Trims glibc's heap, keeping no spare room at its top; elsewhere does nothing.
 */
#include "platform/PX_PlatformMemory.h"

#if defined(__linux__)
    #include <malloc.h>
#endif

void PX_PlatformMemory::releaseFreeMemory()
{
#if defined(__GLIBC__)
    malloc_trim (0);
#endif
}
