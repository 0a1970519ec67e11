/*
 * Decodes UTF-8 one character at a time and tests code points and whole texts against the
 * character ranges of XML 1.0. The text checks step forward by the byte count DecodeAt returns, so
 * a count of 0 has to end the loop before the step, or it would stay at the same byte for good. No
 * state is kept between calls.
 */
#include "vqlib/vqbas/util/internal/ZRXMLSyntax.h"

#include "platform/core/Unicode.h"

namespace zrxml {

CDecoded DecodeAt(std::string_view text, size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    // ASCII is answered without the platform decoder. The caller must pass `at` below text.size(),
    // because the lead byte is read unchecked.
    if (lead < 0x80)
        return {lead, 1};
    const platform::Utf8Character decoded = platform::DecodeUtf8At(text, at);
    return decoded.valid ? CDecoded{decoded.codePoint, decoded.bytes} : CDecoded{0, 0};
}

bool IsXmlChar(char32_t code)
{
    if (code < 0x20)
        return code == 0x9 || code == 0xA || code == 0xD;
    // The gaps leave out the surrogates D800 to DFFF and the noncharacters FFFE and FFFF.
    return code <= 0xD7FF || (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

bool IsNameStartChar(char32_t code)
{
    if (code < 0x80)
        return (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z') || code == '_' || code == ':';
    // The ranges skip the signs D7 (multiplication) and F7 (division) between the Latin letters.
    return (code >= 0xC0 && code <= 0xD6) || (code >= 0xD8 && code <= 0xF6) || (code >= 0xF8 && code <= 0x2FF) ||
           (code >= 0x370 && code <= 0x37D) || (code >= 0x37F && code <= 0x1FFF) ||
           (code >= 0x200C && code <= 0x200D) || (code >= 0x2070 && code <= 0x218F) ||
           (code >= 0x2C00 && code <= 0x2FEF) || (code >= 0x3001 && code <= 0xD7FF) ||
           (code >= 0xF900 && code <= 0xFDCF) || (code >= 0xFDF0 && code <= 0xFFFD) ||
           (code >= 0x10000 && code <= 0xEFFFF);
}

bool IsNameChar(char32_t code)
{
    return IsNameStartChar(code) || code == '-' || code == '.' || (code >= '0' && code <= '9') || code == 0xB7 ||
           (code >= 0x300 && code <= 0x36F) || (code >= 0x203F && code <= 0x2040);
}

bool IsXmlName(std::string_view text)
{
    if (text.empty())
        return false;
    for (size_t at = 0; at < text.size();) {
        const CDecoded ch = DecodeAt(text, at);
        // The first character has the stricter rule: "a1" passes, while "1a" fails at position 0.
        if (ch.bytes == 0 || !(at == 0 ? IsNameStartChar(ch.code) : IsNameChar(ch.code)))
            return false;
        at += ch.bytes;
    }
    return true;
}

bool IsXmlText(std::string_view text)
{
    for (size_t at = 0; at < text.size();) {
        const CDecoded ch = DecodeAt(text, at);
        if (ch.bytes == 0 || !IsXmlChar(ch.code))
            return false;
        at += ch.bytes;
    }
    // An empty text passes here, unlike in IsXmlName.
    return true;
}

std::string_view TrimmedXmlSpace(std::string_view text)
{
    while (!text.empty() && IsXmlSpace(text.front()))
        text.remove_prefix(1);
    // A text of white space alone is already empty by now, hence the second emptiness test before
    // back().
    while (!text.empty() && IsXmlSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

}  // namespace zrxml
