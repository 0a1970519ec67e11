// The control the module benchmarks hand their modules and views: a top-level pop-up window
// "Bench control" of the given style and size that answers the access level of an operator with
// every right and keeps no module list of its own.
// Threads: the user-interface thread of the benchmark program. Owned by the program's main
// function (kvbench::RunUiBenchmarksWith).
#pragma once

#include "platform/ui/UserApi.h"
#include "platform/ui/Wnd.h"
#include "vqapp/tarvos/modules/pagehost/TarvosControlInterface.h"

template <DWORD Style, int Width, int Height>
class TBenchControl : public CWnd, public CTarvosControlInterface {
public:
    bool Open()
    {
        const LPCTSTR cls = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW));
        return CreateEx(0, cls, "Bench control", Style, 0, 0, Width, Height, nullptr, nullptr) != FALSE;
    }
    int GetValidAccessLevel() const override { return 0x03000000; }
    void RemoveModule(CModule*) override {}
};
