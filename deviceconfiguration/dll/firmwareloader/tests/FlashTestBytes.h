// Byte helpers of the flashing library's tests: little-endian fields and test images.
#pragma once

#include "platform/core/Types.h"

#include <cstddef>
#include <vector>

namespace flashtest {

using Bytes = std::vector<BYTE>;

inline DWORD U32(const Bytes& bytes, size_t offset)
{
    return static_cast<DWORD>(bytes[offset]) | (static_cast<DWORD>(bytes[offset + 1]) << 8) |
           (static_cast<DWORD>(bytes[offset + 2]) << 16) | (static_cast<DWORD>(bytes[offset + 3]) << 24);
}

inline WORD U16(const Bytes& bytes, size_t offset)
{
    return static_cast<WORD>(bytes[offset] | (bytes[offset + 1] << 8));
}

// `count` bytes of a pattern that is not the same for two neighbouring offsets.
inline Bytes Image(size_t count)
{
    Bytes image(count);
    for (size_t i = 0; i < count; ++i)
        image[i] = static_cast<BYTE>(i * 29 + 7);
    return image;
}

}  // namespace flashtest
