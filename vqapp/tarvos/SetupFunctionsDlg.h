// CSetupFunctionsDlg: the modal dialog in which the administrator creates, renames, reorders and
// deletes the user functions, the numbered records of table "Functions" of the system
// configuration database. A function names a module (bus address and internal type), what its
// soft key does there (a page of the module, one of the module's special functions, a set
// switch), the access level it needs and a name in each installed language. Its number is its
// position in the table; the dialog keeps the positions contiguous and equal to the rows of its
// list. Every change is stored as it is made, the close button only closes. A delete or a move
// that the database refuses changes nothing in the table, and the list shows the table again.
//
// Ownership and thread: made by the control on its user-interface thread for one DoModal and
// deleted afterwards. It reads the control's module list (name, address and type of each
// module) when a module is chosen or a function added; the list stays the control's and must
// outlive the dialog.
#pragma once

#include "platform/core/CString.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ListCtrl.h"
#include "vqapp/tarvos/modules/base/SystemConfiguration.h"
#include "vqdll/plantdata/MdbViews.h"
#include "vqlib/vqbas/util/gui/ListCtrlEx.h"

class CSetupFunctionsDlg : public CDialog {
public:
    static constexpr int kMaxLanguages = 12;  // names a function carries in the dialog

    explicit CSetupFunctionsDlg(const CModuleList* modules, CWnd* parent = nullptr);
    CSetupFunctionsDlg(const CSetupFunctionsDlg&) = delete;
    CSetupFunctionsDlg& operator=(const CSetupFunctionsDlg&) = delete;

    // The label of a function's module: a letter code and the two-digit address ("M:05"); empty
    // for a module type without a code.
    static CString ModuleLabel(int moduleType, int address);

protected:
    BOOL OnInitDialog() override;
    afx_msg LRESULT OnShowTableAgain(WPARAM wParam, LPARAM lParam);
    afx_msg void OnItemChanged(NMHDR* header, LRESULT* result);
    afx_msg void OnListClick(NMHDR* header, LRESULT* result);
    afx_msg void OnLanguage(UINT id);
    afx_msg void OnModuleChosen();
    afx_msg void OnSpecialChosen();
    afx_msg void OnNameChanged();
    afx_msg void OnNew();
    afx_msg void OnAdd();
    afx_msg void OnDelete();
    afx_msg void OnUp();
    afx_msg void OnDown();
    DECLARE_MESSAGE_MAP()

private:
    void SubclassControls();
    void SetTexts();
    // Splits the installation's language names onto the language buttons and list columns.
    void ShowLanguages();
    void FillChoices();
    // The list made again from the table, functions in position order.
    void FillFunctionList();
    void InsertRow(int row, const CString& label, const _MacroFN_& function);
    // A write the database refused: the list shows the table again, no function is chosen.
    void ShowTableAgain(const char* operation, int position);

    // Step handlers shared by the notifications.
    void OnRowSelected(int row);
    void EnterNewFunctionState();
    void ChooseLanguage(int language);
    void ShowLanguageName();
    // The special functions of the chosen module; "NOTHING" chosen.
    void BuildSpecialFunctions();
    // A special function leaves the page at "no page switch" and locks it; "NOTHING" frees it.
    void ApplySpecialChoice();
    void UpdateAddButton();
    void EnableMoveButtons(int row);
    void EnableDefinition(BOOL enable);
    void Move(int step);
    int SelectedRow() const;
    void SelectRow(int row);
    // The module whose trimmed name is `name`; null when none is.
    const CModule* FindModule(const CString& name) const;
    CString ChosenModuleName() const;

    const CModuleList* m_pModules;   // the control's; not owned
    _MacroFN_ m_function{};          // the function shown, or the one being built
    int m_nLanguages = 0;            // installed languages, at most kMaxLanguages
    CString m_names[kMaxLanguages];  // the names being edited, language 0 first
    int m_nLanguage = 0;             // the language chosen with the radio buttons

    CEdit m_nameEdit;
    CEdit m_setEdit;
    CComboBox m_moduleList;
    CComboBox m_specialList;
    CComboBox m_pageList;
    CComboBox m_accessList;
    CListCtrlEx m_functionList;  // owner-drawn rows
    CButton m_upButton;
    CButton m_downButton;
    CButton m_newButton;
    CButton m_addButton;
    CButton m_deleteButton;
};
