// CLegacyInterface: the library's older C interface for a caller that talks to one module at a
// time. Connect opens channel 0 serially by a baud-rate text, SetModuleType selects a module and
// asks it for its values, and the value cache (CModuleData) keeps what the module answers for
// the getters. No program of the system calls it; it stays part of the exported interface.
//
// Threads: any caller thread; a serial channel retries its port from a timer of the thread that
// called Connect, which must dispatch messages. Owned by the deliverable next to the library
// object and the cache it works on (one per test in the tests).
#pragma once

#include "platform/core/Types.h"

class CDevlinkApp;

namespace Devlink {

class CModuleData;

// The source address of every telegram SetModuleType sends (not the transmit address).
inline constexpr BYTE kLegacySourceAddress = 100;

class CLegacyInterface {
public:
    CLegacyInterface(CDevlinkApp& app, CModuleData& cache) : m_app(app), m_cache(cache) {}
    CLegacyInterface(const CLegacyInterface&) = delete;
    CLegacyInterface& operator=(const CLegacyInterface&) = delete;

    // The baud-rate code of a text: "19200" 7, "38400" 8, anything else (also a longer text
    // such as "38400 ") 9, that is 57600 bits/s.
    static int BaudRateCode(const char* baudRate);
    // Opens channel 0 on COM`comPort` at the text's baud rate; the result of
    // OpenSerialConnection.
    int Connect(WORD comPort, const char* baudRate);
    // Closes channel 0 and resets the cache.
    void Disconnect();
    // Resets the cache, asks the address for its hardware ID, and for the kinds it knows selects
    // the module and asks for its identification and values. 1 for kinds 1, 3, 8 to 12 and 200;
    // 0 for any other kind (the hardware ID is asked all the same; nothing is selected).
    int SetModuleType(int kind, int address);

private:
    void Send(BYTE command, int address);
    void Send(BYTE command, int address, BYTE subCode);

    CDevlinkApp& m_app;
    CModuleData& m_cache;
};

}  // namespace Devlink
