/*
 * Lets the first start of a program keep a named shared block, while a later start gets 0 from
 * Create and can bring the running window forward. SetWindow works only after Create has obtained
 * a block, and what it writes is what later starts read. The static functions need no guard
 * object.
 */
#include "vqlib/vqbas/util/gui/ZRSingleInstance.h"

#include "platform/core/Thread.h"
#include "platform/ui/WindowPublication.h"
#include "platform/ui/Wnd.h"

#include <optional>

namespace {

using platform::MachineWideBlock;

// The published window of this user that the record names.
std::optional<platform::PublishedWindow> FindRecordedWindow(const CZRSingleInstance::Record& record)
{
    // Process and handle must both match, so a stale or altered record that pairs a handle with
    // another process finds nothing.
    for (const platform::PublishedWindow& window : platform::ListPublishedWindows()) {
        if (window.processId == record.processId && window.handle == record.window)
            return window;
    }
    return std::nullopt;
}

bool ReadFrom(const MachineWideBlock& block, CZRSingleInstance::Record& record)
{
    return block.Read(0, &record, sizeof record);
}

}  // namespace

CZRSingleInstance::~CZRSingleInstance()
{
    Close();
}

int CZRSingleInstance::Create(const char* name, int activate)
{
    if (m_block || name == nullptr || *name == '\0')
        return 0;
    MachineWideBlock::Join joined = MachineWideBlock::Join::Created;
    std::unique_ptr<MachineWideBlock> block = MachineWideBlock::Create(name, kBlockBytes, &joined);
    if (!block)
        return 1;  // no guard possible: the program runs without one
    if (joined == MachineWideBlock::Join::Created) {
        m_block = std::move(block);
        return 1;
    }
    Record record;
    if (activate && ReadFrom(*block, record))
        ActivateWindow(record);
    // The joined block is released on return, so this start does not hold on to the name after the
    // first instance ends.
    return 0;
}

bool CZRSingleInstance::IsOwnWindow(const Record& record)
{
    return FindRecordedWindow(record).has_value();
}

bool CZRSingleInstance::ActivateWindow(const Record& record)
{
    const std::optional<platform::PublishedWindow> window = FindRecordedWindow(record);
    return window && platform::ActivatePublishedWindow(*window);
}

int CZRSingleInstance::SetWindow(const CWnd* window)
{
    if (!m_block || window == nullptr)
        return 0;
    Record record;
    record.processId = static_cast<uint32_t>(GetCurrentProcessId());
    // The handle is widened to a fixed 64 bits, which keeps the field's size the same in 32-bit
    // and 64-bit programs.
    record.window = reinterpret_cast<uint64_t>(window->GetSafeHwnd());
    return m_block->Write(0, &record, sizeof record) ? 1 : 0;
}

void CZRSingleInstance::Close()
{
    m_block.reset();
}

bool CZRSingleInstance::ReadRecord(const char* name, Record& record)
{
    if (name == nullptr || *name == '\0')
        return false;
    const std::unique_ptr<MachineWideBlock> block = MachineWideBlock::Open(name);
    // The block is open only for this read; the record is a copy and may be outdated soon
    // afterwards.
    return block && ReadFrom(*block, record);
}
