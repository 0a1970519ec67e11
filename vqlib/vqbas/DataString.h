// Base::CDataString: a byte string together with its text form of two hexadecimal digits per
// byte, as the system configuration database stores short binary settings. SetString reads the
// text into the bytes, SetData writes the first n bytes of the buffer as text.
// A value; used by one thread at a time; owns its buffer.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

#include <vector>

namespace Base {

class CDataString {
public:
    // A buffer of `capacity` bytes (zeros), no bytes used, empty text.
    explicit CDataString(UINT capacity = 255);

    // Takes a text of hexadecimal pairs: the used length becomes half its length; a pair that is
    // no hexadecimal number leaves its byte as it was. An empty or odd-length text leaves no byte
    // used (warning).
    void SetString(const char* text);
    // Makes the text from the first n bytes of the buffer ("%02X" each); 0 and nothing changed
    // when n exceeds the capacity.
    int SetData(UINT n);
    // The used bytes: their start, and their count in *size.
    const BYTE* GetData(UINT* size) const;
    // The whole buffer, for writing bytes before SetData.
    BYTE* GetBuffer() { return m_Buffer.data(); }
    UINT GetCapacity() const { return static_cast<UINT>(m_Buffer.size()); }
    UINT GetLength() const { return m_Used; }
    const CString& GetString() const { return m_Text; }

private:
    CString m_Text;
    std::vector<BYTE> m_Buffer;  // capacity = its size
    UINT m_Used = 0;             // bytes
};

}  // namespace Base
