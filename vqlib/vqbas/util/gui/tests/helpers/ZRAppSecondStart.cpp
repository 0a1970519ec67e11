// A second start of the test application "AppTest" with the instance class named by its first
// argument: it runs the start-up, then the shut-down, and ends with 0 when the start was
// refused and no settings were saved, 1 otherwise. Started by ZRAppTest while the first
// instance runs.
#include "vqlib/vqbas/util/gui/ZRApp.h"

namespace {

class SecondStartApp : public CZRApp {
public:
    explicit SecondStartApp(const char* instanceClass) : CZRApp("apptest"), m_class(instanceClass) {}
    bool CreateDocTemplates() override { return false; }  // never reached by a refused start
    CString GetAppTitle() override { return "AppTest"; }
    CString GetInstanceClassName() override { return m_class; }
    CString GetLocaleName() override { return ""; }
    void SaveSettings() override { ++saves; }
    int saves = 0;

private:
    CString m_class;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    SecondStartApp app(argv[1]);
    const BOOL started = app.InitInstance();
    app.ExitInstance();
    return !started && app.saves == 0 && !app.IsSaveSettings() ? 0 : 1;
}
