// Full repaint of a property tree with 500 items in a 1920 × 1080 window on the offscreen
// platform, and the same drawing done with QPainter directly (the cost of the layer's GDI shape
// is the ratio of the two). The repaint also runs with 500, 2 000 and 5 000 items (time per
// item: flat when the rows below the window cost the same at every size), and the filling of
// trees of those sizes. Run with
// --benchmark_repetitions=N for medians; every benchmark reports its median by itself.
#include "platform/core/Messages.h"
#include "platform/testing/bench/BenchUi.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/Wnd.h"
#include "vqlib/vqgui/PropTree.h"
#include "vqlib/vqgui/PropTreeDraw.h"
#include "vqlib/vqgui/PropTreeItemStatic.h"

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPen>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1920;   // pixels
constexpr int kHeight = 1080;  // pixels
constexpr int kGroups = 50;    // top-level items, each with kChildren children: 500 items
constexpr int kChildren = 9;
constexpr int kRow = 21;  // row height, pixels

// A page window with the tree over its whole client area.
class BenchPage : public CWnd {
public:
    PropTree::CPropTree tree;

    bool Open() { return OpenWith(kGroups); }

    // A tree of `groups` expanded groups of kChildren items each.
    bool OpenWith(int groups)
    {
        const LPCTSTR cls = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW));
        if (!CreateEx(0, cls, "Bench", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr))
            return false;
        if (!tree.Create(CRect(0, 0, kWidth, kHeight), this))
            return false;
        for (int g = 0; g < groups; ++g) {
            auto* group = new PropTree::CPropTreeItemStatic;
            group->SetLabelText(("Group " + std::to_string(g)).c_str());
            tree.InsertItem(group);
            for (int c = 0; c < kChildren; ++c) {
                auto* item = new PropTree::CPropTreeItemStatic;
                item->SetLabelText(("Parameter " + std::to_string(c)).c_str());
                tree.InsertItem(item, group);
                item->SetItemValue(reinterpret_cast<LPARAM>(std::to_string(c * 125).c_str()));
                if (c == 3)
                    item->SetCheckBox();
            }
            group->Expand();
        }
        tree.UpdateLayout();
        return true;
    }
    ~BenchPage() override
    {
        if (::IsWindow(m_hWnd))
            DestroyWindow();
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_PAINT) {
            CPaintDC dc(this);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

BenchPage* g_page = nullptr;

using kvbench::Settle;

// WM_PAINT of the list pane: the visible-item chain, every row into the off-screen bitmap, the
// edge, and the copy to the window.
void BM_LayerFullRepaint(benchmark::State& state)
{
    CWnd* list = g_page->tree.GetList();
    const bool greyed = state.range(0) != 0;
    g_page->tree.DisableInput(greyed ? TRUE : FALSE);
    Settle();
    for (auto _ : state) {
        list->Invalidate(FALSE);
        list->UpdateWindow();
    }
    g_page->tree.DisableInput(FALSE);
    state.SetLabel(greyed ? "greyed (washed out)" : "normal");
}
BENCHMARK(BM_LayerFullRepaint)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

// The full repaint of trees of state.range(0) items (groups of ten), most of them below the
// window.
void BM_TreeRepaintAtSize(benchmark::State& state)
{
    const int items = static_cast<int>(state.range(0));
    BenchPage page;
    if (!page.OpenWith(items / (kChildren + 1))) {
        state.SkipWithError("no window");
        return;
    }
    Settle();
    CWnd* list = page.tree.GetList();
    for (auto _ : state) {
        list->Invalidate(FALSE);
        list->UpdateWindow();
    }
    state.SetItemsProcessed(state.iterations() * items);
}
BENCHMARK(BM_TreeRepaintAtSize)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Building a tree of state.range(0) items (groups of ten, as a settings page fills its tree),
// window and tree creation included.
void BM_TreeFillAtSize(benchmark::State& state)
{
    const int items = static_cast<int>(state.range(0));
    for (auto _ : state) {
        BenchPage page;
        if (!page.OpenWith(items / (kChildren + 1))) {
            state.SkipWithError("no window");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * items);
}
BENCHMARK(BM_TreeFillAtSize)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// The same rows drawn with QPainter into a back buffer and copied to a window-sized image: the
// same fills, gradient lines, boxes, dotted separators, divider lines and texts, and the same
// skipping of rows outside the window.
struct DirectRow {
    bool topLevel;
    bool hasChildren;
    QString label;
    QString value;
};

void DrawRowsDirect(QPainter& p, const std::vector<DirectRow>& rows, const QFont& normal, const QFont& bold)
{
    const QColor white(255, 255, 255);
    const QColor face(212, 208, 200);
    const QColor shadow(128, 128, 128);
    const QRect client(0, 0, kWidth, kHeight);
    const QRect inner = client.adjusted(2, 2, -2, -2);
    p.fillRect(client, face);
    p.fillRect(inner, white);
    p.fillRect(0, 0, 16, kHeight, QColor(244, 240, 232));
    p.setClipRect(inner);
    const int divider = 100;
    int y = 0;
    for (const DirectRow& row : rows) {
        const int t = y;
        y += kRow;
        if (t >= inner.bottom() || t + kRow <= inner.top())
            continue;
        const QRect label = row.topLevel ? QRect(QPoint(16, t), QPoint(inner.right(), t + kRow - 1))
                                         : QRect(QPoint(32, t), QPoint(divider - 1, t + kRow - 1));
        if (row.topLevel) {
            const int flat = kRow / 3 + 1;
            for (int i = 0; i < kRow; ++i) {
                const int d = i < flat ? 0 : 3 * (i - flat);
                p.fillRect(inner.left(), t + i, label.right() - inner.left() + 1, 1, QColor(242 - d, 238 - d, 223 - d));
            }
        }
        if (row.hasChildren) {
            const int left = row.topLevel ? 4 : 21;
            const int top = t + kRow / 2 - 6;
            p.setPen(QPen(shadow, 0));
            p.setBrush(row.topLevel ? Qt::NoBrush : QBrush(white));
            p.drawRect(left, top, 8, 8);
            p.setPen(QPen(Qt::black, 0));
            p.drawLine(left + 2, top + 4, left + 6, top + 4);
        }
        p.save();
        if (!row.topLevel)
            p.setClipRect(label, Qt::IntersectClip);
        p.setFont(row.topLevel ? bold : normal);
        p.setPen(Qt::black);
        const QRect text = label.adjusted(5, 0, 0, 0);
        p.boundingRect(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, row.label);
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, row.label);
        p.restore();
        QPen dots(shadow, 0);
        dots.setDashPattern({1, 1});
        p.setPen(dots);
        p.drawLine(16, t + kRow - 1, inner.right() + 1, t + kRow - 1);
        if (!row.topLevel) {
            p.setPen(QPen(shadow, 0));
            p.drawLine(divider, t, divider, t + kRow - 1);
            p.setPen(QPen(white, 0));
            p.drawLine(divider + 1, t, divider + 1, t + kRow - 1);
        }
        p.save();
        const QRect value(QPoint(divider + 5, t), QPoint(inner.right(), t + kRow - 2));
        p.setClipRect(value, Qt::IntersectClip);
        p.setFont(normal);
        p.setPen(shadow);
        p.drawText(value, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, row.value);
        p.restore();
    }
    p.setClipping(false);
    p.setPen(QPen(shadow, 0));
    p.drawLine(0, 0, kWidth - 1, 0);
    p.drawLine(0, 0, 0, kHeight - 1);
    p.setPen(QPen(white, 0));
    p.drawLine(0, kHeight - 1, kWidth - 1, kHeight - 1);
    p.drawLine(kWidth - 1, 0, kWidth - 1, kHeight - 1);
}

void BM_QPainterDirect(benchmark::State& state)
{
    std::vector<DirectRow> rows;
    for (int g = 0; g < kGroups; ++g) {
        rows.push_back({true, true, QString("Group %1").arg(g), QString()});
        for (int c = 0; c < kChildren; ++c)
            rows.push_back({false, false, QString("Parameter %1").arg(c), QString::number(c * 125)});
    }
    QFont normal = QApplication::font();
    normal.setPixelSize(11);
    QFont bold = normal;
    bold.setBold(true);
    QImage back(kWidth, kHeight, QImage::Format_RGB32);
    QImage window(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        {
            QPainter p(&back);
            DrawRowsDirect(p, rows, normal, bold);
        }
        QPainter copy(&window);
        copy.drawImage(0, 0, back);
    }
}
BENCHMARK(BM_QPainterDirect)->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv)
{
    return kvbench::RunUiBenchmarksWith(argc, argv, g_page, true);
}
