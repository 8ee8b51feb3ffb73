#include "resources/HL_Resources.h"

// Minimal form; the generated pictures replace this.
namespace Resource
{
    const char* getImageData (int, int& sizeInBytes) { sizeInBytes = 0; return nullptr; }
    const char* getImageName (int) { return ""; }
}

namespace Resources1
{
    static const char emptyPath[] = { 'n', 'e' };
    const char* const iconFolder = emptyPath;
    const int iconFolderSize = 2;
    const char* const iconFile = emptyPath;
    const int iconFileSize = 2;
    const char* const iconLockPatch = emptyPath;
    const int iconLockPatchSize = 2;
}
