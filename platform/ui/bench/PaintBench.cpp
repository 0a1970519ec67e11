// The paint overhead of the UI layer: one frame of N filled rectangles with a label each,
// drawn with CDC into a memory bitmap, with CDC through a window's WM_PAINT (Invalidate +
// UpdateWindow, BeginPaint, a memory context and BitBlt, as double-buffered windows paint),
// and with QPainter directly into a QImage. Time per frame; the ratio CDC / QPainter is the
// layer's overhead. Runs offscreen.
#include "platform/ui/AfxGdi.h"
#include "platform/ui/Wnd.h"

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kWidth = 640;  // pixels
constexpr int kHeight = 480;
constexpr int kCell = 40;  // pixels between rectangles

// Places the rectangles in rows of 640 / 40 = 16. Index 17 is column 1 of row 1 and gives (42, 42)
// to (78, 78), 36 pixels square. The remainder by 440 brings row 11 back to the top, so from index
// 176 on the cells cover earlier ones.
CRect CellRect(int index)
{
    const int columns = kWidth / kCell;
    const int x = (index % columns) * kCell;
    const int y = ((index / columns) * kCell) % (kHeight - kCell);
    return CRect(x + 2, y + 2, x + kCell - 2, y + kCell - 2);
}

// The drawing of one frame with the class library's calls.
void DrawFrameWithCdc(CDC& dc, int items, CPen& pen, CBrush& brush, CFont& font)
{
    dc.FillSolidRect(0, 0, kWidth, kHeight, RGB(255, 255, 255));
    CPen* oldPen = dc.SelectObject(&pen);
    CBrush* oldBrush = dc.SelectObject(&brush);
    CFont* oldFont = dc.SelectObject(&font);
    // Without this each label would fill the box behind it with the background colour, over the
    // brush.
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(0, 0, 0));
    for (int i = 0; i < items; ++i) {
        // Computed again for each item, as in the QPainter version, so both pay for it.
        CRect cell = CellRect(i);
        dc.Rectangle(&cell);
        dc.DrawText("42.0", 4, &cell, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    }
    // The old objects go back so that the context no longer holds the caller's tools when those
    // are destroyed.
    dc.SelectObject(oldFont);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}

// Built once per benchmark, outside the timed loop, so the frame time leaves out the creation of
// pen, brush and font.
struct Tools {
    CPen pen{PS_SOLID, 1, RGB(0, 0, 128)};
    CBrush brush{RGB(255, 204, 133)};
    CFont font;
    Tools()
    {
        LOGFONT log{};
        ::GetObject(::GetStockObject(DEFAULT_GUI_FONT), sizeof log, &log);
        font.CreateFontIndirect(&log);
    }
};

void BM_CdcMemoryBitmap(benchmark::State& state)
{
    const int items = static_cast<int>(state.range(0));
    Tools tools;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, kWidth, kHeight);
    CBitmap* old = dc.SelectObject(&bitmap);
    for (auto _ : state)
        DrawFrameWithCdc(dc, items, tools.pen, tools.brush, tools.font);
    // bitmap is declared after dc and so destroyed before it; it must not be selected any more by
    // then.
    dc.SelectObject(old);
    state.SetItemsProcessed(state.iterations() * items);
}

// A double-buffered window, as the property tree and the graphs paint.
class BenchWnd : public CWnd {
public:
    int items = 0;
    Tools tools;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Claims the background as erased: the frame fills the whole area itself, and erasing
        // would add time and flicker.
        if (message == WM_ERASEBKGND)
            return TRUE;
        if (message != WM_PAINT)
            return CWnd::WindowProc(message, wParam, lParam);
        CPaintDC dc(this);
        CDC memory;
        memory.CreateCompatibleDC(&dc);
        // Made at the first paint and kept, so later frames do not pay for it. Its size is fixed,
        // which suits a window that is never resized.
        if (!m_back.m_hObject)
            m_back.CreateCompatibleBitmap(&dc, kWidth, kHeight);
        CBitmap* old = memory.SelectObject(&m_back);
        DrawFrameWithCdc(memory, items, tools.pen, tools.brush, tools.font);
        dc.BitBlt(0, 0, kWidth, kHeight, &memory, 0, 0, SRCCOPY);
        // Frees m_back from this context, which ends with the paint, so that the next frame can
        // select it into a new one.
        memory.SelectObject(old);
        return 0;
    }

private:
    CBitmap m_back;
};

void BM_CdcWindowPaint(benchmark::State& state)
{
    BenchWnd window;
    // Set before CreateEx, as a visible window may be painted while it is being created.
    window.items = static_cast<int>(state.range(0));
    if (!window.CreateEx(0, AfxRegisterWndClass(0), "Paint bench", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight,
                         nullptr, nullptr)) {
        state.SkipWithError("no window");
        return;
    }
    for (auto _ : state) {
        // UpdateWindow paints only if some area is invalid, so without this call the loop would
        // measure nothing after the first round.
        window.Invalidate(FALSE);
        window.UpdateWindow();
    }
    window.DestroyWindow();
    state.SetItemsProcessed(state.iterations() * window.items);
}

void BM_QPainterImage(benchmark::State& state)
{
    const int items = static_cast<int>(state.range(0));
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QFont font(QStringLiteral("DejaVu Sans Condensed"));
    font.setPixelSize(11);
    // Width 0 is Qt's cosmetic pen, one pixel wide at any scale.
    const QPen pen(QColor(0, 0, 128), 0);
    const QBrush brush(QColor(255, 204, 133));
    for (auto _ : state) {
        // Made anew in each round, so its start and end count towards the frame.
        QPainter painter(&image);
        painter.fillRect(0, 0, kWidth, kHeight, Qt::white);
        painter.setPen(pen);
        painter.setBrush(brush);
        painter.setFont(font);
        for (int i = 0; i < items; ++i) {
            const CRect cell = CellRect(i);
            const QRect rect(cell.left, cell.top, cell.Width(), cell.Height());
            painter.setPen(pen);
            // Qt draws the outline one pixel beyond the rectangle's width and height, whereas
            // Rectangle stops short of the right and bottom edges. A 36-pixel cell is drawn as 35
            // to cover the same pixels.
            painter.drawRect(rect.adjusted(0, 0, -1, -1));
            // One pen serves outline and text here, so it changes twice per item; CDC keeps a
            // separate text colour.
            painter.setPen(Qt::black);
            painter.drawText(rect, Qt::AlignCenter, QStringLiteral("42.0"));
        }
    }
    state.SetItemsProcessed(state.iterations() * items);
}

BENCHMARK(BM_CdcMemoryBitmap)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CdcWindowPaint)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QPainterImage)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which chooses its platform when constructed. The 0 keeps a
    // value already set in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Qt and the benchmark library have each taken out their own arguments by now, so whatever is
    // left is a mistake.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
