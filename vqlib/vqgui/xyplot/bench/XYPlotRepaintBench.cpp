// Full repaint of the XY plot with 30 000 points at 290 x 290 and 1920 x 1080 on the offscreen
// platform, and the same polyline drawn with QPainter::drawPolyline into a QImage of that size
// (the cost of the layer's GDI shape is the ratio of the two medians). Every benchmark reports
// its median by itself.
#include "platform/testing/bench/BenchUi.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/Wnd.h"
#include "vqlib/vqgui/xyplot/XYWnd.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kPoints = 30000;

// A spiral of kPoints vectors that fits a window of `size` pixels at zoom 1.
std::vector<POINT> Spiral(int size)
{
    std::vector<POINT> points;
    points.reserve(kPoints);
    const double reach = size / 2.0 - 2;
    for (int i = 0; i < kPoints; ++i) {
        const double t = i * 0.01;
        const double r = reach * (kPoints - i) / kPoints;  // from the rim inwards: the first point fits zoom 1
        points.push_back(POINT{static_cast<LONG>(r * std::cos(t)), static_cast<LONG>(r * std::sin(t))});
    }
    return points;
}

class BenchHost : public CWnd {
public:
    bool Open(int width, int height)
    {
        const LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
        if (!CreateEx(0, cls, "Bench", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr))
            return false;
        return plot.Create(CRect(0, 0, width, height), this, 101) != FALSE;
    }
    CXYWnd plot;
};

using kvbench::Settle;

void BM_XYWndFullRepaint(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    auto host = std::make_unique<BenchHost>();
    if (!host->Open(width, height)) {
        state.SkipWithError("no window");
        return;
    }
    for (const POINT& p : Spiral(std::min(width, height)))
        host->plot.AddPoint(p.x, p.y);
    Settle();
    for (auto _ : state) {
        host->plot.Invalidate(TRUE);
        host->plot.UpdateWindow();
    }
    state.counters["zoom"] = host->plot.GetZoom();
    host.reset();
    Settle();
}
BENCHMARK(BM_XYWndFullRepaint)
    ->Args({290, 290})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

void BM_QPainterPolyline(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    QPolygon polygon;
    for (const POINT& p : Spiral(std::min(width, height)))
        polygon << QPoint(width / 2 + p.x, height / 2 - p.y);
    QImage image(width, height, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::black);
        QPainter painter(&image);
        painter.setPen(QPen(QColor(0, 255, 0), 0));
        painter.drawPolyline(polygon);
    }
}
BENCHMARK(BM_QPainterPolyline)
    ->Args({290, 290})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv)
{
    return kvbench::RunUiBenchmarks(
        argc, argv,
        [] {
            Settle();
            return true;
        },
        Settle);
}
