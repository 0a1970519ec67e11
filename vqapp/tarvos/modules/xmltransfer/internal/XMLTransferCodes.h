// The telegram bytes that the export and the import of the XML transfer dialog share
// (XMLTransferRead.cpp, XMLTransferWrite.cpp). Constants only.
#pragma once

#include "platform/core/Types.h"

// Sub-code of a gauging device's memory image blocks (command 17).
inline constexpr BYTE kImageSubCode = 1;
// Bit 7 of a set answer's first byte: the module refused the set.
inline constexpr BYTE kRefused = 0x80;
// Bytes of an acoustic-emission set record.
inline constexpr int kAERecord = 41;
// The flag of an envelope's last block.
inline constexpr BYTE kLastBlock = 0x80;
// The mark of the Harrier envelope blocks.
inline constexpr BYTE kHarrierBlockMark = 0x50;
