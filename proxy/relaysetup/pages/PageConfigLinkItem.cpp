/*
 * Shows one port and its selected connection, and writes a typed port number straight into the
 * model. ShowItem fills the edit and picks the sub-page by the connection's actual class. Changes
 * come back through WindowProc: those of the edit go to OnPortTyped, which checks the number and
 * reports it, and those of the sub-pages are handed on to the parent. A flag separates text
 * written by the page from text typed by the user.
 */
#include "proxy/relaysetup/pages/PageConfigLinkItem.h"

#include "proxy/relaysetup/pages/PageNotify.h"
#include "vqlib/vqbas/IPAddress.h"
#include "vqlib/vqbas/util/ZRFormatMessageBox.h"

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
    // The order of the AddPage calls gives each sub-page its index, so it must match ESubPage:
    // empty 0, IP 1, serial 2.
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
    // Without a window only the port is remembered. OnInitDialog does not fill in the controls, so
    // they show an item once ShowItem runs with the window in place.
    m_pPort = port;
    if (GetSafeHwnd() == nullptr)
        return;
    if (port != nullptr)
        ShowPortNumber();
    // The cast of a null connection is null too, so a port alone ends at the empty sub-page. A
    // sub-page gets its item before it is selected, so it does not appear with the previous one.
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

void CPageConfigLinkItem::ShowPortNumber()
{
    // Writing the edit can come back through WindowProc as a change. The flag makes OnPortTyped
    // ignore it; otherwise merely showing a port would be reported as an edit.
    m_Updating = true;
    m_PortEdit.SetIntValue(m_pPort->GetPortNumber());
    m_Updating = false;
}

void CPageConfigLinkItem::OnPortTyped()
{
    if (m_Updating || m_pPort == nullptr)
        return;
    CString text;
    m_PortEdit.GetWindowText(text);
    // An emptied edit is a port still being typed: the port keeps its number meanwhile.
    if (text.IsEmpty())
        return;
    // Read with the address parser, on the address this machine's control centers connect to: a
    // port they cannot connect to is refused, with the same words as a module's port.
    const CString endpoint = CString(kLocalEndpoint) + ":" + text;
    Base::CIPAddress parsed;
    if (!parsed.SetFromEndpointString(endpoint.GetString())) {
        ErrorMessageBox("%s", Base::CIPAddress::DescribeEndpointRefusal(endpoint.GetString()).GetString());
        // The model was not touched, so its number replaces the refused text.
        ShowPortNumber();
        return;
    }
    // There is no separate confirmation: each change that parses is stored and reported at once,
    // so a number still being typed can reach the model.
    m_pPort->SetPortNumber(parsed.GetPort());
    RelaySetup::NotifyModelChanged(this, m_pPort);
}

LRESULT CPageConfigLinkItem::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Notifications of this kind end here and do not reach the base class. Those that are neither
    // a model change nor a change of the port edit are dropped with 0.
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
