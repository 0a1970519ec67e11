// The characters of XML 1.0 that the ".xdb" reader and writer agree on: which characters a text
// may hold, which make up names, and the UTF-8 decoding they are read with. Private to the
// utility classes; pure functions.
#pragma once

#include <cstddef>
#include <string_view>

namespace zrxml {

// One character decoded from UTF-8: its code point and byte count; `bytes` is 0 for a byte
// sequence that is not UTF-8 (overlong, a surrogate, above U+10FFFF, cut off).
struct CDecoded {
    char32_t code;
    size_t bytes;
};
CDecoded DecodeAt(std::string_view text, size_t at);

inline bool IsXmlSpace(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r';
}

// A character that an XML 1.0 document may hold (literally or as a reference).
bool IsXmlChar(char32_t code);
bool IsNameStartChar(char32_t code);
bool IsNameChar(char32_t code);

// An XML name: a start character followed by name characters, all in UTF-8.
bool IsXmlName(std::string_view text);
// UTF-8 of characters an XML document may hold.
bool IsXmlText(std::string_view text);

// Removes XML white space at both ends.
std::string_view TrimmedXmlSpace(std::string_view text);

}  // namespace zrxml
