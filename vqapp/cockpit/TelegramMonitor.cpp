/*
 * Decides which telegrams are shown and converts between bytes and the text the operator reads or
 * types. The functions work only on their arguments and keep nothing between calls, so they can be
 * called in any order.
 */
#include "vqapp/cockpit/TelegramMonitor.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace TelegramMonitor {

bool Passes(const Filter& filter, BYTE command, BYTE sender)
{
    const auto boxed = std::find(kBoxedCommands.begin(), kBoxedCommands.end(), command);
    const bool commandShown = boxed != kBoxedCommands.end()
                                  ? filter.boxes[static_cast<size_t>(boxed - kBoxedCommands.begin())]
                                  : filter.unknownCommands;
    if (!commandShown)
        return false;
    // The blanks around list and number make only whole addresses match: 1 is not found in "12
    // 21". An empty list becomes two blanks and lets every sender through.
    const std::string list = " " + filter.moduleAddresses.StdString() + " ";
    return list == "  " || list.find(" " + std::to_string(sender) + " ") != std::string::npos;
}

CString FormatBytes(const BYTE* bytes, size_t length)
{
    std::string text;
    text.reserve(length * 3);
    // Room for two digits, a blank and the closing zero.
    char group[4];
    for (size_t i = 0; i < length; ++i) {
        std::snprintf(group, sizeof group, "%2.2X ", bytes[i]);
        text += group;
    }
    return CString(text.c_str());
}

CString FormatCharacters(const BYTE* bytes, size_t length)
{
    // A byte outside printable ASCII has no character of its own in the program's UTF-8 text
    // (control characters show nothing, bytes from 0x80 on are no character at all): it shows its
    // value as the hexadecimal field does.
    std::string text;
    text.reserve(length);
    char group[5];
    for (size_t i = 0; i < length; ++i) {
        if (bytes[i] >= 0x20 && bytes[i] <= 0x7E) {
            text += static_cast<char>(bytes[i]);
        } else {
            std::snprintf(group, sizeof group, "<%2.2X>", bytes[i]);
            text += group;
        }
    }
    return CString(text.c_str());
}

std::optional<std::vector<BYTE>> ParseSendText(const CString& text)
{
    std::string digits = text.StdString();
    digits.erase(std::remove(digits.begin(), digits.end(), ' '), digits.end());
    // An odd digit at the end counts as a byte of its own: 682 digits give 341 bytes and pass, 683
    // give 342 and are refused.
    if ((digits.size() + 1) / 2 > kMaxSendBytes)
        return std::nullopt;
    std::vector<BYTE> bytes;
    for (size_t at = 0; at < digits.size(); at += 2) {
        // substr stops at the end of the text, so "046" gives 04 and 06.
        const std::string group = digits.substr(at, 2);
        bytes.push_back(static_cast<BYTE>(std::strtoul(group.c_str(), nullptr, 16)));
    }
    return bytes;
}

CString HeardAddresses(const int32_t* channelTable, int channel)
{
    std::string text;
    char group[4];
    // The table must hold 256 entries, one per address.
    for (int address = 0; address < 256; ++address) {
        if (channelTable[address] == channel) {
            std::snprintf(group, sizeof group, "%2.2X ", address);
            text += group;
        }
    }
    return CString(text.c_str());
}

}  // namespace TelegramMonitor
