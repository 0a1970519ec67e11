/*
 * Passes what the base class delivers through its virtual Show methods straight on to a single
 * child view, which keeps and draws it. The page holds no measurement values itself. The view has
 * no window until CreateViews has run, so the resize and angle paths test its handle first.
 */
#include "vqdlm/m_zaz/planebal1/PBAWindow.h"

namespace Planebal1 {

BEGIN_MESSAGE_MAP(CPBAWindow, CWrenDataPageWindow)
ON_WM_SIZE()
END_MESSAGE_MAP()

CPBAWindow::CPBAWindow() : CWrenDataPageWindow("planebal1") {}

CPBAWindow::~CPBAWindow()
{
    // Destroyed here, while m_view and this class's overrides still exist; once the base
    // destructor runs, both are gone.
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

void CPBAWindow::CreateViews()
{
    CRect client;
    GetClientRect(&client);
    m_view.Create(client, this, kViewId, WS_CHILD | WS_VISIBLE);
}

void CPBAWindow::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // WM_SIZE can arrive while the page window is still being created, before CreateViews has made
    // the view.
    if (m_view.GetSafeHwnd() != nullptr)
        m_view.MoveWindow(0, 0, cx, cy);
}

LRESULT CPBAWindow::OnSelectView(WPARAM wParam, LPARAM)
{
    m_view.SetActive(wParam != 0 ? TRUE : FALSE);
    return 1;
}

LRESULT CPBAWindow::OnLanguageChanged(WPARAM, LPARAM)
{
    // The set again, so that "SET" is looked up in the new language.
    m_view.SetSet(m_view.GetCachedSet());
    return 1;
}

void CPBAWindow::ConfigureView(BOOL showAngle, BOOL displacement)
{
    m_view.ShowAngle(showAngle);
    m_view.ShowDisplacement(displacement);
}

void CPBAWindow::ShowSet(const Wren::CSet& set)
{
    m_view.SetSet(set);
}

void CPBAWindow::ShowRPM(UINT plane, WORD rpm)
{
    m_view.SetRPMData(plane, rpm);
}

void CPBAWindow::ShowAmplitude(UINT plane, WORD amplitude)
{
    m_view.SetUnbalanceAmplitude(plane, amplitude);
}

void CPBAWindow::ShowModuleState(const Wren::CModuleStateResponse& state)
{
    m_view.SetModuleState(state);
}

void CPBAWindow::ShowAngle(int plane, const CString& text)
{
    if (m_view.GetSafeHwnd() != nullptr)
        m_view.GetLine(plane, CWrenView::eAngle).SetValueText(text);
}

void CPBAWindow::ShowOffline()
{
    m_view.SetOffline(TRUE);
}

void CPBAWindow::ShowOnline()
{
    m_view.SetOffline(FALSE);
}

}  // namespace Planebal1
