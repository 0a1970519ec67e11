// Short waits between the OPC connection's tries of a server it does not reach, for the tests
// that wait for a server to be found: set while alive, the product's bounds put back after.
// Threads: made and destroyed by the test's thread while no connection tries.
#pragma once

#include "vqdll/ncbridge/OPCReconnect.h"

namespace kvtest {

class CShortReconnectWaits {
public:
    explicit CShortReconnectWaits(DWORD firstMs = 10, DWORD longestMs = 40)
    {
        OPCReconnectWaits() = COPCReconnectWaits{firstMs, longestMs};
    }
    ~CShortReconnectWaits() { ResetOPCReconnectWaits(); }
    CShortReconnectWaits(const CShortReconnectWaits&) = delete;
    CShortReconnectWaits& operator=(const CShortReconnectWaits&) = delete;
};

}  // namespace kvtest
