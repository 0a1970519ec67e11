// The repaint of the pre-balancing page at 1920 x 1080 with two planes: the page window with
// every child of the calibration tab's position screen (title, instruction, both position
// grids, both angle displays with their wedges, plane labels, warning and speed groups), the
// mass positions changed before each repaint. Two measures: the repaint of the page and all its
// children (RedrawWindow with RDW_UPDATENOW and RDW_ALLCHILDREN), and the same with the whole
// window rendered into a picture afterwards (the capture copies 8 MB). Reported: the median time
// and its ratio to 16 ms (one frame at 60 Hz; target below it).
#include "platform/testing/bench/BenchUi.h"
#include "platform/ui/UiServices.h"
#include "vqdlm/m_zuv/trimpage/grids/InputDialogs.h"
#include "../tests/PreBalTestWindow.h"
#include "vqdlm/m_zuv/trimpage/page/PreBalWindow.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace pagerepaintbench {

using namespace Trimpage;

namespace {

class CBenchView : public CWnd {
public:
    CBenchView()
    {
        CreateEx(0, AfxRegisterWndClass(0), "Bench view", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 1920, 1080,
                 nullptr, nullptr);
    }
    ~CBenchView() override { DestroyWindow(); }
};

void RunRepaint(benchmark::State& state, bool capture)
{
    RegisterInputDialogTemplates();
    CBenchView view;
    auto page = std::make_unique<trimpagetest::CPreBalTestWindow>();
    page->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1920, 1080), &view, 1, nullptr);
    page->SendMessage(0x415 /* WM_INITWINDOW */, 5, 6);
    page->EditableSet().Data().m_CompMethod1.SetValue(0);
    page->EditableSet().Data().m_CompMethod2.SetValue(0);
    page->SetCurrentTab(1);
    page->EditableViews().TabCtrl().SetCurSel(1);
    page->EditableProcedure().SetStep(5);
    page->FillGrids(1);
    page->EditableProcedure().SetupMoveWeightsToNeutral();
    page->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(1920, 1080));
    page->SendMessage(0x417 /* WM_SELECTVIEW */, 1, 0);

    platform::ImageData picture;
    math::matrix<int> angles(2, 1);
    std::vector<double> samples;
    int turn = 0;
    for (auto _ : state) {
        turn = (turn + 7) % 360;
        angles(0, 0) = turn;
        angles(1, 0) = (turn + 120) % 360;
        const auto start = std::chrono::steady_clock::now();
        page->EditableViews().AngleDisplay1().SetAngles(angles);
        page->EditableViews().AngleDisplay2().SetAngles(angles);
        page->EditableProcedure().ShowPlane1Positions(angles);
        page->EditableProcedure().ShowPlane2Positions(angles);
        page->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        if (capture)
            platform::RenderWindowToImageData(page.get(), picture);
        samples.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize(picture.pixels.data());
    }
    std::sort(samples.begin(), samples.end());
    const double median = samples.empty() ? 0.0 : samples[samples.size() / 2];
    state.counters["median_ms"] = median;
    state.counters["ratio_to_16ms"] = median / 16.0;
    if (const char* folder = std::getenv("KV_PICTURE_DIR"); folder != nullptr && capture)
        platform::RenderWindowToPng(page->GetSafeHwnd(), std::string(folder) + "/trimpage-repaint.png");
    page->SendMessage(0x440 /* WM_DESTROYPENDING */, 0, 0);
    page.reset();
}
void BM_PageRepaintTwoPlanes1920x1080(benchmark::State& state)
{
    RunRepaint(state, false);
}
BENCHMARK(BM_PageRepaintTwoPlanes1920x1080)->Unit(benchmark::kMillisecond)->Iterations(60)->UseRealTime();

void BM_PageRepaintAndCaptureTwoPlanes1920x1080(benchmark::State& state)
{
    RunRepaint(state, true);
}
BENCHMARK(BM_PageRepaintAndCaptureTwoPlanes1920x1080)->Unit(benchmark::kMillisecond)->Iterations(60)->UseRealTime();

}  // namespace

}  // namespace pagerepaintbench

// The painting needs the program's user-interface application (offscreen without a display).
int main(int argc, char** argv)
{
    return kvbench::RunUiBenchmarks(argc, argv);
}
