// CPageSystemUpdate ("System Update && Validation", dialog 107): imports an older installation
// (offered only while the environment import found one, and run only once the user has
// confirmed it) and validates the installation, each with its report ("env_import.txt",
// "env_validate.txt") reviewed through the page's links while it exists. Text only; the text is
// rebuilt after every action.
//
// UI thread. Belongs to the view; the tasks are the application's (CManagerPageTasks).
#pragma once

#include "tools/manager/ManagerPage.h"

class CPageSystemUpdate : public CManagerPage {
public:
    CPageSystemUpdate();
    ~CPageSystemUpdate() override;

    // Registers the page's dialog (the constructor does it).
    static void RegisterTemplate();

    // Rebuilds the page text from the import's finding and the reports that exist.
    void ShowPage() override;

    // The question asked before an import: the older installation's folder, what the import
    // replaces and removes, and where the current configuration is saved first.
    static CString GetImportQuestion(const CString& oldFolder);

protected:
    void OnLinkClicked(const CString& target) override;

    afx_msg void OnImport();
    afx_msg void OnValidate();
    DECLARE_MESSAGE_MAP()
};
