// The IP address control: a window of our own class whose four fields are plain edit windows;
// every state it has lives in those fields.
#include "platform/ui/IPAddressCtrl.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/Edit.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/UserApi.h"
#include "platform/ui/internal/WindowHost.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace platform::ui::detail {

namespace {

// The fields carry the child ids 1 to 4, that is index + 1, in creation order from left to right.
// Creation and lookup both depend on this numbering.
constexpr int kIpFieldCount = 4;

// Looks the children up afresh each time instead of storing handles. An entry is null while its
// field does not exist, for example during creation, so callers test before use.
std::array<HWND, kIpFieldCount> IpFields(HWND control)
{
    std::array<HWND, kIpFieldCount> fields{};
    for (int i = 0; i < kIpFieldCount; ++i)
        fields[static_cast<size_t>(i)] = GetDlgItem(control, i + 1);
    return fields;
}

// Field i takes a quarter of the width less the gap on its right, where the dot goes.
void LayoutIpFields(HWND control)
{
    RECT client;
    GetClientRect(control, &client);
    // With a width of 203 a quarter is 50: the fields span 0-44, 50-94, 100-144 and 150-203. The
    // last one runs to the edge, so it takes the 3 pixels lost in the division and leaves no gap.
    const int quarter = (client.right - client.left) / kIpFieldCount;
    const int gap = 6;
    const auto fields = IpFields(control);
    for (int i = 0; i < kIpFieldCount; ++i) {
        const int left = client.left + i * quarter;
        const int right = i == kIpFieldCount - 1 ? client.right : left + quarter - gap;
        if (fields[static_cast<size_t>(i)])
            MoveWindow(fields[static_cast<size_t>(i)], left, client.top, right - left, client.bottom - client.top,
                       TRUE);
    }
}

// The field's number; -1 when blank.
int IpFieldValue(HWND field)
{
    // Room for seven characters and the terminator, well above the three digits a field accepts;
    // GetWindowText cuts off longer text.
    char text[8] = {};
    GetWindowText(field, text, sizeof text);
    if (text[0] == '\0')
        return -1;
    const long value = std::strtol(text, nullptr, 10);
    // The text limit bounds the digits, not the value, so "999" is read as 255. Without this a
    // value above 255 would spill into the neighbouring byte when the address is put together.
    return value > 255 ? 255 : static_cast<int>(value);
}

// Draws three dots, each in the gap between two neighbouring fields, in the first field's font so
// that they match the digits.
void PaintIpDots(HWND control, HDC hdc)
{
    const auto fields = IpFields(control);
    if (!fields[0])
        return;
    const auto font = reinterpret_cast<HFONT>(SendMessage(fields[0], WM_GETFONT, 0, 0));
    // The old font is kept and selected again at the end, so the font is not left selected in a
    // device context it does not belong to. Without a font the context's current one is used.
    const HGDIOBJ previous = font ? SelectObject(hdc, font) : nullptr;
    SetBkMode(hdc, TRANSPARENT);
    for (int i = 0; i + 1 < kIpFieldCount; ++i) {
        RECT left;
        RECT right;
        GetWindowRect(fields[static_cast<size_t>(i)], &left);
        GetWindowRect(fields[static_cast<size_t>(i + 1)], &right);
        // GetWindowRect gives screen coordinates while drawing needs the control's own; a RECT is
        // converted as its two corner points.
        MapWindowPoints(nullptr, control, reinterpret_cast<POINT*>(&left), 2);
        MapWindowPoints(nullptr, control, reinterpret_cast<POINT*>(&right), 2);
        RECT gap{left.right + 1, left.top, right.left, left.bottom};
        DrawText(hdc, ".", 1, &gap, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    }
    if (previous)
        SelectObject(hdc, previous);
}

// Keeps no data of its own: text, font and address are read from the four fields or written to
// them, so there is no second copy to hold in step. Messages that touch the fields skip any that
// are missing, and the rest goes to the default procedure.
LRESULT CALLBACK IpAddressWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        // A control created disabled must pass that on here, because WM_ENABLE reports only later
        // changes.
        const DWORD disabled = GetWindowLong(hwnd, GWL_STYLE) & WS_DISABLED;
        for (int i = 0; i < kIpFieldCount; ++i) {
            HWND field =
                CreateWindowEx(0, WC_EDIT, "", WS_CHILD | WS_VISIBLE | ES_CENTER | ES_NUMBER | disabled, 0, 0, 10, 10,
                               hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(i + 1)), nullptr, nullptr);
            // Returning -1 from WM_CREATE makes the creation of the whole control fail, so a
            // control with fewer than four fields is never handed out.
            if (!field)
                return -1;
            SendMessage(field, EM_LIMITTEXT, 3, 0);
        }
        // The fields were created with a placeholder size of 10 by 10 and get their real places
        // here.
        LayoutIpFields(hwnd);
        return 0;
    }
    case WM_SIZE:
        LayoutIpFields(hwnd);
        return 0;
    case WM_SETFONT:
        for (HWND field : IpFields(hwnd))
            if (field)
                SendMessage(field, WM_SETFONT, wParam, lParam);
        return 0;
    // The font set by WM_SETFONT is not stored, so the first field answers for all four.
    case WM_GETFONT: {
        const HWND first = IpFields(hwnd)[0];
        return first ? SendMessage(first, WM_GETFONT, 0, 0) : 0;
    }
    case WM_ENABLE:
        for (HWND field : IpFields(hwnd))
            if (field)
                EnableWindow(field, wParam != 0);
        // The background colour depends on the enabled state, so the control has to be erased and
        // painted again.
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(hwnd, &client);
        const bool enabled = IsWindowEnabled(hwnd) != FALSE;
        FillRect(reinterpret_cast<HDC>(wParam), &client, GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_3DFACE));
        // Nonzero tells the system that the background has been erased.
        return 1;
    }
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC hdc = BeginPaint(hwnd, &paint);
        PaintIpDots(hwnd, hdc);
        EndPaint(hwnd, &paint);
        return 0;
    }
    case WM_COMMAND:
        // A field's change is the control's change for its parent.
        if (HIWORD(wParam) == EN_CHANGE) {
            // Sent again with the control's own id and handle, so the parent never sees the inner
            // fields. One goes up for each field's notification, so filling four fields can
            // produce several.
            if (HWND parent = GetParent(hwnd))
                SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), EN_CHANGE),
                            reinterpret_cast<LPARAM>(hwnd));
        }
        return 0;
    case IPM_CLEARADDRESS:
        for (HWND field : IpFields(hwnd))
            if (field)
                SetWindowText(field, "");
        return 0;
    case IPM_SETADDRESS: {
        const auto address = static_cast<DWORD>(lParam);
        const auto fields = IpFields(hwnd);
        for (int i = 0; i < kIpFieldCount; ++i) {
            char text[8];
            // Field 0 is the highest byte. For 0xC0A80001 the shifts 24, 16, 8 and 0 give 192,
            // 168, 0 and 1.
            std::snprintf(text, sizeof text, "%u", static_cast<unsigned>((address >> (24 - 8 * i)) & 0xFF));
            if (fields[static_cast<size_t>(i)])
                SetWindowText(fields[static_cast<size_t>(i)], text);
        }
        return TRUE;
    }
    case IPM_GETADDRESS: {
        DWORD address = 0;
        int filled = 0;
        const auto fields = IpFields(hwnd);
        for (int i = 0; i < kIpFieldCount; ++i) {
            // A missing field counts as blank. A blank one leaves its byte 0, so only the returned
            // count tells it from a typed 0: "10", blank, "0", "1" gives 0x0A000001 with a count
            // of 3.
            const int value = fields[static_cast<size_t>(i)] ? IpFieldValue(fields[static_cast<size_t>(i)]) : -1;
            if (value >= 0) {
                ++filled;
                address |= static_cast<DWORD>(value) << (24 - 8 * i);
            }
        }
        // The address pointer is optional; a caller passing 0 still gets the number of filled
        // fields.
        if (lParam)
            *reinterpret_cast<DWORD*>(lParam) = address;
        return filled;
    }
    // Blank means that no field has text; a single "0" is enough to make the answer FALSE.
    case IPM_ISBLANK:
        for (HWND field : IpFields(hwnd))
            if (field && IpFieldValue(field) >= 0)
                return FALSE;
        return TRUE;
    case IPM_SETFOCUS: {
        // The index counts from 0, and one past the last field, such as 4, selects the first field
        // instead.
        const int index = static_cast<int>(wParam) < kIpFieldCount ? static_cast<int>(wParam) : 0;
        if (HWND field = IpFields(hwnd)[static_cast<size_t>(index)])
            SetFocus(field);
        return 0;
    }
    default:
        return platform::UiDefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace

// Registers the class with IpAddressWndProc as its window procedure; CIPAddressCtrl::Create names
// this class.
void RegisterIpAddressClass()
{
    RegisterHostClass(WC_IPADDRESS, 0, nullptr, &MakeHost<WindowHost>, &IpAddressWndProc);
}

}  // namespace platform::ui::detail

CIPAddressCtrl::~CIPAddressCtrl() = default;

BOOL CIPAddressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(WC_IPADDRESS, nullptr, style, rect, parent, id);
}

BOOL CIPAddressCtrl::IsBlank() const
{
    return static_cast<BOOL>(::SendMessage(m_hWnd, IPM_ISBLANK, 0, 0));
}

void CIPAddressCtrl::ClearAddress()
{
    SendMessage(IPM_CLEARADDRESS);
}

// Splits the packed address into bytes, field0 being the leftmost. Blank fields come out as 0, so
// the returned count must be 4 before the address can be taken as complete.
int CIPAddressCtrl::GetAddress(BYTE& field0, BYTE& field1, BYTE& field2, BYTE& field3)
{
    DWORD address = 0;
    const int filled = GetAddress(address);
    field0 = static_cast<BYTE>(FIRST_IPADDRESS(address));
    field1 = static_cast<BYTE>(SECOND_IPADDRESS(address));
    field2 = static_cast<BYTE>(THIRD_IPADDRESS(address));
    field3 = static_cast<BYTE>(FOURTH_IPADDRESS(address));
    return filled;
}

// The address of the caller's variable travels in the message and is filled in before SendMessage
// returns.
int CIPAddressCtrl::GetAddress(DWORD& address)
{
    return static_cast<int>(SendMessage(IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&address)));
}

void CIPAddressCtrl::SetAddress(BYTE field0, BYTE field1, BYTE field2, BYTE field3)
{
    // Packs field0 into the highest byte, the order in which IPM_SETADDRESS takes the address
    // apart again.
    SetAddress(MAKEIPADDRESS(field0, field1, field2, field3));
}

void CIPAddressCtrl::SetAddress(DWORD address)
{
    SendMessage(IPM_SETADDRESS, 0, static_cast<LPARAM>(address));
}

void CIPAddressCtrl::SetFieldFocus(WORD field)
{
    SendMessage(IPM_SETFOCUS, field);
}
