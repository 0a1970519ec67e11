// Conversions between the narrow texts of the system (UTF-8) and the parser's 16-bit strings,
// and the number reading of the XML documents. Each converted string is released when its
// holder goes out of scope. Callable from any thread once the parser library is initialised.
#pragma once

#include <xercesc/util/XercesDefs.hpp>

#include <memory>
#include <string>

namespace vqxml {

// A parser string made from a UTF-8 text; an invalid text becomes the empty string.
class XmlString {
public:
    explicit XmlString(const char* utf8);
    explicit XmlString(const std::string& utf8) : XmlString(utf8.c_str()) {}
    ~XmlString();
    XmlString(const XmlString&) = delete;
    XmlString& operator=(const XmlString&) = delete;

    const XMLCh* get() const;

private:
    XMLCh* m_Text = nullptr;
};

// The UTF-8 text of a parser string; null gives an empty text.
std::string ToUtf8(const XMLCh* text);

// True when the parser string equals the UTF-8 name exactly.
bool NameEquals(const XMLCh* text, const char* name);

// A decimal number as the C library's atoi reads it (leading blanks, a sign, digits up to the
// first other character, no digits give 0), but without undefined behaviour: digits beyond the
// range of 32 bits wrap around, keeping the low bits.
int ReadNumber(const std::string& text);

}  // namespace vqxml
