// Proxy::CMessageBuffer: a telegram or bus frame being built, checked or re-encoded in place:
// where its bytes are, how many the block holds and how many are in use. The state telegram
// writes into one, the proxy's frame codec decodes and encodes one in place.
// Plain data; used on one thread at a time; does not own the bytes it points to.
#pragma once

#include "platform/core/Types.h"

namespace Proxy {

struct CMessageBuffer {
    BYTE* m_pData = nullptr;
    DWORD m_nCapacity = 0;  // bytes the block can hold
    DWORD m_nLength = 0;    // bytes in use
};

}  // namespace Proxy
