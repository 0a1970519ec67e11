// Tool bars: button layout, drawing (flat, sunken when checked or pressed, embossed when
// disabled), mouse tracking and the command a click sends.
#include "platform/ui/ToolBar.h"

#include "platform/ui/AfxGdi.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/internal/GdiInternal.h"
#include "platform/ui/internal/ImageDrawing.h"

#include "platform/core/Messages.h"

#include <algorithm>

namespace {

constexpr int kImageTop = 3;  // pixels between a button's top and its picture when it has a caption

// Windows' face of a checked button: the button face dithered with the 3-D highlight colour.
QBrush CheckedFaceBrush()
{
    // A two-by-two checkerboard that the brush repeats over the area. The system colours are read
    // on each call, so a change of them shows at the next paint.
    QImage pattern(2, 2, QImage::Format_RGB32);
    const QRgb face = platform::ui::detail::ToRgb(::GetSysColor(COLOR_BTNFACE));
    const QRgb light = platform::ui::detail::ToRgb(::GetSysColor(COLOR_3DHILIGHT));
    pattern.setPixel(0, 0, light);
    pattern.setPixel(1, 1, light);
    pattern.setPixel(1, 0, face);
    pattern.setPixel(0, 1, face);
    return QBrush(pattern);
}

}  // namespace

// A click runs through OnLButtonDown, OnMouseMove and OnLButtonUp, with OnCaptureChanged as the
// way out when the capture is lost. They share m_tracked, the index of the button held down, and
// m_trackedInside, whether the pointer is still on it. m_hot is the enabled button under the
// pointer. For both indices -1 means none.
BEGIN_MESSAGE_MAP(CToolBarCtrl, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_CAPTURECHANGED()
ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

CToolBarCtrl::CToolBarCtrl() = default;

CToolBarCtrl::~CToolBarCtrl() = default;

BOOL CToolBarCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(nullptr, nullptr, style | WS_CHILD, rect, parent, id);
}

// A maximum of 0 means no upper limit, so 40 and 0 are accepted while 40 and 30 are refused. A
// refused call leaves the old limits in place.
BOOL CToolBarCtrl::SetButtonWidth(int minimum, int maximum)
{
    if (minimum < 0 || (maximum != 0 && maximum < minimum))
        return FALSE;
    m_minWidth = minimum;
    m_maxWidth = maximum;
    Invalidate();
    return TRUE;
}

DWORD CToolBarCtrl::SetExtendedStyle(DWORD style)
{
    const DWORD previous = m_extendedStyle;
    m_extendedStyle = style;
    return previous;
}

// Only the pointer is kept, so the list must outlive its use by the bar. Null takes the pictures
// away. The previous list is handed back to the caller, not deleted.
CImageList* CToolBarCtrl::SetImageList(CImageList* images)
{
    CImageList* previous = m_images;
    m_images = images;
    Invalidate();
    return previous;
}

// Without a hot list the button under the pointer keeps its normal picture.
CImageList* CToolBarCtrl::SetHotImageList(CImageList* images)
{
    CImageList* previous = m_hotImages;
    m_hotImages = images;
    Invalidate();
    return previous;
}

// Without a disabled list, disabled buttons show the normal picture embossed.
CImageList* CToolBarCtrl::SetDisabledImageList(CImageList* images)
{
    CImageList* previous = m_disabledImages;
    m_disabledImages = images;
    Invalidate();
    return previous;
}

// Appends copies, so the caller's array may go afterwards. Each button starts without a caption;
// CToolBar::SetButtonText gives it one. A count of 0 is accepted even with a null array.
BOOL CToolBarCtrl::AddButtons(int count, const TBBUTTON* buttons)
{
    if (count < 0 || (count > 0 && !buttons))
        return FALSE;
    for (int i = 0; i < count; ++i)
        m_buttons.push_back(Button{buttons[i], CString()});
    Invalidate();
    return TRUE;
}

BOOL CToolBarCtrl::SetButtonSize(SIZE size)
{
    return SetSize(m_buttonSize, size);
}

BOOL CToolBarCtrl::SetBitmapSize(SIZE size)
{
    return SetSize(m_imageSize, size);
}

// Shared by the button and picture sizes: `member` refers to the field to set, which stays
// unchanged when either dimension is not positive.
BOOL CToolBarCtrl::SetSize(SIZE& member, SIZE size)
{
    if (size.cx <= 0 || size.cy <= 0)
        return FALSE;
    member = size;
    Invalidate();
    return TRUE;
}

// One width serves all buttons, separators included. With limits of 40 and 60, a button size of 23
// gives 40 and one of 80 gives 60.
int CToolBarCtrl::ButtonWidth() const
{
    int width = m_buttonSize.cx;
    if (m_maxWidth > 0)
        width = std::min(width, m_maxWidth);
    return std::max(width, m_minWidth);
}

// Buttons stand in a single row from the left edge, without gaps. At a width of 24, index 2 covers
// 48 up to, but not including, 72.
BOOL CToolBarCtrl::GetItemRect(int index, LPRECT rect) const
{
    if (!rect || index < 0 || index >= GetButtonCount())
        return FALSE;
    const int width = ButtonWidth();
    *rect = RECT{index * width, 0, (index + 1) * width, m_buttonSize.cy};
    return TRUE;
}

// When several buttons share a command, the first one is found, and the calls that take an id act
// on that one only.
int CToolBarCtrl::CommandToIndex(UINT id) const
{
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        if (static_cast<UINT>(m_buttons[i].info.idCommand) == id)
            return static_cast<int>(i);
    }
    return -1;
}

// Takes a command id, not an index. TRUE means the button exists, even if its state was already as
// wanted.
BOOL CToolBarCtrl::CheckButton(int id, BOOL check)
{
    const int index = CommandToIndex(static_cast<UINT>(id));
    if (index < 0)
        return FALSE;
    BYTE& state = m_buttons[static_cast<size_t>(index)].info.fsState;
    const BYTE wanted =
        check ? static_cast<BYTE>(state | TBSTATE_CHECKED) : static_cast<BYTE>(state & ~TBSTATE_CHECKED);
    // Skips the repaint when nothing changes, so owners may call this repeatedly without flicker.
    if (wanted != state) {
        state = wanted;
        RedrawButton(index);
    }
    return TRUE;
}

BOOL CToolBarCtrl::IsButtonChecked(int id) const
{
    const int index = CommandToIndex(static_cast<UINT>(id));
    return index >= 0 && (m_buttons[static_cast<size_t>(index)].info.fsState & TBSTATE_CHECKED) != 0;
}

// Besides changing the flag, disabling ends the press or hot state the button may be in.
BOOL CToolBarCtrl::EnableButton(int id, BOOL enable)
{
    const int index = CommandToIndex(static_cast<UINT>(id));
    if (index < 0)
        return FALSE;
    BYTE& state = m_buttons[static_cast<size_t>(index)].info.fsState;
    const BYTE wanted =
        enable ? static_cast<BYTE>(state | TBSTATE_ENABLED) : static_cast<BYTE>(state & ~TBSTATE_ENABLED);
    if (wanted != state) {
        state = wanted;
        // With the press forgotten, OnLButtonUp finds no tracked button and sends no command for
        // one disabled while held down.
        if (!enable && m_tracked == index)
            m_tracked = -1;
        if (!enable && m_hot == index)
            m_hot = -1;
        RedrawButton(index);
    }
    return TRUE;
}

BOOL CToolBarCtrl::IsButtonEnabled(int id) const
{
    const int index = CommandToIndex(static_cast<UINT>(id));
    return index >= 0 && (m_buttons[static_cast<size_t>(index)].info.fsState & TBSTATE_ENABLED) != 0;
}

// Also finds disabled buttons and separators; the mouse handlers sort those out themselves. A
// rectangle's right edge is outside it, so at a width of 24 the point x = 24 belongs to button 1.
int CToolBarCtrl::HitTest(CPoint point) const
{
    for (int i = 0; i < GetButtonCount(); ++i) {
        CRect rect;
        GetItemRect(i, &rect);
        if (rect.PtInRect(point))
            return i;
    }
    return -1;
}

// Does nothing before the window exists, so states can be set ahead of Create.
void CToolBarCtrl::RedrawButton(int index)
{
    CRect rect;
    if (m_hWnd && GetItemRect(index, &rect))
        InvalidateRect(&rect, FALSE);
}

BOOL CToolBarCtrl::OnEraseBkgnd(CDC*)
{
    return TRUE;  // OnPaint covers everything
}

void CToolBarCtrl::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // Clears the whole client area first, since WM_ERASEBKGND paints nothing and separators are
    // left blank by DrawButton.
    dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
    for (int i = 0; i < GetButtonCount(); ++i)
        DrawButton(dc, i);
}

void CToolBarCtrl::DrawButton(CDC& dc, int index)
{
    using namespace platform::ui::detail;
    const Button& button = m_buttons[static_cast<size_t>(index)];
    if (button.info.fsStyle & TBSTYLE_SEP)
        return;
    CRect rect;
    GetItemRect(index, &rect);
    const bool enabled = (button.info.fsState & TBSTATE_ENABLED) != 0;
    const bool checked = (button.info.fsState & TBSTATE_CHECKED) != 0;
    // A held button looks pressed only while the pointer is on it, so dragging off shows that
    // letting go will do nothing.
    const bool pressed = m_tracked == index && m_trackedInside;
    // A disabled button is not drawn sunken, not even when checked; it still gets the dithered
    // face.
    const bool sunken = enabled && (checked || pressed);

    DcState* state = FindDc(dc.GetSafeHdc());
    QPainter* painter = state ? state->Painter() : nullptr;
    if (!painter)
        return;
    if (checked && !pressed) {
        painter->fillRect(ToQRect(rect), CheckedFaceBrush());
        // The fill went through the painter and not through a call on `dc`, so the area it covered
        // is reported separately.
        state->MarkDrawnLogical(ToQRect(rect));
    }
    if (sunken) {
        // DrawEdge receives a copy, which keeps `rect` unchanged for the layout below.
        CRect edge = rect;
        dc.DrawEdge(&edge, BDR_SUNKENOUTER, BF_RECT);
    }
    // A sunken button's picture and caption move one pixel right and down, as if pushed in.
    const QPoint shift = sunken ? QPoint(1, 1) : QPoint(0, 0);

    const bool hasText = !button.text.IsEmpty();
    // With a caption the picture sits near the top to leave room below; without one it is centred.
    // A 16-pixel picture in a button 22 high starts 3 pixels down.
    const int imageTop = hasText ? rect.top + kImageTop : rect.top + (rect.Height() - m_imageSize.cy) / 2;
    const QPoint imageAt = QPoint(rect.left + (rect.Width() - m_imageSize.cx) / 2, imageTop) + shift;
    // A hot or disabled list shows its own picture as it is; without one the normal picture
    // (embossed for a disabled button).
    CImageList* own = enabled ? (index == m_hot ? m_hotImages : nullptr) : m_disabledImages;
    CImageList* source = own != nullptr ? own : m_images;
    const QImage picture = source ? ImageListPicture(source->GetSafeHandle(), button.info.iBitmap) : QImage();
    painter = state->Painter();  // DrawEdge may have set the painter up again
    if (!picture.isNull() && painter) {
        // Pictures from a disabled list are drawn as they are; only the normal picture standing in
        // for one is embossed.
        if (enabled || own != nullptr) {
            painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
            painter->drawImage(imageAt, picture);
        } else {
            DrawEmbossed(*painter, picture, imageAt);
        }
        state->MarkDrawnLogical(QRect(imageAt, picture.size() + QSize(1, 1)));
    }
    if (!hasText)
        return;
    // The caption starts one pixel below the space reserved for the picture, even if no picture
    // was found. With the picture at 3 and 16 pixels high, that is at 20.
    CRect textRect(rect.left + 1, imageTop + m_imageSize.cy + 1, rect.right - 1, rect.bottom - 1);
    textRect.OffsetRect(shift.x(), shift.y());
    CFont* oldFont = dc.SelectObject(CFont::FromHandle(reinterpret_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
    dc.SetBkMode(TRANSPARENT);
    const UINT format = DT_CENTER | DT_TOP | DT_SINGLELINE | DT_END_ELLIPSIS;
    if (enabled) {
        dc.SetTextColor(::GetSysColor(COLOR_BTNTEXT));
        dc.DrawText(button.text, &textRect, format);
    } else {
        // Text is embossed by drawing it twice: first in the highlight colour one pixel right and
        // down, then in the shadow colour on top. The other order would let the highlight cover
        // the text.
        CRect shadow = textRect;
        shadow.OffsetRect(1, 1);
        dc.SetTextColor(::GetSysColor(COLOR_3DHILIGHT));
        dc.DrawText(button.text, &shadow, format);
        dc.SetTextColor(::GetSysColor(COLOR_3DSHADOW));
        dc.DrawText(button.text, &textRect, format);
    }
    // Restored because the same device context goes on to the next button.
    dc.SelectObject(oldFont);
}

// Starts a press but sends nothing; the command waits for the release in OnLButtonUp.
void CToolBarCtrl::OnLButtonDown(UINT, CPoint point)
{
    const int index = HitTest(point);
    if (index < 0 || !(m_buttons[static_cast<size_t>(index)].info.fsState & TBSTATE_ENABLED) ||
        (m_buttons[static_cast<size_t>(index)].info.fsStyle & TBSTYLE_SEP))
        return;
    m_tracked = index;
    m_trackedInside = true;
    // With the capture, moves and the release reach this window even when the pointer has left it.
    SetCapture();
    RedrawButton(index);
}

void CToolBarCtrl::OnMouseMove(UINT, CPoint point)
{
    // Disabled buttons and separators count as no hot button, so moving onto one also clears the
    // previous highlight.
    int hot = HitTest(point);
    if (hot >= 0) {
        const TBBUTTON& info = m_buttons[static_cast<size_t>(hot)].info;
        if (!(info.fsState & TBSTATE_ENABLED) || (info.fsStyle & TBSTYLE_SEP))
            hot = -1;
    }
    if (hot != m_hot) {
        const int previous = m_hot;
        m_hot = hot;
        if (previous >= 0)
            RedrawButton(previous);
        if (hot >= 0) {
            RedrawButton(hot);
            // A leave request is used up once it is answered, so it is renewed whenever another
            // button becomes hot. Without it the last hot button would stay lit after the pointer
            // left the bar.
            TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
            ::TrackMouseEvent(&track);
        }
    }
    if (m_tracked < 0)
        return;
    // Tested afresh and not taken from `hot`, since this asks about the held button only. Leaving
    // it does not end the press: coming back shows it pressed again.
    const bool inside = HitTest(point) == m_tracked;
    if (inside != m_trackedInside) {
        m_trackedInside = inside;
        RedrawButton(m_tracked);
    }
}

void CToolBarCtrl::OnLButtonUp(UINT, CPoint point)
{
    const int index = m_tracked;
    if (index < 0)
        return;
    // Cleared before ReleaseCapture, which triggers OnCaptureChanged; that handler then finds no
    // press left to cancel.
    m_tracked = -1;
    m_trackedInside = false;
    if (GetCapture() == this)
        ReleaseCapture();
    RedrawButton(index);
    // Letting go anywhere but on the button that was pressed cancels the click.
    if (HitTest(point) != index)
        return;
    Button& button = m_buttons[static_cast<size_t>(index)];
    // Toggled before the command goes out, so the owner already reads the new state with
    // IsButtonChecked.
    if (button.info.fsStyle & TBSTYLE_CHECK)
        button.info.fsState ^= TBSTATE_CHECKED;
    // The command id takes the low word and so keeps only its lower 16 bits; the notification code
    // takes the high word, as for a button control's click.
    const WPARAM command = MAKEWPARAM(static_cast<WORD>(button.info.idCommand), BN_CLICKED);
    // Last: the owner may change or destroy the bar while it handles the command.
    ::SendMessage(::GetParent(m_hWnd), WM_COMMAND, command, reinterpret_cast<LPARAM>(m_hWnd));
}

void CToolBarCtrl::OnMouseLeave()
{
    const int previous = m_hot;
    m_hot = -1;
    if (previous >= 0)
        RedrawButton(previous);
}

// Another window taking the capture, for instance when a dialog opens during a press, drops the
// press without a command.
void CToolBarCtrl::OnCaptureChanged(CWnd* wnd)
{
    if (wnd != this && m_tracked >= 0) {
        const int index = m_tracked;
        m_tracked = -1;
        m_trackedInside = false;
        RedrawButton(index);
    }
}

// --- CToolBar ------------------------------------------------------------------------------------

BOOL CToolBar::CreateEx(CWnd* parent, DWORD ctrlStyle, DWORD style, CRect /*borders*/, UINT id)
{
    // The alignment bits are removed before the rest is used as window style. The bar is created
    // with an empty rectangle, so it shows nothing until it is given a size.
    return Create((style & ~CBRS_ALIGN_TOP) | ctrlStyle, CRect(0, 0, 0, 0), parent, id);
}

// Takes a position, not a command id. Null clears the caption. Having a caption also changes the
// layout: DrawButton then moves that button's picture from the centre to the top.
BOOL CToolBar::SetButtonText(int index, LPCTSTR text)
{
    if (index < 0 || index >= GetButtonCount())
        return FALSE;
    m_buttons[static_cast<size_t>(index)].text = text ? text : "";
    Invalidate();
    return TRUE;
}

// An index out of range gives an empty string, just like a button without a caption.
CString CToolBar::GetButtonText(int index) const
{
    if (index < 0 || index >= GetButtonCount())
        return CString();
    return m_buttons[static_cast<size_t>(index)].text;
}

// The two sizes are checked separately, so one that is not positive is ignored while the other
// still takes effect.
void CToolBar::SetSizes(SIZE button, SIZE image)
{
    SetButtonSize(button);
    SetBitmapSize(image);
}
