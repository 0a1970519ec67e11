// Base::CDataBuffer: a view on bytes, a pointer and a length. It owns nothing; the bytes stay
// valid as long as whoever handed the view out says (for received data: during the call).
#pragma once

#include "platform/core/Types.h"

namespace Base {

struct CDataBuffer {
    const BYTE* m_pData = nullptr;
    DWORD m_nLength = 0;  // bytes
};

}  // namespace Base
