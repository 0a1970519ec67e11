// CPageModuleSerial: the sub-page (dialog 110, "Serial Module Connection") that edits one serial
// module connection: combo 1033 with the COM ports 1 to 20 of this PC (probed once, when the
// page is made) and combo 1034 with the baud rates 300 to 115200 (index = baud-rate code). Every
// selection changes the connection and is reported to the parent (code 202, the connection).
// UI thread; owned by the link item page; holds a plain reference into the model.
#pragma once

#include "platform/ui/ComboBox.h"
#include "platform/ui/PropertySheet.h"
#include "proxy/relaysetup/gui/BkgndHook.h"
#include "proxy/relaysetup/model/ProxySerialModuleConnection.h"

class CPageModuleSerial : public CPropertyPage {
public:
    enum { IDD = 110 };
    static constexpr int kComCombo = 1033;
    static constexpr int kBaudCombo = 1034;
    static constexpr WORD kHighestComPort = 20;

    CPageModuleSerial() : CPropertyPage(IDD) {}

    // Shows the connection (null: nothing is edited).
    void ShowItem(CDProxySerialModuleConnection* connection);
    CDProxySerialModuleConnection* GetItem() const { return m_pConnection; }

protected:
    bool GetPageTemplate(platform::DialogTemplate& pageTemplate) const override;
    BOOL OnInitDialog() override;
    afx_msg void OnComChanged();
    afx_msg void OnBaudChanged();
    DECLARE_MESSAGE_MAP()

private:
    CBkgndHook m_Hook;
    CComboBox m_ComCombo;
    CComboBox m_BaudCombo;
    CDProxySerialModuleConnection* m_pConnection = nullptr;  // not owned
};
