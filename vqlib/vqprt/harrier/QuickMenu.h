// The quick menu of a Harrier set: one flag per parameter that the data pages show in their
// compact tree. The flags live in the set records but are never sent to the module; they are
// kept per module and set as a short byte string (hexadecimal text in the configuration
// database). The string is a row of entries without header or terminator, each
//   type (1 byte), length (1 byte, these two included), record ID (1 byte), flags (low byte first)
// with the types below. Decoders find an entry by type and ID anywhere in the string (limits and
// envelopes too, wherever their channel stands); a record without an entry keeps its flags.
// Also the comparisons of the record arrays, in which quick-menu flags take no part.
// Functions and constants; callable from any thread on records that thread owns.
#pragma once

#include "vqlib/vqbas/AKArray.h"
#include "vqlib/vqprt/harrier/Limit.h"
#include "vqlib/vqprt/harrier/Profibus.h"

namespace Harrier {

// Entry types and the lengths written.
inline constexpr BYTE kQuickMenuSetParams = 0x01;  // 4 bytes, 8 flag bits
inline constexpr BYTE kQuickMenuAE = 0x02;         // 5 bytes, 16 flag bits
inline constexpr BYTE kQuickMenuVoltage = 0x03;    // 4 bytes, 8 flag bits
inline constexpr BYTE kQuickMenuProfibus = 0x04;   // 5 bytes, 16 flag bits
inline constexpr BYTE kQuickMenuLimit = 0x20;      // 4 bytes, 8 flag bits
inline constexpr BYTE kQuickMenuEnvelope = 0x21;   // 5 bytes, 16 flag bits

// The quick menu of a new module's sets: continuous measurement and measurement time; AE
// channel 0 with offset range, input, amplification and offset; limits 0 to 4, voltage channel 0
// and Profibus channels 0 to 3 without flags (53 bytes).
inline constexpr const char* kDefaultQuickMenu =
    "0104000302050065002004000020040100200402002004030003040000200404000405000000040501000004050200000405030000";

// The entry of `type` and `id` in a quick-menu string, or null: the walk stops unfound at an
// entry of the type that is longer than the bytes left or has fewer than 4 left, and at a length
// of 0 or one not below the bytes left.
const BYTE* FindQuickMenuEntry(const BYTE* data, UINT size, BYTE type, BYTE id);

// Equal counts and, position by position, equal records.
bool IsEqual(const Base::CAKArray<CProfibus>& a, const Base::CAKArray<CProfibus>& b);
bool IsEqual(const Base::CAKArray<CLimit>& a, const Base::CAKArray<CLimit>& b);

}  // namespace Harrier
