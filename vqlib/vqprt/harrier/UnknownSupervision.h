// Harrier::CUnknownSupervision: a supervision entry of a kind this system does not know, kept
// byte for byte as the module sent it (type, length, ID and the rest; at most 255 bytes) so
// that it goes back to the module unchanged.
// A plain value; used by one thread at a time; belongs to its signal source.
#pragma once

#include "platform/core/Types.h"

#include <array>

namespace Harrier {

class CUnknownSupervision {
public:
    static constexpr UINT m_BufferSize = 255;

    // Copies the kept bytes when they fit; 0 (nothing written) otherwise.
    int Encode(BYTE* buffer, UINT bufferSize, UINT* written) const;
    // Keeps one entry as its length byte counts it; 0 when the data cannot hold it.
    int Decode(const BYTE* data, UINT size, UINT* consumed);
    void Log() const;
    void FreeBuffer() { m_Used = 0; }

    UINT GetUsed() const { return m_Used; }
    const BYTE* GetData() const { return m_Buffer.data(); }

private:
    std::array<BYTE, m_BufferSize> m_Buffer{};
    UINT m_Used = 0;
};

}  // namespace Harrier
