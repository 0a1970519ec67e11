// The exports of portsetup, the adapter configuration library: find the serial-to-network
// adapters behind one local interface, read their MAC addresses and give one of them an IP
// address, a subnet mask and a terminal name. Calling order: Init; FindAdapters; dispatch the
// thread's messages until the search has ended (about 5000 ms); GetNumberFoundAdapters and
// GetAdapter; SetIPAddress; dispatch messages and poll GetSetIPAddress; Done.
// Thread: every call from the thread that called Init, which must dispatch messages while a
// search or an assignment runs. All failures are results of 0; null texts or buffers are
// invalid input.
#pragma once

#include "platform/core/Export.h"

extern "C" {
KV_EXPORT void Init();
KV_EXPORT void Done();
KV_EXPORT int FindAdapters(const char* localAddress);
KV_EXPORT int GetNumberFoundAdapters();
KV_EXPORT int GetAdapter(unsigned int index, unsigned char* mac);
KV_EXPORT int SetIPAddress(const unsigned char* mac, const char* ipAddress, const char* subnetMask,
                           const char* terminalName);
KV_EXPORT int SetIPAddressWithFalconUpExtension(const unsigned char* mac, const char* ipAddress, const char* subnetMask,
                                                const char* terminalName, unsigned char moduleAddress,
                                                unsigned char canBaudrate, unsigned char serialBaudrate);
KV_EXPORT int GetSetIPAddress();
}
