// CPalomirIdentificationDlg: the modeless dialog (resource 232) that shows a Palomir module's
// identification as rows of name and value under the heading "IDENTIFICATION_DATA": the module
// type (only when asked for), production year and week, software version, T number, article
// number, serial number and working hours. Closing it by its own close command posts
// WM_IDENTIFICATIONCLOSED to the module window given at construction, which then destroys it.
//
// Owned by the Palomir module that shows it; its user-interface thread.
#pragma once

#include "platform/ui/Dialog.h"
#include "platform/ui/ListCtrl.h"
#include "vqlib/vqprt/palomir/PalomirIdentification.h"

class CPalomirIdentificationDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 232;

    // Keeps a copy of the identification; `module` receives WM_IDENTIFICATIONCLOSED.
    CPalomirIdentificationDlg(CWnd* module, const Palomir::CPalomirIdentification& identification,
                              bool showModuleType);

    // Registers the dialog's template (once per process is enough; again is harmless).
    static void RegisterTemplate();

    BOOL OnInitDialog() override;
    void OnCancel() override;

    // The rows as shown: name and value.
    int GetRowCount() const;
    CString GetRowName(int row) const;
    CString GetRowValue(int row) const;

private:
    void AddRow(const char* nameKey, const CString& value);

    CWnd* m_pModule;  // not owned
    Palomir::CPalomirIdentification m_Identification;
    bool m_bShowModuleType;
    CListCtrl m_rows;
};
