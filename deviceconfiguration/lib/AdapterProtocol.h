// The datagrams of the adapter configuration protocol on UDP port 30718: command bytes, lengths,
// the change-IP broadcast and the marker prefix of the system's own adapters' terminal names.
// Pure functions and constants; any thread.
#pragma once

#include "platform/core/Types.h"
#include "vqlib/vqbas/IPAddress.h"

#include <array>

namespace Lantronix {

constexpr WORD kAdapterPort = 30718;
constexpr int kCommandLength = 4;
constexpr BYTE kDiscoveryQuery = 0xF6;
constexpr BYTE kDiscoveryAnswer = 0xF7;
constexpr BYTE kSetupRecordQuery = 0xF8;
constexpr BYTE kSetupRecordAnswer = 0xF9;
constexpr BYTE kChangeIP = 0xFC;
constexpr BYTE kSetupRecordWrite = 0xFD;
constexpr BYTE kWriteAcknowledgment = 0xFB;
constexpr int kDiscoveryAnswerLength = 30;
constexpr int kSetupRecordLength = 120;
constexpr int kSetupRecordDatagramLength = kCommandLength + kSetupRecordLength;
constexpr int kChangeIPLength = 20;
// The reset broadcast of every adapter on a network: 00 00 00 03 58 37.
constexpr std::array<BYTE, 6> kResetDatagram = {0x00, 0x00, 0x00, 0x03, 0x58, 0x37};

// The first four characters of the channel-1 terminal name of every adapter of the system.
constexpr const char* kTerminalNameMarker = "KVQ-";

// 00 00 00 FC "IP-SETUP" 00 00, MAC bytes 4 and 5, the new address's octets.
std::array<BYTE, kChangeIPLength> BuildChangeIPBroadcast(const Base::CIPAddress& newAddress, BYTE macByte4,
                                                         BYTE macByte5);

}  // namespace Lantronix
