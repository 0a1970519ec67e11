// CPageConfigLinkItem: the page (dialog 108, "Proxy Server Port") shown for a port or a
// connection: the listening port in edit 1037 and, in area 1020, one of three sub-pages: the empty
// one for a port alone (index 0), the IP one (1) or the serial one (2). A typed port changes the
// port when the address parser takes it (1 to 65535); any other is refused with the parser's
// words and the port's number shown again. Every change, its own and its sub-pages', is reported
// to the parent with code 202.
// UI thread; owned by the view; owns its sub-pages, holds plain references into the model.
#pragma once

#include "platform/ui/PropertySheet.h"
#include "proxy/relaysetup/gui/BkgndHook.h"
#include "proxy/relaysetup/model/ProxyServerPort.h"
#include "proxy/relaysetup/pages/PageModuleIP.h"
#include "proxy/relaysetup/pages/PageModuleNull.h"
#include "proxy/relaysetup/pages/PageModuleSerial.h"
#include "vqlib/vqbas/util/gui/ZREditCtrl.h"
#include "vqlib/vqbas/util/gui/ZRPropertyPageContainer.h"

class CPageConfigLinkItem : public CPropertyPage {
public:
    enum { IDD = 108 };
    static constexpr int kCaption = 1022;
    static constexpr int kArea = 1020;
    static constexpr int kPortEdit = 1037;
    enum ESubPage { SubPageNull = 0, SubPageIP = 1, SubPageSerial = 2 };
    // The address a typed port is read on, and named with in a refusal.
    static constexpr const char* kLocalEndpoint = "127.0.0.1";

    CPageConfigLinkItem() : CPropertyPage(IDD) {}

    // The selected port and its selected connection (null: the port alone).
    void ShowItem(CDProxyServerPort* port, CDProxyModuleConnection* connection);
    CDProxyServerPort* GetPort() const { return m_pPort; }
    int GetSubPageIndex() const { return m_Pages.GetCurrentIndex(); }
    CPageModuleIP& GetIPPage() { return m_IP; }
    CPageModuleSerial& GetSerialPage() { return m_Serial; }

protected:
    bool GetPageTemplate(platform::DialogTemplate& pageTemplate) const override;
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void ShowPortNumber();
    void OnPortTyped();

    CBkgndHook m_Hook;
    CZREditCtrl m_PortEdit;
    CZRPropertyPageContainer m_Pages;
    CPageModuleNull m_Null;
    CPageModuleIP m_IP;
    CPageModuleSerial m_Serial;
    CDProxyServerPort* m_pPort = nullptr;  // not owned
    bool m_Updating = false;               // the page itself writes the port's text
};
