// A stand-in for the application's page tasks: results and messages set by the test, every call
// recorded, the report files in a private log folder, and a port image list of two solid
// pictures (0 green: detection on, 1 red: off). Installed for the pages while it lives.
// Test thread = UI thread.
#pragma once

#include "platform/testing/TempDir.h"
#include "platform/ui/ImageList.h"
#include "tools/manager/ManagerPageTasks.h"

#include <string>
#include <vector>

namespace managertest {

inline constexpr COLORREF kPortImageOn = RGB(0, 160, 0);
inline constexpr COLORREF kPortImageOff = RGB(200, 0, 0);

class CFakePageTasks : public CManagerPageTasks {
public:
    CFakePageTasks();
    ~CFakePageTasks() override;
    CFakePageTasks(const CFakePageTasks&) = delete;
    CFakePageTasks& operator=(const CFakePageTasks&) = delete;

    int RegisterControl(int bRegister, CString& message) override;
    int ImportOldInstallation(CString& reportPath) override;
    int ValidateInstallation(CString& reportPath) override;
    bool HasOldInstallation() const override { return oldInstallation; }
    CString GetOldInstallationFolder() const override { return oldFolder.c_str(); }
    void OpenReport(const char* path) override { opened.emplace_back(path != nullptr ? path : ""); }
    CString GetRegisterReportPath() const override { return (m_log / "env_register.txt").c_str(); }
    CString GetImportReportPath() const override { return (m_log / "env_import.txt").c_str(); }
    CString GetValidateReportPath() const override { return (m_log / "env_validate.txt").c_str(); }
    int GetAllPorts() const override { return allPorts; }
    void SetAllPorts(int value) override { allPorts = value; }
    CString GetSysfsRoot() const override { return sysfsRoot.c_str(); }
    CImageList* GetPortImageList() override { return &m_images; }

    // What the tasks answer: the result, and the message (registration) or the report text that
    // the import and validation write themselves (nothing written when empty).
    int result = 1;
    std::string message;
    bool oldInstallation = false;
    std::string oldFolder;
    int allPorts = 0;
    std::string sysfsRoot;

    std::vector<std::string> calls;   // "register 1", "import", "validate"
    std::vector<std::string> opened;  // reports opened

    std::string Read(const CString& path) const;

private:
    kvtest::TempDir m_log;
    CImageList m_images;
};

}  // namespace managertest

namespace managertest {

// Gives the host the page's own size and shows the page at its top-left corner.
void ShowPageInHost(CWnd& page, CWnd& host);

}  // namespace managertest
