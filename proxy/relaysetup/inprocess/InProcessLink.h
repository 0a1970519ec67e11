// RelaySetup::CInProcessLink: a proxy link of the in-process proxy. It relays as the service's
// link does, but its state reports go to no control center and no event log: they are logged.
// When one module address is heard on two module connections it closes all its control-center
// connections 1 ms later (never inside the notification that found the conflict).
//
// Thread: the configurator's user-interface thread (its sockets and its timer). Owned by
// RelaySetup::CFalconProxy.
#pragma once

#include "proxy/lib/proxylib/ProxyLink.h"

namespace RelaySetup {

class CInProcessLink : public CProxyLink {
public:
    explicit CInProcessLink(Proxy::CProxyCoreInterface* proxy) : CProxyLink(proxy) {}
    ~CInProcessLink() override;

    void OnLogMessage(BYTE severity, BYTE type, const CString& text1, const CString& text2) override;

private:
    static void OnCloseTimer(HWND, UINT, UINT_PTR id, DWORD);

    UINT_PTR m_CloseTimer = 0;  // the pending 1 ms close of the control centers, 0: none
};

}  // namespace RelaySetup
