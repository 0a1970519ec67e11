// What a compiled help file (".chm") must keep before chmlib reads it. chmlib trusts the file: it
// allocates the sizes the file gives (the directory's chunk size when it opens the file, the
// compressed content's block size when it reads a compressed topic) and follows the chunk
// numbers of the directory's index without noticing a loop, so a hostile or damaged file could
// make the help pane ask for gigabytes or never return. These checks refuse such a file first.
//
// Threads: any (no state). Used by the help pane's reader (HelpView.cpp).
#pragma once

#include <chm_lib.h>

#include <cstdint>
#include <string>

namespace platform::ui::detail {

// The help compiler writes 4 KB directory chunks and 32 KB compressed blocks.
inline constexpr uint64_t kMaxHelpDirectoryChunkBytes = 64 * 1024;
inline constexpr uint64_t kMaxHelpCompressedBlockBytes = 64 * 1024;

// True when the file's headers can be read, its directory chunk size is within the bound and
// neither the index (from its root chunk down) nor the chain of listing chunks loops.
bool CompiledHelpDirectoryIsSound(const std::string& helpFile);

// True when the opened file holds no compressed content or its block size is within the bound.
bool CompiledHelpBlocksAreBounded(chmFile* file);

}  // namespace platform::ui::detail
