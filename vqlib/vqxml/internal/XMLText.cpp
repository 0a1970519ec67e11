/*
 * Converts texts between UTF-8 and Xerces strings, compares names without converting where it can,
 * and reads decimal numbers. A failed conversion does not throw to the caller but gives an empty
 * text, so callers cannot tell it from empty input.
 */
#include "vqlib/vqxml/internal/XMLText.h"

#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XMLString.hpp>

#include <cstdint>
#include <cstring>

namespace vqxml {

namespace {

constexpr const char* kEncoding = "UTF-8";

}  // namespace

XmlString::XmlString(const char* utf8)
{
    try {
        const auto length = static_cast<XMLSize_t>(utf8 != nullptr ? std::strlen(utf8) : 0);
        xercesc::TranscodeFromStr converted(reinterpret_cast<const XMLByte*>(utf8 != nullptr ? utf8 : ""), length,
                                            kEncoding);
        // adopt() hands the buffer over to this object; the destructor must return it to the same
        // Xerces memory manager.
        m_Text = converted.adopt();
    } catch (...) {
        m_Text = nullptr;
    }
}

XmlString::~XmlString()
{
    if (m_Text != nullptr)
        xercesc::XMLPlatformUtils::fgMemoryManager->deallocate(m_Text);
}

const XMLCh* XmlString::get() const
{
    static const XMLCh empty[1] = {0};
    return m_Text != nullptr ? m_Text : empty;
}

std::string ToUtf8(const XMLCh* text)
{
    if (text == nullptr || *text == 0)
        return {};
    try {
        xercesc::TranscodeToStr converted(text, kEncoding);
        return std::string(reinterpret_cast<const char*>(converted.str()), converted.length());
    } catch (...) {
        return {};
    }
}

bool NameEquals(const XMLCh* text, const char* name)
{
    if (text == nullptr || name == nullptr)
        return false;
    // Names are compared character by character; a name of the system is ASCII, so a parser
    // character above 0x7F never equals it.
    size_t i = 0;
    for (; name[i] != 0; ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c > 0x7F)
            return ToUtf8(text) == name;
        // A text shorter than the name stops here, since its closing 0 differs from the name's
        // character, so nothing behind it is read.
        if (text[i] != static_cast<XMLCh>(c))
            return false;
    }
    // Refuses a text that only begins with the name, such as "settings" for "set".
    return text[i] == 0;
}

int ReadNumber(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Unsigned, because overflow then wraps by definition: "4294967297" gives 1.
    std::uint32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
    // Negating while unsigned keeps the wrap defined: "-5" becomes 4294967291, which the cast
    // turns into -5.
    if (negative)
        value = 0u - value;
    return static_cast<int>(value);
}

}  // namespace vqxml
