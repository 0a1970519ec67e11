/*
 * Treats the child windows of the IP address control as its fields and reads the state from the
 * first one, keeping no copy of its own. SetReadOnly switches the fields and asks for a repaint
 * with erase; OnEraseBkgnd then fills the area with the brush for the fields' current look, and
 * OnPaint draws the dots over it.
 */
#include "vqlib/vqbas/util/gui/NXIPAddressCtrl.h"

#include "platform/ui/AfxGdi.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/Edit.h"
#include "platform/ui/UserApi.h"

BEGIN_MESSAGE_MAP(CNXIPAddressCtrl, CIPAddressCtrl)
ON_WM_ERASEBKGND()
ON_WM_PAINT()
END_MESSAGE_MAP()

CNXIPAddressCtrl::CNXIPAddressCtrl() = default;

CNXIPAddressCtrl::~CNXIPAddressCtrl() = default;

bool CNXIPAddressCtrl::IsReadOnly()
{
    const HWND first = ::GetWindow(m_hWnd, GW_CHILD);
    return first == nullptr || (::GetWindowLong(first, GWL_STYLE) & ES_READONLY) != 0;
}

void CNXIPAddressCtrl::SetReadOnly(int readOnly)
{
    // Compared as truth values, so any non-zero argument means read-only.
    if ((readOnly != 0) == IsReadOnly())
        return;
    for (HWND field = ::GetWindow(m_hWnd, GW_CHILD); field != nullptr; field = ::GetWindow(field, GW_HWNDNEXT))
        ::SendMessage(field, EM_SETREADONLY, readOnly, 0);
    Invalidate(TRUE);
}

BOOL CNXIPAddressCtrl::OnEraseBkgnd(CDC* dc)
{
    const HWND first = ::GetWindow(m_hWnd, GW_CHILD);
    if (first == nullptr)
        return CIPAddressCtrl::OnEraseBkgnd(dc);
    // The field says which background it shows: a static's when read-only or disabled.
    const bool staticLook = (::GetWindowLong(first, GWL_STYLE) & ES_READONLY) != 0 || !::IsWindowEnabled(first);
    const auto brush = reinterpret_cast<HBRUSH>(::SendMessage(first, staticLook ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT,
                                                              reinterpret_cast<WPARAM>(dc->GetSafeHdc()),
                                                              reinterpret_cast<LPARAM>(first)));
    CRect client;
    GetClientRect(client);
    if (brush != nullptr)
        ::FillRect(dc->GetSafeHdc(), &client, brush);
    return TRUE;
}

void CNXIPAddressCtrl::OnPaint()
{
    // Constructed before the early return: it validates the update region, and without that
    // WM_PAINT would keep coming.
    CPaintDC dc(this);
    HWND fields[4] = {::GetWindow(m_hWnd, GW_CHILD), nullptr, nullptr, nullptr};
    for (int i = 1; i < 4 && fields[i - 1] != nullptr; ++i)
        fields[i] = ::GetWindow(fields[i - 1], GW_HWNDNEXT);
    if (fields[0] == nullptr)
        return;
    const auto font = reinterpret_cast<HFONT>(::SendMessage(fields[0], WM_GETFONT, 0, 0));
    // The font is the field's own, so it is only borrowed and must not be deleted here.
    const HGDIOBJ previous = font != nullptr ? ::SelectObject(dc.GetSafeHdc(), font) : nullptr;
    dc.SetBkMode(TRANSPARENT);
    for (int i = 0; i + 1 < 4 && fields[i + 1] != nullptr; ++i) {
        CRect left;
        CRect right;
        ::GetWindowRect(fields[i], left);
        ::GetWindowRect(fields[i + 1], right);
        ScreenToClient(left);
        ScreenToClient(right);
        // Client coordinates of the space between two neighbours: a field ending at 30 and the
        // next starting at 38 give 31 to 38. This relies on the siblings following each other from
        // left to right.
        CRect gap(left.right + 1, left.top, right.left, left.bottom);
        dc.DrawText(".", 1, gap, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    }
    if (previous != nullptr)
        ::SelectObject(dc.GetSafeHdc(), previous);
}
