// The repaint of a tool program's frame at 1920 x 1080 on the offscreen platform: the frame with
// its owner-drawn tool bar (13 buttons, 3 separators, one hot and one checked button), its
// three-pane status bar and a 1000-row report list filling the rest, repainted with all its
// children (RedrawWindow with RDW_UPDATENOW and RDW_ALLCHILDREN) and then either put on the
// screen (Qt's paint of the window, the list's rows included) or drawn into a memory bitmap
// (PrintWindow). Each runs twice: with the texts of the last paint (the list's cells come from
// the lines it laid out before: a warm cache) and with new texts in every visible cell before
// each paint (every cell laid out anew: a cold cache). Beside them the same picture drawn with
// QPainter directly into a 1920 x 1080 image (bar gradient, button frames, pictures, separators,
// pane lines and texts, header with its headings and section lines, the visible rows and the
// list's two scroll bars): with texts laid out once as QStaticText
// (the anchor of the warm paints) and with new texts laid out at every paint (the anchor of the
// cold ones). The paints of the frame on the screen have the same pictures beside them painted by
// a window of the frame's size in its paint event and put on the screen by Qt's repaint of that
// window (backing store and flush), as the frame's windows are. Each reports its median in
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

#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QStaticText>
#include <QTableWidget>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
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

// The cells of a row, tab-separated; `generation` 0 is what the list is filled with, every other
// one marks each cell with its number, so that its texts are new to every text cache.
std::string FrameRowText(int row, int generation = 0)
{
    const std::string mark = generation == 0 ? std::string() : " #" + std::to_string(generation);
    return "Balancer " + std::to_string(row) + mark + "\tZUV 5" + mark + "\t" + std::to_string(row * 125) + mark +
           "\tSpindle 1, plane 2" + mark;
}

// Whether the texts of a paint are those of the paint before or new ones.
enum class Texts { kSame, kNew };

// A generation of texts no paint of the process has shown yet.
int NewGeneration()
{
    static int generation = 0;
    return ++generation;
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

// Counts the paint events of the list's rows (its table's viewport), so that a benchmark can
// tell that a repaint painted the list.
class ListPaintCounter : public QObject {
public:
    explicit ListPaintCounter(QWidget* frameWidget)
    {
        if (auto* table = frameWidget != nullptr ? frameWidget->findChild<QTableWidget*>() : nullptr) {
            m_viewport = table->viewport();
            m_viewport->installEventFilter(this);
        }
    }
    ~ListPaintCounter() override
    {
        if (m_viewport != nullptr)
            m_viewport->removeEventFilter(this);
    }
    ListPaintCounter(const ListPaintCounter&) = delete;
    ListPaintCounter& operator=(const ListPaintCounter&) = delete;

    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_viewport = nullptr;
};

// Gives every cell of the rows the list shows the texts of `generation`.
void RenewShownTexts(CZRListCtrl& list, int generation)
{
    const int first = list.GetTopIndex();
    const int last = std::min(kFrameRows, first + list.GetCountPerPage() + 1);
    for (int row = first; row < last; ++row) {
        const QStringList cells = QString::fromStdString(FrameRowText(row, generation)).split('\t');
        for (int column = 0; column < cells.size(); ++column)
            list.SetItemText(row, column, cells[column].toStdString().c_str());
    }
}

// Qt's paint of the whole window onto the screen, now: every widget marked for painting (as an
// expose of the window does; a widget's update leaves its children, such as the list's rows, as
// they are) and the window's backing store brought up to date.
void PaintOnScreen(QWidget& window)
{
    for (QWidget* widget : window.findChildren<QWidget*>())
        widget->update();
    window.repaint();
}

// Where a repaint goes after the windows painted: the screen (Qt's paint of the window and its
// widgets, as the next frame of the display shows them) or a memory bitmap (PrintWindow).
enum class Output { kScreen, kCapture };

// The windows' own painting (WM_PAINT) and then the screen's picture or the capture into a
// 1920 x 1080 memory bitmap (what a hard copy takes, and what the QPainter benchmark makes).
// With new texts, the shown cells get them before the clock starts. A paint that leaves the
// list unpainted ends the benchmark with an error: it would time nothing of the list.
void RunFrameRepaint(benchmark::State& state, Output output, Texts texts)
{
    BenchFrame* frame = g_frame->frame;
    kvbench::Settle();
    QWidget* shown = platform::WindowWidget(frame->GetSafeHwnd());
    ListPaintCounter listPaints(shown);
    CClientDC screen(frame);
    CDC memory;
    CBitmap bitmap;
    memory.CreateCompatibleDC(&screen);
    bitmap.CreateCompatibleBitmap(&screen, kFrameWidth, kFrameHeight);
    CBitmap* previous = memory.SelectObject(&bitmap);
    std::vector<double> samples;
    for (auto _ : state) {
        if (texts == Texts::kNew)
            RenewShownTexts(frame->list, NewGeneration());
        const int paintsBefore = listPaints.paints;
        const auto start = std::chrono::steady_clock::now();
        frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        if (output == Output::kCapture)
            ::PrintWindow(frame->m_hWnd, memory.GetSafeHdc(), 0);
        else
            PaintOnScreen(*shown);
        samples.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (listPaints.paints == paintsBefore) {
            state.SkipWithError("the repaint did not paint the list");
            break;
        }
    }
    memory.SelectObject(previous);
    if (texts == Texts::kNew)
        RenewShownTexts(frame->list, 0);
    ReportMedian(state, samples, true);
    if (const char* folder = std::getenv("KV_PICTURE_DIR");
        folder != nullptr && output == Output::kCapture && texts == Texts::kSame)
        platform::RenderWindowToPng(frame->GetSafeHwnd(), std::string(folder) + "/framebars-repaint.png");
}

void BM_FrameWithBarsAndListRepaint1920x1080(benchmark::State& state)
{
    RunFrameRepaint(state, Output::kScreen, Texts::kSame);
}
BENCHMARK(BM_FrameWithBarsAndListRepaint1920x1080)->Unit(benchmark::kMillisecond)->Iterations(60)->UseRealTime();

void BM_FrameWithBarsAndListRepaintNewTexts1920x1080(benchmark::State& state)
{
    RunFrameRepaint(state, Output::kScreen, Texts::kNew);
}
BENCHMARK(BM_FrameWithBarsAndListRepaintNewTexts1920x1080)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(60)
    ->UseRealTime();

void BM_FrameWithBarsAndListRepaintAndCapture1920x1080(benchmark::State& state)
{
    RunFrameRepaint(state, Output::kCapture, Texts::kSame);
}
BENCHMARK(BM_FrameWithBarsAndListRepaintAndCapture1920x1080)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(60)
    ->UseRealTime();

void BM_FrameWithBarsAndListRepaintAndCaptureNewTexts1920x1080(benchmark::State& state)
{
    RunFrameRepaint(state, Output::kCapture, Texts::kNew);
}
BENCHMARK(BM_FrameWithBarsAndListRepaintAndCaptureNewTexts1920x1080)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(60)
    ->UseRealTime();

QFont ListFont()
{
    QFont font("DejaVu Sans");
    font.setPixelSize(12);
    return font;
}

// The geometry, font and tool-bar picture of the QPainter picture of the frame.
struct DirectFrameLook {
    DirectFrameLook()
    {
        headerHeight = metrics.height() + 8;
        rowHeight = metrics.height() + 4;
        listTop = barHeight + headerHeight;
        visible = (listBottom - listTop + rowHeight - 1) / rowHeight;
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        p.fillRect(2, 2, 12, 12, QColor(32, 32, 32));
        p.fillRect(3, 3, 10, 10, QColor(60, 140, 200));
    }

    // The cells of the visible rows in `generation`, each cut to its column's width.
    std::vector<std::vector<QString>> Cells(int generation) const
    {
        std::vector<std::vector<QString>> cells;
        for (int r = 0; r < visible; ++r) {
            const QStringList row = QString::fromStdString(FrameRowText(r, generation)).split('\t');
            std::vector<QString>& line = cells.emplace_back();
            for (size_t c = 0; c < 4; ++c)
                line.push_back(metrics.elidedText(row[static_cast<int>(c)], Qt::ElideRight, CellWidth(c)));
        }
        return cells;
    }
    int CellWidth(size_t column) const { return columnWidths[column] - 8; }

    static constexpr int barHeight = 24;
    static constexpr int statusHeight = 26;
    static constexpr int listBottom = kFrameHeight - statusHeight;
    static constexpr int columnWidths[] = {576, 384, 384, 576};
    static constexpr int paneWidths[] = {kFrameWidth - 160, 80, 80};
    static constexpr const char* paneTexts[] = {"Ready", "16.12.2026", "04:10:00"};
    static constexpr const char* captions[] = {"Module", "Type", "Value", "Place"};
    static constexpr int scrollBarWidth = 14;
    QFont font = ListFont();
    QFontMetrics metrics{font};
    int headerHeight = 0;
    int rowHeight = 0;
    int listTop = 0;
    int visible = 0;
    QImage picture{16, 16, QImage::Format_ARGB32};
};

// A scroll bar in `box` (vertical when taller than wide): groove, an arrow button at either end
// and the thumb near the start.
void DrawDirectScrollBar(QPainter& p, const QRect& box, const QColor& face, const QColor& line)
{
    const bool vertical = box.height() > box.width();
    const int side = vertical ? box.width() : box.height();
    p.fillRect(box, face.lighter(110));
    p.setPen(line);
    p.setBrush(face);
    const QRect first(box.topLeft(), QSize(side, side));
    const QRect last = first.translated(vertical ? QPoint(0, box.height() - side) : QPoint(box.width() - side, 0));
    for (const QRect& button : {first, last})
        p.drawRect(button.adjusted(0, 0, -1, -1));
    const int length = (vertical ? box.height() : box.width()) - 2 * side;
    const QRect thumb = vertical ? QRect(box.left(), box.top() + side, side, std::max(8, length / 20))
                                 : QRect(box.left() + side, box.top(), std::max(8, length / 2), side);
    p.drawRect(thumb.adjusted(0, 0, -1, -1));
    p.setBrush(line);
    for (const QRect& button : {first, last}) {
        const QPointF c = QRectF(button).center();
        const double d = button == first ? -2.5 : 2.5;
        const QPointF arrow[] = {vertical ? QPointF(c.x(), c.y() + d) : QPointF(c.x() + d, c.y()),
                                 vertical ? QPointF(c.x() - 3, c.y() - d) : QPointF(c.x() - d, c.y() - 3),
                                 vertical ? QPointF(c.x() + 3, c.y() - d) : QPointF(c.x() - d, c.y() + 3)};
        p.drawPolygon(arrow, 3);
    }
    p.setBrush(Qt::NoBrush);
}

// Draws the frame's picture; `drawCell`, `drawCaption` and `drawPane` draw the texts of a cell,
// a column's heading and a status pane in the pen set for them.
template <class CellText, class CaptionText, class PaneText>
void DrawDirectFrame(QPainter& p, const DirectFrameLook& look, CellText drawCell, CaptionText drawCaption,
                     PaneText drawPane)
{
    const CZRThemeColors& colors = ThemeColors();
    const auto qc = [](COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); };
    const int barHeight = look.barHeight;
    p.setFont(look.font);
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
        p.drawImage(x + 4, 6, look.picture);
        x += 24;
    }
    // List header with its headings and section lines, and rows.
    p.fillRect(0, barHeight, kFrameWidth, look.headerHeight, qc(::GetSysColor(COLOR_BTNFACE)));
    int section = 0;
    for (size_t c = 0; c < 4; ++c) {
        p.setPen(qc(colors.m_crBarLine));
        p.drawLine(section + look.columnWidths[c] - 1, barHeight + 2, section + look.columnWidths[c] - 1,
                   look.listTop - 3);
        p.setPen(Qt::black);
        drawCaption(QRect(section + 4, barHeight, look.CellWidth(c), look.headerHeight), c);
        section += look.columnWidths[c];
    }
    p.fillRect(0, look.listTop, kFrameWidth, look.listBottom - look.listTop, Qt::white);
    for (int r = 0; r < look.visible; ++r) {
        const int top = look.listTop + r * look.rowHeight;
        const bool selected = r == 3;
        if (selected)
            p.fillRect(0, top, kFrameWidth, look.rowHeight, QColor(10, 36, 106));
        p.setPen(selected ? Qt::white : Qt::black);
        int left = 0;
        for (size_t c = 0; c < 4; ++c) {
            drawCell(QRect(left + 4, top, look.CellWidth(c), look.rowHeight), static_cast<size_t>(r), c);
            left += look.columnWidths[c];
        }
    }
    // The list's scroll bars.
    const int bar = look.scrollBarWidth;
    DrawDirectScrollBar(p, QRect(kFrameWidth - bar, barHeight, bar, look.listBottom - barHeight - bar),
                        qc(colors.m_crButtonFace), qc(colors.m_crBarLine));
    DrawDirectScrollBar(p, QRect(0, look.listBottom - bar, kFrameWidth - bar, bar), qc(colors.m_crButtonFace),
                        qc(colors.m_crBarLine));
    // Status bar.
    p.fillRect(0, look.listBottom, kFrameWidth, look.statusHeight, qc(colors.m_crButtonFace));
    p.setPen(qc(colors.m_crBarLine));
    p.setBrush(Qt::NoBrush);
    int left = 0;
    for (size_t i = 0; i < 3; ++i) {
        p.drawRect(left, look.listBottom + 2, look.paneWidths[i] - 3, look.statusHeight - 3);
        drawPane(QRect(left + 3, look.listBottom + 2, look.paneWidths[i] - 6, look.statusHeight - 2), i);
        left += look.paneWidths[i];
    }
}

// New texts for the visible rows (a generation no paint has shown), made before the clock starts
// as the frame's are.
std::vector<std::vector<QString>> NewRowTexts(const DirectFrameLook& look)
{
    const int generation = NewGeneration();
    std::vector<std::vector<QString>> texts;
    for (int r = 0; r < look.visible; ++r) {
        const QStringList cells = QString::fromStdString(FrameRowText(r, generation)).split('\t');
        texts.emplace_back(cells.begin(), cells.end());
    }
    return texts;
}

// The picture with every text laid out and cut to its cell's width in this paint.
void DrawFrameLayingOutTexts(QPainter& p, const DirectFrameLook& look, const std::vector<std::vector<QString>>& texts)
{
    DrawDirectFrame(
        p, look,
        [&](const QRect& cell, size_t row, size_t column) {
            p.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       look.metrics.elidedText(texts[row][column], Qt::ElideRight, cell.width()));
        },
        [&](const QRect& heading, size_t column) {
            p.drawText(heading, Qt::AlignLeft | Qt::AlignVCenter, look.captions[column]);
        },
        [&](const QRect& pane, size_t i) { p.drawText(pane, Qt::AlignLeft | Qt::AlignVCenter, look.paneTexts[i]); });
}

// The texts of the cells and panes laid out once, before the first paint (QStaticText, cut to
// the cells' widths), as a paint whose texts are those of the paint before can keep them.
class LaidOutFrameTexts {
public:
    explicit LaidOutFrameTexts(const DirectFrameLook& look) : m_look(look)
    {
        for (const std::vector<QString>& row : look.Cells(0)) {
            std::vector<QStaticText>& line = m_cells.emplace_back();
            for (const QString& text : row)
                Prepare(line.emplace_back(text));
        }
        for (const char* text : look.captions)
            Prepare(m_captions.emplace_back(QString::fromLatin1(text)));
        for (const char* text : look.paneTexts)
            Prepare(m_panes.emplace_back(QString::fromLatin1(text)));
    }

    void Draw(QPainter& p) const
    {
        DrawDirectFrame(
            p, m_look,
            [&](const QRect& cell, size_t row, size_t column) {
                p.drawStaticText(Centred(cell), m_cells[row][column]);
            },
            [&](const QRect& heading, size_t column) { p.drawStaticText(Centred(heading), m_captions[column]); },
            [&](const QRect& pane, size_t i) { p.drawStaticText(Centred(pane), m_panes[i]); });
    }

private:
    void Prepare(QStaticText& text) const
    {
        text.setTextFormat(Qt::PlainText);
        text.prepare(QTransform(), m_look.font);
    }
    QPointF Centred(const QRect& box) const
    {
        return QPointF(box.left(), box.top() + (box.height() - m_look.metrics.height()) / 2);
    }

    const DirectFrameLook& m_look;
    std::vector<std::vector<QStaticText>> m_cells;
    std::vector<QStaticText> m_captions;
    std::vector<QStaticText> m_panes;
};

// A window of the frame's size that paints the QPainter picture in its paint event, opaque as
// the frame's windows are; its repaint puts the picture on the screen as Qt's paint of a window
// does (backing store and flush).
class DirectFrameWindow : public QWidget {
public:
    explicit DirectFrameWindow(std::function<void(QPainter&)> draw) : m_draw(std::move(draw))
    {
        setWindowFlags(Qt::FramelessWindowHint);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        setGeometry(0, 0, kFrameWidth, kFrameHeight);
        show();
        kvbench::Settle();
    }
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        m_draw(p);
        ++paints;
    }

private:
    std::function<void(QPainter&)> m_draw;
};

// Times `draw` (made ready by `prepare` before the clock) into a 1920 x 1080 image or, on the
// screen, through the repaint of a window of that size.
void RunDirectFrame(benchmark::State& state, Output output, const std::function<void()>& prepare,
                    const std::function<void(QPainter&)>& draw)
{
    std::vector<double> samples;
    if (output == Output::kCapture) {
        QImage image(kFrameWidth, kFrameHeight, QImage::Format_RGB32);
        for (auto _ : state) {
            prepare();
            const auto start = std::chrono::steady_clock::now();
            QPainter p(&image);
            draw(p);
            p.end();
            samples.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            benchmark::DoNotOptimize(image.constBits());
        }
    } else {
        DirectFrameWindow window(draw);
        for (auto _ : state) {
            prepare();
            const int paintsBefore = window.paints;
            const auto start = std::chrono::steady_clock::now();
            window.repaint();
            samples.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            if (window.paints == paintsBefore) {
                state.SkipWithError("the repaint did not paint the window");
                break;
            }
        }
    }
    ReportMedian(state, samples, true);
}

// The same picture with QPainter: bar gradient, frames, pictures and separators; list header
// with headings and section lines, rows (one selected), scroll bars; status gradient, pane lines
// and texts. Every paint has
// new texts in the cells (made before the clock starts, as the frame's), which it lays out and
// cuts to the cells' widths: the anchor of the paints with new texts.
void RunDirectFrameNewTexts(benchmark::State& state, Output output)
{
    const DirectFrameLook look;
    std::vector<std::vector<QString>> texts = NewRowTexts(look);  // what a window shows when it opens
    RunDirectFrame(
        state, output, [&] { texts = NewRowTexts(look); },
        [&](QPainter& p) { DrawFrameLayingOutTexts(p, look, texts); });
}

void BM_QPainterFrameDirect1920x1080(benchmark::State& state)
{
    RunDirectFrameNewTexts(state, Output::kCapture);
}
BENCHMARK(BM_QPainterFrameDirect1920x1080)->Unit(benchmark::kMillisecond)->Iterations(60)->UseRealTime();

// ... painted by a window and put on the screen by its repaint.
void BM_QPainterFrameDirectOnScreen1920x1080(benchmark::State& state)
{
    RunDirectFrameNewTexts(state, Output::kScreen);
}
BENCHMARK(BM_QPainterFrameDirectOnScreen1920x1080)->Unit(benchmark::kMillisecond)->Iterations(60)->UseRealTime();

// The same picture with the texts laid out once before the first paint: the anchor of the
// paints with the same texts.
void RunDirectFrameStaticTexts(benchmark::State& state, Output output)
{
    const DirectFrameLook look;
    const LaidOutFrameTexts texts(look);
    RunDirectFrame(
        state, output, [] {}, [&](QPainter& p) { texts.Draw(p); });
}

void BM_QPainterFrameStaticTexts1920x1080(benchmark::State& state)
{
    RunDirectFrameStaticTexts(state, Output::kCapture);
}
BENCHMARK(BM_QPainterFrameStaticTexts1920x1080)->Unit(benchmark::kMillisecond)->Iterations(60)->UseRealTime();

// ... painted by a window and put on the screen by its repaint.
void BM_QPainterFrameStaticTextsOnScreen1920x1080(benchmark::State& state)
{
    RunDirectFrameStaticTexts(state, Output::kScreen);
}
BENCHMARK(BM_QPainterFrameStaticTextsOnScreen1920x1080)->Unit(benchmark::kMillisecond)->Iterations(60)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    return kvbench::RunUiBenchmarksWith(argc, argv, g_frame, true);
}
