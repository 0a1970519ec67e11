// CAddViewWizard: the wizard through which the operator adds a view to a free screen by
// double-clicking a module's tile. Its first page offers the page libraries of the module's type
// with a preview (CNewViewPPG1); Next there puts the configuration page of the chosen page, if it
// has one (CNewViewCFG1..8), and the information page (CNewViewPPG2) behind it. The pages write
// the results below; the module then makes the view (CDeviceModule's add procedure) and hands
// the results to it. Finish (or the dialog's OK) ends a run with IDOK; a finish before the first
// Next takes the selected line as the page and leaves the other results as they started.
// Ownership and thread: lives on the stack of the double-click handler, on the UI thread.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Collections.h"
#include "platform/ui/AfxGdi.h"
#include "platform/ui/Dialog.h"
#include "vqapp/tarvos/modules/NewViewPages.h"

#include <vector>

// The wizard's buttons.
#define ID_WIZBACK 12323
#define ID_WIZNEXT 12324
#define ID_WIZFINISH 12325

class CAddViewWizard : public CDialog {
public:
    // Control identifiers of the view-selection page.
    static constexpr int kPageListId = CNewViewPPG1::kPageListId;
    static constexpr int kLabelId = CNewViewPPG1::kLabelId;
    static constexpr int kPreviewFrameId = CNewViewPPG1::kPreviewFrameId;
    static constexpr int kPreviewId = CNewViewPPG1::kPreviewId;

    CAddViewWizard();
    ~CAddViewWizard() override;
    CAddViewWizard(const CAddViewWizard&) = delete;
    CAddViewWizard& operator=(const CAddViewWizard&) = delete;

    // The type key of the module class ("AE", "TMP", ...) and the module's display name.
    void SetModule(const char* typeKey, const char* displayName);
    void SetAccessLevel(int accessLevel);
    INT_PTR DoModal() override;

    // The page names offered before the ctrl folder is asked: the built-in list of the type at
    // the service level, none for a display name with "LA", else the store's list
    // ("system_4700\dll\<type>", separated by ";" or ","); trimmed, empty names dropped.
    static void ReadPageNames(const CString& typeKey, const CString& displayName, int accessLevel,
                              CStringList& names);
    // The page preselected for a type ("" when the type has none).
    static CString DefaultPage(const CString& typeKey);
    // The offered pages, in list order (after OnInitDialog).
    const std::vector<CString>& GetPageNames() const { return m_ppg1.GetPageNames(); }

    // --- Pages ---------------------------------------------------------------------------------
    // The pages in their present order and the one shown.
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CNewViewPage* GetPage(int index) const;
    CNewViewPage* GetActivePage() const { return GetPage(m_nActive); }
    int GetActiveIndex() const { return m_nActive; }
    // Called by the view-selection page on Next: the configuration page of `pageName` (none for
    // a page without one) and the information page follow it.
    void ReplaceFollowingPages(const CString& pageName);
    void SetWizardButtons(DWORD flags);
    DWORD GetWizardButtons() const { return m_nButtons; }
    void SetButtonTexts();
    // As a click on Back, Next, Finish or Cancel.
    void PressButton(int id);
    const CString& GetModuleDisplayName() const { return m_strDisplayName; }

    // --- Results (read after a run that did not end with IDCANCEL) --------------------------
    CString m_strSelectedPage;  // file name of the chosen page without ".dll"; empty: none chosen
    int m_nConfigWord = 1;      // general configuration word of the data pages
    COLORREF m_colors[4] = {};  // the colours chosen for the view
    int m_nSpare = 0;
    int m_nColorCount = 0;      // how many of them
    CString m_strViewText;      // the view's name (label text, or an OPC item path)
    int m_nDisplayWord = 0;     // configuration word of the balancer value pages
    int m_nLabelAlignment = 0;  // configuration word of the label page
    int m_nPageID = 0;          // the Q5 page's parameters; no page shown by the wizard sets them
    int m_nFuncID = 0;
    int m_nPart = 0;
    int m_nCycle = 0;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnPaint();
    afx_msg void OnBack();
    afx_msg void OnNext();
    DECLARE_MESSAGE_MAP()

private:
    void ShowPage(int index);

    CString m_strDisplayName;
    CFont m_captionFont;
    CNewViewPPG1 m_ppg1;
    CNewViewCFG1 m_cfg1;
    CNewViewCFG2 m_cfg2;
    CNewViewCFG3 m_cfg3;
    CNewViewCFG4 m_cfg4;
    CNewViewCFG5 m_cfg5;
    CNewViewCFG6 m_cfg6;
    CNewViewCFG7 m_cfg7;
    CNewViewCFG8 m_cfg8;
    CNewViewCFG9 m_cfg9;
    CNewViewPPG2 m_ppg2;
    std::vector<CNewViewPage*> m_pages;
    int m_nActive = -1;
    DWORD m_nButtons = 0;  // PSWIZB_ flags of the page shown
};
