/*
 * Keeps a window's display in step with a two-plane pre-balancer. A chain of queries fills it:
 * active set, speed, amplitude, X/Y values, module state, each successful answer asking for the
 * next until the module state closes the chain. Attaching starts the chain, and the first
 * keep-alive after an offline phase runs it again. X/Y answers are only stored; one timer feeds
 * them into moving averages, another shows the mean angles.
 */
#include "vqdlm/m_zaz/wrenpage/WrenDataPageWindow.h"

#include "vqdll/journal/LogMacros.h"
#include "vqlib/vqbas/PageMessages.h"

#include <cstdio>

BEGIN_MESSAGE_MAP(CWrenDataPageWindow, CWrenPageWindow)
ON_WM_CREATE()
ON_WM_ERASEBKGND()
ON_WM_TIMER()
ON_MESSAGE(WM_MODULEOFFLINE, OnModuleOffline)
ON_MESSAGE(WM_CONFIGWINDOW, OnConfigWindow)
END_MESSAGE_MAP()

CWrenDataPageWindow::CWrenDataPageWindow(const char* protocolName)
    : CWrenPageWindow(protocolName), m_average{CXYMovingAverage(kAverageSamples), CXYMovingAverage(kAverageSamples)}
{
}

int CWrenDataPageWindow::OnCreate(LPCREATESTRUCT create)
{
    if (CWnd::OnCreate(create) == -1)
        return -1;
    // Both timers can start before the views exist because WM_TIMER arrives only once messages are
    // pumped again.
    LOG_ASSERT(Log(), CWnd::SetTimer(kSampleTimer, kSampleTimerMs, NULL), "Timer start failed!");
    LOG_ASSERT(Log(), CWnd::SetTimer(kScreenTimer, kScreenTimerMs, NULL), "Timer start failed!");
    CreateViews();
    return 0;
}

BOOL CWrenDataPageWindow::OnEraseBkgnd(CDC* /*dc*/)
{
    // TRUE tells Windows the background is done, which avoids flicker but leaves the painting of
    // the whole area to the window and its views.
    return TRUE;
}

int CWrenDataPageWindow::MeanAngle(int plane) const
{
    if (plane < 0 || plane > 1)
        return 0;
    double angle = 0;
    m_average[plane].GetValues(nullptr, &angle, nullptr, nullptr, nullptr);
    // Adding 0.5 before the cast rounds a non-negative angle: 89.6 gives 90, 89.4 gives 89.
    return static_cast<int>(angle + 0.5);
}

void CWrenDataPageWindow::OnTimer(UINT_PTR id)
{
    if (id == kSampleTimer) {
        // Samples the last stored values whether or not new ones came, so a value counts for as
        // long as it stands.
        for (int plane = 0; plane < 2; ++plane)
            m_average[plane].Add(m_x[plane], m_y[plane]);
    } else if (id == kScreenTimer) {
        for (int plane = 0; plane < 2; ++plane) {
            CString text;
            text.Format("%d", MeanAngle(plane));
            ShowAngle(plane, text);
        }
    } else {
        LOG_ASSERT(Log(), FALSE, "impossible");
    }
    CWnd::OnTimer(id);
}

LRESULT CWrenDataPageWindow::OnConfigWindow(WPARAM, LPARAM lParam)
{
    ConfigureView((lParam & kShowAngleBit) != 0 ? TRUE : FALSE, (lParam & kDisplacementBit) != 0 ? TRUE : FALSE);
    return 1;
}

void CWrenDataPageWindow::AskActiveSet()
{
    LOG_ASSERT(Log(), QueryActiveSet(), "QueryActiveSet() failed!");
}

void CWrenDataPageWindow::OnAttach()
{
    AskActiveSet();
}

void CWrenDataPageWindow::OnKeepAlive()
{
    if (m_online)
        return;
    m_online = TRUE;
    // Must be cleared before asking, or the set's answer would not lead on to the next query.
    m_chainDone = FALSE;
    ShowOnline();
    AskActiveSet();
}

LRESULT CWrenDataPageWindow::OnModuleOffline(WPARAM, LPARAM)
{
    if (m_online) {
        m_online = FALSE;
        ShowOffline();
    }
    return 1;
}

// Any reason but eSuccess stops the chain at that link, even if the answer was shown.
bool CWrenDataPageWindow::ChainGoesOn(int reason) const
{
    return reason == Wren::CStateBase::eSuccess && !m_chainDone;
}

void CWrenDataPageWindow::OnSetRequest(int reason, const Wren::CSet* set)
{
    CSetStates::OnSetRequest(reason, set);
    if (IsReported(reason)) {
        if (set == nullptr) {
            LOG_ASSERT(Log(), FALSE, "impossible");
            // Returning here also skips the follow-up query.
            return;
        }
        ShowSet(*set);
    }
    if (ChainGoesOn(reason))
        LOG_ASSERT(Log(), QueryRPMData(), "QueryRPMData() failed!");
}

void CWrenDataPageWindow::OnRPMData(int reason, const UINT* plane, const WORD* rpm)
{
    CCommonStates::OnRPMData(reason, plane, rpm);
    if (IsReported(reason)) {
        if (plane == nullptr || rpm == nullptr) {
            LOG_ASSERT(Log(), FALSE, "impossible");
            return;
        }
        ShowRPM(*plane, *rpm);
    }
    if (ChainGoesOn(reason))
        LOG_ASSERT(Log(), QueryUnbalanceAmplitude(), "QueryUnbalanceAmplitude() failed!");
}

void CWrenDataPageWindow::OnUnbalanceAmplitude(int reason, const UINT* plane, const WORD* amplitude)
{
    CCommonStates::OnUnbalanceAmplitude(reason, plane, amplitude);
    if (IsReported(reason)) {
        if (plane == nullptr || amplitude == nullptr) {
            LOG_ASSERT(Log(), FALSE, "impossible");
            return;
        }
        ShowAmplitude(*plane, *amplitude);
    }
    if (ChainGoesOn(reason))
        LOG_ASSERT(Log(), QueryUnbalanceXYValues(), "QueryUnbalanceXYValues() failed!");
}

void CWrenDataPageWindow::OnUnbalanceXYValues(int reason, const UINT* plane, const WORD* x, const WORD* y)
{
    CCommonStates::OnUnbalanceXYValues(reason, plane, x, y);
    if (IsReported(reason)) {
        if (plane == nullptr || x == nullptr || y == nullptr) {
            LOG_ASSERT(Log(), FALSE, "impossible");
            return;
        }
        if (*plane <= 1) {
            // The WORD carries a signed value: 65489 is stored as -47.
            m_x[*plane] = static_cast<short>(*x);
            m_y[*plane] = static_cast<short>(*y);
        } else {
            // A plane above 1 would overrun the two-element arrays; its values are dropped, yet
            // the chain continues.
            LOG_ASSERT(Log(), FALSE, "impossible");
        }
    }
    if (ChainGoesOn(reason))
        LOG_ASSERT(Log(), QueryModuleState(), "QueryModuleState() failed!");
}

void CWrenDataPageWindow::OnModuleState(int reason, const Wren::CModuleStateResponse* state)
{
    CModuleStates::OnModuleState(reason, state);
    if (IsReported(reason)) {
        if (state == nullptr) {
            LOG_ASSERT(Log(), FALSE, "impossible");
            return;
        }
        ShowModuleState(*state);
    }
    if (reason == Wren::CStateBase::eSuccess)
        m_chainDone = TRUE;
}
