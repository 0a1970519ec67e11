// CPageSystemUpdate ("System Update && Validation", dialog 107): imports an older installation
// (offered only while the environment import found one) and validates the installation, each
// with its report ("env_import.txt", "env_validate.txt") reviewed through the page's links while
// it exists. Text only; the text is rebuilt after every action.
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

protected:
    void OnLinkClicked(const CString& target) override;

    afx_msg void OnImport();
    afx_msg void OnValidate();
    DECLARE_MESSAGE_MAP()
};
