/*
 * Counts a modal dialog down by one at each one-second tick: 3 ends it on the third tick, 0 or
 * less on the first.
 */
#include "vqlib/vqbas/util/gui/ZRDlgWait.h"

BEGIN_MESSAGE_MAP(CZRDlgWait, CZRDlgEmptyResource)
ON_WM_TIMER()
END_MESSAGE_MAP()

CZRDlgWait::CZRDlgWait(int seconds, CWnd* parent) : CZRDlgEmptyResource(parent), m_nSeconds(seconds) {}

BOOL CZRDlgWait::OnInitDialog()
{
    CZRDlgEmptyResource::OnInitDialog();
    SetTimer(kTimerId, kTickMs);
    return TRUE;
}

void CZRDlgWait::OnTimer(UINT_PTR id)
{
    if (id != kTimerId)
        return;
    if (--m_nSeconds <= 0) {
        KillTimer(kTimerId);
        EndDialog(IDOK);
    }
}
