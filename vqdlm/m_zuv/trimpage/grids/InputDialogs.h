// The input dialogs of the balancer pre-balancing page: CInputDlg ("Input Box", 28006: a prompt
// and one text), CSaveAsEdit (28007: the name of a set saved under a new name, OK only with a
// character other than a blank), and CScrewTableAdmin (28011: the child dialog in which the
// operator reads and edits a screw table) with its value editor CMyEdit. The templates are
// registered in code by RegisterInputDialogTemplates. UI thread; the page owns the screw-table
// dialog, the others live for one DoModal.
#pragma once

#include "platform/core/Collections.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Edit.h"
#include "vqdlm/m_zuv/trimpage/grids/PageGrids.h"

#include <memory>

namespace Trimpage {

constexpr UINT WM_TRIMPAGE_ENABLEBUTTONS = WM_USER + 41;  // 0x429 to the page's parent (the control)

void RegisterInputDialogTemplates();

class CInputDlg : public CDialog {
public:
    static constexpr UINT IDD = 28006;
    static constexpr UINT kPrompt = 28007;
    static constexpr UINT kText = 28000;

    explicit CInputDlg(CWnd* parent = nullptr);
    void SetPrompt(const CString& prompt) { m_prompt = prompt; }
    void SetText(const CString& text) { m_text = text; }
    CString GetInputText() const { return m_text; }

    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CString m_prompt;
    CString m_text;
};

class CSaveAsEdit : public CDialog {
public:
    static constexpr UINT IDD = 28007;
    static constexpr UINT kName = 28000;
    static constexpr UINT kPrompt = 28001;

    explicit CSaveAsEdit(CWnd* parent);
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    CString m_strName;
    CString m_strPrompt;

protected:
    afx_msg void OnChangeName();
    DECLARE_MESSAGE_MAP()
};

// The value editor of a new screw-table row: passes digits, the decimal point and backspace,
// and reports its state and its keys to the page.
class CMyEdit : public CEdit {
public:
    void SetOwnerWindow(CWnd* page) { m_page = page; }

protected:
    afx_msg void OnChar(UINT character, UINT repeat, UINT flags);
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
    afx_msg UINT OnGetDlgCode();
    DECLARE_MESSAGE_MAP()

private:
    void ReportText();
    CWnd* m_page = nullptr;
};

class CScrewTableAdmin : public CDialog {
public:
    static constexpr UINT IDD = 28011;
    static constexpr UINT kWeightsCaption = 28003;
    static constexpr UINT kDataCaption = 28005;
    static constexpr UINT kEditorId = 28000;

    CScrewTableAdmin();
    ~CScrewTableAdmin() override;

    BOOL Create(CWnd* parent);
    void SetPageWindow(CWnd* page);
    void SetScrewWeights(const CStringList& texts);
    void GetScrewWeights(CStringList& texts) const;
    void SetTableName(const CString& name);
    CString GetTableName() const;
    BOOL AddEntry();
    BOOL ConfirmEntry();
    BOOL CancelEntry();
    BOOL EndEdit();
    BOOL IsEditing() const;
    void DeleteEntry();
    void MoveCursor(int kind);
    int GetCurrentRow() const { return m_currentRow; }
    CCockpitGrid& Entries() { return m_entries; }
    CCockpitGrid& NameGrid() { return m_name; }
    CMyEdit& Editor() { return m_editor; }

    BOOL OnInitDialog() override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    void RecomputeMarkerRows();
    void MoveMarkerToCurrent();
    void EnableButtons(WPARAM keys) const;

    CCockpitGrid m_entries;
    CCockpitGrid m_name;
    CArrowCursor m_marker;
    int m_currentRow = 0;
    CWnd* m_page = nullptr;
    CMyEdit m_editor;
    CString m_weightsCaption;
    CString m_dataCaption;
};

}  // namespace Trimpage
