// Samples per second that the four-channel diagnosis graph draws (one step of four curves into
// its memory picture and the copy of the newest columns to its window, with the 49-column
// scrolls as they come), beside the floor: QPainter::drawLine of the same four segments per
// sample into a QImage of the picture's size. The graph window is 270 x 180, as on a 290 x 200
// page. Reported: items_per_second (samples); the ratio is BM_GraphSamples / BM_QPainterSegments
// in time per sample.
//
//   build/bin/bench_diaggraph_GraphSampleBench
#include "platform/core/Messages.h"
#include "platform/testing/bench/BenchUi.h"
#include "platform/ui/Wnd.h"
#include "vqdlm/m_diag/diaggraph/FourChannelTimeGraph.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>

namespace {

constexpr int kWidth = 270;
constexpr int kHeight = 180;
constexpr int kBatch = 1000;  // samples per iteration

// The top-level window the graphs are made in.
struct BenchParent : CWnd {
    bool Open()
    {
        const LPCTSTR cls = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, nullptr);
        return CreateEx(0, cls, "Bench page", WS_POPUP | WS_VISIBLE, 0, 0, 290, 200, nullptr, nullptr) != FALSE;
    }
};

BenchParent* g_parent = nullptr;

const CDiagGraphLook kQuad{4, {RGB(0, 255, 0), RGB(255, 255, 0), RGB(255, 0, 0), RGB(0, 255, 255)}, 58, 2, 3};

// Sample s of channel c: four interleaved saw teeth.
BYTE Value(int s, int c)
{
    return static_cast<BYTE>((s * (c + 1) + 30 * c) % 140);
}

void BM_GraphSamples(benchmark::State& state)
{
    C4ChannelTimeGraph graph;
    graph.SetLook(kQuad);
    if (!graph.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 10 + kWidth, 10 + kHeight), g_parent, 101,
                      nullptr)) {
        state.SkipWithError("no graph window");
        return;
    }
    int s = 0;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i, ++s) {
            const std::array<BYTE, 4> values{Value(s, 0), Value(s, 1), Value(s, 2), Value(s, 3)};
            graph.AddSample(values.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    graph.DestroyWindow();
}

void BM_QPainterSegments(benchmark::State& state)
{
    QImage image(kWidth + 30, kHeight - 40, QImage::Format_RGB32);
    image.fill(Qt::black);
    const std::array<QColor, 4> colors{QColor(0, 255, 0), QColor(255, 255, 0), QColor(255, 0, 0), QColor(0, 255, 255)};
    const int base = kHeight - 40;
    int s = 0;
    for (auto _ : state) {
        QPainter painter(&image);
        for (int i = 0; i < kBatch; ++i, ++s) {
            const int x = s % (kWidth - 20) + 1;
            for (int c = 0; c < 4; ++c) {
                painter.setPen(colors[static_cast<size_t>(c)]);
                painter.drawLine(x - 1, base - Value(s - 1, c), x, base - Value(s, c));
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    benchmark::DoNotOptimize(image.constBits());
}

}  // namespace

BENCHMARK(BM_GraphSamples)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QPainterSegments)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return kvbench::RunUiBenchmarksWith(argc, argv, g_parent);
}
