// CPreBalWindow: construction, child windows, message map, initialisation, activation, texts,
// save-as and destruction.
#include "vqdlm/m_zuv/trimpage/page/PreBalWindow.h"

#include "vqlib/vqbas/PageMessages.h"
#include "vqdll/devlink/delivery/ReceiveSlot.h"

// clang-format off
BEGIN_MESSAGE_MAP(CPreBalWindow, CWnd)
    ON_WM_PAINT()
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_SHOWWINDOW()
    ON_WM_ERASEBKGND()
    ON_WM_TIMER()
    ON_NOTIFY(TCN_SELCHANGE, trimpage::kTabCtrlId, OnTabSelChange)
    ON_MESSAGE(WM_MODULESTATE, OnModuleState)
    ON_MESSAGE(WM_MODULESET, OnModuleSet)
    ON_MESSAGE(WM_MODULEDATA, OnModuleData)
    ON_MESSAGE(WM_MODULEVECTOR, OnModuleData)
    ON_MESSAGE(WM_MODULEOTHER, OnModuleOther)
    ON_MESSAGE(WM_INITWINDOW, OnInitWindow)
    ON_MESSAGE(WM_SELECTVIEW, OnSelectView)
    ON_MESSAGE(WM_LANGUAGECHANGED, OnLanguageChanged)
    ON_MESSAGE(trimpage::kMsgPrebalCommand, OnPrebalCommand)
    ON_MESSAGE(trimpage::kMsgCellNext, OnCellNext)
    ON_MESSAGE(trimpage::kMsgCellPrevious, OnCellPrevious)
    ON_MESSAGE(trimpage::kMsgSpinStop, OnSpinStop)
    ON_MESSAGE(trimpage::kMsgSpinReleased, OnSpinReleased)
    ON_MESSAGE(trimpage::kMsgSpinPressed, OnSpinPressed)
    ON_MESSAGE(trimpage::kMsgValueUp, OnValueUp)
    ON_MESSAGE(trimpage::kMsgValueDown, OnValueDown)
    ON_MESSAGE(trimpage::kMsgEditSaveAsText, OnEditSaveAsText)
    ON_MESSAGE(WM_DESTROYPENDING, OnDestroyPending)
    ON_MESSAGE(trimpage::kMsgAccessLevelChanged, OnAccessLevelChanged)
    ON_MESSAGE(trimpage::kMsgEndPrebalancing, OnEndPrebalancing)
    ON_MESSAGE(trimpage::kMsgModuleChanged, OnModuleChanged)
END_MESSAGE_MAP()
// clang-format on

CPreBalWindow::CPreBalWindow() = default;

CPreBalWindow::~CPreBalWindow() = default;

LRESULT CPreBalWindow::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return CWnd::DefWindowProc(message, wParam, lParam);
}

void CPreBalWindow::OnPaint()
{
    CPaintDC dc(this);
}

int CPreBalWindow::OnCreate(LPCREATESTRUCT createStruct)
{
    return CWnd::OnCreate(createStruct);
}

LRESULT CPreBalWindow::OnInitWindow(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    return 1;
}

LRESULT CPreBalWindow::OnSelectView(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    return 1;
}

LRESULT CPreBalWindow::OnLanguageChanged(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    return 1;
}

LRESULT CPreBalWindow::OnEditSaveAsText(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    return 0;
}

LRESULT CPreBalWindow::OnDestroyPending(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    return 1;
}
