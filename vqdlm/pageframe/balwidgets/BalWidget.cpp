/*
 * Gives the display widgets a coloured background and a way to blend pictures into it. SetBkColor
 * replaces the brush that OnEraseBkgnd fills with, and DrawPicture then combines a bitmap with
 * what is already on the target.
 */
#include "vqdlm/pageframe/balwidgets/BalWidget.h"

#include "platform/ui/GdiObjects.h"

BEGIN_MESSAGE_MAP(CBalWidget, CWnd)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CBalWidget::CBalWidget() : m_bkColour(::GetSysColor(COLOR_BTNFACE))
{
    m_brush.CreateSolidBrush(m_bkColour);
}

CBalWidget::~CBalWidget()
{
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

BOOL CBalWidget::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW));
    return CWnd::Create(cls, "", style, rect, parent, id);
}

void CBalWidget::SetBkColor(COLORREF colour)
{
    m_bkColour = colour;
    // The old brush must be released first, since the object can hold only one handle.
    m_brush.DeleteObject();
    m_brush.CreateSolidBrush(colour);
    if (GetSafeHwnd() != nullptr)
        Invalidate(TRUE);
}

BOOL CBalWidget::OnEraseBkgnd(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    dc->FillRect(&client, &m_brush);
    return TRUE;
}

void CBalWidget::DrawPicture(CDC& dc, UINT id, int x, int y, bool inverted)
{
    CBitmap picture;
    if (id == 0 || !picture.LoadBitmap(id))
        return;
    BITMAP size{};
    picture.GetBitmap(&size);
    CDC memory;
    if (!memory.CreateCompatibleDC(&dc))
        return;
    CBitmap* previous = memory.SelectObject(&picture);
    if (inverted)
        memory.BitBlt(0, 0, size.bmWidth, size.bmHeight, &memory, 0, 0, NOTSRCCOPY);
    // AND keeps the background where the picture is white and leaves black black. Inverted, black
    // lines on white become background-coloured lines on a black area.
    dc.BitBlt(x, y, size.bmWidth, size.bmHeight, &memory, 0, 0, SRCAND);
    memory.SelectObject(previous);
}
