/*
 * Registers and creates the dial's child window and runs its painting. Erasing fetches the button
 * face colour into m_background, and OnPaint then hands that colour to the drawing tools. Frame,
 * derived marks and rotation arc follow in that order, since a derived DrawDial may build on the
 * circles already drawn.
 */
#include "vqdlm/m_zuv/trimpage/displays/DialDisplay.h"

#include "vqdlm/m_zuv/trimpage/displays/DialDrawing.h"

namespace Trimpage {

BEGIN_MESSAGE_MAP(CDialDisplay, CWnd)
ON_WM_ERASEBKGND()
ON_WM_PAINT()
END_MESSAGE_MAP()

CDialDisplay::CDialDisplay(int plane, const char* className) : m_plane(plane), m_className(className)
{
    LOGFONT lf{};
    ::GetObject(::GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    lf.lfHeight = 16;
    lf.lfWeight = FW_BOLD;
    m_font.CreateFontIndirect(&lf);
}

BOOL CDialDisplay::Create(const RECT& rect, CWnd* parent, UINT id)
{
    WNDCLASSEX wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &AfxWndProc;
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = m_className;
    ::RegisterClassEx(&wc);  // a second registration finds the class there
    return CWnd::Create(m_className, "", WS_CHILD | WS_VISIBLE, rect, parent, id);
}

void CDialDisplay::SetActive(BOOL active)
{
    // Folded to 0 or 1, since a BOOL such as 256 would become 0 in a BYTE.
    m_active = active ? 1 : 0;
    if (m_hWnd)
        Invalidate(TRUE);
}

BOOL CDialDisplay::OnEraseBkgnd(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    m_background = ::GetSysColor(COLOR_BTNFACE);
    dc->FillSolidRect(&client, m_background);
    return TRUE;
}

void CDialDisplay::OnPaint()
{
    // Constructing the paint DC sends any pending erase, so m_background is set before it is read
    // below.
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const trimpage::DialGeometry g(client);
    const trimpage::DialTools tools(dc, m_active != 0, m_background);
    trimpage::DrawDialFrame(dc, g);
    DrawDial(dc, g, tools.Ink());
    if (m_showRotationArc)
        trimpage::DrawRotationArc(dc, g, m_rotationDirection != 0);
}

}  // namespace Trimpage
