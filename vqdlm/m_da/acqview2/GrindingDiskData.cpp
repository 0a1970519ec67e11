/*
 * Translates the 100-byte set to and from typed fields at fixed byte offsets, and stored dates to
 * and from local time values. Decode and Encode go through the same offsets with matching read and
 * write helpers, so a layout change has to be made in both. Neither of them checks the dates it
 * copies; validity matters only later, when ToLocalTime is called.
 */
#include "vqdlm/m_da/acqview2/GrindingDiskData.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr UINT kArticle = 0;
constexpr UINT kTool = 10;
constexpr UINT kMachine = 20;
constexpr UINT kProduction = 30;
constexpr UINT kGeometry = 34;
constexpr UINT kLastAllocation = 84;
constexpr UINT kCounters = 88;
constexpr WORD kFirstYear = 1971;  // the first year a stored date may name

CString ReadText(const BYTE* field, int size)
{
    int length = 0;
    // The bound is tested before the byte, so a text that fills its field, with no 0 at its end,
    // is not read past the field.
    while (length < size && field[length] != 0)
        ++length;
    return CString(reinterpret_cast<const char*>(field), length);
}

void WriteText(BYTE* field, int size, const CString& text)
{
    // Copies the characters without a terminator and leaves the rest of the field untouched; the
    // padding is whatever the caller put there.
    std::memcpy(field, text.GetString(), static_cast<size_t>(std::min(size, text.GetLength())));
}

WORD ReadWord(const BYTE* at)
{
    // The low byte comes first: 0x2C, 0x01 gives 0x2C + 0x100 = 300.
    return static_cast<WORD>(at[0] | (at[1] << 8));
}

void WriteWord(BYTE* at, WORD value)
{
    at[0] = static_cast<BYTE>(value & 0xFF);
    at[1] = static_cast<BYTE>(value >> 8);
}

CGrindingDiskDate ReadDate(const BYTE* at)
{
    return CGrindingDiskDate{at[0], at[1], ReadWord(at + 2)};
}

void WriteDate(BYTE* at, const CGrindingDiskDate& date)
{
    at[0] = date.day;
    at[1] = date.month;
    WriteWord(at + 2, date.year);
}

}  // namespace

time_t CGrindingDiskDate::ToLocalTime() const
{
    if (!IsValid())
        return -1;
    struct tm local {};
    local.tm_mday = day;
    local.tm_mon = month - 1;
    // tm_year counts from 1900, so a stored year 0 becomes 1971 - 1900 = 71. Starting at 1971
    // keeps the result above 0 in every time zone, clear of the -1 for an invalid date.
    local.tm_year = std::max(year, kFirstYear) - 1900;
    // A negative value makes mktime work out itself whether summer time applies on that day.
    local.tm_isdst = -1;
    // mktime normalises days beyond the month's end: 31.02.2023 passes IsValid and comes out as
    // 03.03.2023.
    return mktime(&local);
}

CGrindingDiskDate CGrindingDiskDate::FromLocalTime(time_t time)
{
    struct tm local {};
    if (localtime_r(&time, &local) == nullptr)
        return {};
    return CGrindingDiskDate{static_cast<BYTE>(local.tm_mday), static_cast<BYTE>(local.tm_mon + 1),
                             static_cast<WORD>(local.tm_year + 1900)};
}

bool CGrindingDiskData::Decode(const BYTE* data, UINT length)
{
    if (data == nullptr || length != kSize)
        return false;
    articleNumber = ReadText(data + kArticle, kNumberLength);
    toolNumber = ReadText(data + kTool, kNumberLength);
    machineNumber = ReadText(data + kMachine, kNumberLength);
    productionDate = ReadDate(data + kProduction);
    geometry = ReadText(data + kGeometry, kGeometryLength);
    lastAllocationDate = ReadDate(data + kLastAllocation);
    // Two bytes each from offset 88; the sixth counter takes bytes 98 and 99, the end of the set.
    for (size_t i = 0; i < counters.size(); ++i)
        counters[i] = ReadWord(data + kCounters + 2 * i);
    return true;
}

bool CGrindingDiskData::Encode(BYTE* data, UINT length) const
{
    if (data == nullptr || length < kSize)
        return false;
    WriteText(data + kArticle, kNumberLength, articleNumber);
    WriteText(data + kTool, kNumberLength, toolNumber);
    WriteText(data + kMachine, kNumberLength, machineNumber);
    WriteDate(data + kProduction, productionDate);
    WriteText(data + kGeometry, kGeometryLength, geometry);
    WriteDate(data + kLastAllocation, lastAllocationDate);
    for (size_t i = 0; i < counters.size(); ++i)
        WriteWord(data + kCounters + 2 * i, counters[i]);
    return true;
}
