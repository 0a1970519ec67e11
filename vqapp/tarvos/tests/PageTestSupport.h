// The page, module and language methods of the control as a container calls them (through
// IDispatch), on the control of BusTest, and the test page plug-in installed into the test
// installation's ctrl folder, where the module classes find the pages of view records by name.
// Test thread only.
#pragma once

#include "ControlTestAccess.h"
#include "BusTestSupport.h"
#include "ScriptedModule.h"

#include <string>

namespace kvtest {

// The view records' library name of the test page.
inline constexpr char kTestPageDll[] = "testpage_full.dll";

// Links the test page into the installation's ctrl folder (once), for a test without a control.
void InstallTestPage();

class PageTest : public BusTest {
protected:
    void SetUp() override;

    LONG SelectPage(LONG page, LONG cycle = 0, LONG security = 3, LONG functID = 0, SHORT navigation = 1);
    LONG ShowDisplayLayer(LONG layer, LONG parameter, LONG security);
    SHORT SelectModule(LONG address);
    // validPage is written through the reference; it starts at 0x5555 to show a write.
    LONG IsValidPage(LONG page, VARIANT_BOOL& validPage);
    SHORT DeleteSelectedElements();
    SHORT SelectLanguage(const char* name);
    // The result; file and topic as texts.
    LONG OnlineHelp(std::string& file, std::string& topic);
    SHORT GetModuleType(SHORT address);
    std::string GetModuleName(SHORT address);

    // A scripted module added to the control's module list (which owns it).
    CScriptedModule* AddScripted(int address, int moduleType, const char* label, int bareViews = 1);
    void Remove(CModule* module) { m_control->RemoveModule(module); }
    int Menu() const;
    int Page() const { return CTarvosCtrlTestAccess::CurrentPage(*m_control); }
};

}  // namespace kvtest
