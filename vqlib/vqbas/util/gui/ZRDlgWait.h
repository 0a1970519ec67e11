// CZRDlgWait: an empty modal dialog that counts seconds down and then ends with IDOK; Enter and
// Escape do nothing, so only the count-down ends it. The caller's windows stay served meanwhile.
//
// UI thread; the caller owns the dialog (on its stack for one DoModal).
#pragma once

#include "vqlib/vqbas/util/gui/ZRDlgEmptyResource.h"

class CZRDlgWait : public CZRDlgEmptyResource {
public:
    static constexpr UINT_PTR kTimerId = 512;
    static constexpr UINT kTickMs = 1000;

    CZRDlgWait(int seconds, CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    int GetSecondsLeft() const { return m_nSeconds; }

protected:
    void DoDataExchange(CDataExchange*) override {}
    DECLARE_MESSAGE_MAP()
    afx_msg void OnTimer(UINT_PTR id);

private:
    int m_nSeconds;  // seconds left
};
