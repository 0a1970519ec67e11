// The grid kit's repaint: a grid of 500 rows and 3 text columns (a title row, 20-pixel rows)
// in a 400 x 1000 window, repainted through WM_PAINT (Invalidate + UpdateWindow), against
// QPainter drawing the same visible texts, fills and lines into a QImage. A third case writes
// every cell (one batch) before the repaint. A fourth writes one column of grids of 5 000,
// 20 000 and 50 000 rows (time per row: flat when a cell write costs the same at every row).
// Median of repetitions; runs offscreen.
#include "platform/grid/GridCtrl.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kRows = 500;
constexpr int kCols = 3;
constexpr int kRowHeight = 20;  // pixels
constexpr int kColWidth = 130;
constexpr int kWidth = 400;
constexpr int kHeight = 1000;

std::string CellText(int row, int col)
{
    return col == 0 ? "Parameter " + std::to_string(row) : std::to_string(row * 7 + col) + ".5";
}

class BenchGrid {
public:
    BenchGrid() : m_grid(kRows, kCols, 1, 0)
    {
        m_ok = m_host.CreateEx(0, AfxRegisterWndClass(0), "grid bench", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight,
                               nullptr, nullptr) &&
               m_grid.Create(CRect(0, 0, kWidth, kHeight), &m_host, 1);
        for (int r = 0; r < kRows; ++r) {
            m_grid.SetRowHeight(r, kRowHeight);
            for (int c = 0; c < kCols; ++c)
                m_grid.SetItemText(r, c, CellText(r, c).c_str());
        }
        for (int c = 0; c < kCols; ++c)
            m_grid.SetColumnWidth(c, kColWidth);
        m_grid.UpdateWindow();
    }
    ~BenchGrid()
    {
        m_grid.DestroyWindow();
        m_host.DestroyWindow();
    }
    bool Ok() const { return m_ok; }
    CGridCtrl& Grid() { return m_grid; }

private:
    CWnd m_host;
    CGridCtrl m_grid;
    bool m_ok = false;
};

void BM_GridRepaint(benchmark::State& state)
{
    BenchGrid bench;
    if (!bench.Ok()) {
        state.SkipWithError("no window");
        return;
    }
    for (auto _ : state) {
        bench.Grid().Invalidate(FALSE);
        bench.Grid().UpdateWindow();
    }
}

void BM_GridWriteAllCellsThenRepaint(benchmark::State& state)
{
    BenchGrid bench;
    if (!bench.Ok()) {
        state.SkipWithError("no window");
        return;
    }
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (int r = 1; r < kRows; ++r)
            bench.Grid().SetItemText(r, 1, std::to_string(r + round).c_str());
        bench.Grid().UpdateWindow();
    }
}

// Writes column 1 of every row of a grid of state.range(0) rows (default 20-pixel rows) and
// shows the result; most rows lie below the window, as in a long settings list.
void BM_GridColumnWrite(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    CWnd host;
    CGridCtrl grid(rows, kCols, 1, 0);
    if (!host.CreateEx(0, AfxRegisterWndClass(0), "grid write bench", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight,
                       nullptr, nullptr) ||
        !grid.Create(CRect(0, 0, kWidth, kHeight), &host, 1)) {
        state.SkipWithError("no window");
        return;
    }
    grid.UpdateWindow();
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (int r = 1; r < rows; ++r)
            grid.SetItemText(r, 1, std::to_string(r + round).c_str());
        grid.UpdateWindow();
    }
    state.SetItemsProcessed(state.iterations() * rows);
    grid.DestroyWindow();
    host.DestroyWindow();
}

void BM_QPainterSameCells(benchmark::State& state)
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    const QColor face(236, 233, 216);
    const QColor window(255, 255, 255);
    const QColor line(172, 168, 153);
    QString texts[kRows][kCols];
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            texts[r][c] = QString::fromStdString(CellText(r, c));
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setFont(font);
        for (int r = 0; r * kRowHeight < kHeight && r < kRows; ++r) {
            for (int c = 0; c < kCols; ++c) {
                const QRect cell(c * kColWidth, r * kRowHeight, kColWidth, kRowHeight);
                painter.fillRect(cell.adjusted(0, 0, -1, -1), r == 0 ? face : window);
                painter.fillRect(cell.right(), cell.top(), 1, kRowHeight, line);
                painter.fillRect(cell.left(), cell.bottom(), kColWidth, 1, line);
                painter.setPen(Qt::black);
                painter.drawText(cell.adjusted(2, 2, -2, -2), Qt::AlignLeft | Qt::AlignTop, texts[r][c]);
            }
        }
        painter.fillRect(kCols * kColWidth, 0, kWidth - kCols * kColWidth, kHeight, face);
    }
}

BENCHMARK(BM_GridRepaint)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_GridWriteAllCellsThenRepaint)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_GridColumnWrite)
    ->Arg(5000)
    ->Arg(20000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_QPainterSameCells)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
