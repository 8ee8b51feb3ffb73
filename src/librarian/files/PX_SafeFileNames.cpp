#include "librarian/files/PX_SafeFileNames.h"

#include "platform/PX_FileNameBytes.h"
#include "platform/PX_FolderReader.h"
#include "platform/PX_PlainFile.h"

namespace
{
    // Long enough for any program name, short enough for a 255-byte name with its suffixes.
    constexpr int maxNameLength = 120;

    bool isUnsafe (juce::juce_wchar c)
    {
        return c < 0x20 || c == 0x7f || juce::String ("/\\:*?\"<>|").containsChar (c);
    }
}

juce::String PX_SafeFileNames::makeSafeName (const juce::String& name)
{
    juce::String safe;

    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
        safe += isUnsafe (*p) ? juce::String ("_") : juce::String::charToString (*p);

    // No hidden files, no "." or "..", nothing a shell or a desktop trims away.
    safe = safe.trimCharactersAtStart (". ").trimCharactersAtEnd (". ");

    if (safe.length() > maxNameLength)
        safe = safe.substring (0, maxNameLength).trimCharactersAtEnd (". ");

    return safe.isEmpty() ? juce::String ("untitled") : safe;
}

juce::File PX_SafeFileNames::childFile (const juce::File& folder, const juce::String& name, const juce::String& extension)
{
    return folder.getChildFile (makeSafeName (name) + extension);
}

juce::File PX_SafeFileNames::uniqueChildFile (const juce::File& folder, const juce::String& name,
                                              const juce::String& extension, const juce::StringArray& alreadyUsed,
                                              bool avoidExisting)
{
    const auto base = makeSafeName (name);
    auto candidate = folder.getChildFile (base + extension);

    for (int n = 2; (avoidExisting && candidate.exists()) || alreadyUsed.contains (candidate.getFullPathName()); ++n)
        candidate = folder.getChildFile (base + " (" + juce::String (n) + ")" + extension);

    return candidate;
}

bool PX_SafeFileNames::writeAtomically (const juce::File& target, const juce::MemoryBlock& bytes)
{
    const auto folder = target.getParentDirectory();

    if (! PX_FolderReader::isFolder (folder) || PX_FolderReader::isFolder (target))
        return false;

    // Hidden, in the same folder (so the rename cannot cross file systems), never a name in
    // use. Its name is valid text even where the target's is not (a file the browser lists
    // with stand-ins), so the framework's stream writes it under the name given.
    const auto temp = folder.getNonexistentChildFile ("." + PX_FileNameBytes::toShownText (target.getFileName()) + ".part", {}, false);

    {
        juce::FileOutputStream out (temp);

        if (out.failedToOpen())
            return false;

        if (! out.write (bytes.getData(), bytes.getSize()) || (out.flush(), out.getStatus().failed()))
        {
            temp.deleteFile();
            return false;
        }
    }

    if (! PX_PlainFile::rename (temp, target))
    {
        temp.deleteFile();
        return false;
    }

    return true;
}
