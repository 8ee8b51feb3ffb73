/*
 * Provides the shared folder source, a stateless object that forwards each read to
 * PX_FolderReader.
 */
#include "platform/PX_FolderSource.h"

namespace
{
    class SystemFolderSource final : public PX_FolderSource
    {
    public:
        bool read (const juce::File& folder, const std::function<bool (PX_FolderReader::Entry&&)>& take) const override
        {
            return PX_FolderReader::read (folder, take);
        }
    };
}

const PX_FolderSource& PX_FolderSource::system() noexcept
{
    // Built on the first call; C++ makes this initialisation thread-safe.
    static const SystemFolderSource source;
    return source;
}
