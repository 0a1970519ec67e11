/*
 * Builds the page's group boxes and writes their static texts. Each Create makes the box first,
 * then the statics as its children, and finally calls OnSize itself to lay them out. The setters
 * write straight into the statics and the text getters read the window text back, so what a getter
 * returns includes any label or unit. Before Create there are no statics: the setters then write
 * no text and the getters return an empty string.
 */
#include "vqdlm/m_zuv/trimpage/displays/Groups.h"

#include "vqdll/lexicon/Lexicon.h"

namespace Trimpage {

namespace {

constexpr UINT kGroupId = 1456;
constexpr DWORD kGroupBoxStyle = 7;

// Does nothing for a static that is missing or has no window. A size message can arrive while the
// box itself is being created, before its statics exist.
void Place(CStatic* s, int x, int y, int w, int h)
{
    if (s && s->GetSafeHwnd())
        s->MoveWindow(x, y, w, h);
}

CString TextOf(const CStatic* s)
{
    CString text;
    if (s && s->GetSafeHwnd())
        s->GetWindowText(text);
    return text;
}

}  // namespace

CPageGroup::CPageGroup()
{
    LOGFONT lf{};
    // When the stock font cannot be read, GetObject returns 0 and a fixed bold font takes its
    // place.
    if (::GetObject(::GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf) != 0) {
        lf.lfHeight = 16;
        lf.lfWeight = FW_BOLD;
        m_font.CreateFontIndirect(&lf);
    } else {
        m_font.CreateFont(11, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "MS Sans Serif");
    }
}

BOOL CPageGroup::CreateBox(LPCTSTR caption, const RECT& rect, CWnd* parent)
{
    return CButton::Create(caption, WS_CHILD | WS_VISIBLE | kGroupBoxStyle, rect, parent, kGroupId);
}

// The box must already have its window, as it becomes the parent. The 10 by 10 rectangle holds
// until OnSize places the static. The static uses m_font without owning it; as a base class
// member, m_font outlives the statics held by the derived groups.
std::unique_ptr<CStatic> CPageGroup::MakeStatic(LPCTSTR text)
{
    auto s = std::make_unique<CStatic>();
    s->Create(text, WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP, CRect(0, 0, 10, 10), this, 0xFFFF);
    s->SetFont(&m_font);
    return s;
}

// --- CTitleGroup -------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CTitleGroup, CButton)
ON_WM_SIZE()
END_MESSAGE_MAP()

BOOL CTitleGroup::Create(LPCTSTR caption, const RECT& rect, CWnd* parent, UINT)
{
    if (!CreateBox(caption, rect, parent))
        return FALSE;
    m_setup = MakeStatic(::GetText("SETUP"));
    m_setName = MakeStatic(::GetText("SETNAME"));
    m_step = MakeStatic(::GetText("STEP"));
    m_plane = MakeStatic(::GetText("PLANE"));
    CRect client;
    GetClientRect(&client);
    OnSize(0, client.Width(), client.Height());
    return TRUE;
}

// Two rows, at y 10 and 35. With cx 300 the set-up text is 135 wide from x 5, the set name 120
// wide from x 160, and the plane starts at x 150.
void CTitleGroup::OnSize(UINT, int cx, int)
{
    const int w = cx;
    Place(m_setup.get(), 5, 10, w / 2 - 15, 20);
    Place(m_setName.get(), w / 2 + 10, 10, w - (w / 2 + 10) - 20, 20);
    Place(m_step.get(), 5, 35, 95, 20);
    Place(m_plane.get(), w / 2, 35, 100, 20);
}

void CTitleGroup::SetStep(int n)
{
    CString text;
    const CString label = ::GetText("PB_STEP_TEXT");
    // Up to 9 the number is shown whole; above that its last digit goes behind a point, so 10
    // reads 1.0 and 123 reads 12.3.
    if (n <= 9)
        text.Format("%s %d", label.GetString(), n);
    else
        text.Format("%s %d.%d", label.GetString(), n / 10, n % 10);
    if (m_step)
        m_step->SetWindowText(text);
    Invalidate();
}

void CTitleGroup::SetSetName(const CString& name)
{
    CString text;
    text.Format("%s %s", ::GetText("PB_SET_NAME_TEXT2").GetString(), name.GetString());
    if (m_setName)
        m_setName->SetWindowText(text);
    Invalidate();
}

// Takes the text as it is, whereas SetStep and SetSetName put a label from the lexicon in front.
void CTitleGroup::SetSetupText(const CString& text)
{
    if (m_setup)
        m_setup->SetWindowText(text);
    Invalidate();
}

// The static keeps its text and its place; no method of this class shows it again.
void CTitleGroup::HidePlane()
{
    if (m_plane)
        m_plane->ShowWindow(SW_HIDE);
    Invalidate();
}

CString CTitleGroup::GetStepText() const
{
    return TextOf(m_step.get());
}

CString CTitleGroup::GetSetNameText() const
{
    return TextOf(m_setName.get());
}

// --- COrderGroup -------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(COrderGroup, CButton)
ON_WM_SIZE()
END_MESSAGE_MAP()

BOOL COrderGroup::Create(const RECT& rect, CWnd* parent)
{
    if (!CreateBox("", rect, parent))
        return FALSE;
    m_text = MakeStatic("ORDER");
    CRect client;
    GetClientRect(&client);
    OnSize(0, client.Width(), client.Height());
    return TRUE;
}

void COrderGroup::OnSize(UINT, int cx, int)
{
    Place(m_text.get(), 25, 25, cx - 45, 25);
}

void COrderGroup::SetText(const CString& text)
{
    if (m_text)
        m_text->SetWindowText(text);
}

CString COrderGroup::GetText() const
{
    return TextOf(m_text.get());
}

// --- CRPMGroup ---------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CRPMGroup, CButton)
ON_WM_SIZE()
END_MESSAGE_MAP()

BOOL CRPMGroup::Create(const RECT& rect, CWnd* parent)
{
    if (!CreateBox("", rect, parent))
        return FALSE;
    m_text = MakeStatic("RPM");
    // Create resets the value and shows a placeholder, so a speed set earlier is lost. An earlier
    // caption is kept, but appears only with the next SetCaption or SetRpm.
    m_value = -1;
    CRect client;
    GetClientRect(&client);
    OnSize(0, client.Width(), client.Height());
    return TRUE;
}

void CRPMGroup::OnSize(UINT, int cx, int)
{
    Place(m_text.get(), 5, 20, cx - 10, 20);
}

void CRPMGroup::SetCaption(const CString& caption)
{
    m_caption = caption;
    Show();
}

void CRPMGroup::SetRpm(int value)
{
    m_value = value;
    Show();
    Invalidate();
}

// Rebuilds the whole line from the stored caption and value, so either can change without the
// other being passed again. The value -1 means no speed and drops the unit; 0 is shown as a
// number. The `::` is needed because the member GetText hides the global one.
void CRPMGroup::Show()
{
    CString text;
    if (m_value == -1)
        text.Format("%s: %s", m_caption.GetString(), "- - -");
    else
        text.Format("%s: %d %s", m_caption.GetString(), m_value, ::GetText("PB_RPM_UNIT_TEXT").GetString());
    if (m_text)
        m_text->SetWindowText(text);
}

CString CRPMGroup::GetText() const
{
    return TextOf(m_text.get());
}

// --- CWarnGroup --------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CWarnGroup, CButton)
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

BOOL CWarnGroup::Create(const RECT& rect, CWnd* parent)
{
    if (!CreateBox("", rect, parent))
        return FALSE;
    m_text = MakeStatic("WARNING");
    CRect client;
    GetClientRect(&client);
    OnSize(0, client.Width(), client.Height());
    return TRUE;
}

void CWarnGroup::OnSize(UINT, int cx, int)
{
    Place(m_text.get(), 5, 20, cx - 25, 20);
}

// Reports the background as erased without painting it.
BOOL CWarnGroup::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

// The static asks its parent, this box, for its colours whenever it paints. The null brush and
// transparent mode leave what lies behind the text visible.
HBRUSH CWarnGroup::OnCtlColor(CDC* dc, CWnd*, UINT)
{
    dc->SetTextColor(m_colour);
    dc->SetBkMode(TRANSPARENT);
    return reinterpret_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

void CWarnGroup::SetWarning(const CString& text)
{
    // The colour is chosen before the text is written, because changing the text may repaint the
    // static at once and that paint reads m_colour.
    if (text.IsEmpty()) {
        m_colour = 0x000008;
    } else {
        CClientDC screen(nullptr);
        // Displays with up to 8 bits per pixel get pure red; deeper ones get orange (red 255,
        // green 128).
        m_colour = screen.GetDeviceCaps(BITSPIXEL) < 9 ? 0x0000FF : 0x0080FF;
    }
    if (m_text) {
        m_text->SetWindowText(text);
        m_text->Invalidate();
    }
}

CString CWarnGroup::GetText() const
{
    return TextOf(m_text.get());
}

}  // namespace Trimpage
