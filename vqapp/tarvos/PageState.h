// CPageState: the page the control shows and what goes with it: the page before (the module
// pages return to it), the navigation flag of the last change, whether the next selection
// happens even for the page shown, the pages' do-not-disturb flag and the help topic a page
// announced. CPageNavigator changes it; every other part of the control only reads it.
// Part of the control's model (CControlModel); its user-interface thread.
#pragma once

#include "platform/core/CString.h"

// The module pages.
inline constexpr int kPageMenu = 100;      // the module's menu page
inline constexpr int kPageSettings = 110;  // pre-balancing, acoustic-emission set-up, gauging settings
inline constexpr int kPageSpecial = 120;   // spectrum, envelope editor, sensor configuration
inline constexpr int kPageGagingFirst = 200;
inline constexpr int kPageGagingLast = 299;

class CPageState {
public:
    int CurrentPage() const { return m_nCurrentPage; }
    int PreviousPage() const { return m_nPreviousPage; }
    int Navigation() const { return m_bNavigation; }
    bool DoNotDisturb() const { return m_bDoNotDisturb != 0; }
    const CString& HelpTopic() const { return m_strHelpTopic; }
    // Pages 100, 110, 120 and 200..299: a module's pages, on which no views are edited.
    bool IsModuleScreen() const;

    // The help topic of a help context code (WM_SETHELPCONTEXT); none after ClearHelpTopic.
    void SetHelpContext(unsigned long context);
    void ClearHelpTopic() { m_strHelpTopic.Empty(); }

    // For the tests: the pages and the flag as the page selection would have left them.
    void SetCurrentPage(int page) { m_nCurrentPage = page; }
    void SetPreviousPage(int page) { m_nPreviousPage = page; }
    void SetDoNotDisturb(int set) { m_bDoNotDisturb = set; }

private:
    friend class CPageNavigator;

    int m_nCurrentPage = 1;
    int m_nPreviousPage = 1;
    int m_bForceReselect = 1;  // the first selection happens even for the page shown
    int m_bNavigation = 0;
    int m_bDoNotDisturb = 0;  // 0 or 1
    CString m_strHelpTopic;
};
