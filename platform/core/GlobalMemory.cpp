// Global memory blocks: a process-wide table of live blocks, so that each call can check its
// handle before touching the block.
#include "platform/core/GlobalMemory.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>

namespace {

struct Block {
    std::unique_ptr<unsigned char[]> bytes;
    SIZE_T size = 0;
    UINT locks = 0;
};

class BlockTable {
public:
    HGLOBAL Add(SIZE_T size, bool zeroed)
    {
        auto block = std::make_unique<Block>();
        // One byte at least, so that a block of size 0 still has an address of its own. Only
        // GMEM_ZEROINIT asks for zeros: a block that is about to be filled is not written twice.
        const SIZE_T bytes = size == 0 ? 1 : size;
        block->bytes.reset(zeroed ? new (std::nothrow) unsigned char[bytes]()
                                  : new (std::nothrow) unsigned char[bytes]);
        if (!block->bytes)
            return nullptr;
        block->size = size;
        std::lock_guard<std::mutex> lock(m_mutex);
        const HGLOBAL handle = reinterpret_cast<HGLOBAL>(++m_next << 4);
        m_blocks.emplace(handle, std::move(block));
        return handle;
    }

    template <typename Fn>
    bool With(HGLOBAL handle, Fn fn)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_blocks.find(handle);
        if (it == m_blocks.end())
            return false;
        fn(*it->second);
        return true;
    }

    bool Remove(HGLOBAL handle)
    {
        std::unique_ptr<Block> gone;  // freed after the lock
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_blocks.find(handle);
        if (it == m_blocks.end())
            return false;
        gone = std::move(it->second);
        m_blocks.erase(it);
        return true;
    }

private:
    std::mutex m_mutex;
    std::uintptr_t m_next = 0;
    std::unordered_map<HGLOBAL, std::unique_ptr<Block>> m_blocks;
};

BlockTable& Blocks()
{
    static BlockTable* table = new BlockTable;  // lives to the end of the process
    return *table;
}

constexpr UINT kKnownFlags = GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE;

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes)
{
    if ((flags & ~kKnownFlags) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const HGLOBAL handle = Blocks().Add(bytes, (flags & GMEM_ZEROINIT) != 0);
    if (handle == nullptr)
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return handle;
}

LPVOID GlobalLock(HGLOBAL memory)
{
    LPVOID address = nullptr;
    if (!Blocks().With(memory, [&](Block& block) {
            ++block.locks;
            address = block.bytes.get();
        }))
        SetLastError(ERROR_INVALID_HANDLE);
    return address;
}

BOOL GlobalUnlock(HGLOBAL memory)
{
    BOOL stillLocked = FALSE;
    DWORD error = ERROR_SUCCESS;
    if (!Blocks().With(memory, [&](Block& block) {
            if (block.locks == 0) {
                error = ERROR_NOT_LOCKED;
                return;
            }
            stillLocked = --block.locks > 0 ? TRUE : FALSE;
        }))
        error = ERROR_INVALID_HANDLE;
    SetLastError(error);
    return stillLocked;
}

SIZE_T GlobalSize(HGLOBAL memory)
{
    SIZE_T size = 0;
    if (!Blocks().With(memory, [&](Block& block) { size = block.size; }))
        SetLastError(ERROR_INVALID_HANDLE);
    return size;
}

HGLOBAL GlobalFree(HGLOBAL memory)
{
    if (!Blocks().Remove(memory)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return memory;
    }
    return nullptr;
}
