// CScrewTableDlg: the screw-table tab of the configuration tabs. A header strip with the name of
// the current screw table and a spin stepping through the stored tables, and below it a flex
// table of screws (names and weights in grams). It never touches the database: it asks its
// parent (the configuration tabs) to load, rename and save tables by messages, and the parent
// fills and reads the grid through SetConfig and GetConfig. A name typed into the name field
// that is the name of another stored table is refused (the field returns to the table's name),
// so that no save replaces that table.
//
// Threads: the user-interface thread. Ownership: a member of the configuration tabs; its window is
// a child of the tabs' window.
#pragma once

#include "platform/ui/Dialog.h"
#include "platform/ui/Edit.h"
#include "platform/ui/RangeCtrls.h"
#include "vqdll/plantdata/StringArray.h"
#include "vqdll/plantdata/prebaldb/ScrewTableEntry.h"
#include "vqdlm/m_zaz/trimguide/FlexTable.h"
#include "vqdlm/m_zaz/trimguide/HeaderStrip.h"

namespace Trimguide {

#define IDD_SCREWTABLE 123
#define IDC_SCREWTABLE_HEADER 8001
#define IDC_SCREWTABLE_NAME 8002
#define IDC_SCREWTABLE_SPIN 8003
#define IDC_SCREWTABLE_GRID 101

class CScrewTableDlg : public CDialog {
public:
    CScrewTableDlg();
    ~CScrewTableDlg() override;

    // Registers template 123 (once) and creates the page hidden, as a child of the tabs.
    BOOL Create(CWnd* parent);

    void SetScrewTables(const Base::CStringArray& names, int refresh);
    void SetConfig(const PreBalDB::CScrewArray& screws);
    void GetConfig(PreBalDB::CScrewArray& screws);
    void Navigate(int command, int argument);
    void SetNameFieldActive(int active);
    BOOL OnInitDialog() override;

    int IsNameFieldActive() const { return m_Header.m_bHighlighted; }
    CFlexTable& GetFlexTable() { return m_FlexTable; }
    CEdit& GetNameField() { return m_NameField; }
    CSpinButtonCtrl& GetSpin() { return m_Spin; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnShowWindow(BOOL show, UINT status);
    afx_msg void OnNameSetFocus();
    afx_msg void OnNameChange();
    afx_msg void OnDeltaPosSpin(NMHDR* header, LRESULT* result);
    afx_msg void OnItemSelected(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    // The tabs' parent is the page window, whose parent is the host.
    CWnd* HostWindow() const;
    void PostToParent(UINT message);
    void ClearGrid();
    void SelectName();
    // A typed name of another stored table goes back to the table's own name; true when it did.
    bool RefuseTakenName();

    CSpinButtonCtrl m_Spin;
    CEdit m_NameField;
    CScrewTableHeader m_Header;  // m_bHighlighted: 1 while the name field is edited
    CFlexTable m_FlexTable;
    Base::CStringArray m_TableNames;  // stored table names, in the database's order
    CFont m_BoldFont;
    CString m_RememberedName;  // the name field's text when it was last activated
};

}  // namespace Trimguide
