// CAddViewWizard: the dialog through which the operator adds a view to a free screen by
// double-clicking a module's tile. It offers the page libraries of the module's type (the
// built-in list at the service level, else the list of the configuration store, only those
// present in the ctrl folder), shows each page's preview and preselects the type's default page.
// Finishing it (IDOK) leaves the choice and the view settings in the result members; the module
// then makes the view (CDeviceModule's add procedure).
//
// The view configuration pages of the data pages are not part of this dialog: the results keep
// their initial values (configuration word 1, no colours, empty view text).
// Ownership and thread: lives on the stack of the double-click handler, on the UI thread.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Collections.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListBox.h"
#include "vqapp/tarvos/modules/BitmapViewer.h"

#include <vector>

class CAddViewWizard : public CDialog {
public:
    // Control identifiers of the view-selection step.
    static constexpr int kPageListId = 212;
    static constexpr int kLabelId = 213;
    static constexpr int kPreviewFrameId = 214;
    static constexpr int kPreviewId = 1;

    CAddViewWizard();
    ~CAddViewWizard() override = default;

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
    const std::vector<CString>& GetPageNames() const { return m_pageNames; }

    // --- Results (read after a run that did not end with IDCANCEL) --------------------------
    CString m_strSelectedPage;  // file name of the chosen page without ".dll"; empty: none chosen
    int m_nConfigWord = 1;      // general configuration word of the data pages
    COLORREF m_colors[4] = {};  // the colours chosen for the view
    int m_nColorCount = 0;      // how many of them
    CString m_strViewText;      // the view's name (label text)
    int m_nDisplayWord = 0;     // configuration word of the balancer value pages
    int m_nLabelAlignment = 0;  // configuration word of the label page
    int m_nPageID = 0;          // the Q5 page's parameters; no step of this dialog sets them
    int m_nFuncID = 0;
    int m_nPart = 0;
    int m_nCycle = 0;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnSelectionChanged();
    DECLARE_MESSAGE_MAP()

private:
    void FillPageList();

    CString m_strTypeKey;
    CString m_strDisplayName;
    int m_nAccessLevel = 0x03000000;  // administrator until set
    CListBox m_list;
    CBitmapViewer m_preview;
    std::vector<CString> m_pageNames;
};
