// SysEx and standard MIDI files of program dumps, as the synthesizer and other editors save
// them. The whole file is split and checked before anything is applied.

#include "librarian/files/PX_HL_FileReader.h"

#include "core/interfaces/IfcAppManager.h"
#include "core/interfaces/IfcProcessor.h"
#include "core/programs/PX_MultipartProgram.h"
#include "core/programs/PX_MultiProgram.h"
#include "core/programs/PX_SingleProgram.h"
#include "librarian/lists/PX_MultiProgramManager.h"
#include "librarian/undo/PX_MultiUndoDataCollector.h"
#include "librarian/undo/PX_UndoCore.h"
#include "core/texts/HL_StringResources.h"
#include "core/texts/lumoHLStringDefs.h"
#include "platform/PX_PlatformMemory.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <limits>

namespace
{
    using SysExFormat = PX_SysExFileFormat;

    /** Bank bytes 0x20 to 0x2F of a Single dump name the Multi (0 to 15) whose part it is. */
    constexpr int multiPartBankBase = 0x20, numMultiPartBanks = 16;

    bool isMultiPartBank (int bank) noexcept
    {
        return bank >= multiPartBankBase && bank < multiPartBankBase + numMultiPartBanks;
    }

    /** The bytes of a SysEx or MIDI file while its dumps are read and applied. A file of a
        megabyte or more (up to the 16 MB a file may have) is handed back to the system when
        the load is done: the C library would keep its block for a next one. */
    struct DumpFileBytes
    {
        static constexpr size_t largeFileSize = 1024 * 1024;

        juce::MemoryBlock block;

        DumpFileBytes() = default;
        ~DumpFileBytes()
        {
            if (block.getSize() < largeFileSize)
                return;

            block.reset();
            PX_PlatformMemory::releaseFreeMemory();
        }

        JUCE_DECLARE_NON_COPYABLE (DumpFileBytes)
    };
}

juce::String PX_HL_FileReader::loadSysExFile (PX_FileReadJob* job)
{
    auto* file = job->getFileToRead (0);

    // A folder so named is refused by the reader, as every file that is not a regular one.
    if (file == nullptr || ! hasTypeName (*file, fileFilters::toInt (FileFilterId::sysEx)))
        return {};

    DumpFileBytes bytes;

    if (auto error = readWholeFile (*file, SysExFormat::maxFileSize, bytes.block); error.isNotEmpty())
        return error;

    std::vector<SysExFormat::Dump> dumps;

    if (auto error = SysExFormat::readSysExFile (bytes.block.getData(), bytes.block.getSize(), dumps); error.isNotEmpty())
        return error;

    return applyFileDumps (dumps, job);
}

juce::String PX_HL_FileReader::loadMidiFile (PX_FileReadJob* job)
{
    auto* file = job->getFileToRead (0);

    if (file == nullptr || ! hasTypeName (*file, fileFilters::toInt (FileFilterId::midi)))
        return {};

    DumpFileBytes bytes;

    if (auto error = readWholeFile (*file, SysExFormat::maxFileSize, bytes.block); error.isNotEmpty())
        return error;

    std::vector<SysExFormat::Dump> dumps;

    if (auto error = SysExFormat::readMidiFile (bytes.block.getData(), bytes.block.getSize(), dumps); error.isNotEmpty())
        return error;

    return applyFileDumps (dumps, job);
}

juce::String PX_HL_FileReader::applyFileDumps (const std::vector<SysExFormat::Dump>& dumps, PX_FileReadJob* job)
{
    // A file without one program dump (text, a lone device inquiry, a song) is no bank:
    // saying nothing would look like a load that worked.
    if (dumps.empty())
        return SysExFormat::invalidDataText;

    return applySysExDumps (dumps, job);
}

juce::String PX_HL_FileReader::applySysExDumps (const std::vector<SysExFormat::Dump>& dumps, PX_FileReadJob* job)
{
    const auto kind = getTargetKind (job->target);
    const auto fileName = fileNameOf (job);
    const auto& noComment = lumoHLStringDefs::gDefaultProgramComment;

    if (kind == TargetKind::multiList)
    {
        // Multi dumps start Multis. A Single dump whose bank byte names a Multi (0x20 + its
        // number, as the synthesizer's own Multi bank dump has them, the parts before their
        // Multi) fills that part of the Multi of that number in the file, before or after
        // it; every other Single dump fills the parts of the Multi before it in order (the
        // arrangement dump: one Multi, then its parts).
        struct Collected
        {
            std::unique_ptr<PX_MultiUndoDataCollector> collector;
            juce::MemoryBlock multiData;
            /** The parts a Single dump of the file fills (a later dump may fill one again). */
            std::vector<bool> partsFromFile;
        };

        std::vector<Collected> collected;
        PartLoad told;
        const int numRows = job->target->getNumRows();
        const int parts = processor.getNumMultiparts();
        juce::SparseSet<int> allParts;
        allParts.addRange ({ 0, parts });
        int row = getFirstSelectedRow (job->target);
        int k = 0;
        bool lastMultiUsed = false;

        if (row < 0)
            return {};

        // The stored Multis that parts can name (numbers 0 to 15), by number, in file order:
        // their place in the file and the index of their collector.
        static constexpr auto notCollected = std::numeric_limits<size_t>::max();
        struct NumberedMulti
        {
            size_t position;
            size_t collected;   // notCollected for a Multi past the end of the list
        };
        std::array<std::vector<NumberedMulti>, numMultiPartBanks> numberedMultis;
        std::vector<size_t> namedParts;

        for (size_t d = 0; d < dumps.size(); ++d)
        {
            const auto& dump = dumps[d];

            if (dump.type == SysExFormat::multiDumpType)
            {
                lastMultiUsed = row < numRows;

                if (lastMultiUsed)
                {
                    auto collector = std::make_unique<PX_MultiUndoDataCollector> (allParts);
                    auto& multi = processor.getMultiProgram (row);
                    const PX_MultiProgram linked (dump.data.toMemoryBlock(), parts);
                    collector->setDescription (HL_StringResources::gMultiReplaceFile.replace ("FILENAME", fileName));
                    collector->setMultiProgramId (row);
                    collector->setMultiProgramUndoData (multi);
                    collector->setMultiRedoDataBlock (dump.data.toMemoryBlock());
                    collector->setMultiRedoComment (noComment);
                    collector->setMultiRedoEditFlag (2);

                    for (int p = 0; p < parts; ++p)
                    {
                        const auto& single = processor.getSingleProgram (processor.getSingleProgramIndex (linked.getLinkedProgramBank (p),
                                                                                                          linked.getLinkedProgramId (p)));
                        juce::MemoryBlock singleData;
                        single.getDataBlock (singleData);
                        auto& part = processor.getMultipartProgram (p, row);
                        collector->setMultipartUndoData (p, part);
                        collector->setPartRedoDataBlock (p, singleData);
                        collector->setPartRedoComment (p, part.getComment());
                        collector->setPartRedoEditState (p, 0);
                    }

                    collected.push_back ({ std::move (collector), dump.data.toMemoryBlock(), std::vector<bool> ((size_t) parts, false) });
                }
                else
                {
                    ++told.multisWithoutRow;
                }

                // Bank 0 is the edit buffer: only a stored Multi has a number.
                if (dump.bank != 0 && juce::isPositiveAndBelow (dump.program, numMultiPartBanks))
                    numberedMultis[(size_t) dump.program].push_back ({ d, lastMultiUsed ? collected.size() - 1 : notCollected });

                ++row;
                k = 0;
            }
            else if (dump.type == SysExFormat::singleDumpType && isMultiPartBank (dump.bank))
            {
                namedParts.push_back (d);
            }
            else if (dump.type == SysExFormat::singleDumpType && lastMultiUsed && ! collected.empty() && k < parts)
            {
                collected.back().collector->setPartRedoDataBlock (k, dump.data.toMemoryBlock());
                collected.back().partsFromFile[(size_t) k] = true;
                ++k;
            }
        }

        for (auto d : namedParts)
        {
            const auto& dump = dumps[d];
            const int number = dump.bank - multiPartBankBase;

            if (! juce::isPositiveAndBelow (dump.program, parts))
                continue;

            // The Multi of that number nearest to the part in the file; on a tie the one
            // after it, where the synthesizer puts the Multi. When that one lies past the end
            // of the list, the part goes with it.
            const auto& candidates = numberedMultis[(size_t) number];
            const auto after = std::lower_bound (candidates.begin(), candidates.end(), d,
                                                 [] (const NumberedMulti& m, size_t position) { return m.position < position; });
            const NumberedMulti* owner = after != candidates.end() ? &*after : nullptr;

            if (after != candidates.begin())
            {
                const auto& before = *std::prev (after);

                if (owner == nullptr || d - before.position < owner->position - d)
                    owner = &before;
            }

            if (owner != nullptr && owner->collected != notCollected)
            {
                collected[owner->collected].collector->setPartRedoDataBlock (dump.program, dump.data.toMemoryBlock());
                collected[owner->collected].partsFromFile[(size_t) dump.program] = true;
            }
        }

        // Every dump is a Multi loaded, a Multi without a row, a part loaded, or a Single
        // that became no part (also one whose part a later dump filled again).
        told.given = (int) dumps.size();
        told.taken = (int) collected.size();

        for (const auto& c : collected)
            told.taken += (int) std::count (c.partsFromFile.begin(), c.partsFromFile.end(), true);

        told.singlesOutsideMultis = told.given - told.taken - told.multisWithoutRow;

        auto* list = dynamic_cast<PX_MultiProgramManager*> (job->target);

        for (auto& c : collected)
        {
            const int id = c.collector->getMultiProgramId();

            for (int p = 0; p < parts; ++p)
            {
                auto& part = processor.getMultipartProgram (p, id);
                part.setComment (c.collector->getPartRedoComment (p));

                if (const auto* data = c.collector->getPartRedoDataBlock (p))
                    part.replaceDataBlock (*data, false);
            }

            processor.getUndoCore().handleMultiProgramExchange (id, c.collector.get());
            auto& multi = processor.getMultiProgram (id);
            multi.setComment (noComment);
            multi.replaceDataBlock (c.multiData, false);

            if (list != nullptr)
                list->sendProgram (id, true);
        }

        tellPartLoad (told, kind, fileName);
        return {};
    }

    const bool toClipboard = kind == TargetKind::clipboard;

    if (kind != TargetKind::singleList && kind != TargetKind::multipartList && ! toClipboard)
        return {};   // without a target nothing is applied

    const int start = toClipboard ? 0 : getFirstSelectedRow (job->target);

    if (start < 0)
        return {};

    // Only Single dumps land here; Multi dumps and every other message are passed over.
    std::vector<SingleLoad> loads;
    loads.reserve (dumps.size());
    int row = start;
    PartLoad told;
    told.given = (int) dumps.size();

    for (const auto& dump : dumps)
    {
        if (dump.type != SysExFormat::singleDumpType)
            ++told.multisNotTaken;
        else if (! toClipboard && row >= job->target->getNumRows())
            ++told.singlesWithoutRow;
        else
            loads.push_back ({ row++, dump.data.getData(), dump.data.getSize(), noComment, fileName });
    }

    told.taken = (int) loads.size();

    if (toClipboard)
        addSinglesToClipboard ((int) loads.size(), loads);
    else
        applySingleLoads (kind, job->target, loads, HL_StringResources::gMultiplePartsReplaceFromFile, fileName);

    tellPartLoad (told, kind, fileName);
    return {};
}
