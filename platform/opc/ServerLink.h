// The link behind an OPC server proxy that CoCreateInstance made: a window is told, by a posted
// message, when the server first answered and when the link broke (the server closed it, it
// failed, the server sent what cannot be read, or it stopped answering: calls and idle pings wait
// at most 2000 ms). A proxy's calls fail at once after the break (RPC_E_DISCONNECTED). Any thread;
// the message reaches the window's thread.
#pragma once

#include "platform/opc/OpcInterfaces.h"

#include <cstddef>
#include <cstdint>

namespace platform::opc {

// lParam of the message: kServerAnswers, or a fault (> 0) that ended the link.
constexpr LPARAM kServerAnswers = 0;

// Posts `message` with wParam `tag` to `window` once when the server behind `server` first
// answered and once when its link broke; states already reached are posted at once, in that
// order. Replaces an
// earlier watch of that server; a null window ends it. False when `server` is no proxy.
PLATFORM_API bool WatchServerLink(IUnknown* server, HWND window, UINT message, WPARAM tag);
// The fault in a lost message's lParam as text ("the server does not answer").
PLATFORM_API const char* ServerLinkFaultText(LPARAM state);

// What the link holds (for tests and diagnosis): calls waiting for their answer, and answers
// dropped because nobody waited for them. Zeros for no proxy.
struct ServerLinkCounts {
    size_t waiting = 0;
    uint64_t dropped = 0;
};
PLATFORM_API ServerLinkCounts CountServerLink(IUnknown* server);

}  // namespace platform::opc
