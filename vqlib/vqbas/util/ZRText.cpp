/*
 * Each function views its narrow inputs through ViewOf, works on byte offsets and builds a new
 * text, so no input buffer is written. The overloads taking a single character wrap it in a
 * one-character text and forward to the string form. AlignText is the one function here that
 * measures in characters, using the offset table of CharacterStarts. The wildcard functions form a
 * chain: MatchPatternPrefix completes the pattern, MatchPattern settles the case and MatchWildcard
 * does the matching.
 */
#include "vqlib/vqbas/util/ZRText.h"

#include "vqlib/vqbas/util/ZRString.h"
#include "vqlib/vqbas/util/internal/ZRTextHelpers.h"

#include "platform/core/FileSystem.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

using zrtext::ViewOf;

bool IsUtf8Continuation(char ch)
{
    // UTF-8 continuation bytes have the top bits 10, which the mask isolates. For "ä" (C3 A4), C3
    // gives C0 and starts a character, while A4 gives 80 and continues it.
    return (static_cast<unsigned char>(ch) & 0xC0u) == 0x80u;
}

// Byte offsets at which each character of a UTF-8 text starts, and the text length at the end.
std::vector<size_t> CharacterStarts(std::string_view text)
{
    std::vector<size_t> starts;
    for (size_t i = 0; i < text.size(); ++i) {
        // Offset 0 counts as a start even when the text begins with a stray continuation byte;
        // otherwise those first bytes would belong to no character.
        if (!IsUtf8Continuation(text[i]) || i == 0)
            starts.push_back(i);
    }
    // The closing entry lets character k be read as the bytes from starts[k] up to starts[k + 1],
    // the last one included. "aä" gives 0, 1, 3, and an empty text gives a single 0.
    starts.push_back(text.size());
    return starts;
}

bool InExtra(int c, const char* extra)
{
    // The terminating zero of the list is not one of its characters.
    const char ch = static_cast<char>(c & 0xFF);
    return extra != nullptr && ch != '\0' && std::strchr(extra, ch) != nullptr;
}

unsigned LowByte(int c)
{
    // Masking after the unsigned cast brings a negative char into 0..255: -28 becomes 0xE4, which
    // is in none of the ASCII ranges tested below.
    return static_cast<unsigned>(c) & 0xFFu;
}

bool IsAsciiAlpha(unsigned c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsAsciiDigit(unsigned c)
{
    return c >= '0' && c <= '9';
}

bool IsAsciiHexDigit(unsigned c)
{
    return IsAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Tokens between separators, empty ones dropped. An empty separator leaves the text whole.
std::vector<CString> NonEmptyTokens(std::string_view text, std::string_view separator)
{
    std::vector<CString> tokens;
    // This case must leave early: an empty separator is found at the start position itself, so the
    // loop below would never advance.
    if (separator.empty()) {
        if (!text.empty())
            tokens.emplace_back(text);
        return tokens;
    }
    size_t start = 0;
    for (;;) {
        const size_t hit = text.find(separator, start);
        const size_t end = hit == std::string_view::npos ? text.size() : hit;
        // Neighbouring separators, and one at either end, give end == start and add nothing:
        // "a,,b," yields a and b.
        if (end > start)
            tokens.emplace_back(text.substr(start, end - start));
        if (hit == std::string_view::npos)
            break;
        // After a final separator start equals the text size; the next search then fails and the
        // loop ends without a further token.
        start = hit + separator.size();
    }
    return tokens;
}

}  // namespace

// --- replacing and counting -------------------------------------------------------------------

CString SpacesToUnderscores(CString text)
{
    text.Replace(' ', '_');
    return text;
}

CString ReplaceChar(const char* text, char from, char to)
{
    std::string result(ViewOf(text));
    for (size_t i = 0; i < result.size(); ++i) {
        if (result[i] != from)
            continue;
        // Shortening the string, rather than storing a zero in it, keeps its length in step with
        // its content: "a;b;c" with ';' replaced by zero becomes "a".
        if (to == '\0') {
            result.resize(i);
            break;
        }
        result[i] = to;
    }
    return CString(std::move(result));
}

unsigned CountSubstring(const char* text, const char* part)
{
    const std::string_view haystack = ViewOf(text);
    const std::string_view needle = ViewOf(part);
    unsigned count = 0;
    // Going on one byte behind the last hit, not behind the whole part, is what counts overlapping
    // occurrences: "aa" in "aaa" is found at 0 and 1.
    for (size_t at = haystack.find(needle); at != std::string_view::npos; at = haystack.find(needle, at + 1)) {
        ++count;
        if (at >= haystack.size())
            break;  // the empty part is found once behind the last character too
    }
    return count;
}

unsigned CountSubstring(const char* text, char part)
{
    // A zero character makes an empty needle, so the result is then the text length plus one.
    const char needle[2] = {part, '\0'};
    return CountSubstring(text, needle);
}

bool EqualsNoCase(const CString& text, const char* other)
{
    return platform::NamesEqualNoCase(text.View(), ViewOf(other));
}

bool EqualsNoCase(const char* text, const char* other)
{
    return platform::NamesEqualNoCase(ViewOf(text), ViewOf(other));
}

int CompareNoCaseMB(const char* a, const char* b)
{
    const int order = platform::FoldNameCase(ViewOf(a)).compare(platform::FoldNameCase(ViewOf(b)));
    // The sign alone of compare has a meaning, so it is reduced to -1, 0 or 1. The order is that
    // of the folded bytes, not a language's sorting order.
    return (order > 0) - (order < 0);
}

// --- splitting and tokenizing ----------------------------------------------------------------

bool SplitString(const CString& text, char separator, CString& left, CString& right)
{
    return SplitString(text, CString(separator), left, right, true, true);
}

void SplitToList(const char* text, char separator, CStringList& list, int append)
{
    SplitToList(CString(text), CString(separator), list, append != 0);
}

void SplitToListKeepEmpty(const char* text, const char* separator, CStringList& list, int append)
{
    // The list is emptied before the text is read, so text and separator must not point into one
    // of the list's own entries.
    if (append == 0)
        list.RemoveAll();
    const std::string_view whole = ViewOf(text);
    const std::string_view sep = ViewOf(separator);
    // Catching the empty separator here also protects the loop below, which would add empty pieces
    // without end because start would not move.
    if (sep.empty() || whole.find(sep) == std::string_view::npos) {
        list.AddTail(CString(whole));
        return;
    }
    size_t start = 0;
    for (size_t hit = whole.find(sep); hit != std::string_view::npos; hit = whole.find(sep, start)) {
        list.AddTail(CString(whole.substr(start, hit - start)));
        start = hit + sep.size();
    }
    // A text ending in a separator leaves start at the end and adds no last piece, so "," gives
    // one empty entry and ",," gives two.
    if (start < whole.size())
        list.AddTail(CString(whole.substr(start)));
}

void SplitToListKeepEmpty(const char* text, char separator, CStringList& list, int append)
{
    const char sep[2] = {separator, '\0'};
    SplitToListKeepEmpty(text, sep, list, append);
}

CString TokenizeText(const char* text, const char* delimiters, int& position)
{
    const CString whole(text);
    // A position at or past the end is not changed to -1 here, so a loop over the tokens has to
    // stop on the empty result and not wait for a negative position.
    if (position < 0 || whole.IsEmpty() || position >= whole.GetLength())
        return CString();
    return whole.Tokenize(delimiters, position);
}

CString TokenizeText(const char* text, char delimiter, int& position)
{
    const char delimiters[2] = {delimiter, '\0'};
    return TokenizeText(text, delimiters, position);
}

CString GetTextBetween(const char* text, const char* open, const char* close, int skipLineBreak)
{
    const std::string_view whole = ViewOf(text);
    const std::string_view opening = ViewOf(open);
    const std::string_view closing = ViewOf(close);
    const size_t openAt = whole.find(opening);
    if (openAt == std::string_view::npos)
        return CString();
    const size_t contentStart = openAt + opening.size();
    // The closing marker is looked for from one character after the opening marker on.
    if (contentStart + 1 > whole.size())
        return CString();
    // A closing marker directly behind the opening one is passed over in favour of a later one:
    // "[a][/a]y[/a]" gives "[/a]y", since the search starts at 4 and hits at 8.
    const size_t closeAt = whole.find(closing, contentStart + 1);
    if (closeAt == std::string_view::npos)
        return CString();
    std::string_view between = whole.substr(contentStart, closeAt - contentStart);
    // Results of one or two characters are left alone, so a lone CR LF is returned as it is. The
    // pair is tested before the single characters so that it goes as a whole, and a second line
    // break stays.
    if (skipLineBreak != 0 && between.size() > 2) {
        if (between.substr(0, 2) == "\r\n")
            between.remove_prefix(2);
        else if (between.front() == '\r' || between.front() == '\n')
            between.remove_prefix(1);
    }
    return CString(between);
}

void ColumnsToRows(const char* text, const char* separator, const char* joiner, int columns, int rows,
                   CStringList& list, int append)
{
    if (append == 0)
        list.RemoveAll();
    columns = columns < 1 ? 1 : columns;
    rows = rows < 1 ? 1 : rows;
    const std::vector<CString> tokens = NonEmptyTokens(ViewOf(text), ViewOf(separator));
    const size_t count = tokens.size();
    // Both factors are widened before multiplying, so the product is not formed in int. Being at
    // least 1, the block size also guarantees that the outer loop advances.
    const size_t blockSize = static_cast<size_t>(columns) * static_cast<size_t>(rows);
    for (size_t block = 0; block < count; block += blockSize) {
        for (size_t row = 0; row < static_cast<size_t>(rows); ++row) {
            // The first column of a block is filled first, so once a row has no token there, no
            // later row or block can have one and the whole layout is finished.
            if (block + row >= count)
                return;
            CString line = tokens[block + row];
            for (size_t column = 1; column < static_cast<size_t>(columns); ++column) {
                // Neighbours in a row lie `rows` tokens apart. Five tokens a to e in 2 columns and
                // 2 rows give the lines "a c", "b d" and "e" with a blank as joiner.
                const size_t index = block + row + column * static_cast<size_t>(rows);
                // A missing cell adds no joiner either, so short rows do not end in one.
                if (index < count) {
                    line += joiner;
                    line += tokens[index];
                }
            }
            list.AddTail(line);
        }
    }
}

// --- layout -----------------------------------------------------------------------------------

CString AlignText(const char* text, int width, int alignment)
{
    if (width <= 0)
        return CString();
    CString trimmed(text);
    trimmed.Trim();
    const std::string_view body = trimmed.View();
    const std::vector<size_t> starts = CharacterStarts(body);
    const size_t length = starts.size() - 1;  // characters
    const auto fieldWidth = static_cast<size_t>(width);
    // The bytes of the characters [first, first + count).
    auto characters = [&](size_t first, size_t count) {
        // first + count may be at most length; the closing entry of starts makes that upper limit
        // a valid index. The view points into trimmed, which must stay unchanged until the result
        // is built.
        return body.substr(starts[first], starts[first + count] - starts[first]);
    };

    std::string result;
    if (length < fieldWidth) {
        const size_t padding = fieldWidth - length;
        // When centring, an odd blank goes to the right: "abc" in 6 has 3 blanks, 1 before and 2
        // behind.
        size_t before = 0;
        if (alignment == ZRAlignRight)
            before = padding;
        else if (alignment != ZRAlignLeft)
            before = padding / 2;
        result.append(before, ' ');
        result.append(body);
        result.append(padding - before, ' ');
    } else if (alignment == ZRAlignRight) {
        // The dots take three places, so a width of 3 or less has no room for them beside any text
        // and keeps just the last characters: "abcdef" gives "...f" in 4 and "def" in 3.
        if (fieldWidth > 3) {
            result = "...";
            result.append(characters(length - (fieldWidth - 3), fieldWidth - 3));
        } else {
            result.append(characters(length - fieldWidth, fieldWidth));
        }
    } else {
        if (fieldWidth > 3) {
            result.append(characters(0, fieldWidth - 3));
            result += "...";
        } else {
            result.append(characters(0, fieldWidth));
        }
    }
    return CString(std::move(result));
}

// --- character classes ------------------------------------------------------------------------

bool IsAlphaOrIn(int c, const char* extra)
{
    return IsAsciiAlpha(LowByte(c)) || InExtra(c, extra);
}

bool IsDigitOrIn(int c, const char* extra)
{
    return IsAsciiDigit(LowByte(c)) || InExtra(c, extra);
}

bool IsAlnumOrIn(int c, const char* extra)
{
    return IsAsciiAlpha(LowByte(c)) || IsAsciiDigit(LowByte(c)) || InExtra(c, extra);
}

bool IsHexDigitOrIn(int c, const char* extra)
{
    return IsAsciiHexDigit(LowByte(c)) || InExtra(c, extra);
}

bool IsWideChar(unsigned c)
{
    // Only the low 16 bits count. U+00E4 is not wide, while both halves of a surrogate pair are,
    // so a text with a character above U+FFFF counts as wide.
    return (c & 0xFFFFu) >= 0x100u;
}

bool HasWideChars(const WCHAR* text)
{
    if (text == nullptr)
        return false;
    for (; *text != 0; ++text) {
        if (IsWideChar(*text))
            return true;
    }
    return false;
}

// --- caret notation and wildcards -------------------------------------------------------------

CString ParseCaretNotation(const char* text)
{
    const std::string_view source = ViewOf(text);
    std::string result;
    result.reserve(source.size());
    size_t i = 0;
    while (i < source.size()) {
        const char ch = source[i];
        // Of two carets just the first is copied here; the second is examined again with what
        // follows it, so "^^A" gives "^" and then 0x01.
        const bool startsSequence = ch == '^' && i + 1 < source.size() && source[i + 1] != '^';
        if (!startsSequence) {
            result += ch;
            ++i;
            continue;
        }
        const char selector = source[i + 1];
        // Both characters are consumed before the selector is examined, so a pair that selects
        // nothing vanishes completely, "^a" in lower case among them.
        i += 2;
        if (selector >= 'A' && selector <= 'Z')
            result += static_cast<char>(selector - 'A' + 1);
        else if (selector == '[')
            result += '\x1B';
        else if (selector == '\\')
            result += '\x1C';
        else if (selector == ']')
            result += '\x1D';
        else if (selector == ' ')
            result += '\x1F';
        // "@" and every other character select nothing.
    }
    return CString(std::move(result));
}

bool MatchWildcard(const char* pattern, const char* text)
{
    const std::string_view p = ViewOf(pattern);
    const std::string_view t = ViewOf(text);
    size_t pi = 0;
    size_t ti = 0;
    bool haveStar = false;
    size_t starPattern = 0;  // pattern position after the last "*"
    size_t starText = 0;     // text position that the last "*" will swallow next
    while (ti < t.size()) {
        // The star is tested before the literal comparison, so it acts as a wildcard even where
        // the text itself holds a "*".
        if (pi < p.size() && p[pi] == '*') {
            ++pi;
            if (pi == p.size())
                return true;
            haveStar = true;
            starPattern = pi;
            starText = ti + 1;
        } else if (pi < p.size() && (p[pi] == '?' || p[pi] == t[ti])) {
            ++pi;
            ++ti;
        } else if (haveStar) {
            // On a mismatch the last star swallows one more character and matching resumes behind
            // it. With "a*bc" and "abbc" the first "b" is tried, "c" fails, and the retry from the
            // second "b" succeeds. Remembering the last star is enough, because letting an earlier
            // one take more opens no new match.
            pi = starPattern;
            ti = starText++;
        } else {
            return false;
        }
    }
    // Once the text is used up, the remaining pattern may consist of stars only: "a**" matches
    // "a", "a?" does not.
    while (pi < p.size() && p[pi] == '*')
        ++pi;
    return pi == p.size();
}

bool MatchPattern(const char* pattern, const char* text, int caseSensitive)
{
    if (caseSensitive != 0)
        return MatchWildcard(pattern, text);
    // Lower-casing is done on copies and leaves "*" and "?" as they are, so the pattern keeps its
    // meaning.
    CString lowerPattern(pattern);
    CString lowerText(text);
    lowerPattern.MakeLower();
    lowerText.MakeLower();
    return MatchWildcard(lowerPattern, lowerText);
}

bool MatchPatternPrefix(const char* pattern, const char* text, int caseSensitive)
{
    CString prefix(pattern);
    // The emptiness test has to come first, because an empty pattern has no last character to look
    // at.
    if (prefix.IsEmpty() || prefix[prefix.GetLength() - 1] != '*')
        prefix += '*';
    return MatchPattern(prefix, text, caseSensitive);
}
