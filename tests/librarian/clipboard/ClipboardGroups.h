#pragma once

#include <JuceHeader.h>
#include <memory>
#include <vector>

#include "core/programs/PX_SingleProgram.h"
#include "librarian/clipboard/PX_ClipboardManager.h"
#include "librarian/clipboard/PX_ClipboardObjectContainer.h"

namespace clipboardGroups
{
    /** A clipboard group of Single copies named name + index, each with the given first
        category and the comment "comment " + its name. The caller takes the group. */
    inline PX_ClipboardObjectContainer* singleGroup (const juce::String& name, const std::vector<int>& categories)
    {
        auto container = std::make_unique<PX_ClipboardObjectContainer> (name);
        for (size_t i = 0; i < categories.size(); ++i)
        {
            juce::MemoryBlock data;
            data.setSize (256, true);
            auto program = std::make_unique<PX_SingleProgram> (data);
            program->setName (name + juce::String ((int) i));
            program->setParameter (PX_SingleProgram::category1Byte, (juce::uint8) categories[i]);
            program->setComment ("comment " + name + juce::String ((int) i));
            container->addAndTakeOwnership (program.release());
        }
        return container.release();
    }

    /** The clipboard's groups, counted as its menus reach them (getContainer, null past the last). */
    inline int count (const PX_ClipboardManager& clipboard)
    {
        int n = 0;
        while (clipboard.getContainer (n) != nullptr)
            ++n;
        return n;
    }

    /** The number of programs of the group; 0 past the last. */
    inline int programsIn (const PX_ClipboardManager& clipboard, int group)
    {
        const auto* container = clipboard.getContainer (group);
        return container != nullptr ? container->getNumObjects() : 0;
    }
}
