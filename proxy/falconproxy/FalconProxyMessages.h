// The message table of the proxy service (event-log ids, types by their severity bits, texts
// with %1 and %2) and the string table of its command-line operations. Constant data; any
// thread.
#pragma once

#include "platform/service/EventLog.h"

#include <vector>

namespace FalconProxyMessages {

inline constexpr DWORD kStarted = 0x40000001;
inline constexpr DWORD kStopped = 0x40000004;
inline constexpr DWORD kServiceInfo = 0x40000011;
inline constexpr DWORD kStartFailed = 0xC000000B;
// A port the proxy could not open: %1 "UDP port 30718" or "TCP port 4001", %2 the reason.
inline constexpr DWORD kPortNotOpened = 0xC0000012;
inline constexpr DWORD kInvalidConfiguration = 0xC0000064;
inline constexpr DWORD kConfigurationNotAvailable = 0xC0000065;
inline constexpr DWORD kListenFailed = 0xC0000066;
inline constexpr DWORD kCreateFailed = 0xC0000067;
inline constexpr DWORD kProxyLoop = 0xC000006C;
inline constexpr DWORD kAlreadyConnected = 0x80000068;
inline constexpr DWORD kConnectToModuleFailed = 0x80000069;
inline constexpr DWORD kAddressAlreadyExists = 0x8000006A;
inline constexpr DWORD kWrongBaudrate = 0x8000006C;

const std::vector<EventMessage>& EventTable();
const std::vector<EventMessage>& CommandTexts();

}  // namespace FalconProxyMessages
