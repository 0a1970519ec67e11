// Byte helpers shared by the Merlin records: little-endian numbers, texts of fixed width (every
// byte a character, NUL included) and NUL-terminated texts in fields of fixed width.
// Pure functions; any thread.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

namespace Merlin::detail {

inline int32_t ReadInt32(const BYTE* p)
{
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

inline WORD ReadWord(const BYTE* p)
{
    return static_cast<WORD>(p[0] | p[1] << 8);
}

inline void WriteInt32(BYTE* p, int32_t value)
{
    const auto u = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<BYTE>(u >> (8 * i));
}

// All `width` bytes as characters, NUL bytes included.
inline CString ReadFixedText(const BYTE* p, int width)
{
    CString text;
    for (int i = 0; i < width; ++i)
        text.AppendChar(static_cast<char>(p[i]));
    return text;
}

// The bytes up to the first NUL or the field's end.
inline CString ReadTerminatedText(const BYTE* p, int width)
{
    CString text;
    for (int i = 0; i < width && p[i] != 0; ++i)
        text.AppendChar(static_cast<char>(p[i]));
    return text;
}

// The text's characters, zero bytes up to the field's end; the caller has checked the length.
inline void WriteTerminatedText(BYTE* p, const CString& text, int width)
{
    for (int i = 0; i < width; ++i)
        p[i] = i < text.GetLength() ? static_cast<BYTE>(text.GetAt(i)) : 0;
}

// Writes a text of fixed width; a position beyond the text's end is reported as an internal
// error (the check "FALSE", "impossible", with the error box) and sent as a blank.
void WriteFixedText(BYTE* p, const CString& text, int width);

}  // namespace Merlin::detail
