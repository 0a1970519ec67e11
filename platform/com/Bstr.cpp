/*
 * Every string is one malloc block, and the pointer handed out lies kHeader bytes into it, so
 * freeing and length queries step back from that pointer. SysAllocStringLen builds the block; the
 * NUL-terminated and UTF-8 entry points measure or convert their text first and then go through
 * it. The character count is derived from the stored byte length, so BstrView and BstrToUtf8 carry
 * embedded zeros along.
 */
#include "platform/com/Bstr.h"

#include "platform/core/Unicode.h"

#include <cstdlib>
#include <cstring>

namespace {

// Block layout: 4 unused bytes, the byte length (4 bytes) right before the characters, the
// characters and a terminator. The characters start 8 bytes into the block.
constexpr size_t kHeader = 8;
// Keeps header, characters and terminator together below 0x80000000 bytes: 1073741818 two-byte
// characters make a block of 2147483646 bytes.
constexpr UINT kMaxLength = (0x7FFFFFFFu - kHeader - sizeof(OLECHAR)) / sizeof(OLECHAR);

char* BlockOf(BSTR text)
{
    return reinterpret_cast<char*>(text) - kHeader;
}

}  // namespace

BSTR SysAllocStringLen(const OLECHAR* text, UINT length)
{
    if (length > kMaxLength)
        return nullptr;
    const size_t bytes = static_cast<size_t>(length) * sizeof(OLECHAR);
    char* block = static_cast<char*>(std::malloc(kHeader + bytes + sizeof(OLECHAR)));
    if (block == nullptr)
        return nullptr;
    const DWORD byteLength = static_cast<DWORD>(bytes);
    std::memset(block, 0, kHeader);
    // The prefix leaves out the terminator: a length of 3 stores 6.
    std::memcpy(block + kHeader - sizeof(DWORD), &byteLength, sizeof(DWORD));
    BSTR result = reinterpret_cast<BSTR>(block + kHeader);
    if (text != nullptr && bytes > 0) {
        std::memcpy(result, text, bytes);
    } else {
        std::memset(result, 0, bytes);
    }
    result[length] = u'\0';
    return result;
}

BSTR SysAllocString(const OLECHAR* text)
{
    if (text == nullptr)
        return nullptr;
    return SysAllocStringLen(text, static_cast<UINT>(platform::Utf16Length(text)));
}

void SysFreeString(BSTR text)
{
    if (text != nullptr)
        std::free(BlockOf(text));
}

UINT SysStringByteLen(BSTR text)
{
    if (text == nullptr)
        return 0;
    DWORD byteLength = 0;
    std::memcpy(&byteLength, BlockOf(text) + kHeader - sizeof(DWORD), sizeof(DWORD));
    return byteLength;
}

UINT SysStringLen(BSTR text)
{
    return SysStringByteLen(text) / sizeof(OLECHAR);
}

namespace platform {

BSTR BstrFromUtf8(std::string_view utf8)
{
    const std::u16string wide = Utf8ToUtf16(utf8);
    // Checked before the cast to UINT, which would cut a larger size down to a wrong, shorter
    // length.
    if (wide.size() > kMaxLength)
        return nullptr;
    return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

std::u16string_view BstrView(BSTR text)
{
    if (text == nullptr)
        return {};
    return std::u16string_view(text, SysStringLen(text));
}

std::string BstrToUtf8(BSTR text)
{
    return Utf16ToUtf8(BstrView(text));
}

}  // namespace platform
