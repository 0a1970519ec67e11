#include "vqlib/vqbas/util/internal/ZRXMLArena.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define KV_XDB_ARENA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KV_XDB_ARENA_ASAN 1
#endif
#endif
#ifdef KV_XDB_ARENA_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace {

// Under the address sanitizer a piece on a free list is poisoned, so that a pointer kept to a
// removed element is reported when it is used, as it would be with one heap block each.
void XdbArenaPoison([[maybe_unused]] void* piece, [[maybe_unused]] size_t bytes)
{
#ifdef KV_XDB_ARENA_ASAN
    ASAN_POISON_MEMORY_REGION(piece, bytes);
#endif
}

void XdbArenaUnpoison([[maybe_unused]] void* piece, [[maybe_unused]] size_t bytes)
{
#ifdef KV_XDB_ARENA_ASAN
    ASAN_UNPOISON_MEMORY_REGION(piece, bytes);
#endif
}

// The first block is small (most documents are a few kilobytes); each further one is an eighth
// of the blocks so far, up to the largest, so the unused rest of the newest block is at most an
// eighth of a document's memory (or one largest block).
constexpr size_t kFirstBlockBytes = 2048;
constexpr size_t kLargestBlockBytes = 4u << 20;

// A large document is filled block by block right after each block is made. The largest blocks
// are offered to the kernel for huge pages, so that filling one costs a few page faults instead
// of a thousand (each fault is dear, in a virtual machine above all, and a block given back when
// the document closes is faulted in anew by the next one).
void XdbArenaPreferHugePages([[maybe_unused]] void* block, [[maybe_unused]] size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr uintptr_t kPage = 4096;
    const auto first = (reinterpret_cast<uintptr_t>(block) + kPage - 1) & ~(kPage - 1);
    const auto end = (reinterpret_cast<uintptr_t>(block) + bytes) & ~(kPage - 1);
    if (end > first)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);  // only advice: failure is harmless
#endif
}

}  // namespace

struct CZRXMLArena::Block {
    Block* next;
    size_t bytes;  // with this header
};

// The blocks of documents that were closed or cleared, kept for the next document of the
// process: a program opens, reads and closes its stores again and again, and each fresh block
// costs a page fault for every page it fills (dear in a virtual machine), where a kept block is
// already in memory. At most kShelvedBytes are kept; the rest goes back to the heap.
class CZRXMLArena::Shelf {
public:
    // The shelf, or none once it is gone. It goes at the end of the process, or when the library
    // holding this copy of the base library is unloaded (a page plug-in), and gives its blocks
    // back then; documents of static objects that close after that free their blocks at once.
    static Shelf* Instance()
    {
        static Shelf shelf;
        return s_gone.load(std::memory_order_acquire) ? nullptr : &shelf;
    }

    Shelf() = default;
    Shelf(const Shelf&) = delete;
    Shelf& operator=(const Shelf&) = delete;
    ~Shelf()
    {
        ReleaseAll();
        s_gone.store(true, std::memory_order_release);
    }

    // The smallest kept block of at least `bytes` bytes, or none.
    Block* Take(size_t bytes)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        Block** best = nullptr;
        for (Block** link = &m_blocks; *link != nullptr; link = &(*link)->next) {
            if ((*link)->bytes >= bytes && (best == nullptr || (*link)->bytes < (*best)->bytes))
                best = link;
        }
        if (best == nullptr)
            return nullptr;
        Block* block = *best;
        *best = block->next;
        m_bytes -= block->bytes;
        XdbArenaUnpoison(block + 1, block->bytes - sizeof(Block));
        return block;
    }

    // Keeps the block, or frees it when the shelf is full.
    void Put(Block* block)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (m_bytes + block->bytes <= kShelvedBytes) {
                block->next = m_blocks;
                m_blocks = block;
                m_bytes += block->bytes;
                XdbArenaPoison(block + 1, block->bytes - sizeof(Block));
                return;
            }
        }
        ::operator delete(block);
    }

    void ReleaseAll()
    {
        Block* blocks = nullptr;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            blocks = m_blocks;
            m_blocks = nullptr;
            m_bytes = 0;
        }
        while (blocks != nullptr) {
            Block* next = blocks->next;
            ::operator delete(blocks);
            blocks = next;
        }
    }

private:
    static constexpr size_t kShelvedBytes = 8u << 20;
    static inline std::atomic<bool> s_gone{false};

    std::mutex m_mutex;
    Block* m_blocks = nullptr;
    size_t m_bytes = 0;
};

struct alignas(std::max_align_t) CZRXMLArena::Large {
    Large* previous;
    Large* next;
};

void* CZRXMLArena::Allocate(size_t bytes)
{
    bytes = Rounded(std::max<size_t>(bytes, 1));
    if (bytes > kLargeBytes) {
        auto* large = static_cast<Large*>(::operator new(sizeof(Large) + bytes));
        large->previous = nullptr;
        large->next = m_large;
        if (m_large != nullptr)
            m_large->previous = large;
        m_large = large;
        return large + 1;
    }
    void*& free = m_free[bytes / kGrain - 1];
    if (free != nullptr) {
        void* piece = free;
        XdbArenaUnpoison(piece, bytes);
        free = *static_cast<void**>(piece);
        return piece;
    }
    return Carve(bytes);
}

void CZRXMLArena::Release(void* piece, size_t bytes)
{
    if (piece == nullptr)
        return;
    bytes = Rounded(std::max<size_t>(bytes, 1));
    if (bytes > kLargeBytes) {
        Large* large = static_cast<Large*>(piece) - 1;
        if (large->previous != nullptr)
            large->previous->next = large->next;
        else
            m_large = large->next;
        if (large->next != nullptr)
            large->next->previous = large->previous;
        ::operator delete(large);
        return;
    }
    void*& free = m_free[bytes / kGrain - 1];
    *static_cast<void**>(piece) = free;
    free = piece;
    XdbArenaPoison(piece, bytes);
}

void* CZRXMLArena::Carve(size_t bytes)
{
    if (static_cast<size_t>(m_end - m_next) < bytes) {
        // The rest of the block is kept for a piece of its size.
        if (const auto rest = static_cast<size_t>(m_end - m_next); rest >= kGrain && rest <= kLargeBytes)
            Release(m_next, rest);
        AddBlock(bytes);
    }
    void* piece = m_next;
    m_next += bytes;
    return piece;
}

void CZRXMLArena::AddBlock(size_t atLeast)
{
    const size_t wanted =
        std::max(std::clamp(m_blockTotal / 8, kFirstBlockBytes, kLargestBlockBytes), atLeast + Rounded(sizeof(Block)));
    Shelf* shelf = Shelf::Instance();
    Block* block = shelf != nullptr ? shelf->Take(wanted) : nullptr;
    if (block == nullptr) {
        block = static_cast<Block*>(::operator new(wanted));
        if (wanted >= kLargestBlockBytes)
            XdbArenaPreferHugePages(block, wanted);
        block->bytes = wanted;
    }
    const size_t bytes = block->bytes;
    block->next = m_blocks;
    m_blocks = block;
    m_blockTotal += bytes;
    m_next = reinterpret_cast<char*>(block) + Rounded(sizeof(Block));
    m_end = reinterpret_cast<char*>(block) + bytes;
}

void CZRXMLArena::Clear()
{
    while (m_blocks != nullptr) {
        Block* next = m_blocks->next;
        XdbArenaUnpoison(m_blocks, m_blocks->bytes);
        if (Shelf* shelf = Shelf::Instance())
            shelf->Put(m_blocks);
        else
            ::operator delete(m_blocks);
        m_blocks = next;
    }
    while (m_large != nullptr) {
        Large* next = m_large->next;
        ::operator delete(m_large);
        m_large = next;
    }
    std::fill(std::begin(m_free), std::end(m_free), nullptr);
    m_next = nullptr;
    m_end = nullptr;
    m_blockTotal = 0;
}

void CZRXMLArena::ReleaseShelvedBlocks()
{
    if (Shelf* shelf = Shelf::Instance())
        shelf->ReleaseAll();
}

const char* CZRXMLArena::CopyString(std::string_view text)
{
    if (text.empty())
        return nullptr;
    auto* copy = static_cast<char*>(Allocate(text.size() + 1));
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    return copy;
}

void CZRXMLArena::ReleaseString(const char* text)
{
    if (text != nullptr)
        Release(const_cast<char*>(text), std::strlen(text) + 1);
}
