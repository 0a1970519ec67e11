// Short waits between the OPC connection's tries of a server it does not reach, for the tests
// that wait for a server to be found: in force while alive, the product's bounds again after.
// The library asks the test program for them (KvTestOPCReconnectWaits, defined here on the test
// side); a program without this file runs on the product's bounds.
// Threads: made and destroyed by the test's thread; the connection's threads read the waits.
#pragma once

#include "vqdll/ncbridge/OPCReconnect.h"

namespace kvtest {

class CShortReconnectWaits {
public:
    explicit CShortReconnectWaits(DWORD firstMs = 10, DWORD longestMs = 40);
    ~CShortReconnectWaits();
    CShortReconnectWaits(const CShortReconnectWaits&) = delete;
    CShortReconnectWaits& operator=(const CShortReconnectWaits&) = delete;

private:
    COPCReconnectWaits m_Waits;
    const COPCReconnectWaits* m_Previous;
};

}  // namespace kvtest
