// The rules of the information window's telegram monitor, apart from its window: which received
// telegrams it shows (command boxes, unknown commands, the module address list), how it writes
// them (hexadecimal bytes and characters), how a typed send text becomes the bytes of a raw frame,
// and the lists of addresses heard on each bus channel. No state; any thread.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace TelegramMonitor {

// The commands that have a box of their own, in the order of the window's boxes.
inline constexpr std::array<BYTE, 9> kBoxedCommands = {4, 8, 16, 17, 25, 28, 29, 30, 31};

// The send text's buffer holds 1024 characters: a blank and two digits a byte and a closing blank.
inline constexpr size_t kMaxSendBytes = 341;

struct Filter {
    std::array<bool, kBoxedCommands.size()> boxes{};  // in the order of kBoxedCommands
    bool unknownCommands = false;
    CString moduleAddresses;  // decimal addresses separated by blanks; empty: every module
};

// Whether a telegram with `command` from `sender` passes the filter.
bool Passes(const Filter& filter, BYTE command, BYTE sender);

// Every byte as two upper-case hexadecimal digits and a blank.
CString FormatBytes(const BYTE* bytes, size_t length);
// Every printable ASCII byte as its character, every other byte as its two upper-case
// hexadecimal digits in angle brackets ("<1C>").
CString FormatCharacters(const BYTE* bytes, size_t length);

// The bytes a send text stands for: blanks dropped, the rest read two hexadecimal digits a byte
// ("04 65 64" and "0465 64" both give 04 65 64). Nothing (no value) when it holds more than
// kMaxSendBytes bytes.
std::optional<std::vector<BYTE>> ParseSendText(const CString& text);

// "%2.2X " for every address 0..255 last heard on `channel` (0 or 1) by the channel table.
CString HeardAddresses(const int32_t* channelTable, int channel);

}  // namespace TelegramMonitor
