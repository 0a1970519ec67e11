// Full repaint of the Wren view at 1920 x 1080 with two planes and their angle lines (the view,
// both bar graphs and all six measurement lines repainted and updated), beside QPainter drawing
// the same into a QImage of that size: background, frame, two panes, per plane the bar with its
// axis, ticks, tick labels and limit triangles, and three lines of symbol, value text and unit.
// The cost of the layer's GDI shape and the fitted fonts is the ratio of the two medians.
#include "platform/testing/bench/BenchUi.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/Wnd.h"
#include "vqlib/vqgui/wren/WrenView.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// The window, the view and the reference image share this size; the two timings are comparable
// only while they do.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// Builds the set by decoding an encoded byte sequence. The byte count that Decode reports is not
// examined.
Wren::CSet BenchSet()
{
    const std::vector<BYTE> data{1, 1,   12, 0, 0, 3, 2, 5,  'B', 'e', 'n', 'c', 'h', 2,   12, 0, 0, 3, 100,
                                 0, 150, 0,  0, 0, 0, 2, 12, 1,   1,   3,   120, 0,   250, 0,  0, 0, 0};
    Wren::CSet set("bench");
    UINT consumed = 0;
    set.Decode(data.data(), static_cast<UINT>(data.size()), &consumed);
    return set;
}

// A popup window that fills the benchmark size and owns the view as a member, so the view is
// destroyed together with the host.
class BenchHost : public CWnd {
public:
    bool Open()
    {
        const LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
        if (!CreateEx(0, cls, "Bench", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr))
            return false;
        // The host window must exist first, as it is the parent of the view. Open() reports
        // failure if either window cannot be created.
        return view.Create(CRect(0, 0, kWidth, kHeight), this, 101) != FALSE;
    }
    CWrenView view;
};

using kvbench::Settle;

void BM_WrenViewFullRepaint(benchmark::State& state)
{
    auto host = std::make_unique<BenchHost>();
    if (!host->Open()) {
        state.SkipWithError("no window");
        return;
    }
    // Comes before SetSet, because SetSet decides from this flag whether the angle lines become
    // visible.
    host->view.ShowAngle(TRUE);
    host->view.SetSet(BenchSet());
    for (UINT plane = 0; plane < 2; ++plane) {
        // Plane 0 gets 2980 1/min and 137 µm/s, plane 1 gets 2981 and 177.
        host->view.SetRPMData(plane, static_cast<WORD>(2980 + plane));
        host->view.SetUnbalanceAmplitude(plane, static_cast<WORD>(137 + 40 * plane));
        // The view has no setter for the angle value, so the text goes straight to the line.
        host->view.GetLine(static_cast<int>(plane), CWrenView::eAngle).SetValueText(plane == 0 ? "123" : "271");
    }
    Settle();
    // RDW_UPDATENOW makes the painting happen inside the call, so it is counted in the iteration;
    // RDW_ALLCHILDREN brings in the bars and lines. The setup above stays outside the timed loop.
    for (auto _ : state)
        host->view.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // Destroyed explicitly, so the following Settle() runs with the windows already gone.
    host.reset();
    Settle();
}
// Nine repetitions give a median that one disturbed run hardly moves; only the aggregates are
// printed.
BENCHMARK(BM_WrenViewFullRepaint)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The same picture with QPainter: the sizes follow the view's layout at 1920 x 1080.
void PaintReference(QImage& image, const QFont& valueFont, const QFont& unitFont, const QFont& labelFont)
{
    QPainter p(&image);
    p.fillRect(image.rect(), QColor(236, 233, 216));
    p.setPen(Qt::white);
    p.drawLine(kWidth - 4, 3, 3, 3);
    p.drawLine(3, 3, 3, kHeight - 4);
    p.setPen(QColor(113, 111, 100));
    p.drawLine(kWidth - 4, 4, kWidth - 4, kHeight - 4);
    p.drawLine(kWidth - 4, kHeight - 4, 2, kHeight - 4);
    // With the height of 1080 these are n = 520, c = 260, b = 97 and d = 1152, by the same
    // formulas as CWrenView::Layout(). A change of the layout there has to be repeated here.
    const int n = (kHeight - 40) / 2;
    const int c = (kHeight - 40) / 4;
    const int b = static_cast<int>(0.09 * kHeight);
    const int d = 3 * (kWidth / 5);
    for (int plane = 0; plane < 2; ++plane) {
        const int top = plane == 0 ? 30 : n + 33;
        p.fillRect(10, top, kWidth - 20, n - 3, QColor(244, 242, 232));
        p.setPen(QColor(128, 128, 128));
        // QPainter draws a one-pixel outline one pixel wider and higher than the given size, hence
        // 21 and 4 instead of the 20 and 3 of the fill.
        p.drawRect(10, top, kWidth - 21, n - 4);
        // The bar graph.
        const int barTop = plane == 0 ? 31 : n + 34;
        // The bar graph is laid out on a grid of 240 by 55 units. Here h = 1875 / 240 = 7.8125 and
        // v = 260 / 55, about 4.73 pixels per unit.
        const double h = (kWidth - 45) / 240.0;
        const double v = c / 55.0;
        p.setPen(Qt::black);
        p.setFont(labelFont);
        const int axis = barTop + static_cast<int>(27 * v);
        // Two adjacent lines make the axis two pixels thick.
        p.drawLine(11 + static_cast<int>(5 * h), axis, 11 + static_cast<int>(205 * h), axis);
        p.drawLine(11 + static_cast<int>(5 * h), axis + 1, 11 + static_cast<int>(205 * h), axis + 1);
        // Eleven ticks stand 20 units apart, starting at unit 5. Those at k = 0, 5 and 10 are
        // longer, and the even ones carry the labels 0, 40, 80 up to 200.
        for (int k = 0; k <= 10; ++k) {
            const int x = 11 + static_cast<int>((5 + 20 * k) * h);
            p.drawLine(x, axis, x, barTop + static_cast<int>((k % 5 == 0 ? 37 : 32) * v));
            if (k % 2 == 0)
                p.drawText(QRect(x - 10, barTop + static_cast<int>(37 * v), 21, 10), Qt::AlignCenter,
                           QString::number(20 * k));
        }
        // The bar has a fixed length of 140 units in both planes, close to the 137 of the first.
        p.fillRect(11 + static_cast<int>(5 * h), barTop + static_cast<int>(12 * v), static_cast<int>(140 * h),
                   static_cast<int>(15 * v), Qt::black);
        // The triangles point down: the flat side is at t and the tip 8 pixels lower, which is 2
        // pixels above the bar.
        for (int limit : {100, 150}) {
            const int x = 11 + static_cast<int>((limit + 2) * h);
            const int t = barTop + static_cast<int>(12 * v) - 10;
            QPainterPath triangle;
            triangle.moveTo(x + 2, t);
            triangle.lineTo(x + 8, t);
            triangle.lineTo(x + 5, t + 8);
            triangle.closeSubpath();
            p.fillPath(triangle, Qt::black);
        }
        // The three lines: symbol, value, unit.
        const int lineTop = barTop + c;
        const QRect lines[3] = {QRect(11, lineTop, d, b), QRect(11, lineTop + b, d, b),
                                QRect(d + 11, lineTop, kWidth - d - 22, b)};
        const char* values[3] = {"137", "2980", "123"};
        const char* units[3] = {"µm/s", "1/min", "°"};
        for (int line = 0; line < 3; ++line) {
            const QRect& r = lines[line];
            p.fillRect(r, QColor(244, 242, 232));
            // The symbol field is a square of the line height unless a quarter of the width is
            // smaller. Here it is 97 for the three lines, as 1152 / 4 = 288 and 746 / 4 = 186 are
            // both larger.
            const int w = std::min(r.width() / 4, r.height());
            // The angle line has no symbol. The other two both get the wave, which stands in for
            // the rotation symbol as well.
            if (line < 2) {
                QPolygon wave;
                // Runs a sine from pi to 3 * pi, one full period, in 26 points. With w = 97, x
                // goes from 19.4 to about 80, so the wave stays inside the symbol field.
                for (double a = 3.14159, x = w / 5.0; a < 9.424777; a += 0.25, x += w / 40.0)
                    wave << QPoint(r.left() + static_cast<int>(x + 0.5),
                                   r.top() + static_cast<int>(std::sin(a) * r.height() * 0.25 + r.height() / 2));
                p.setPen(Qt::black);
                p.drawPolyline(wave);
            }
            p.setFont(valueFont);
            // The value ends at seven eighths of the line width and the unit gets the rest: for a
            // width of 1152 the value ends at 1008 and the unit has 140.
            p.drawText(QRect(r.left() + w, r.top(), 7 * (r.width() / 8) - w, r.height()),
                       Qt::AlignRight | Qt::AlignVCenter, values[line]);
            p.setFont(unitFont);
            p.drawText(QRect(r.left() + 7 * (r.width() / 8), r.top(), r.width() / 8 - 4, r.height()), Qt::AlignCenter,
                       QString::fromUtf8(units[line]));
        }
    }
}

void BM_QPainterWrenPicture(benchmark::State& state)
{
    // The image and the fonts are made once, outside the timed loop. The picture starts with a
    // fill of the whole image, so it can be reused without clearing.
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QFont valueFont("Courier New");
    // The reference uses fixed font sizes and does no fitting, so the cost of fitting fonts
    // appears only on the view's side.
    valueFont.setPixelSize(80);
    valueFont.setWeight(QFont::DemiBold);
    QFont unitFont("Arial");
    unitFont.setPixelSize(30);
    QFont labelFont("Arial");
    labelFont.setPixelSize(12);
    for (auto _ : state)
        PaintReference(image, valueFont, unitFont, labelFont);
}
BENCHMARK(BM_QPainterWrenPicture)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv)
{
    return kvbench::RunUiBenchmarks(
        argc, argv,
        [] {
            // Nothing is shared between the benchmarks, so the setup only settles the user
            // interface and reports success; the view benchmark opens its own window.
            Settle();
            return true;
        },
        Settle);
}
