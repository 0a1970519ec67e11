// What receivers of telegrams see: the delivery messages with their notification mask bits,
// and the layout of a receive slot that wParam points into.
//
// A telegram message carries wParam = slot + 4 and lParam = the bytes from wParam on: slot
// index (2, little-endian), freeze flag (1), command, source, destination and the n data bytes
// (lParam = n + 6; the CRC is not counted). The telegram itself starts at wParam + 3. A raw
// message (WM_MODULERAWDATA) carries lParam = frame length + 3 and the frame as it arrived.
// The receiver gives the slot back with FreeBuffer(slot index) once it has read it.
// Header only; usable from any thread.
#pragma once

#include "platform/core/Types.h"
#include "vqdll/devlink/delivery/TelegramCommands.h"

#include <cstddef>
#include <cstdint>

// Delivery messages (posted, never sent).
#define WM_MODULEDEBUGTEXT (WM_USER + 11)     // command 27
#define WM_MODULESTATE (WM_USER + 12)         // commands 4, 5, 8
#define WM_MODULEDATA (WM_USER + 13)          // commands 28, 29, 31
#define WM_MODULEOTHER (WM_USER + 14)         // every command of no other row
#define WM_MODULESET (WM_USER + 15)           // commands 16, 17, 24, 25, 26
#define WM_MODULEVECTOR (WM_USER + 16)        // command 30
#define WM_MODULERAWDATA (WM_USER + 17)       // every complete frame, before its check
#define WM_DEVICE_CONNECTION (WM_USER + 305)  // wParam 0 connected, 2 failed
#define WM_DEVICE_FAILURE (WM_USER + 306)     // wParam 1 send failed, 0xFFFF serial connect failed

namespace Devlink {

// Notification mask bits of a registration (Notify).
inline constexpr DWORD kNotifyConnection = 0x1;
inline constexpr DWORD kNotifyFailure = 0x2;
inline constexpr DWORD kNotifyModuleState = 0x10;
inline constexpr DWORD kNotifyModuleData = 0x20;
inline constexpr DWORD kNotifyModuleOther = 0x40;
inline constexpr DWORD kNotifyModuleSet = 0x80;
inline constexpr DWORD kNotifyModuleVector = 0x100;
inline constexpr DWORD kNotifyDebugText = 0x200;
inline constexpr DWORD kNotifyRawData = 0x1000;

// The registration address that stands for every module.
inline constexpr int kAllAddresses = -1;

// The pool: 4096 slots of 1184 bytes.
inline constexpr int kSlotCount = 4096;
inline constexpr size_t kSlotSize = 1184;

// Offsets in a slot.
inline constexpr size_t kSlotRefCountOffset = 0;  // int32, 0 = free
inline constexpr size_t kSlotIndexOffset = 4;     // uint16 little-endian; wParam points here
inline constexpr size_t kSlotFreezeOffset = 6;    // 1 when the library's freeze flag was set
inline constexpr size_t kSlotFrameOffset = 7;     // command (start byte), source, destination, data, CRC

// Offsets from wParam.
inline constexpr size_t kMessageFreezeOffset = kSlotFreezeOffset - kSlotIndexOffset;   // 2
inline constexpr size_t kMessageTelegramOffset = kSlotFrameOffset - kSlotIndexOffset;  // 3
// The telegram's fields from wParam on: command, sender, receiver, first data byte.
inline constexpr size_t kMessageCommandOffset = kMessageTelegramOffset;       // 3
inline constexpr size_t kMessageSenderOffset = kMessageTelegramOffset + 1;    // 4
inline constexpr size_t kMessageReceiverOffset = kMessageTelegramOffset + 2;  // 5
inline constexpr size_t kMessageDataOffset = kMessageTelegramOffset + 3;      // 6
// lParam of a telegram message counts the telegram's data bytes and these.
inline constexpr size_t kMessageHeaderLength = kMessageDataOffset;  // 6

// The message and mask bit that a telegram with `command` (bit 7 clear) is delivered with.
struct Delivery {
    UINT message;
    DWORD maskBit;
};

constexpr Delivery DeliveryFor(BYTE command)
{
    using namespace ModuleTelegram;
    switch (command) {
    case kKeepAlive:
    case kProxyState:
    case kModuleState:
        return {WM_MODULESTATE, kNotifyModuleState};
    case kDataBlock1:
    case kDataBlock2:
    case kDataBlock4:
        return {WM_MODULEDATA, kNotifyModuleData};
    case kSets:
    case kConfiguration:
    case kHardwareId:
    case kEnvelopeData:
    case kMemoryBlock:
        return {WM_MODULESET, kNotifyModuleSet};
    case kDataBlock3:
        return {WM_MODULEVECTOR, kNotifyModuleVector};
    case kDebugText:
        return {WM_MODULEDEBUGTEXT, kNotifyDebugText};
    default:
        return {WM_MODULEOTHER, kNotifyModuleOther};
    }
}

// The slot index of a delivered message (what FreeBuffer takes).
inline uint16_t SlotIndexOf(WPARAM wParam)
{
    const auto* bytes = reinterpret_cast<const BYTE*>(wParam);
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

}  // namespace Devlink
