// Byte helpers shared by the Wren records. Pure functions; any thread.
#pragma once

#include "platform/core/Types.h"

namespace Wren::detail {

// The little-endian word at `data`.
inline WORD ReadWord(const BYTE* data)
{
    return static_cast<WORD>(data[0] | (data[1] << 8));
}

}  // namespace Wren::detail
