// A module object whose answers a test scripts: its internal type and tile label, the help
// context of its page, one soft key (key 0, owned by the module, captioned with the label) and
// views without library or window that make it a module "with views" for the module list. It
// records every screen change the module list hands it. A hidden child window of the control,
// as every module; owned by the control's module list once added. Test thread only.
#pragma once

#include "vqapp/tarvos/modules/base/Module.h"

#include <vector>

namespace kvtest {

class CScriptedModule : public CModule {
public:
    // The soft-key code of key 0 (an event the module ignores).
    static constexpr int kKeyCode = 0x0ABC;

    CScriptedModule(CWnd* control, int address, int moduleType, const char* label, int bareViews = 1);
    ~CScriptedModule() override;

    void SelectPage(int page, int saveFirst) override;
    void GetMenu(int* codes, CString* captions, CModule** owners) override;
    int GetHelpContext() override { return helpContext; }

    std::vector<int> pages;  // every page of SelectPage, in order
    int helpContext = 0;
};

}  // namespace kvtest
