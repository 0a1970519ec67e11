// The repaint of a tool program's frame at 1920 x 1080 on the offscreen platform: the frame with
// its owner-drawn tool bar (13 buttons, 3 separators, one hot and one checked button), its
// three-pane status bar and a 1000-row report list filling the rest, repainted with all its
// children (RedrawWindow with RDW_UPDATENOW and RDW_ALLCHILDREN); beside it the same picture
// drawn with QPainter directly into a 1920 x 1080 image (bar gradient, button frames, pictures,
// separators, pane lines and texts, header and the visible rows). Each reports its median in
// milliseconds; the frame also its ratio to 16 ms (one frame at 60 Hz; the target is below it).
#include "platform/testing/bench/BenchUi.h"
#include "platform/ui/AfxGdi.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/UserApi.h"
#include "vqlib/vqbas/util/gui/ZRCoolBar.h"
#include "vqlib/vqbas/util/gui/ZRFrameWnd.h"
#include "vqlib/vqbas/util/gui/ZRListCtrl.h"
#include "vqlib/vqbas/util/gui/ZRStatusBar.h"
#include "vqlib/vqbas/util/gui/ZRThemeColors.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kFrameWidth = 1920;   // pixels
constexpr int kFrameHeight = 1080;  // pixels
constexpr int kFrameRows = 1000;
constexpr UINT kFrameStrip = 132;
constexpr UINT kFrameSmall = 502;
constexpr UINT kFrameDate = 39601;
constexpr UINT kFrameTime = 39602;
const UINT kFrameButtons[] = {101, 102, 103, 0, 104, 105, 106, 107, 0, 108, 109, 110, 0, 111, 112, 113};
const UINT kFrameIndicators[] = {ID_SEPARATOR, kFrameDate, kFrameTime};

uint32_t FrameRgb(COLORREF c)
{
    return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

// `count` 16 x 16 pictures on magenta, each a coloured square with a dark outline.
platform::ImageData FrameStrip(int count)
{
    platform::ImageData strip;
    strip.width = 16 * count;
    strip.height = 16;
    strip.pixels.assign(static_cast<size_t>(strip.width) * 16u, 0xFF00FFu);
    for (int i = 0; i < count; ++i) {
        for (int y = 2; y < 14; ++y) {
            for (int x = 2; x < 14; ++x) {
                const bool edge = x == 2 || y == 2 || x == 13 || y == 13;
                strip.pixels[static_cast<size_t>(y * strip.width + 16 * i + x)] =
                    edge ? 0x202020u : FrameRgb(RGB(18 * i, 140, 230 - 15 * i));
            }
        }
    }
    return strip;
}

std::string FrameRowText(int row)
{
    return "Balancer " + std::to_string(row) + "\tZUV 5\t" + std::to_string(row * 125) + "\tSpindle 1, plane 2";
}

// The frame: tool bar on top, status bar below, the list as its view.
class BenchFrame : public CZRFrameWnd {
public:
    CZRCoolBar toolBar;
    CZRStatusBar statusBar;
    CZRListCtrl list;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT create)
    {
        if (CZRFrameWnd::OnCreate(create) == -1)
            return -1;
        if (!toolBar.Create(this, CBRS_TOP, AFX_IDW_TOOLBAR, 1, 0) ||
            !toolBar.LoadToolBar(kFrameStrip, kFrameButtons, static_cast<int>(std::size(kFrameButtons)), kZRCoolBarMask,
                                 TRUE))
            return -1;
        if (!statusBar.Create(this) || !statusBar.InitIndicators(kFrameIndicators, 3))
            return -1;
        if (!list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, CRect(0, 0, 100, 100), this,
                         AFX_IDW_PANE_FIRST))
            return -1;
        return 0;
    }
    afx_msg void OnUpdateDate(CCmdUI* state) { statusBar.SetPaneTextFit(state, "16.12.2026"); }
    afx_msg void OnUpdateTime(CCmdUI* state) { statusBar.SetPaneTextFit(state, "04:10:00"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(BenchFrame, CZRFrameWnd)
ON_WM_CREATE()
ON_UPDATE_COMMAND_UI(kFrameDate, OnUpdateDate)
ON_UPDATE_COMMAND_UI(kFrameTime, OnUpdateTime)
END_MESSAGE_MAP()

class FrameFixture {
public:
    BenchFrame* frame = nullptr;  // deletes itself with its window

    bool Open()
    {
        platform::RegisterBitmapResource(kFrameStrip, FrameStrip(13));
        platform::RegisterBitmapResource(kFrameSmall, FrameStrip(6));
        platform::RegisterStringResources(
            {{kFrameDate, "16.12.2026"}, {kFrameTime, "04:10:00"}, {AFX_IDS_IDLEMESSAGE, "Ready"}});
        frame = new BenchFrame;
        if (!frame->Create(nullptr, "Bench", WS_POPUP | WS_VISIBLE, CRect(0, 0, kFrameWidth, kFrameHeight)))
            return false;
        frame->RecalcLayout();
        frame->list.CreateColumns("Module@30\tType@20\tValue@20\tPlace@30", 1, 0);
        for (int row = 0; row < kFrameRows; ++row)
            frame->list.AppendItem(-1, FrameRowText(row).c_str(), static_cast<DWORD_PTR>(row));
        frame->list.SelectItem(3);
        for (int i = 0; i < frame->toolBar.GetItemCount(); ++i)
            frame->toolBar.GetItem(i)->bDisabled = 0;
        frame->toolBar.FindItem(102)->bChecked = 1;
        frame->statusBar.SetPaneText(0, "Ready");
        // One hot button, as under the pointer.
        frame->toolBar.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(12, 10));
        return frame->list.GetItemCount() == kFrameRows;
    }
    void Close()
    {
        if (frame != nullptr && ::IsWindow(frame->m_hWnd))
            frame->DestroyWindow();
        frame = nullptr;
    }
};

FrameFixture* g_frame = nullptr;

void ReportMedian(benchmark::State& state, std::vector<double>& samples, bool ratio)
{
    std::sort(samples.begin(), samples.end());
    const double median = samples.empty() ? 0.0 : samples[samples.size() / 2];
    state.counters["median_ms"] = median;
    if (ratio)
        state.counters["ratio_to_16ms"] = median / 16.0;
}

// `capture`: the whole frame, the Qt-drawn list included, is then also drawn into a 1920 x 1080
// memory bitmap (PrintWindow; what a screen shows, and what the QPainter benchmark makes);
// without it only the windows' own painting (WM_PAINT) is timed.
void RunFrameRepaint(benchmark::State& state, bool capture)
{
    BenchFrame* frame = g_frame->frame;
    kvbench::Settle();
    CClientDC screen(frame);
    CDC memory;
    CBitmap bitmap;
    memory.CreateCompatibleDC(&screen);
    bitmap.CreateCompatibleBitmap(&screen, kFrameWidth, kFrameHeight);
    CBitmap* previous = memory.SelectObject(&bitmap);
    std::vector<double> samples;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        if (capture)
            ::PrintWindow(frame->m_hWnd, memory.GetSafeHdc(), 0);
        samples.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    memory.SelectObject(previous);
    ReportMedian(state, samples, true);
    if (const char* folder = std::getenv("KV_PICTURE_DIR"); folder != nullptr && capture)
        platform::RenderWindowToPng(frame->GetSafeHwnd(), std::string(folder) + "/framebars-repaint.png");
}

void BM_FrameWithBarsAndListRepaint1920x1080(benchmark::State& state)
{
    RunFrameRepaint(state, false);
}
BENCHMARK(BM_FrameWithBarsAndListRepaint1920x1080)->Unit(benchmark::kMillisecond)->Iterations(60)->UseRealTime();

void BM_FrameWithBarsAndListRepaintAndCapture1920x1080(benchmark::State& state)
{
    RunFrameRepaint(state, true);
}
BENCHMARK(BM_FrameWithBarsAndListRepaintAndCapture1920x1080)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(60)
    ->UseRealTime();

// The same picture with QPainter: bar gradient, frames, pictures and separators; list header,
// rows (one selected) with grid lines; status gradient, pane lines and texts.
void BM_QPainterFrameDirect1920x1080(benchmark::State& state)
{
    const CZRThemeColors& colors = ThemeColors();
    const auto qc = [](COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); };
    QFont font("DejaVu Sans");
    font.setPixelSize(12);
    const QFontMetrics metrics(font);
    const int barHeight = 24;
    const int statusHeight = 26;
    const int headerHeight = metrics.height() + 8;
    const int rowHeight = metrics.height() + 4;
    const int listTop = barHeight + headerHeight;
    const int listBottom = kFrameHeight - statusHeight;
    const int visible = (listBottom - listTop + rowHeight - 1) / rowHeight;
    const int columnWidths[] = {576, 384, 384, 576};
    std::vector<std::vector<QString>> texts;
    for (int r = 0; r < visible; ++r) {
        const QString row = QString::fromStdString(FrameRowText(r));
        const QStringList cells = row.split('\t');
        texts.emplace_back(cells.begin(), cells.end());
    }
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    {
        QPainter p(&picture);
        p.fillRect(2, 2, 12, 12, QColor(32, 32, 32));
        p.fillRect(3, 3, 10, 10, QColor(60, 140, 200));
    }
    QImage image(kFrameWidth, kFrameHeight, QImage::Format_RGB32);
    std::vector<double> samples;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QPainter p(&image);
        p.setFont(font);
        // Tool bar.
        QLinearGradient upper(0, 0, 0, barHeight / 2);
        upper.setColorAt(0, qc(colors.m_crBarGradientUpperStart));
        upper.setColorAt(1, qc(colors.m_crBarGradientUpperEnd));
        p.fillRect(0, 0, kFrameWidth, barHeight / 2, upper);
        QLinearGradient lower(0, barHeight / 2, 0, barHeight);
        lower.setColorAt(0, qc(colors.m_crBarGradientLowerStart));
        lower.setColorAt(1, qc(colors.m_crBarGradientLowerEnd));
        p.fillRect(0, barHeight / 2, kFrameWidth, barHeight - barHeight / 2, lower);
        int x = 0;
        for (size_t i = 0; i < std::size(kFrameButtons); ++i) {
            if (kFrameButtons[i] == 0) {
                p.setPen(qc(colors.m_crBarLine));
                p.drawLine(x + 3, 3, x + 3, barHeight - 4);
                x += 6;
                continue;
            }
            if (i == 0 || i == 1) {
                p.setPen(qc(colors.m_crBarButtonFrame));
                p.setBrush(i == 0 ? qc(colors.m_crBarHotButtonFill) : QColor(255, 255, 255));
                p.drawRoundedRect(QRect(x, 1, 23, 21), 1.5, 1.5);
            }
            p.drawImage(x + 4, 6, picture);
            x += 24;
        }
        // List header and rows.
        p.fillRect(0, barHeight, kFrameWidth, headerHeight, qc(::GetSysColor(COLOR_BTNFACE)));
        p.fillRect(0, listTop, kFrameWidth, listBottom - listTop, Qt::white);
        for (int r = 0; r < visible; ++r) {
            const int top = listTop + r * rowHeight;
            const bool selected = r == 3;
            if (selected)
                p.fillRect(0, top, kFrameWidth, rowHeight, QColor(10, 36, 106));
            p.setPen(selected ? Qt::white : Qt::black);
            int left = 0;
            for (size_t c = 0; c < 4; ++c) {
                const QRect cell(left + 4, top, columnWidths[c] - 8, rowHeight);
                p.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                           metrics.elidedText(texts[static_cast<size_t>(r)][c], Qt::ElideRight, cell.width()));
                left += columnWidths[c];
            }
        }
        // Status bar.
        p.fillRect(0, listBottom, kFrameWidth, statusHeight, qc(colors.m_crButtonFace));
        p.setPen(qc(colors.m_crBarLine));
        p.setBrush(Qt::NoBrush);
        const int paneWidths[] = {kFrameWidth - 160, 80, 80};
        const char* paneTexts[] = {"Ready", "16.12.2026", "04:10:00"};
        int left = 0;
        for (int i = 0; i < 3; ++i) {
            p.drawRect(left, listBottom + 2, paneWidths[i] - 3, statusHeight - 3);
            p.drawText(QRect(left + 3, listBottom + 2, paneWidths[i] - 6, statusHeight - 2),
                       Qt::AlignLeft | Qt::AlignVCenter, paneTexts[i]);
            left += paneWidths[i];
        }
        p.end();
        samples.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize(image.constBits());
    }
    ReportMedian(state, samples, true);
}
BENCHMARK(BM_QPainterFrameDirect1920x1080)->Unit(benchmark::kMillisecond)->Iterations(60)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    return kvbench::RunUiBenchmarksWith(argc, argv, g_frame, true);
}
