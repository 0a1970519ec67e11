/*
 * Paints the connection picture: the PC on the left, the device on the right, a dotted line
 * between them and the addresses around them. OnDraw fetches the device for m_Entry from the
 * document at each paint and chooses between a serial and a network layout. The line is drawn
 * black first and drawn over in red, with an error mark, when the connection has a problem.
 */
#include "deviceconfiguration/app/NodesetupDeviceView.h"

#include "deviceconfiguration/app/NodesetupDoc.h"
#include "deviceconfiguration/app/NodesetupIds.h"
#include "vqlib/vqcom/RS232.h"

#include <algorithm>
#include <cstring>

BEGIN_MESSAGE_MAP(CNodesetupDeviceView, CView)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CNodesetupDeviceView::CNodesetupDeviceView()
{
    LOGFONT log{};
    log.lfHeight = 12;
    log.lfWeight = FW_NORMAL;
    log.lfCharSet = ANSI_CHARSET;
    // The structure starts zeroed, so copying one character less than its size keeps the name
    // terminated.
    std::strncpy(log.lfFaceName, "MS Sans Serif", LF_FACESIZE - 1);
    m_Font.CreateFontIndirect(&log);
    m_ErrorMark.Create(Nodesetup::IDB_ERRORMARK, 32, 0, RGB(0, 0, 0));
}

CNodesetupDeviceView::~CNodesetupDeviceView() = default;

BOOL CNodesetupDeviceView::OnEraseBkgnd(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    // Fills the whole client area itself and returns TRUE, so Windows does no erasing of its own;
    // OnDraw relies on this ground for its transparent text.
    dc->FillSolidRect(&client, ::GetSysColor(COLOR_WINDOW));
    return TRUE;
}

void CNodesetupDeviceView::DrawPicture(CDC* dc, UINT bitmapId, int x, int y, int width, int height)
{
    CBitmap picture;
    if (!picture.LoadBitmap(bitmapId))
        return;
    CDC memory;
    if (!memory.CreateCompatibleDC(dc))
        return;
    CBitmap* previous = memory.SelectObject(&picture);
    dc->BitBlt(x, y, width, height, &memory, 0, 0, SRCCOPY);
    // The bitmap is taken out of the memory context before either is destroyed, since GDI does not
    // delete a selected object properly.
    memory.SelectObject(previous);
}

void CNodesetupDeviceView::DrawConnection(CDC* dc, int width, int a, COLORREF colour)
{
    CPen pen(PS_DOT, 1, colour);
    CPen* previous = dc->SelectObject(&pen);
    // Runs from 10 right of the PC picture (45 + 65 = 110) to 11 left of the device picture at
    // width - 129.
    dc->MoveTo(120, a + 45);
    dc->LineTo(width - 140, a + 45);
    dc->SelectObject(previous);
}

void CNodesetupDeviceView::OnDraw(CDC* dc)
{
    auto* document = dynamic_cast<CNodesetupDoc*>(GetDocument());
    if (document == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    const int w = client.Width();
    const int h = client.Height();
    // Top offsets of the PC, the device and the text beside it, each a twelfth of the height left
    // over by 115, 58 or 30. A height of 235 gives a = 10, b = 14 and c = 17.
    const int a = (h - 115) / 12;
    const int b = (h - 58) / 12;
    const int c = (h - 30) / 12;
    CFont* previousFont = dc->SelectObject(&m_Font);
    const int previousMode = dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(RGB(0, 0, 0));

    DrawPicture(dc, Nodesetup::IDB_PC, 45, a, 65, 115);
    DrawPicture(dc, Nodesetup::IDB_DEVICE, w - 129, b, 39, 58);
    DrawConnection(dc, w, a, RGB(0, 0, 0));

    // Without a device just the two pictures and the black line remain. A nonzero COM port selects
    // the serial layout.
    const CDeviceInformation* device = document->GetDevice(m_Entry);
    CString text;
    if (device != nullptr && device->m_ComPort != 0) {
        text.Format("serial connection (COM%d)", device->m_ComPort);
        dc->TextOut(w / 2 - 65, a + 29, text);
        // Red only for a port that exists but cannot be opened; other results leave the line
        // black.
        if (RS232::CRS232::IsComPortAvailable(static_cast<WORD>(device->m_ComPort)) ==
            RS232::CRS232::ePortExistsNotAvailable) {
            DrawConnection(dc, w, a, RGB(255, 0, 0));
            m_ErrorMark.Draw(dc, 0, CPoint(w - 80, c), ILD_NORMAL);
            dc->SetTextColor(RGB(255, 0, 0));
            dc->TextOut(w / 2 - 50, a + 49, "COM port is in use!");
            dc->SetTextColor(RGB(0, 0, 0));
        }
    } else if (device != nullptr) {
        if (const Lantronix::CConfiguration* setup = device->FindConfiguration()) {
            const Lantronix::CChannelParameters& channel = setup->GetChannel(1);
            if (channel.HasDesignationLayout()) {
                dc->TextOut(w - 80, c, channel.GetDeviceDesignation());
                text.Format("SN: %s", channel.GetSerialNumber().GetString());
                dc->TextOut(w - 80, c + 15, text);
            } else {
                // The whole name, moved left as far as it needs to end inside the window.
                const CString& name = channel.GetTerminalName();
                const int width = dc->GetTextExtent(name).cx;
                // With w = 400, a name 100 wide starts at min(320, 296) = 296 and ends 4 short of
                // the edge; one 50 wide stays at 320.
                dc->TextOut(std::min(w - 80, w - 4 - width), c, name);
            }
        } else {
            // No configuration found: the line turns red, yet the addresses below are still
            // written.
            DrawConnection(dc, w, a, RGB(255, 0, 0));
            m_ErrorMark.Draw(dc, 0, CPoint(w - 80, c), ILD_NORMAL);
        }
        text.Format("IP:  %s", device->m_LocalAddress.GetAddressText().GetString());
        dc->TextOut(w / 2 - 50, a + 29, text);
        text.Format("Subnet mask: %s", device->m_LocalMask.GetAddressText().GetString());
        dc->TextOut(w / 2 - 80, a + 49, text);
        for (int i = 0; i < document->GetNetAdapterCount(); ++i) {
            const Base::CIPAddress& local = document->GetNetAdapter(i)->GetNetworkAdapterAddress();
            // The adapter whose address text equals the device's local address is written in
            // black, the others in kOtherInterfaceColour, one row every 15 units.
            const bool own = local.GetAddressText() == device->m_LocalAddress.GetAddressText();
            dc->SetTextColor(own ? RGB(0, 0, 0) : kOtherInterfaceColour);
            text.Format("IP(%d):   %s", i, local.GetAddressText().GetString());
            dc->TextOut(50, a + 125 + 15 * i, text);
        }
        dc->SetTextColor(RGB(0, 0, 0));
        dc->TextOut(w - 175, b + 65, "IP:");
        dc->TextOut(w - 140, b + 65, device->AdapterIP.GetAddressText());
        const BYTE* mac = device->GetMACAddress();
        text.Format("%02x-%02x-%02x-%02x-%02x-%02x", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
        dc->TextOut(w - 175, b + 80, "MAC:");
        dc->TextOut(w - 140, b + 80, text);
    }
    // The caller's context must not keep m_Font selected after the paint.
    dc->SetBkMode(previousMode);
    dc->SelectObject(previousFont);
}
