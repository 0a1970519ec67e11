// Constants the module classes of the library share: the program's title on message boxes, the
// free screen numbers, the data-rate budget of the bus, where a telegram starts in a delivered
// slot, and the bits of the soft-key code words. Constants only.
#pragma once

#include "platform/core/Types.h"
#include "vqdll/devlink/delivery/ReceiveSlot.h"

inline constexpr char kProgramTitle[] = "Korvel Cockpit";

// The free screens (0..99) show the view records of the machine database; from 100 on the
// screens are the module's own, fixed ones.
inline constexpr int kLastFreeScreen = 99;

// The PC address that configures the modules' data rates on its own; other PCs leave them.
inline constexpr int kRateConfiguringAddress = 100;
// Bytes per second of the bus kept back for every module.
inline constexpr int kAvailablePerModule = 170;

// Slot offsets of a delivered telegram: its command byte (telegram byte n is slot byte n + 3)
// and its first data byte.
inline constexpr LPARAM kTelegram = static_cast<LPARAM>(Devlink::kMessageCommandOffset);
inline constexpr LPARAM kData = static_cast<LPARAM>(Devlink::kMessageDataOffset);

// Soft-key code words: the access level a key needs in the top byte, the bit that disables
// the key, the event in the low word.
inline constexpr int kL1 = 0x01000000;
inline constexpr int kL2 = 0x02000000;
inline constexpr int kL4 = 0x04000000;
inline constexpr int kL6 = 0x06000000;
inline constexpr int kOff = 0x10000000;
// The level of the view keys while they are out of reach.
inline constexpr int kViewKeyLevelOff = 0x06000000;
// The device lock puts every key out of reach.
inline constexpr int kDeviceLockBit = 0x08000000;
