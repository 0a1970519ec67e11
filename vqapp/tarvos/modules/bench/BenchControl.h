// The control window of the module benchmark programs and their common main: the registered
// benchmarks run on the offscreen platform (unless QT_QPA_PLATFORM names another) with the
// control open. UI thread only; the control lives on main's stack while the benchmarks run.
#pragma once

#include "platform/core/Messages.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/Wnd.h"
#include "vqapp/tarvos/modules/TarvosControlInterface.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace benchsupport {

// A popup window of `width` x `height` pixels that the modules and views are children of, at
// the administrator's access level.
class BenchControl : public CWnd, public CTarvosControlInterface {
public:
    bool Open(bool visible, int width, int height)
    {
        const LPCTSTR cls = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW));
        const DWORD style = WS_POPUP | (visible ? WS_VISIBLE : 0);
        return CreateEx(0, cls, "Bench control", style, 0, 0, width, height, nullptr, nullptr) != FALSE;
    }
    int GetValidAccessLevel() const override { return 0x03000000; }
    void RemoveModule(CModule*) override {}
};

// Prefers the offscreen platform when none is named.
inline void PreferOffscreenPlatform()
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

// Runs the registered benchmarks with `current` set to the open control; 1 when the control
// cannot be opened.
inline int RunBenchmarks(int argc, char** argv, BenchControl*& current, bool visible, int width, int height)
{
    PreferOffscreenPlatform();
    QApplication application(argc, argv);
    platform::AttachCurrentThreadToQtLoop();
    BenchControl control;
    if (!control.Open(visible, width, height))
        return 1;
    current = &control;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    current = nullptr;
    return 0;
}

}  // namespace benchsupport
