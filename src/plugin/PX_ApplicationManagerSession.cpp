// The session binary: every program of the instance in one block, written and read by
// the session-binary code on the manager's behalf.

#include "librarian/files/PX_SessionBinary.h"
#include "plugin/PX_ApplicationManager.h"

void PX_ApplicationManager::getSessionDataAsBinary (juce::MemoryBlock& target)
{
    PX_SessionBinary::write (processor, *this, target);
}

void PX_ApplicationManager::restoreSessionFromBinary (const juce::uint8* data, int size, bool clearUndo, bool loadMultis)
{
    PX_SessionBinary::restore (processor, *this, managerLock, data, size, clearUndo, loadMultis);
}
