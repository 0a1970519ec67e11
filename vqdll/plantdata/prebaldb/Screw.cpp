/*
 * Converts a screw's weight between number and text independently of the locale, using the
 * standard character conversions.
 */
#include "vqdll/plantdata/prebaldb/Screw.h"

#include <cctype>
#include <charconv>

namespace PreBalDB {

CScrew::CScrew(std::string weightText)
{
    SetWeight(std::move(weightText));
}

CScrew::CScrew(std::string screwName, std::string weightText) : m_ScrewName(std::move(screwName))
{
    SetWeight(std::move(weightText));
}

std::string CScrew::GetWeightAsString() const
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), m_Weight, std::chars_format::fixed, 2);
    // Fails when the digits do not fit the buffer, as for 1e100; the text is then empty.
    if (result.ec != std::errc())
        return std::string();
    return std::string(buffer, result.ptr);
}

void CScrew::SetWeight(std::string text)
{
    const char* first = text.c_str();
    const char* const last = first + text.size();
    while (first != last && std::isspace(static_cast<unsigned char>(*first)))
        ++first;
    if (first != last && *first == '+')
        ++first;
    double value = 0.0;
    // from_chars accepts neither leading blanks nor a plus sign, hence the skipping above. It
    // stops at the first unusable character, so "0.33 g" gives 0.33.
    if (std::from_chars(first, last, value).ec != std::errc())
        value = 0.0;
    m_Weight = value;
}

}  // namespace PreBalDB
