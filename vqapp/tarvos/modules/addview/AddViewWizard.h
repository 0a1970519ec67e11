// CAddViewWizard: the wizard through which the operator adds a view to a free screen by
// double-clicking a module's tile. Its first page offers the page libraries of the module's type
// with a preview (CNewViewPPG1); Next there puts the configuration page of the chosen page, if it
// has one (CNewViewCFG1..8), and the information page (CNewViewPPG2) behind it. Next and Finish
// work only once a page is chosen. The pages write the results below; the module then makes the
// view (CDeviceModule's add procedure) and hands the results to it. DoModal returns ID_WIZFINISH
// when finished, IDCANCEL when cancelled.
// Ownership and thread: lives on the stack of the double-click handler, on the UI thread.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Collections.h"
#include "platform/ui/AfxGdi.h"
#include "platform/ui/PropertySheet.h"
#include "vqapp/tarvos/modules/addview/NewViewPages.h"

#include <vector>

class CAddViewWizard : public CPropertySheet {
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

    // The page names offered before the ctrl folder is asked: the built-in list of the type at
    // the service level, none for a display name with "LA", else the store's list
    // ("system_4700\dll\<type>", separated by ";" or ","); trimmed, empty names dropped.
    static void ReadPageNames(const CString& typeKey, const CString& displayName, int accessLevel, CStringList& names);
    // The page preselected for a type ("" when the type has none).
    static CString DefaultPage(const CString& typeKey);
    // The offered pages, in list order (after the view-selection page was made).
    const std::vector<CString>& GetPageNames() const { return m_ppg1.GetPageNames(); }
    const CString& GetModuleDisplayName() const { return m_strDisplayName; }

    // Called by the view-selection page on Next: the configuration page of `pageName` (none for
    // a page without one) and the information page follow it.
    void ReplaceFollowingPages(const CString& pageName);
    // The wizard's buttons get their language texts.
    void SetButtonTexts();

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
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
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
};
