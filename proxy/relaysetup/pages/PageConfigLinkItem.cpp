#include "proxy/relaysetup/pages/PageConfigLinkItem.h"

#include "proxy/relaysetup/pages/PageNotify.h"

using platform::DialogItem;

bool CPageConfigLinkItem::GetPageTemplate(platform::DialogTemplate& pageTemplate) const
{
    pageTemplate = platform::DialogTemplate{};
    pageTemplate.caption = "Proxy Server Port";
    pageTemplate.cx = 220;
    pageTemplate.cy = 150;
    pageTemplate.style = WS_CHILD | DS_CONTROL;
    pageTemplate.items = {
        DialogItem::LText("Proxy Server Port", kCaption, 7, 5, 200, 10),
        DialogItem::LText("Listening Port:", -1, 7, 22, 60, 8),
        DialogItem::EditText(kPortEdit, 70, 20, 50, 14, WS_BORDER | WS_TABSTOP),
        DialogItem::GroupBox("", kArea, 7, 40, 206, 104),
    };
    return true;
}

BOOL CPageConfigLinkItem::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    m_Hook.Attach(this);
    m_PortEdit.SubclassDlgItem(kPortEdit, this);
    m_PortEdit.SetInputMode(CZREditCtrl::kDecimal, 0);
    m_Pages.Attach(this, kArea);
    // The sub-pages bring their own templates.
    m_Pages.AddPage(&m_Null, 0);
    m_Pages.AddPage(&m_IP, 0);
    m_Pages.AddPage(&m_Serial, 0);
    CStringList captions;
    m_Pages.CreatePages(captions, SubPageNull);
    return TRUE;
}

void CPageConfigLinkItem::ShowItem(CDProxyServerPort* port, CDProxyModuleConnection* connection)
{
    m_pPort = port;
    if (GetSafeHwnd() == nullptr)
        return;
    if (port != nullptr) {
        m_Updating = true;
        m_PortEdit.SetIntValue(port->GetPortNumber());
        m_Updating = false;
    }
    if (auto* ip = dynamic_cast<CDProxyIPModuleConnection*>(connection)) {
        m_IP.ShowItem(ip);
        m_Pages.SelectPage(SubPageIP, false);
    } else if (auto* serial = dynamic_cast<CDProxySerialModuleConnection*>(connection)) {
        m_Serial.ShowItem(serial);
        m_Pages.SelectPage(SubPageSerial, false);
    } else {
        m_Pages.SelectPage(SubPageNull, false);
    }
}

void CPageConfigLinkItem::OnPortTyped()
{
    if (m_Updating || m_pPort == nullptr)
        return;
    double value = 0;
    if (!m_PortEdit.GetValue(value))
        return;
    m_pPort->SetPortNumber(CDProxyServerPort::ClampPortNumber(static_cast<long long>(value)));
    RelaySetup::NotifyModelChanged(this, m_pPort);
}

LRESULT CPageConfigLinkItem::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_USER_CTRLNOTIFY) {
        auto* record = reinterpret_cast<CZRCtrlNotify*>(lParam);
        if (record->m_nCode == RelaySetup::kNotifyModelChanged) {
            // A sub-page changed a connection: passed on unchanged.
            if (CWnd* parent = GetParent())
                return parent->SendMessage(WM_USER_CTRLNOTIFY, wParam, lParam);
            return 0;
        }
        if (record->m_nCode == kZREditNotifyChanged && record->m_pCtrl == &m_PortEdit) {
            OnPortTyped();
            return 0;
        }
        return 0;
    }
    return CPropertyPage::WindowProc(message, wParam, lParam);
}
