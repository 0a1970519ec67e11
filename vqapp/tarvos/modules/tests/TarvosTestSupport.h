// Support of the module and page-host tests: the program's QApplication (offscreen), bounded
// pumping, a stand-in for the control window (a visible top-level window that answers the
// control interface and owns a module list), a module class that counts and fills what the
// module list asks of it, and the test page plug-in's record. Everything runs on the test's
// thread, which is the UI thread; each object belongs to its test.
#pragma once

#include "TestPageRecord.h"
#include "vqapp/tarvos/modules/base/Module.h"
#include "vqapp/tarvos/modules/base/SystemConfiguration.h"
#include "vqapp/tarvos/modules/pagehost/TarvosControlInterface.h"
#include "vqlib/vqbas/testing/OdbcTestInstall.h"

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tarvostest {

constexpr std::chrono::milliseconds kBound = std::chrono::seconds(10);

// Lets Qt and the message core deliver what is pending.
void Pump();
// Pumps until the condition holds (true) or the bound passes (false).
bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound = kBound);

// The control window of a test: 800 x 600 at (20, 30) on the screen, visible, with a module list. The access
// level it reports is `accessLevel` as set (the page host checks the range itself).
class CTestControl : public CWnd, public CTarvosControlInterface {
public:
    CTestControl();
    ~CTestControl() override;

    int GetValidAccessLevel() const override { return accessLevel; }
    void RemoveModule(CModule* module) override;
    // The end of a test with modules: every view deleted unsaved, every module removed from the
    // list (uncounted), the shared window list emptied and the weight total back at 1.
    void ReleaseModules();
    CSystemConfiguration* GetModuleList() override { return &modules; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    int accessLevel = 0;
    int removed = 0;                                    // RemoveModule calls
    std::vector<WPARAM> moduleChanged;                  // wParam of every WM_MODULECHANGED
    int addressConflicts = 0;                           // WM_ADDRESSCONFLICT
    std::vector<std::pair<WPARAM, LPARAM>> selectPage;  // WM_SELECTMODULEPAGE (page, address)
    CSystemConfiguration modules;
};

// A module with a hidden tile window (a child of the control) that counts OnModuleIdentified and
// fills key 0 with its address when asked for its menu.
class CTestModule : public CModule {
public:
    CTestModule(CWnd* control, int address, int moduleType = 3);
    ~CTestModule() override;

    void OnModuleIdentified() override { ++identified; }
    void GetMenu(int* codes, CString* captions, CModule** owners) override;
    // Adds a view without a library or window (enough for the module list's "has views").
    CModuleView* AddBareView(const char* dllName = "bare.dll");

    int identified = 0;
};

// The sink of the test page plug-in that the library `fileName` ("testpage_full.so" beside the
// program, or a full path) records into, attached while the library is loaded (GetModuleHandle;
// no reference is taken).
bool AttachPageSink(const char* fileName, TestPageSink* sink);
// The one installation with databases of this test program, made on first use and made the
// process's installation root again on every call: the database library keeps the first root it
// sees for the life of the process, so every test with databases shares this one.
kvtest::OdbcTestInstallation& SharedOdbcInstallation();
// Opens the machine database of the shared installation (its registry file, the default
// databases made where missing); a failure is a fatal failure of the test.
void OpenSharedMachineDatabase();
// Closes the machine database and forgets the registry file.
void CloseSharedMachineDatabase();
// Whether the library is loaded in this process now.
bool IsLibraryLoaded(const char* fileName);
// The folder of the running test program (where the test page libraries are).
std::string ProgramFolder();

// Counts of a kind of event (and message, for kMessage) in a record.
size_t CountOf(const TestPageSink& sink, TestPageEvent::Kind kind, UINT message = 0);
// The index of the first event of that kind (and message); -1 when there is none.
int IndexOf(const TestPageSink& sink, TestPageEvent::Kind kind, UINT message = 0);

}  // namespace tarvostest
