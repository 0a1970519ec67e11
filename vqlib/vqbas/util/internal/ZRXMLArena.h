// CZRXMLArena: the memory of one CZRXMLData document. Nodes, sections, entries and their
// strings are carved from large blocks instead of one heap allocation each, which a document of
// many small nodes could not afford (a heap block costs its header and rounding on top of a few
// bytes of content). What an edit frees goes to a free list of its size and is handed out again
// for the next piece of that size, so editing a document does not make it grow without bound;
// everything is returned when the arena is destroyed or cleared: its blocks to a bounded shelf
// of the process, from which the next document takes them before new memory. Pieces above
// kLargeBytes are single heap blocks, chained so that the arena frees them too.
//
// Owned by its document and used by the document's thread only. Private to the utility classes.
#pragma once

#include <cstddef>
#include <string_view>

class CZRXMLArena {
public:
    // Pieces are whole multiples of this, aligned to it.
    static constexpr size_t kGrain = alignof(void*);
    // Larger pieces are heap blocks of their own.
    static constexpr size_t kLargeBytes = 256;

    CZRXMLArena() = default;
    ~CZRXMLArena() { Clear(); }
    CZRXMLArena(const CZRXMLArena&) = delete;
    CZRXMLArena& operator=(const CZRXMLArena&) = delete;

    // Memory for `bytes` bytes (at least 1), aligned to kGrain; throws std::bad_alloc as new does.
    void* Allocate(size_t bytes);
    // Gives back a piece of Allocate with the same size; NULL is ignored.
    void Release(void* piece, size_t bytes);
    // Frees every piece at once.
    void Clear();
    // Gives the blocks kept on the shelf back to the heap.
    static void ReleaseShelvedBlocks();

    // A NUL-terminated copy of the text; NULL for an empty text (the arena's empty string).
    const char* CopyString(std::string_view text);
    // Gives back a string of CopyString.
    void ReleaseString(const char* text);

    // Constructs a T in the arena (T must need no destructor: the arena never runs one).
    template <typename T>
    T* New()
    {
        return new (Allocate(sizeof(T))) T();
    }
    template <typename T>
    void Delete(T* piece)
    {
        Release(piece, sizeof(T));
    }

private:
    struct Block;
    struct Large;
    class Shelf;

    static size_t Rounded(size_t bytes) { return (bytes + kGrain - 1) / kGrain * kGrain; }
    void* Carve(size_t bytes);
    void AddBlock(size_t atLeast);

    // Free pieces by size: m_free[n] holds pieces of (n + 1) * kGrain bytes, linked through
    // their first word.
    void* m_free[kLargeBytes / kGrain] = {};
    Block* m_blocks = nullptr;  // newest first
    char* m_next = nullptr;     // the unused rest of the newest block
    char* m_end = nullptr;
    size_t m_blockTotal = 0;   // bytes of all blocks
    Large* m_large = nullptr;  // heap blocks of large pieces, doubly linked
};
