#pragma once

/** The C library's heap, as far as the plug-in asks anything of it. */
class PX_PlatformMemory
{
public:
    /** Hands the memory the heap holds free back to the system. Once a large block is freed
        the C library keeps it for the next one (glibc raises the size from which a block gets
        a mapping of its own to the size of the last one freed), so a process that read one
        large file would go on holding that file's size; called after such a read. */
    static void releaseFreeMemory();

private:
    PX_PlatformMemory() = delete;
};
