#pragma once

#include <JuceHeader.h>
#include <memory>
#include <vector>

#include "core/programs/PX_SingleProgram.h"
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
}
