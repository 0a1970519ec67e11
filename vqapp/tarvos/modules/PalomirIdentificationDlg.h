// CPalomirIdentificationDlg: the modeless dialog (resource 232) that shows a Palomir module's
// identification in a read-only property tree under the heading "IDENTIFICATION_DATA": the module
// type (only when asked for), production year and week, software version, T number, article
// number, module number and operational hours. The window places itself (300 x 220 pixels,
// centred over the control that holds the module's tile) and fills its client area with the
// tree. Closing it posts WM_IDENTIFICATIONCLOSED to the module window given at construction,
// which then destroys it; the module's "MENU_BACK" soft key closes it as well, also while it has
// the focus (it hands the function keys to the program's main window).
//
// Owned by the Palomir module that shows it; its user-interface thread.
#pragma once

#include "platform/ui/Dialog.h"
#include "vqlib/vqgui/PropTree.h"
#include "vqlib/vqgui/PropTreeItemStatic.h"
#include "vqlib/vqprt/palomir/PalomirIdentification.h"

#include <array>

class CPalomirIdentificationDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 232;
    // The window as it places itself, pixels.
    static constexpr int kWidth = 300;
    static constexpr int kHeight = 220;
    // The widest label column of the tree, pixels.
    static constexpr LONG kMaxLabelColumn = 150;

    // Keeps a copy of the identification; `module` receives WM_IDENTIFICATIONCLOSED.
    CPalomirIdentificationDlg(CWnd* module, const Palomir::CPalomirIdentification& identification, bool showModuleType);

    // Registers the dialog's template (once per process is enough; again is harmless).
    static void RegisterTemplate();

    BOOL OnInitDialog() override;
    // Enter and Escape close the dialog as its close box does.
    void OnOK() override;
    void OnCancel() override;
    // The function keys F1 to F8 go to the program's main window also while the dialog has the
    // focus: the module's soft keys, its "MENU_BACK" among them, work the dialog.
    BOOL PreTranslateMessage(MSG* msg) override;

    // The rows as shown under the heading: label and value.
    int GetRowCount() const;
    CString GetRowName(int row) const;
    CString GetRowValue(int row) const;
    PropTree::CPropTree& GetTree() { return m_tree; }
    PropTree::CPropTreeItem* GetRootItem() const { return m_pRoot; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnClose();
    DECLARE_MESSAGE_MAP()

private:
    enum Row {
        kModuleType,
        kProductionYear,
        kProductionWeek,
        kSoftwareVersion,
        kTNumber,
        kArticleNumber,
        kModuleNumber,
        kOperationalHours,
        kRowCount
    };

    // Inserts the row's item under the root (or takes the one made before) with its label and value.
    void SetRow(Row row, const char* labelKey, const CString& value);
    PropTree::CPropTreeItemStatic* RowItem(int row) const;

    CWnd* m_pModule;  // not owned
    Palomir::CPalomirIdentification m_Identification;
    bool m_bShowModuleType;
    PropTree::CPropTree m_tree;
    PropTree::CPropTreeItem* m_pRoot = nullptr;                      // owned by the tree
    std::array<PropTree::CPropTreeItemStatic*, kRowCount> m_rows{};  // owned by the tree; null: not shown
};
