/*
 * Fills the records that controls send to their parents, stores and loads the map of window
 * positions, and requests mouse tracking. The longer record constructors delegate to the
 * three-argument one and then set only their extra fields.
 */
#include "vqlib/vqbas/util/gui/ZRCtrlNotify.h"

// A control without a window handle is still stored in m_pCtrl, but its id becomes 0 because there
// is no window to ask.
CZRCtrlNotify::CZRCtrlNotify(CWnd* control, int code, LPARAM value)
    : m_nCode(code), m_lValue(value), m_lValueCopy(value),
      m_nCtrlID(control != nullptr && control->GetSafeHwnd() != nullptr ? static_cast<UINT>(control->GetDlgCtrlID())
                                                                        : 0u),
      m_pCtrl(control)
{
    // Zeroed first, so a failed GetCursorPos leaves the position at (0, 0).
    POINT cursor{0, 0};
    ::GetCursorPos(&cursor);
    m_ptCursor = CPoint(cursor);
}

CZRCtrlNotify::CZRCtrlNotify(CWnd* control, int code, LPARAM value, const CString& text)
    : CZRCtrlNotify(control, code, value)
{
    m_strText = text;
}

CZRCtrlNotify::CZRCtrlNotify(CWnd* control, int code, LPARAM value, LPARAM secondValue)
    : CZRCtrlNotify(control, code, value)
{
    m_lValue2 = secondValue;
    m_lValue3 = secondValue;
}

CZRCtrlNotify::CZRCtrlNotify(CWnd* control, int code, LPARAM value, UINT keyCode, UINT keyFlags)
    : CZRCtrlNotify(control, code, value)
{
    m_nNumber1 = static_cast<int>(keyCode);
    m_nNumber2 = static_cast<int>(keyFlags);
}

CZRCtrlNotify::~CZRCtrlNotify() = default;

void CZRWndPositionMap::Serialize(CArchive& archive)
{
    if (archive.IsStoring()) {
        archive.WriteCount(static_cast<DWORD_PTR>(GetCount()));
        POSITION position = GetStartPosition();
        while (position != nullptr) {
            UINT id = 0;
            CZRWndPosition value;
            // Advances position and sets it to null after the last entry, which ends the loop.
            GetNextAssoc(position, id, value);
            archive << static_cast<DWORD>(id) << value.m_nX << value.m_nY << value.m_nWidth << value.m_nHeight;
        }
        return;
    }
    for (DWORD_PTR count = archive.ReadCount(); count > 0; --count) {
        DWORD id = 0;
        CZRWndPosition value;
        // The order must match the storing branch field for field. If an id occurs twice in the
        // archive, the later entry wins.
        archive >> id >> value.m_nX >> value.m_nY >> value.m_nWidth >> value.m_nHeight;
        SetAt(static_cast<UINT>(id), value);
    }
}

void TrackMouse(CWnd* window, DWORD flags, DWORD hoverTimeMs, BOOL repaint)
{
    if (window == nullptr || window->GetSafeHwnd() == nullptr)
        return;
    // Windows drops a leave or hover request once its message has been sent, so a control that
    // wants the next one must call again.
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof(track);
    track.dwFlags = flags;
    track.hwndTrack = window->GetSafeHwnd();
    track.dwHoverTime = hoverTimeMs;
    ::TrackMouseEvent(&track);
    if (repaint)
        window->Invalidate();
}
