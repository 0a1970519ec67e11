// Full redraw of the time graph (limits and three curves of 5000 samples into its plot bitmap)
// plus the paint that shows it, in a 1920 x 1080 window on the offscreen platform, and the same
// polylines drawn with QPainter into a QImage of that size (the cost of the layer's GDI shape and
// of the graph's own work is the ratio of the two). Every benchmark reports its median itself.
#include "platform/core/Messages.h"
#include "platform/testing/bench/BenchUi.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/Wnd.h"
#include "vqlib/vqgui/timegraph/AEGraph.h"

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPolygon>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 1920;   // pixels
constexpr int kHeight = 1080;  // pixels
constexpr int kCurves = 3;
constexpr int kSamples = 5000;  // per curve
constexpr int kRate = 1000;     // samples per second; a 10 s window spans 10000 samples

int SampleValue(int curve, int n)
{
    return 100 + static_cast<int>(60 * std::sin(n * 0.01 + curve)) + (n * 7 + curve * 13) % 21;
}

class BenchHost : public CWnd {
public:
    CAEGraph graph;

    bool Open()
    {
        const LPCTSTR cls = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW));
        if (!CreateEx(0, cls, "Bench", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr))
            return false;
        if (!graph.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, kWidth, kHeight), this, 101))
            return false;
        graph.SetCurves(kCurves, "AE", kRate, "CRASH", kRate, "VOLTAGE", kRate);
        graph.ShowItems(6, 1, 2, 3, 4, 5, 6);
        for (int limit = 1; limit <= 6; ++limit)
            graph.SetLimit(limit, 10 * limit);
        for (int n = 0; n < kSamples; ++n) {
            for (int c = 1; c <= kCurves; ++c)
                graph.DrawCurves(c, SampleValue(c, n));
        }
        return true;
    }
};

BenchHost* g_host = nullptr;

using kvbench::Settle;

void BM_GraphFullRedrawAndPaint(benchmark::State& state)
{
    Settle();
    for (auto _ : state) {
        g_host->graph.DrawEnvelopeAndLimits();
        g_host->graph.UpdateWindow();
    }
    state.SetLabel("3 curves x 5000 samples, 1920x1080");
}
BENCHMARK(BM_GraphFullRedrawAndPaint)->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true);

// The same three polylines (and the six limit lines) drawn with QPainter into a black QImage of
// the window's size.
void BM_QPainterPolylines(benchmark::State& state)
{
    const int plotHeight = kHeight - 73;
    const double f = kRate * 10.0 / (kWidth - 65);
    std::vector<QPolygon> curves(kCurves);
    for (int c = 0; c < kCurves; ++c) {
        for (int n = 0; n < kSamples; ++n) {
            const int x = 21 + static_cast<int>(n / f - 1);
            const int y = 29 + static_cast<int>(plotHeight - SampleValue(c + 1, n) * plotHeight / 201.0);
            curves[static_cast<size_t>(c)] << QPoint(x, y);
        }
    }
    const QColor colors[kCurves] = {QColor(0, 255, 0), QColor(255, 255, 0), QColor(255, 0, 0)};
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::black);
        QPainter p(&image);
        p.setPen(QPen(QColor(0, 0, 255), 0));
        for (int limit = 1; limit <= 6; ++limit) {
            const int y = 29 + plotHeight - plotHeight * 20 * limit / 201;
            p.drawLine(21, y, kWidth - 44, y);
        }
        for (int c = kCurves - 1; c >= 0; --c) {
            p.setPen(QPen(colors[c], 0));
            p.drawPolyline(curves[static_cast<size_t>(c)]);
        }
    }
}
BENCHMARK(BM_QPainterPolylines)->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv)
{
    return kvbench::RunUiBenchmarksWith(argc, argv, g_host, true);
}
