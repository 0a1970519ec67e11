// CString: the system's string class, shaped like MFC's CStringT. CString (= CStringA) holds
// UTF-8 text in char units; CStringW holds UTF-16 in char16_t units (BSTR and OLE texts).
// Values with no shared state: each object belongs to whoever holds it, and one object is
// used by one thread at a time. Positions and lengths are in code units (bytes for CString).
// Case mapping is ASCII only; bytes >= 0x80 (UTF-8 sequences) are never changed.
#pragma once

#include "platform/core/Export.h"
#include "platform/core/PrintfFormat.h"
#include "platform/core/Types.h"
#include "platform/core/Unicode.h"

#include <algorithm>
#include <compare>
#include <concepts>
#include <cstdarg>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace platform {

// The string table of the program. The UI layer registers its resources here; until then
// LoadString finds nothing. The provider is called on the caller's thread and must be
// thread-safe; it fills the UTF-8 text and returns false for an unknown id.
using StringResourceProvider = std::function<bool(UINT id, std::string& text)>;
// Installs a provider (an empty one removes it) and returns the previous one.
PLATFORM_API StringResourceProvider SetStringResourceProvider(StringResourceProvider provider);
// Looks an id up through the installed provider; false when none is installed or the id is unknown.
PLATFORM_API bool LoadStringResource(UINT id, std::string& text);

namespace detail {

template <typename CharT>
constexpr bool IsAsciiSpace(CharT c)
{
    return c == CharT(' ') || (c >= CharT('\t') && c <= CharT('\r'));
}

template <typename CharT>
constexpr CharT AsciiUpper(CharT c)
{
    return (c >= CharT('a') && c <= CharT('z')) ? CharT(c - CharT('a') + CharT('A')) : c;
}

template <typename CharT>
constexpr CharT AsciiLower(CharT c)
{
    return (c >= CharT('A') && c <= CharT('Z')) ? CharT(c - CharT('A') + CharT('a')) : c;
}

// Windows' MAKEINTRESOURCE: a "string pointer" below 64 Ki is a resource id.
template <typename CharT>
inline bool IsIntResource(const CharT* text)
{
    return text != nullptr && reinterpret_cast<uintptr_t>(text) < 0x10000u;
}

template <typename CharT>
inline int ClampInt(size_t value)
{
    return value > static_cast<size_t>(INT32_MAX) ? INT32_MAX : static_cast<int>(value);
}

}  // namespace detail

}  // namespace platform

template <typename CharT>
class CStringT {
    static_assert(std::is_same_v<CharT, char> || std::is_same_v<CharT, char16_t>,
                  "CStringT holds UTF-8 (char) or UTF-16 (char16_t) text");

public:
    using XCHAR = CharT;
    using PXSTR = CharT*;
    using PCXSTR = const CharT*;
    using YCHAR = std::conditional_t<std::is_same_v<CharT, char>, char16_t, char>;
    using PCYSTR = const YCHAR*;
    using StringType = std::basic_string<CharT>;
    using ViewType = std::basic_string_view<CharT>;

    CStringT() = default;
    CStringT(const CStringT&) = default;
    CStringT(CStringT&&) noexcept = default;
    CStringT& operator=(const CStringT&) = default;
    CStringT& operator=(CStringT&&) noexcept = default;
    ~CStringT() = default;

    // NULL gives an empty string; a MAKEINTRESOURCE value loads that string resource.
    CStringT(const CharT* text) { Assign(text); }
    CStringT(std::nullptr_t) {}
    // Exactly `length` units, embedded NULs included; a negative length counts as 0.
    CStringT(const CharT* text, int length)
    {
        if (text != nullptr && length > 0)
            m_str.assign(text, static_cast<size_t>(length));
    }
    CStringT(const StringType& text) : m_str(text) {}
    CStringT(StringType&& text) noexcept : m_str(std::move(text)) {}
    explicit CStringT(ViewType text) : m_str(text) {}
    explicit CStringT(CharT ch, int repeat = 1) : m_str(repeat > 0 ? static_cast<size_t>(repeat) : 0u, ch) {}
    // Conversions between UTF-8 and UTF-16.
    CStringT(const CStringT<YCHAR>& other) : m_str(Convert(other.View())) {}
    explicit CStringT(const YCHAR* text)
    {
        if (text != nullptr && !platform::detail::IsIntResource(text))
            m_str = Convert(std::basic_string_view<YCHAR>(text));
    }

    CStringT& operator=(const CharT* text)
    {
        Assign(text);
        return *this;
    }
    CStringT& operator=(CharT ch)
    {
        m_str.assign(1, ch);
        return *this;
    }
    CStringT& operator=(const StringType& text)
    {
        m_str = text;
        return *this;
    }
    CStringT& operator=(const CStringT<YCHAR>& other)
    {
        m_str = Convert(other.View());
        return *this;
    }

    // --- access ---------------------------------------------------------------------------
    int GetLength() const { return platform::detail::ClampInt<CharT>(m_str.size()); }
    bool IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }
    const CharT* GetString() const { return m_str.c_str(); }
    operator const CharT*() const { return m_str.c_str(); }
    // The storage itself, for code of the layer that works with the standard library.
    const StringType& StdString() const { return m_str; }
    ViewType View() const { return m_str; }

    // Out-of-range indexes are programmer errors (MFC asserts); here they read a NUL.
    CharT GetAt(int index) const { return InRange(index) ? m_str[static_cast<size_t>(index)] : CharT(); }
    void SetAt(int index, CharT ch)
    {
        if (InRange(index))
            m_str[static_cast<size_t>(index)] = ch;
    }
    // A template so that str[0], str[i] with any integer type never competes with the
    // built-in subscript through the conversion to const CharT*.
    template <std::integral Index>
    CharT operator[](Index index) const
    {
        return GetAt(static_cast<int>(index));
    }

    // --- raw buffer -------------------------------------------------------------------------
    // GetBuffer(n): writable storage for at least n units plus the terminator. Until
    // ReleaseBuffer the length is the buffer size. ReleaseBuffer(-1) ends the text at the
    // first NUL; ReleaseBuffer(n) keeps n units.
    CharT* GetBuffer() { return m_str.data(); }
    CharT* GetBuffer(int minBufferLength)
    {
        if (minBufferLength > 0 && static_cast<size_t>(minBufferLength) > m_str.size())
            m_str.resize(static_cast<size_t>(minBufferLength), CharT());
        return m_str.data();
    }
    CharT* GetBufferSetLength(int length)
    {
        m_str.resize(length > 0 ? static_cast<size_t>(length) : 0u, CharT());
        return m_str.data();
    }
    void ReleaseBuffer(int newLength = -1)
    {
        if (newLength < 0)
            m_str.resize(std::char_traits<CharT>::length(m_str.c_str()));
        else if (static_cast<size_t>(newLength) <= m_str.size())
            m_str.resize(static_cast<size_t>(newLength));
    }
    void ReleaseBufferSetLength(int newLength) { ReleaseBuffer(newLength < 0 ? 0 : newLength); }
    CharT* LockBuffer() { return m_str.data(); }
    void UnlockBuffer() {}
    void Preallocate(int length)
    {
        if (length > 0)
            m_str.reserve(static_cast<size_t>(length));
    }
    void FreeExtra() { m_str.shrink_to_fit(); }
    int GetAllocLength() const { return platform::detail::ClampInt<CharT>(m_str.capacity()); }
    void Truncate(int length)
    {
        if (length >= 0 && static_cast<size_t>(length) < m_str.size())
            m_str.resize(static_cast<size_t>(length));
    }

    // --- building ---------------------------------------------------------------------------
    void SetString(const CharT* text) { Assign(text); }
    void SetString(const CharT* text, int length) { *this = CStringT(text, length); }
    void Append(const CharT* text)
    {
        if (text != nullptr)
            m_str += text;
    }
    void Append(const CStringT& text) { m_str += text.m_str; }
    void Append(const CharT* text, int length)
    {
        if (text != nullptr && length > 0)
            m_str.append(text, static_cast<size_t>(length));
    }
    void AppendChar(CharT ch) { m_str += ch; }

    CStringT& operator+=(const CStringT& text)
    {
        m_str += text.m_str;
        return *this;
    }
    CStringT& operator+=(const CharT* text)
    {
        Append(text);
        return *this;
    }
    CStringT& operator+=(CharT ch)
    {
        m_str += ch;
        return *this;
    }
    CStringT& operator+=(const StringType& text)
    {
        m_str += text;
        return *this;
    }

    // printf-style formatting. The narrow forms go through platform::FormatV: a format that
    // would be unsafe ("%n", malformed) leaves the string empty. "%I64d" and friends work
    // when the format is not a literal; in literals use PRId64 and the like.
    [[gnu::format(printf, 2, 3)]] void Format(const char* format, ...) requires std::same_as<CharT, char>
    {
        va_list args;
        va_start(args, format);
        FormatV(format, args);
        va_end(args);
    }
    [[gnu::format(printf, 2, 3)]] void AppendFormat(const char* format, ...) requires std::same_as<CharT, char>
    {
        va_list args;
        va_start(args, format);
        AppendFormatV(format, args);
        va_end(args);
    }
    void Format(const char16_t* format, ...) requires std::same_as<CharT, char16_t>
    {
        va_list args;
        va_start(args, format);
        FormatV(format, args);
        va_end(args);
    }
    void AppendFormat(const char16_t* format, ...) requires std::same_as<CharT, char16_t>
    {
        va_list args;
        va_start(args, format);
        AppendFormatV(format, args);
        va_end(args);
    }
    // The format comes from the string table; an unknown id gives an empty string.
    void Format(UINT formatId, ...)
    {
        CStringT format;
        if (!format.LoadString(formatId)) {
            m_str.clear();
            return;
        }
        va_list args;
        va_start(args, formatId);
        FormatV(format.GetString(), args);
        va_end(args);
    }
    void FormatV(const CharT* format, va_list args) { m_str = Formatted(format, args); }
    void AppendFormatV(const CharT* format, va_list args) { m_str += Formatted(format, args); }

    // --- extraction (MFC clamping: out-of-range arguments are pulled into range) ------------
    CStringT Mid(int first) const { return Mid(first, GetLength()); }
    CStringT Mid(int first, int count) const
    {
        const int length = GetLength();
        first = std::clamp(first, 0, length);
        count = std::clamp(count, 0, length - first);
        return CStringT(m_str.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
    }
    CStringT Left(int count) const { return Mid(0, count); }
    CStringT Right(int count) const
    {
        const int length = GetLength();
        count = std::clamp(count, 0, length);
        return Mid(length - count, count);
    }
    CStringT SpanIncluding(const CharT* charSet) const
    {
        if (charSet == nullptr)
            return CStringT();
        const size_t end = m_str.find_first_not_of(charSet);
        return CStringT(m_str.substr(0, end));
    }
    CStringT SpanExcluding(const CharT* charSet) const
    {
        if (charSet == nullptr)
            return *this;
        const size_t end = m_str.find_first_of(charSet);
        return CStringT(m_str.substr(0, end));
    }
    // Returns the next token after `position`, skipping leading delimiters, and moves
    // `position` past the delimiter that ends it. At the end it returns an empty string and
    // sets position to -1. With no delimiters the rest of the string is one token.
    CStringT Tokenize(const CharT* delimiters, int& position) const
    {
        const int length = GetLength();
        if (position < 0 || position >= length) {
            position = -1;
            return CStringT();
        }
        if (delimiters == nullptr || *delimiters == CharT()) {
            CStringT rest = Mid(position);
            position = length + 1;
            return rest;
        }
        const size_t begin = m_str.find_first_not_of(delimiters, static_cast<size_t>(position));
        if (begin == StringType::npos) {
            position = -1;
            return CStringT();
        }
        size_t end = m_str.find_first_of(delimiters, begin);
        if (end == StringType::npos)
            end = m_str.size();
        position = static_cast<int>(end) + 1;
        return CStringT(m_str.substr(begin, end - begin));
    }

    // --- searching (-1 when not found) ------------------------------------------------------
    int Find(CharT ch, int start = 0) const
    {
        if (start < 0 || start >= GetLength())
            return -1;
        return ToIndex(m_str.find(ch, static_cast<size_t>(start)));
    }
    int Find(const CharT* text, int start = 0) const
    {
        if (text == nullptr || start < 0 || start > GetLength())
            return -1;
        return ToIndex(m_str.find(text, static_cast<size_t>(start)));
    }
    int ReverseFind(CharT ch) const { return ToIndex(m_str.rfind(ch)); }
    int FindOneOf(const CharT* charSet) const
    {
        if (charSet == nullptr || *charSet == CharT())
            return -1;
        return ToIndex(m_str.find_first_of(charSet));
    }

    // --- editing (each returns what MFC returns) -------------------------------------------
    int Replace(CharT oldChar, CharT newChar)
    {
        int count = 0;
        for (CharT& ch : m_str) {
            if (ch == oldChar) {
                ch = newChar;
                ++count;
            }
        }
        return count;
    }
    // Non-overlapping occurrences, left to right; an empty or NULL `oldText` replaces nothing.
    int Replace(const CharT* oldText, const CharT* newText)
    {
        if (oldText == nullptr || *oldText == CharT())
            return 0;
        const ViewType from(oldText);
        const ViewType to = newText != nullptr ? ViewType(newText) : ViewType();
        StringType result;
        int count = 0;
        size_t done = 0;
        for (size_t hit = m_str.find(from); hit != StringType::npos; hit = m_str.find(from, done)) {
            result.append(m_str, done, hit - done);
            result.append(to);
            done = hit + from.size();
            ++count;
        }
        if (count > 0) {
            result.append(m_str, done, StringType::npos);
            m_str.swap(result);
        }
        return count;
    }
    int Remove(CharT ch)
    {
        const size_t before = m_str.size();
        std::erase(m_str, ch);
        return static_cast<int>(before - m_str.size());
    }
    // Returns the new length. An index beyond the end appends.
    int Insert(int index, CharT ch)
    {
        m_str.insert(ClampIndex(index), 1, ch);
        return GetLength();
    }
    int Insert(int index, const CharT* text)
    {
        if (text != nullptr)
            m_str.insert(ClampIndex(index), text);
        return GetLength();
    }
    // Returns the new length.
    int Delete(int index, int count = 1)
    {
        const size_t at = ClampIndex(index);
        if (count > 0 && at < m_str.size())
            m_str.erase(at, static_cast<size_t>(count));
        return GetLength();
    }

    CStringT& TrimRight()
    {
        while (!m_str.empty() && platform::detail::IsAsciiSpace(m_str.back()))
            m_str.pop_back();
        return *this;
    }
    CStringT& TrimRight(CharT target)
    {
        const size_t keep = m_str.find_last_not_of(target);
        m_str.erase(keep == StringType::npos ? 0 : keep + 1);
        return *this;
    }
    CStringT& TrimRight(const CharT* targets)
    {
        if (targets == nullptr || *targets == CharT())
            return *this;
        const size_t keep = m_str.find_last_not_of(targets);
        m_str.erase(keep == StringType::npos ? 0 : keep + 1);
        return *this;
    }
    CStringT& TrimLeft()
    {
        size_t first = 0;
        while (first < m_str.size() && platform::detail::IsAsciiSpace(m_str[first]))
            ++first;
        m_str.erase(0, first);
        return *this;
    }
    CStringT& TrimLeft(CharT target)
    {
        m_str.erase(0, std::min(m_str.find_first_not_of(target), m_str.size()));
        return *this;
    }
    CStringT& TrimLeft(const CharT* targets)
    {
        if (targets == nullptr || *targets == CharT())
            return *this;
        m_str.erase(0, std::min(m_str.find_first_not_of(targets), m_str.size()));
        return *this;
    }
    CStringT& Trim() { return TrimRight().TrimLeft(); }
    CStringT& Trim(CharT target) { return TrimRight(target).TrimLeft(target); }
    CStringT& Trim(const CharT* targets) { return TrimRight(targets).TrimLeft(targets); }

    CStringT& MakeUpper()
    {
        for (CharT& ch : m_str)
            ch = platform::detail::AsciiUpper(ch);
        return *this;
    }
    CStringT& MakeLower()
    {
        for (CharT& ch : m_str)
            ch = platform::detail::AsciiLower(ch);
        return *this;
    }
    // Reverses characters, not units: UTF-8 sequences and surrogate pairs stay intact.
    CStringT& MakeReverse()
    {
        size_t i = 0;
        while (i < m_str.size()) {
            size_t end = i + 1;
            while (end < m_str.size() && IsTrailingUnit(m_str[end]))
                ++end;
            std::reverse(m_str.begin() + static_cast<std::ptrdiff_t>(i),
                         m_str.begin() + static_cast<std::ptrdiff_t>(end));
            i = end;
        }
        std::reverse(m_str.begin(), m_str.end());
        return *this;
    }

    // --- comparison (<0, 0, >0 by unsigned code unit, as strcmp) -----------------------------
    int Compare(const CharT* text) const { return Sign(View().compare(SafeView(text))); }
    int CompareNoCase(const CharT* text) const
    {
        const ViewType other = SafeView(text);
        const size_t common = std::min(m_str.size(), other.size());
        for (size_t i = 0; i < common; ++i) {
            const auto a = ToUnsigned(platform::detail::AsciiLower(m_str[i]));
            const auto b = ToUnsigned(platform::detail::AsciiLower(other[i]));
            if (a != b)
                return a < b ? -1 : 1;
        }
        return m_str.size() == other.size() ? 0 : (m_str.size() < other.size() ? -1 : 1);
    }
    // Collation of the C library's locale (the "C" locale unless the program chose another).
    int Collate(const CharT* text) const
    {
        if constexpr (std::is_same_v<CharT, char>)
            return Sign(std::strcoll(m_str.c_str(), text != nullptr ? text : ""));
        else
            return Compare(text);
    }
    int CollateNoCase(const CharT* text) const { return CompareNoCase(text); }

    // --- string table -----------------------------------------------------------------------
    BOOL LoadString(UINT id)
    {
        std::string text;
        if (!platform::LoadStringResource(id, text))
            return FALSE;
        if constexpr (std::is_same_v<CharT, char>)
            m_str = std::move(text);
        else
            m_str = platform::Utf8ToUtf16(text);
        return TRUE;
    }

    // --- operators (hidden friends: found only with a CStringT operand) --------------------
    friend CStringT operator+(const CStringT& a, const CStringT& b) { return CStringT(a.m_str + b.m_str); }
    friend CStringT operator+(const CStringT& a, const CharT* b)
    {
        StringType result(a.m_str);
        result.append(SafeView(b));
        return CStringT(std::move(result));
    }
    friend CStringT operator+(const CharT* a, const CStringT& b)
    {
        StringType result(SafeView(a));
        result += b.m_str;
        return CStringT(std::move(result));
    }
    friend CStringT operator+(const CStringT& a, CharT b) { return CStringT(a.m_str + b); }
    friend CStringT operator+(CharT a, const CStringT& b) { return CStringT(a + b.m_str); }

    // C++20 derives !=, the reversed forms ("x" == str) and <, >, <=, >= from these.
    friend bool operator==(const CStringT& a, const CStringT& b) { return a.m_str == b.m_str; }
    friend bool operator==(const CStringT& a, const CharT* b) { return a.View() == SafeView(b); }
    friend bool operator==(const CStringT& a, CharT b) { return a.m_str.size() == 1 && a.m_str[0] == b; }
    friend std::strong_ordering operator<=>(const CStringT& a, const CStringT& b)
    {
        return a.View().compare(b.View()) <=> 0;
    }
    friend std::strong_ordering operator<=>(const CStringT& a, const CharT* b)
    {
        return a.View().compare(SafeView(b)) <=> 0;
    }

    friend std::ostream& operator<<(std::ostream& stream, const CStringT& text)
    {
        if constexpr (std::is_same_v<CharT, char>)
            return stream << text.m_str;
        else
            return stream << platform::Utf16ToUtf8(text.View());
    }

private:
    void Assign(const CharT* text)
    {
        if (text == nullptr) {
            m_str.clear();
        } else if (platform::detail::IsIntResource(text)) {
            m_str.clear();
            LoadString(static_cast<UINT>(reinterpret_cast<uintptr_t>(text)));
        } else {
            m_str.assign(text);
        }
    }

    static StringType Convert(std::basic_string_view<YCHAR> text)
    {
        if constexpr (std::is_same_v<CharT, char>)
            return platform::Utf16ToUtf8(text);
        else
            return platform::Utf8ToUtf16(text);
    }

    static StringType Formatted(const CharT* format, va_list args)
    {
        if constexpr (std::is_same_v<CharT, char>)
            return ::platform::FormatV(format, args).text;
        else
            return ::platform::FormatWideV(format, args).text;
    }

    static ViewType SafeView(const CharT* text) { return text != nullptr ? ViewType(text) : ViewType(); }
    static int Sign(int value) { return (value > 0) - (value < 0); }
    static auto ToUnsigned(CharT ch) { return static_cast<std::make_unsigned_t<CharT>>(ch); }
    static bool IsTrailingUnit(CharT ch)
    {
        if constexpr (std::is_same_v<CharT, char>)
            return (static_cast<unsigned char>(ch) & 0xC0u) == 0x80u;
        else
            return ch >= 0xDC00 && ch <= 0xDFFF;
    }
    static int ToIndex(size_t position) { return position == StringType::npos ? -1 : static_cast<int>(position); }
    bool InRange(int index) const { return index >= 0 && static_cast<size_t>(index) < m_str.size(); }
    size_t ClampIndex(int index) const { return static_cast<size_t>(std::clamp(index, 0, GetLength())); }

    StringType m_str;
};

using CStringA = CStringT<char>;
using CStringW = CStringT<char16_t>;
using CString = CStringA;

template <typename CharT>
struct std::hash<CStringT<CharT>> {
    size_t operator()(const CStringT<CharT>& text) const noexcept
    {
        return std::hash<std::basic_string_view<CharT>>()(text.View());
    }
};
