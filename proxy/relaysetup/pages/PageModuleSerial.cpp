/*
 * Lets the user pick the COM port and baud rate of one serial connection. OnInitDialog fills both
 * lists once, ShowItem selects the entries that match the connection, and the two change handlers
 * store a new selection and notify the parent. The COM port travels as item data, the baud rate as
 * the list index.
 */
#include "proxy/relaysetup/pages/PageModuleSerial.h"

#include "proxy/relaysetup/pages/PageNotify.h"
#include "vqlib/vqcom/RS232.h"

using platform::DialogItem;

BEGIN_MESSAGE_MAP(CPageModuleSerial, CPropertyPage)
ON_CBN_SELCHANGE(CPageModuleSerial::kComCombo, OnComChanged)
ON_CBN_SELCHANGE(CPageModuleSerial::kBaudCombo, OnBaudChanged)
END_MESSAGE_MAP()

bool CPageModuleSerial::GetPageTemplate(platform::DialogTemplate& pageTemplate) const
{
    pageTemplate = platform::DialogTemplate{};
    pageTemplate.caption = "Serial Module Connection";
    pageTemplate.cx = 200;
    pageTemplate.cy = 90;
    pageTemplate.style = WS_CHILD | DS_CONTROL;
    pageTemplate.items = {
        DialogItem::LText("COM Port:", -1, 7, 9, 60, 8),
        DialogItem::ComboBox(kComCombo, 70, 7, 80, 120, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
        DialogItem::LText("Baud Rate:", -1, 7, 29, 60, 8),
        DialogItem::ComboBox(kBaudCombo, 70, 27, 80, 120, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
    };
    return true;
}

BOOL CPageModuleSerial::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    m_Hook.Attach(this);
    m_ComCombo.SubclassDlgItem(kComCombo, this);
    m_BaudCombo.SubclassDlgItem(kBaudCombo, this);
    for (WORD port = 1; port <= kHighestComPort; ++port) {
        if (RS232::CRS232::IsComPortAvailable(port) == RS232::CRS232Enums::ePortUnavailable)
            continue;
        CString text;
        text.Format("COM%d", static_cast<int>(port));
        // The number is kept as item data because skipped ports shift the index: if COM2 is
        // unavailable, COM3 sits at index 1.
        m_ComCombo.SetItemData(m_ComCombo.AddString(text), port);
    }
    for (int code = 0; code < CDProxySerialModuleConnection::kMaxBaudRateCode; ++code)
        m_BaudCombo.AddString(CDProxySerialModuleConnection::BaudRateText(code));
    return TRUE;
}

void CPageModuleSerial::ShowItem(CDProxySerialModuleConnection* connection)
{
    m_pConnection = connection;
    if (connection == nullptr || m_ComCombo.GetSafeHwnd() == nullptr)
        return;
    CString text;
    text.Format("COM%d", static_cast<int>(connection->GetComPort()));
    // An exact search from the top; a prefix search for "COM1" could stop at "COM10".
    int index = m_ComCombo.FindStringExact(-1, text);
    if (index < 0) {
        // A configured port that this PC lacks is added, so that the connection can be shown as
        // stored. The entry stays in the list for connections shown later.
        index = m_ComCombo.AddString(text);
        m_ComCombo.SetItemData(index, connection->GetComPort());
    }
    m_ComCombo.SetCurSel(index);
    // Works without a lookup because the rates were added in the order of their codes.
    m_BaudCombo.SetCurSel(connection->GetBaudRateCode());
}

void CPageModuleSerial::OnComChanged()
{
    const int index = m_ComCombo.GetCurSel();
    if (m_pConnection == nullptr || index < 0)
        return;
    m_pConnection->SetComPort(static_cast<WORD>(m_ComCombo.GetItemData(index)));
    RelaySetup::NotifyModelChanged(this, m_pConnection);
}

void CPageModuleSerial::OnBaudChanged()
{
    if (m_pConnection == nullptr)
        return;
    const int index = m_BaudCombo.GetCurSel();
    if (index >= 0 && index <= CDProxySerialModuleConnection::kMaxBaudRateCode)
        m_pConnection->SetBaudRateCode(index);
    RelaySetup::NotifyModelChanged(this, m_pConnection);
}
