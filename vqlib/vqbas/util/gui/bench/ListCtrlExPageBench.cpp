// A page of CListCtrlEx rows at 1920 x 1080 on the offscreen platform, drawn row by row into a
// CZRMemDC over the list's client area and copied to the window when the memory context goes,
// and the same rows drawn with QPainter directly into a back buffer copied to a window-sized
// image (the cost of the layer's GDI shape is the ratio of the two). Run with
// --benchmark_repetitions=N for medians; every benchmark reports its median by itself.
#include "platform/core/Messages.h"
#include "platform/testing/bench/BenchUi.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/OwnerDraw.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/Wnd.h"
#include "vqlib/vqbas/util/gui/ListCtrlEx.h"
#include "vqlib/vqbas/util/gui/ZRMemDC.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPen>

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1920;   // pixels
constexpr int kHeight = 1080;  // pixels
constexpr int kRows = 200;     // more than a page
constexpr int kColumns = 6;
constexpr int kColumnWidth = 320;  // pixels; the six fill the width

const char* const kCellTexts[kColumns] = {"Balancer ZUV 5 on spindle 1",
                                          "Auswuchten",
                                          "1250",
                                          "Balance the wheel before dressing",
                                          "",
                                          ("A text much too long for its column, cut with an ellipsis at the end")};

std::string CellText(int row, int column)
{
    if (column == 2)
        return std::to_string(row * 125);
    return kCellTexts[column];
}

// A page window with the list over its whole client area.
class BenchListPage : public CWnd {
public:
    CListCtrlEx list;
    CFont font;
    int rowHeight = 0;

    bool Open()
    {
        const LPCTSTR cls = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW));
        if (!CreateEx(0, cls, "Bench", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr))
            return false;
        if (!list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_OWNERDRAWFIXED |
                             LVS_SHOWSELALWAYS,
                         CRect(0, 0, kWidth, kHeight), this, 100))
            return false;
        LOGFONT logFont{};
        logFont.lfHeight = -12;
        std::strcpy(logFont.lfFaceName, "DejaVu Sans");
        font.CreateFontIndirect(&logFont);
        list.SetFont(&font);
        for (int c = 0; c < kColumns; ++c)
            list.InsertColumn(c, "Column", c == 2 ? LVCFMT_RIGHT : LVCFMT_LEFT, kColumnWidth);
        for (int r = 0; r < kRows; ++r) {
            list.InsertItem(r, CellText(r, 0).c_str());
            for (int c = 1; c < kColumns; ++c)
                list.SetItemText(r, c, CellText(r, c).c_str());
        }
        list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);  // one highlighted row
        CRect bounds;
        list.GetItemRect(0, &bounds, LVIR_BOUNDS);
        rowHeight = bounds.Height();
        return rowHeight > 0;
    }
    ~BenchListPage() override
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

BenchListPage* g_listPage = nullptr;

// Every row on the page drawn by CListCtrlEx::DrawItem into a memory context over the client
// area, copied to the window at the end.
void BM_ListCtrlExPageThroughMemDC(benchmark::State& state)
{
    CListCtrlEx& list = g_listPage->list;
    CRect client;
    list.GetClientRect(&client);
    const int visible = (client.Height() + g_listPage->rowHeight - 1) / g_listPage->rowHeight;
    kvbench::Settle();
    for (auto _ : state) {
        CClientDC dc(&list);
        CZRMemDC memory(&dc, client, ::GetSysColor(COLOR_WINDOW), 1);
        for (int row = 0; row < visible && row < kRows; ++row) {
            DRAWITEMSTRUCT item{};
            item.CtlType = ODT_LISTVIEW;
            item.CtlID = 100;
            item.itemID = static_cast<UINT>(row);
            item.itemAction = ODA_DRAWENTIRE;
            item.hwndItem = list.m_hWnd;
            item.hDC = memory.GetSafeHdc();
            list.GetItemRect(row, &item.rcItem, LVIR_BOUNDS);
            list.DrawItem(&item);
        }
    }
    state.SetLabel(std::to_string(visible) + " rows");
}
BENCHMARK(BM_ListCtrlExPageThroughMemDC)->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true);

// The same rows with QPainter: the label cell on the window colour (highlight for the selected
// row), grey sub-item cells with the grid's bottom and right lines, elided texts aligned by
// column; into a back buffer, then copied to a window-sized image.
void BM_QPainterRowsDirect(benchmark::State& state)
{
    const int rowHeight = g_listPage->rowHeight;
    const int visible = (kHeight + rowHeight - 1) / rowHeight;
    QFont font("DejaVu Sans");
    font.setPixelSize(12);
    const QFontMetrics metrics(font);
    const int space = metrics.horizontalAdvance(' ');
    const QColor window(255, 255, 255);
    const QColor highlight(10, 36, 106);
    const QColor grid(192, 192, 192);
    const QColor cell(240, 240, 240);
    std::vector<std::vector<QString>> texts(static_cast<size_t>(visible));
    for (int r = 0; r < visible; ++r) {
        for (int c = 0; c < kColumns; ++c)
            texts[static_cast<size_t>(r)].push_back(QString::fromStdString(CellText(r, c)));
    }
    QImage back(kWidth, kHeight, QImage::Format_RGB32);
    QImage target(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        {
            QPainter p(&back);
            p.fillRect(0, 0, kWidth, kHeight, window);
            p.setFont(font);
            for (int r = 0; r < visible; ++r) {
                const int top = r * rowHeight;
                const bool selected = r == 3;
                p.fillRect(0, top, kWidth, rowHeight, selected ? highlight : window);
                p.setPen(selected ? QColor(255, 255, 255) : QColor(0, 0, 0));
                const QRect label(space, top, kColumnWidth - 3 * space, rowHeight);
                p.setClipRect(0, top, kColumnWidth, rowHeight);
                p.drawText(label, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                           metrics.elidedText(texts[static_cast<size_t>(r)][0], Qt::ElideRight, label.width()));
                p.setClipRect(0, top, kWidth, rowHeight);
                for (int c = 1; c < kColumns; ++c) {
                    const int left = c * kColumnWidth;
                    if (!selected)
                        p.fillRect(left, top, kColumnWidth, rowHeight, cell);
                    p.setPen(QPen(grid, 0));
                    p.drawLine(0, top + rowHeight - 1, left + kColumnWidth - 1, top + rowHeight - 1);
                    p.drawLine(left + kColumnWidth - 1, top + rowHeight - 1, left + kColumnWidth - 1, top);
                    const QString& text = texts[static_cast<size_t>(r)][static_cast<size_t>(c)];
                    if (text.isEmpty())
                        continue;
                    const QRect area(left + 2 * space, top, kColumnWidth - 4 * space, rowHeight);
                    p.setPen(selected ? QColor(255, 255, 255) : QColor(0, 0, 0));
                    p.drawText(area, (c == 2 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextSingleLine,
                               metrics.elidedText(text, Qt::ElideRight, area.width()));
                }
            }
        }
        QPainter copy(&target);
        copy.drawImage(0, 0, back);
    }
    state.SetLabel(std::to_string(visible) + " rows");
}
BENCHMARK(BM_QPainterRowsDirect)->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv)
{
    return kvbench::RunUiBenchmarksWith(argc, argv, g_listPage, true);
}
