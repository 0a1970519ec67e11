// Firmware as Intel HEX text, for the tests of the flashing library and of the programs that
// flash with it. Any thread.
#pragma once

#include "platform/core/Types.h"

#include <algorithm>
#include <string>
#include <vector>

namespace kvtest {

// Intel HEX text with data records of `recordLength` bytes holding `data` from address 0, and the
// end record; CR LF line ends.
inline std::string IntelHexText(const std::vector<BYTE>& data, size_t recordLength = 16)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    const auto put = [&](BYTE b, BYTE& sum) {
        text += kDigits[b >> 4];
        text += kDigits[b & 15];
        sum = static_cast<BYTE>(sum + b);
    };
    for (size_t offset = 0; offset < data.size(); offset += recordLength) {
        const size_t n = std::min(recordLength, data.size() - offset);
        BYTE sum = 0;
        text += ':';
        put(static_cast<BYTE>(n), sum);
        put(static_cast<BYTE>(offset >> 8), sum);
        put(static_cast<BYTE>(offset), sum);
        put(0, sum);
        for (size_t k = 0; k < n; ++k)
            put(data[offset + k], sum);
        BYTE ignored = 0;
        put(static_cast<BYTE>(0x100 - sum), ignored);
        text += "\r\n";
    }
    return text + ":00000001FF\r\n";
}

}  // namespace kvtest
