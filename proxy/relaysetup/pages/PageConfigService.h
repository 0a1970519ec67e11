// CPageConfigService: the service page (dialog 107), shown for the proxy item: the service's
// state line and its start, stop and start-mode controls, the two proxy-wide settings ("Always
// connect to Modules", the network binding) and the hidden buttons of the in-process proxy, which
// a right then a left mouse press on the page within 1000 ms reveal. A 10 ms timer, then one of
// 1000 ms, refreshes the state. Changes of the settings are reported to the parent (code 202,
// the configuration).
// UI thread; owned by the view; holds plain references into the model and to its owner.
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/PropertySheet.h"
#include "proxy/relaysetup/gui/BkgndHook.h"
#include "proxy/relaysetup/inprocess/InProcessProxy.h"
#include "proxy/relaysetup/model/ProxyConfiguration.h"
#include "proxy/relaysetup/servicecontrol/ProxyServiceState.h"

// What the page needs of the application object.
class CServicePageOwner {
public:
    virtual BOOL IsAdministrator() const = 0;
    virtual CProxyServiceStateCache& GetServiceState() = 0;
    // Stores the model in the configuration store (CApp::StoreConfiguration: a store that could
    // not be written is logged and told); 1 when written.
    virtual BOOL FlushConfiguration() = 0;
    virtual RelaySetup::CFalconProxy& GetInProcessProxy() = 0;
    virtual BOOL IsInProcessProxyRunning() const = 0;
    virtual void SetInProcessProxyRunning(BOOL running) = 0;

protected:
    ~CServicePageOwner() = default;
};

class CPageConfigService : public CPropertyPage {
public:
    enum { IDD = 107 };
    static constexpr int kCaption = 1022;
    static constexpr int kStopService = 1024;
    static constexpr int kStartService = 1025;
    static constexpr int kStartMode = 1027;
    static constexpr int kBinding = 1028;
    static constexpr int kStopProxy = 1029;
    static constexpr int kStartProxy = 1030;
    static constexpr int kAlwaysConnect = 1031;
    static constexpr int kStateLine = 1032;
    static constexpr UINT_PTR kRefreshTimer = 1;
    static constexpr DWORD kRevealMs = 1000;  // right then left press within this time
    static constexpr const char* kAllAdapters = "All Network Adapters";

    explicit CPageConfigService(CServicePageOwner& owner) : CPropertyPage(IDD), m_Owner(owner) {}

    // The proxy item was selected: shows its settings.
    void ShowConfiguration(CDProxyConfiguration* configuration);
    // Reads the service state and sets the controls.
    void RefreshState();

protected:
    bool GetPageTemplate(platform::DialogTemplate& pageTemplate) const override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnStartService();
    afx_msg void OnStopService();
    afx_msg void OnStartProxy();
    afx_msg void OnStopProxy();
    afx_msg void OnStartModeChanged();
    afx_msg void OnBindingChanged();
    afx_msg void OnAlwaysConnect();
    DECLARE_MESSAGE_MAP()

private:
    void SetStateLine(const char* text);
    void Enable(int id, BOOL enable);

    CServicePageOwner& m_Owner;
    CDProxyConfiguration* m_pConfiguration = nullptr;  // not owned
    CBkgndHook m_Hook;
    CComboBox m_StartMode;
    CComboBox m_Binding;
    BOOL m_Administrator = FALSE;
    int m_ShownMode = -1;        // the start-mode index shown last; -1: none yet
    bool m_FirstTick = true;     // the 10 ms timer has not fired yet
    DWORD m_RightPressTick = 0;  // GetTickCount of the last right press; 0: none
};
