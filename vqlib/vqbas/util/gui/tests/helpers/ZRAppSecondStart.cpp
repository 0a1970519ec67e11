// A second start of the test application "AppTest" (instance class "ZRCLASSNAME"): it runs the
// start-up, then the shut-down, and ends with 0 when the start was refused and no settings
// were saved, 1 otherwise. Started by ZRAppTest while the first instance runs.
#include "vqlib/vqbas/util/gui/ZRApp.h"

namespace {

class SecondStartApp : public CZRApp {
public:
    SecondStartApp() : CZRApp("apptest") {}
    bool CreateDocTemplates() override { return false; }  // never reached by a refused start
    CString GetAppTitle() override { return "AppTest"; }
    CString GetLocaleName() override { return ""; }
    void SaveSettings() override { ++saves; }
    int saves = 0;
};

}  // namespace

int main()
{
    SecondStartApp app;
    const BOOL started = app.InitInstance();
    app.ExitInstance();
    return !started && app.saves == 0 && !app.IsSaveSettings() ? 0 : 1;
}
