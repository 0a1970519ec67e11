#include "vqlib/vqbas/util/gui/ZRStcBasic.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"
#include "vqlib/vqbas/util/ZRString.h"
#include "vqlib/vqbas/util/gui/ZRCtrlNotify.h"
#include "vqlib/vqbas/util/gui/ZRMemDC.h"

#include <cstring>

BEGIN_MESSAGE_MAP(CZRStcBasic, CStatic)
ON_MESSAGE(WM_SETTEXT, OnSetText)
ON_MESSAGE(WM_GETTEXT, OnGetText)
ON_MESSAGE(WM_GETTEXTLENGTH, OnGetTextLength)
ON_WM_ENABLE()
ON_WM_ERASEBKGND()
ON_MESSAGE(WM_NCPAINT, OnNcPaint)
ON_MESSAGE(WM_THEMECHANGED, OnThemeChanged)
ON_MESSAGE(WM_DROPFILES, OnDropFiles)
END_MESSAGE_MAP()

namespace {

constexpr const char* kStcThemeClass = "EDIT";
constexpr int kStcThemePart = 1;   // the edit field
constexpr int kStcThemeState = 1;  // normal

}  // namespace

CZRStcBasic::CZRStcBasic() = default;

CZRStcBasic::~CZRStcBasic() = default;

void CZRStcBasic::PreSubclassWindow()
{
    CStatic::PreSubclassWindow();
    if (!::IsWindow(m_hWnd))
        return;
    m_dwStyle = GetStyle();
    m_dwExStyle = GetExStyle();
    // The window's own text; our WM_GETTEXT already answers with the (empty) stored text.
    const int length = static_cast<int>(DefWindowProc(WM_GETTEXTLENGTH, 0, 0));
    CString text;
    if (length > 0) {
        char* buffer = text.GetBuffer(length + 1);
        DefWindowProc(WM_GETTEXT, static_cast<WPARAM>(length + 1), reinterpret_cast<LPARAM>(buffer));
        text.ReleaseBuffer();
    }
    m_strText = text;
    // The static type (style bits 0 to 3) becomes owner-drawn; the edge of the extended style is
    // drawn by the control itself from the stored value.
    ModifyStyle(0x0Fu, SS_OWNERDRAW);
    ModifyStyleEx(0xFFFFFFFFu, 0);
    if (!m_theme.IsOpen())
        m_theme.Open(this, kStcThemeClass);
}

void CZRStcBasic::SetText(const CString& text)
{
    if (text == m_strText)
        return;
    m_strText = text;
    OnTextChanged();
    if (::IsWindow(m_hWnd))
        Invalidate(FALSE);
}

void CZRStcBasic::SetText(LPCTSTR text)
{
    SetText(CString(text != nullptr ? text : ""));
}

CString CZRStcBasic::GetText() const
{
    return m_strText;
}

CString CZRStcBasic::GetTemplate() const
{
    return m_strTemplate;
}

void CZRStcBasic::StoreTemplate()
{
    m_strTemplate = m_strText;
}

void CZRStcBasic::ReplaceInText(LPCTSTR search, LPCTSTR replacement)
{
    StoreTemplate();
    ReplaceInTemplate(search, replacement);
}

void CZRStcBasic::ReplaceInTemplate(LPCTSTR search, LPCTSTR replacement)
{
    SetText(ReplaceString(m_strTemplate, CString(search != nullptr ? search : ""),
                          CString(replacement != nullptr ? replacement : "")));
}

void CZRStcBasic::SetNumberFormat(LPCTSTR numberFormat)
{
    m_strNumberFormat = numberFormat != nullptr ? numberFormat : "";
}

CString CZRStcBasic::GetNumberFormat() const
{
    return m_strNumberFormat;
}

void CZRStcBasic::SetValue(int value)
{
    Format("%d", value);
}

void CZRStcBasic::SetValue(double value)
{
    const CString format = m_strNumberFormat.IsEmpty() ? CString("%g") : "%" + m_strNumberFormat + "lf";
    // FormatV checks the composed format before use, like any other.
    Format(format.GetString(), value);
}

void CZRStcBasic::SetValue(float value)
{
    SetValue(static_cast<double>(value));
}

void CZRStcBasic::Format(LPCTSTR format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CZRStcBasic::FormatV(LPCTSTR format, va_list args)
{
    // The format is checked before use; one the C library would reject shows as it is.
    CZRInvalidParamGuard guard;
    CString text;
    if (!TryFormatStringV(text, format, args))
        text = format != nullptr ? format : "";
    SetText(text);
}

void CZRStcBasic::DrawItem(LPDRAWITEMSTRUCT drawItem)
{
    CDC* target = CDC::FromHandle(drawItem->hDC);
    const CRect rect(drawItem->rcItem);
    if (target == nullptr || rect.IsRectEmpty())
        return;
    // Drawn into memory first and copied in one piece when the context goes: no flicker.
    CZRMemDC memory(target, rect, 0, 1);
    DrawControl(&memory, rect);
}

void CZRStcBasic::DrawControl(CDC* dc, CRect rect)
{
    FillCtlColorBackground(dc, this, rect);
    if (CZRThemeContainer::IsAppThemed()) {
        // With visual styles: the edge is two one-pixel frames in the theme's colours.
        if (HasEdge()) {
            CBrush shadow;
            shadow.CreateSolidBrush(m_theme.GetColor(kStcThemePart, kStcThemeState, TMT_EDGESHADOWCOLOR));
            dc->FrameRect(rect, &shadow);
            rect.DeflateRect(1, 1);
            CBrush fill;
            fill.CreateSolidBrush(m_theme.GetColor(kStcThemePart, kStcThemeState, TMT_FILLCOLOR));
            dc->FrameRect(rect, &fill);
            rect.DeflateRect(1, 1);
        }
        DrawThemed(dc, rect);
        return;
    }
    // Without visual styles: a sunken one-pixel frame for an edge, after which the content may use
    // two more pixels on each side than the frame's rectangle.
    if (HasEdge()) {
        dc->Draw3dRect(rect, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
        rect.InflateRect(2, 2);
    }
    DrawClassic(dc, rect);
}

void CZRStcBasic::OnTextChanged() {}

bool CZRStcBasic::HasEdge() const
{
    return (m_dwExStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE)) != 0;
}

LRESULT CZRStcBasic::OnSetText(WPARAM /*wParam*/, LPARAM lParam)
{
    if (lParam == 0)
        return FALSE;
    SetText(reinterpret_cast<LPCTSTR>(lParam));
    return TRUE;
}

LRESULT CZRStcBasic::OnGetText(WPARAM wParam, LPARAM lParam)
{
    const size_t size = static_cast<size_t>(wParam);
    auto* buffer = reinterpret_cast<char*>(lParam);
    const size_t length = static_cast<size_t>(m_strText.GetLength());
    if (buffer == nullptr || length >= size)
        return 0;
    std::memset(buffer, 0, size);
    std::memcpy(buffer, m_strText.GetString(), length);
    // The buffer size less one, as the control has always answered (not the text's length).
    return static_cast<LRESULT>(size - 1);
}

LRESULT CZRStcBasic::OnGetTextLength(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    return m_strText.GetLength();
}

void CZRStcBasic::OnEnable(BOOL /*enable*/)
{
    Invalidate(FALSE);
}

BOOL CZRStcBasic::OnEraseBkgnd(CDC* /*dc*/)
{
    return TRUE;
}

LRESULT CZRStcBasic::OnNcPaint(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    return 0;
}

LRESULT CZRStcBasic::OnThemeChanged(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    m_theme.Close();
    m_theme.Open(this, kStcThemeClass);
    return Default();
}

LRESULT CZRStcBasic::OnDropFiles(WPARAM wParam, LPARAM /*lParam*/)
{
    if (CWnd* parent = GetParent()) {
        CZRCtrlNotify notify(this, kZRCtrlNotifyFilesDropped, static_cast<LPARAM>(wParam));
        parent->SendMessage(WM_USER_CTRLNOTIFY, reinterpret_cast<WPARAM>(this), reinterpret_cast<LPARAM>(&notify));
    }
    return Default();
}

void FillCtlColorBackground(CDC* dc, CWnd* control, const CRect& rect)
{
    if (dc == nullptr)
        return;
    HBRUSH brush = nullptr;
    CWnd* parent = control != nullptr ? control->GetParent() : nullptr;
    if (parent != nullptr) {
        brush =
            reinterpret_cast<HBRUSH>(parent->SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc->GetSafeHdc()),
                                                         reinterpret_cast<LPARAM>(control->GetSafeHwnd())));
    }
    if (brush != nullptr)
        ::FillRect(dc->GetSafeHdc(), rect, brush);
    else
        dc->FillSolidRect(rect, dc->GetBkColor());
}
