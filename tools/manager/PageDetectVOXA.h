// CPageDetectVOXA ("Support for VOXA", dialog 113): the two switches of the HMI interface of the
// group's Q5 devices. Box 1013 disables the integration ("EnableVOXA"), box 1014 the change of
// function for more than one Q5 application ("EnableVOXAFuncChange"). The page never reads the
// stored switches: each click saves a fresh, initialised record with the one switch changed, so
// both boxes start checked and a click on box 1014 stores "EnableVOXA" as 0.
//
// UI thread. Belongs to the view.
#pragma once

#include "tools/manager/ManagerPage.h"

inline constexpr UINT IDC_VOXA_DISABLE = 1013;
inline constexpr UINT IDC_VOXA_DISABLE_FUNCCHANGE = 1014;

class CPageDetectVOXA : public CManagerPage {
public:
    CPageDetectVOXA();
    ~CPageDetectVOXA() override;

    // Registers the page's dialog (the constructor does it).
    static void RegisterTemplate();

protected:
    void OnInitPage() override;

    afx_msg void OnDisableVOXA();
    afx_msg void OnDisableFuncChange();
    DECLARE_MESSAGE_MAP()
};
