// CPreBalTabCtrl: the tab control of the pre-balancing page.
#include "vqdlm/m_zuv/trimpage/page/PreBalWindow.h"

// clang-format off
BEGIN_MESSAGE_MAP(CPreBalTabCtrl, CTabCtrl)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()
// clang-format on

CPreBalTabCtrl::CPreBalTabCtrl() = default;
CPreBalTabCtrl::~CPreBalTabCtrl() = default;

BOOL CPreBalTabCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CTabCtrl::Create(style, rect, parent, id);
}

void CPreBalTabCtrl::SetTabs(int mode, BOOL /*calibrated*/)
{
    m_nTabMode = mode;
}

void CPreBalTabCtrl::RefreshTabTexts(BOOL /*calibrated*/) {}

void CPreBalTabCtrl::OnPaint()
{
    Default();
}

void CPreBalTabCtrl::OnSize(UINT /*type*/, int /*cx*/, int /*cy*/)
{
    Default();
}

BOOL CPreBalTabCtrl::OnEraseBkgnd(CDC* /*dc*/)
{
    return static_cast<BOOL>(Default());
}
