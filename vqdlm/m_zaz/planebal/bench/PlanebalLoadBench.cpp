// The pre-balancer settings page against the simulated Wren module over loopback TCP: the loading
// chain from the attach to the loaded page (the module answering at once, WM_DISPLAYLAYERLOADED
// posted), per request, beside a bare SendData round trip over the same loopback link to the same
// module (median of each, and their ratio); then the chain once more on the loaded page, whose
// trees exist already (the share of the requests and the view without the tree building).
// In the same iterations, alternating with the page, a page of plain Qt widgets with the same
// content does the same job in the same order: fifteen bare round trips, and between them what
// the page builds on each answer: the Wren view's picture (drawn with QPainter) on the module
// state, the set and the speed data, and on the active set the set tab's tree with the rows, texts
// and drop-down entries the loaded page shows (read from a loaded page once; a drop-down row shows
// its chosen entry as text beside a hidden drop-down, as the page's rows do) and the set number;
// the other two tabs stay empty, as the page builds their trees only when they are first shown.
// Its median per request is the anchor of the page's building work. The load alone, without the
// reload and the Qt page, runs in a benchmark of its own for profiling.
// The program runs in a private installation with the default databases (the tests' installation,
// made the process's root and driver registry), so the page finds its language texts as it does
// when installed.
//
//   build-X/bin/bench_planebal_PlanebalLoadBench
#include "SimModule.h"
#include "SimWren.h"

#include "platform/core/Registry.h"
#include "platform/testing/BenchStats.h"
#include "platform/testing/bench/BenchUi.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/Wnd.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdlm/m_zaz/planebal/PBADialog.h"
#include "vqdlm/m_zaz/planebal/PBASetDlg.h"
#include "vqdlm/m_zaz/planebal/PBASettingsWindow.h"
#include "vqdlm/testing/pagebench/PageBench.h"
#include "vqlib/vqbas/PageMessages.h"
#include "vqlib/vqbas/defaultdb/DefaultDatabases.h"
#include "vqlib/vqbas/testing/OdbcTestInstall.h"
#include "vqlib/vqgui/PropTreeItemStatic.h"
#include "vqlib/vqgui/proptree/PropTreeItemCombo.h"
#include "vqlib/vqgui/proptree/PropTreeItemEdit.h"
#include "vqlib/vqgui/proptree/PropTreeItemSpinEdit.h"

#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPolygon>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace PlanebalLoadBench {

using namespace Planebal;

namespace {

using Clock = std::chrono::steady_clock;
constexpr BYTE kModule = 9;
constexpr int kLoadRequests = 15;

CWnd* g_parent = nullptr;

// --- What a loaded page shows --------------------------------------------------------------------

// One row of a property tree, in the tree's depth-first order.
struct TreeRow {
    int depth = 0;
    QString label;
    QString value;        // the value area's text (empty for drop-downs: their entries say it)
    QStringList entries;  // a drop-down's entries
    int selection = -1;   // the drop-down's shown entry
    bool dropDown = false;
    bool checkBox = false;
    bool checked = false;
    bool expanded = false;
};

// One measurement line of the Wren view.
struct ViewLine {
    QRect rect;
    int symbol = CMeasurementLine::eNoSymbol;
    int unit = CMeasurementLine::eNoUnit;
    QString value;
};

// One bar graph of the Wren view.
struct ViewBar {
    QRect rect;
    int axis = 30;
    int value = 0;
    int limits[2] = {0, 0};
};

struct ViewLabel {
    QRect rect;
    QString text;
};

// The loaded page's content: its geometry, the tabs' titles, the set tab's rows (the one tree the
// load builds), the set line and the Wren view.
struct PageContent {
    QRect tabs;
    QRect view;
    QRect help;
    QString tabTitles[CPBATabCtrl::kTabs];
    int setTab = 0;
    int setDivider = 0;
    std::vector<TreeRow> setRows;
    QString setLine;
    int setNumber = 0;
    int setMinimum = 0;
    int setMaximum = 0;
    std::vector<QRect> panes;       // the view's plane panes (3D frames)
    std::vector<QRect> planeBoxes;  // the boxes of the plane letters
    std::vector<ViewBar> bars;
    std::vector<ViewLine> lines;
    std::vector<ViewLabel> labels;
};

QRect RectIn(CWnd& window, CWnd& child)
{
    CRect r;
    child.GetWindowRect(&r);
    window.ScreenToClient(&r);
    return QRect(r.left, r.top, r.Width(), r.Height());
}

QString ValueText(PropTree::CPropTreeItem* item)
{
    if (auto* spin = dynamic_cast<PropTree::CPropTreeItemSpinEdit<unsigned char>*>(item))
        return QString::fromLocal8Bit(spin->FormatValue(true).GetString());
    if (auto* spin = dynamic_cast<PropTree::CPropTreeItemSpinEdit<unsigned short>*>(item))
        return QString::fromLocal8Bit(spin->FormatValue(true).GetString());
    if (auto* spin = dynamic_cast<PropTree::CPropTreeItemSpinEdit<double>*>(item))
        return QString::fromLocal8Bit(spin->FormatValue(true).GetString());
    if (auto* edit = dynamic_cast<PropTree::CPropTreeItemEdit*>(item))
        return QString::fromLocal8Bit(edit->m_sEdit.GetString());
    if (auto* text = dynamic_cast<PropTree::CPropTreeItemStatic*>(item))
        return QString::fromLocal8Bit(reinterpret_cast<const char*>(text->GetItemValue()));
    return {};
}

void ReadRows(PropTree::CPropTreeItem* first, int depth, std::vector<TreeRow>& rows)
{
    for (PropTree::CPropTreeItem* item = first; item != nullptr; item = item->GetSibling()) {
        TreeRow row;
        row.depth = depth;
        row.label = QString::fromLocal8Bit(item->GetLabelText().GetString());
        row.checkBox = item->IsCheckBox() != FALSE;
        row.checked = item->IsChecked() != FALSE;
        row.expanded = item->IsExpanded() != FALSE;
        if (auto* combo = dynamic_cast<PropTree::CPropTreeItemCombo*>(item)) {
            row.dropDown = true;
            for (int i = 0; i < combo->GetCount(); ++i) {
                CString entry;
                combo->GetLBText(i, entry);
                row.entries << QString::fromLocal8Bit(entry.GetString());
            }
            row.selection = combo->m_nSelection < 0 ? 0 : combo->m_nSelection;
        } else {
            row.value = ValueText(item);
        }
        rows.push_back(row);
        ReadRows(item->GetChild(), depth + 1, rows);
    }
}

void ReadView(CWrenView& view, PageContent& content)
{
    CRect client;
    view.GetClientRect(&client);
    const int W = client.Width();
    const int H = client.Height();
    const int n = (H - 40) / 2;
    // The panes CWrenView::OnPaint frames for the set's mode.
    const int mode = view.GetMode();
    if (mode == Wren::CSetParams::ePlane1 || mode == Wren::CSetParams::ePlane2) {
        content.panes.push_back(QRect(10, 30, W - 20, H - 40));
    } else if (mode == Wren::CSetParams::eBothIndependent || mode == Wren::CSetParams::eTwoPlane) {
        for (int y : {30, n + 33}) {
            content.panes.push_back(QRect(10, y, W - 20, n - 3));
            content.planeBoxes.push_back(QRect(W - 31, y, 20, 21));
        }
    }
    for (int plane = 0; plane < 2; ++plane) {
        CDynamicBarGraph& bar = view.GetBar(plane);
        if (bar.IsWindowVisible())
            content.bars.push_back({RectIn(view, bar), bar.m_AxisPosition, bar.m_Value, {bar.m_L1, bar.m_L2}});
        for (int line = 0; line < 3; ++line) {
            CMeasurementLine& l = view.GetLine(plane, line);
            if (l.IsWindowVisible())
                content.lines.push_back(
                    {RectIn(view, l), l.m_Symbol, l.m_Unit, QString::fromLocal8Bit(l.m_Value.m_Text.GetString())});
        }
        CLabel& label = view.GetPlaneLabel(plane);
        if (label.IsWindowVisible()) {
            CString text;
            label.GetWindowText(text);
            content.labels.push_back({RectIn(view, label), QString::fromLocal8Bit(text.GetString())});
        }
    }
    for (CLabel* label : {&view.GetSetNameLabel(), &view.GetSetNumberLabel()}) {
        if (label->IsWindowVisible()) {
            CString text;
            label->GetWindowText(text);
            content.labels.push_back({RectIn(view, *label), QString::fromLocal8Bit(text.GetString())});
        }
    }
}

// Deletes a page as the host does: the page's registration with the bus driver goes first, so
// that the next pages' telegrams are not offered to a window that is gone.
void DeletePage(std::unique_ptr<CPBASettingsWindow>& page)
{
    Notify(page->GetSafeHwnd(), 0, kModule);
    page.reset();
}

// Loads a page as the benchmark does and reads what it shows; false when the chain did not end.
bool ReadLoadedPage(PageContent& content)
{
    auto page = std::make_unique<CPBASettingsWindow>();
    page->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 440), g_parent, 1, nullptr);
    page->UpdateWindow();
    kvbench::Pump();
    page->SendMessage(WM_INITWINDOW, kModule, 0x05000000);
    if (!kvbench::PumpUntil([&] { return page->GetTabs().GetPhase() == PageFrame::CModuleTabCtrl::eOnline; }))
        return false;
    kvbench::Pump();
    CPBATabCtrl& tabs = page->GetTabs();
    content.tabs = RectIn(*page, tabs);
    content.view = RectIn(*page, page->GetView());
    content.help = RectIn(*page, page->GetBrowser());
    CSetDlg& set = tabs.GetSetDlg();
    for (int tab = 0; tab < CPBATabCtrl::kTabs; ++tab) {
        char title[128] = {};
        TCITEM item{};
        item.mask = TCIF_TEXT;
        item.pszText = title;
        item.cchTextMax = sizeof title;
        tabs.GetItem(tab, &item);
        content.tabTitles[tab] = QString::fromLocal8Bit(title);
        if (&tabs.GetDialog(tab) == &set)
            content.setTab = tab;
    }
    // The other tabs build their trees when they are first shown, which the load does not do.
    content.setDivider = set.Tree().GetColumn();
    ReadRows(set.Tree().GetRootItem()->GetChild(), 0, content.setRows);
    if (content.setRows.empty())
        return false;
    content.setLine = QString::fromLocal8Bit(set.GetSetLine().m_sText.GetString());
    content.setNumber = set.GetSpin().GetPos32();
    int low = 0;
    int high = 0;
    set.GetSpin().GetRange32(low, high);
    content.setMinimum = low;
    content.setMaximum = high;
    ReadView(page->GetView(), content);
    DeletePage(page);
    kvbench::Pump();
    return true;
}

// --- The same page with plain Qt widgets -----------------------------------------------------------

// Counts the paint events of the widgets it watches.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// The Wren view drawn with QPainter: background, the plane panes and letter boxes, per bar graph
// its axis, ticks, tick labels, bar and limit marks, per measurement line its symbol, value and
// unit, and the plane letters; the shapes and their numbers are those of CWrenView,
// CDynamicBarGraph and CMeasurementLine at the loaded page's geometry.
class WrenPicture : public QWidget {
public:
    explicit WrenPicture(QWidget* parent) : QWidget(parent)
    {
        m_label.setPixelSize(12);
        m_unit.setPixelSize(12);
        m_value.setWeight(QFont::DemiBold);
        m_value.setFamily("Courier New");
    }

    // The page's view shows what the module sent: drawn anew with the loaded page's content.
    void Show(const PageContent& content)
    {
        m_content = &content;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QColor background(236, 233, 216);
        const QColor grey(128, 128, 128);
        QPainter p(this);
        p.fillRect(rect(), background);
        if (m_content == nullptr)
            return;
        auto frame3d = [&](const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
            p.setPen(topLeft);
            p.drawLine(r.left(), r.top(), r.right(), r.top());
            p.drawLine(r.left(), r.top(), r.left(), r.bottom());
            p.setPen(bottomRight);
            p.drawLine(r.right(), r.top(), r.right(), r.bottom());
            p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        };
        for (const QRect& pane : m_content->panes)
            frame3d(pane, grey, Qt::white);
        for (const QRect& box : m_content->planeBoxes) {
            frame3d(box, Qt::white, grey);
            p.fillRect(box.adjusted(1, 0, 0, -1), background);
        }
        for (const ViewBar& bar : m_content->bars)
            PaintBar(p, bar, background);
        for (const ViewLine& line : m_content->lines)
            PaintLine(p, line, background);
        p.setFont(m_label);
        p.setPen(Qt::black);
        for (const ViewLabel& label : m_content->labels) {
            p.fillRect(label.rect, background);
            p.drawText(label.rect, Qt::AlignCenter, label.text);
        }
    }

private:
    void PaintBar(QPainter& p, const ViewBar& bar, const QColor& background)
    {
        const QRect& r = bar.rect;
        const double h = r.width() / 240.0;
        const double v = r.height() / 55.0;
        const auto x = [&](double units) { return r.left() + static_cast<int>(units * h); };
        const auto y = [&](double units) { return r.top() + static_cast<int>(units * v); };
        p.fillRect(r, background);
        p.setPen(Qt::black);
        p.setFont(m_label);
        const int axis = y(bar.axis + 5);
        p.drawLine(x(5), axis, x(205), axis);
        p.drawLine(x(5), axis + 1, x(205), axis + 1);
        const int longTick = y(bar.axis + 15);
        for (int k = 0; k <= 10; ++k) {
            const int tick = x(5 + 20 * k);
            p.drawLine(tick, axis, tick, k % 5 == 0 ? longTick : y(bar.axis + 10));
            if (r.height() > 52 && k % 2 == 0)
                p.drawText(QRect(tick - 10, longTick, 21, 10), Qt::AlignCenter, QString::number(20 * k));
        }
        const int barTop = y(bar.axis - 10);
        p.fillRect(QRect(QPoint(x(5), barTop), QPoint(x(bar.value + 6) - 1, axis - 2)), Qt::black);
        p.fillRect(QRect(QPoint(x(bar.value + 6), barTop), QPoint(x(206) - 1, axis - 2)), background);
        p.setBrush(Qt::black);
        for (int i = 0; i < 2; ++i) {
            const int limit = x(std::min(bar.limits[i], 220) + 2);
            if (r.height() > 52 && bar.axis >= 30)
                p.drawText(limit + 1, barTop - 21 + p.fontMetrics().ascent(), i == 0 ? "L1" : "L2");
            if (r.height() > 30) {
                const int t = barTop - 10;
                p.drawPolygon(QPolygon({QPoint(limit + 2, t), QPoint(limit + 8, t), QPoint(limit + 5, t + 8)}));
            }
        }
        p.setBrush(Qt::NoBrush);
    }

    void PaintLine(QPainter& p, const ViewLine& line, const QColor& background)
    {
        const QRect& r = line.rect;
        const int H = r.height();
        const int w = line.symbol == CMeasurementLine::eNoSymbol ? 1 : std::min(r.width() / 4, H);
        const int valueRight = 7 * (r.width() / 8);
        p.fillRect(r, background);
        p.setPen(Qt::black);
        if (line.symbol >= CMeasurementLine::eVibration) {
            QPolygon wave;
            double x = w / 5.0;
            for (double angle = 3.14159; angle < 9.424777; angle += 0.25, x += w / 40.0)
                wave << QPoint(r.left() + static_cast<int>(x + 0.5),
                               r.top() + static_cast<int>(std::sin(angle) * H * 0.25 + H / 2));
            p.drawPolyline(wave);
        } else if (line.symbol != CMeasurementLine::eNoSymbol) {
            const double u = std::min(w, H) / 30.0;
            const double m = r.left() + std::round(0.125 * w);
            const double t = r.top() + std::round(H / 2.5);
            p.setBrush(Qt::black);
            p.drawPolygon(QPolygon({QPoint(int(m + 9 * u), int(t - 8.5 * u)), QPoint(int(m + 14 * u), int(t - 4.5 * u)),
                                    QPoint(int(m + 9 * u), int(t - 0.2 * u))}));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QRect(QPoint(int(m + u), int(t - 5 * u)), QPoint(int(m + 22 * u), int(t + 15 * u))));
        }
        m_value.setPixelSize(std::max(1, H * 3 / 4));
        p.setFont(m_value);
        p.drawText(QRect(r.left() + w, r.top(), valueRight - w, H), Qt::AlignRight | Qt::AlignVCenter, line.value);
        const QRect unit(r.left() + valueRight, r.top(), r.width() - valueRight - 4, H);
        m_unit.setPixelSize(std::max(1, H * 2 / 5));
        p.setFont(m_unit);
        if (line.unit == CMeasurementLine::eRPM || line.unit == CMeasurementLine::eVelocity) {
            const bool rpm = line.unit == CMeasurementLine::eRPM;
            p.drawText(unit.adjusted(0, 0, 0, -H / 2), Qt::AlignCenter, rpm ? "1" : QString::fromUtf8("µm"));
            p.drawText(unit.adjusted(0, H / 2, 0, 0), Qt::AlignCenter, rpm ? "min" : "s");
            const int span = unit.width() / (rpm ? 4 : 3);
            p.drawLine(unit.left() + span, r.top() + H / 2, unit.right() - span, r.top() + H / 2);
        } else if (line.unit != CMeasurementLine::eNoUnit) {
            p.drawText(unit, Qt::AlignLeft | Qt::AlignVCenter,
                       line.unit == CMeasurementLine::eDegree ? QString::fromUtf8(" °") : QString("nm"));
        }
    }

    const PageContent* m_content = nullptr;
    QFont m_label{"Arial"};
    QFont m_unit{"Arial"};
    QFont m_value;
};

// The page as a Qt programmer would write it: a tab widget along the bottom with the set tab
// (set-number line above a tree) and the two other trees, the Wren picture and the help pane,
// at the loaded page's places. Made and shown empty before the clock, as the page is on the
// screen before it is attached; Load then does what the loading chain does to the page.
class QtPage {
public:
    QtPage(QWidget* parent, const PageContent& content) : m_content(content), m_page(new QWidget(parent))
    {
        m_page->setGeometry(0, 0, 600, 440);
        m_page->setAutoFillBackground(true);
        QPalette palette = m_page->palette();
        palette.setColor(QPalette::Window, QColor(236, 233, 216));
        m_page->setPalette(palette);
        auto* tabs = new QTabWidget(m_page);
        tabs->setTabPosition(QTabWidget::South);
        tabs->setGeometry(content.tabs);
        for (int tab = 0; tab < CPBATabCtrl::kTabs; ++tab) {
            m_trees[tab] = new QTreeWidget;
            m_trees[tab]->setColumnCount(2);
            m_trees[tab]->setHeaderHidden(true);
            if (tab == content.setTab) {
                m_trees[tab]->setColumnWidth(0, content.setDivider);
                auto* setTab = new QWidget;
                auto* header = new QHBoxLayout;
                m_setNumber = new QSpinBox;
                header->addWidget(new QLabel(content.setLine), 2);
                header->addWidget(m_setNumber, 1);
                auto* column = new QVBoxLayout(setTab);
                column->setContentsMargins(0, 0, 0, 0);
                column->addLayout(header);
                column->addWidget(m_trees[tab], 1);
                tabs->addTab(setTab, content.tabTitles[tab]);
            } else {
                tabs->addTab(m_trees[tab], content.tabTitles[tab]);
            }
        }
        m_view = new WrenPicture(m_page);
        m_view->setGeometry(content.view);
        auto* help = new QTextBrowser(m_page);
        help->setGeometry(content.help);
        m_trees[content.setTab]->viewport()->installEventFilter(&m_treePainted);
        m_view->installEventFilter(&m_viewPainted);
        m_page->show();
    }
    ~QtPage() { delete m_page; }
    QtPage(const QtPage&) = delete;
    QtPage& operator=(const QtPage&) = delete;

    // The loading chain: kLoadRequests round trips through `roundTrips`, and as soon as the
    // request after an answer went out, what the page does with that answer: the view drawn
    // anew for the module state (answer 1), the set (5) and the speed (14 and 15), and for the
    // set the set tab's tree filled and the set number shown. False when an answer did not come.
    bool Load(pagebench::CSetQueryRoundTrips& roundTrips)
    {
        const auto answered = [&](int answer) {
            if (answer == 1 || answer == 14 || answer == kLoadRequests) {
                m_view->Show(m_content);
            } else if (answer == 5) {
                m_view->Show(m_content);
                FillSetTab();
            }
        };
        // Request n + 1 goes out on answer n; the last answer ends the chain.
        const size_t done = roundTrips.Run(kLoadRequests, [&](int request) { answered(request - 1); }).size();
        if (done != static_cast<size_t>(kLoadRequests))
            return false;
        answered(kLoadRequests);
        return true;
    }

    // The set tree and the Wren picture were painted since the last ClearPaints.
    bool Painted() const { return m_treePainted.paints > 0 && m_viewPainted.paints > 0; }
    void ClearPaints()
    {
        m_treePainted.paints = 0;
        m_viewPainted.paints = 0;
    }

private:
    // The set tab's rows with their drop-downs, then the set number. The items are linked first
    // and go into the tree together, then opened (which needs the items in the tree) and given
    // their drop-downs.
    void FillSetTab()
    {
        const std::vector<TreeRow>& rows = m_content.setRows;
        std::vector<QTreeWidgetItem*> items;
        items.reserve(rows.size());
        std::vector<QTreeWidgetItem*> parents;
        QList<QTreeWidgetItem*> topLevel;
        for (const TreeRow& row : rows) {
            parents.resize(static_cast<size_t>(row.depth));
            auto* item = new QTreeWidgetItem({row.label, row.value});
            if (row.checkBox)
                item->setCheckState(0, row.checked ? Qt::Checked : Qt::Unchecked);
            if (parents.empty())
                topLevel << item;
            else
                parents.back()->addChild(item);
            parents.push_back(item);
            items.push_back(item);
        }
        QTreeWidget* tree = m_trees[static_cast<size_t>(m_content.setTab)];
        tree->addTopLevelItems(topLevel);
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].expanded)
                items[i]->setExpanded(true);
            if (rows[i].dropDown) {
                // As on the page: the row shows the chosen entry as its text, the drop-down
                // waits hidden on the tree with its entries until the operator opens it.
                items[i]->setText(1, rows[i].entries.value(rows[i].selection));
                auto* choice = new QComboBox(tree->viewport());
                choice->addItems(rows[i].entries);
                choice->setCurrentIndex(rows[i].selection);
            }
        }
        m_setNumber->setRange(m_content.setMinimum, m_content.setMaximum);
        m_setNumber->setValue(m_content.setNumber);
    }

    const PageContent& m_content;
    QWidget* m_page;
    std::array<QTreeWidget*, CPBATabCtrl::kTabs> m_trees{};
    QSpinBox* m_setNumber = nullptr;
    WrenPicture* m_view = nullptr;
    PaintCounter m_treePainted;
    PaintCounter m_viewPainted;
};

// One run of the Qt page: made and painted empty, the answering window of the round trips made,
// then timed: the loading chain (round trips and the filling between them) until the set tree and
// the Wren picture have been painted. The time per request in µs, or a negative value when a
// round trip or the picture did not come.
double QtPagePerRequestUs(const PageContent& content)
{
    QtPage page(platform::WindowWidget(g_parent->GetSafeHwnd()), content);
    if (!kvbench::PumpUntil([&] { return page.Painted(); }))
        return -1;
    pagebench::CSetQueryRoundTrips roundTrips(kModule);
    kvbench::Pump();
    page.ClearPaints();
    const auto start = Clock::now();
    if (!page.Load(roundTrips))
        return -1;
    if (!kvbench::PumpUntil([&] { return page.Painted(); }))
        return -1;
    return kvbench::Micros(Clock::now() - start) / kLoadRequests;
}

PageContent* LoadedPageContent()
{
    static PageContent content;
    static const bool read = [] {
        if (!ReadLoadedPage(content))
            return false;
        size_t dropDowns = 0;
        size_t entries = 0;
        for (const TreeRow& row : content.setRows) {
            dropDowns += row.dropDown ? 1 : 0;
            entries += static_cast<size_t>(row.entries.size());
        }
        std::fprintf(stderr,
                     "loaded page: set tab %d, %zu rows, %zu drop-downs with %zu entries; view: %zu bars, "
                     "%zu lines, %zu labels, %zu panes\n",
                     content.setTab, content.setRows.size(), dropDowns, entries, content.bars.size(),
                     content.lines.size(), content.labels.size(), content.panes.size());
        return true;
    }();
    return read ? &content : nullptr;
}

// A benchmark's simulated Wren module, linked for the run, and what a page loaded from it shows.
class CLinkedWrenModule {
public:
    CLinkedWrenModule() : m_sim{{{kModule, simmodule::kWrenTypeCode}}}
    {
        m_linked = m_sim.ListenTcp(0) && pagebench::LinkTo(m_sim);
        if (m_linked)
            m_content = LoadedPageContent();
    }
    ~CLinkedWrenModule()
    {
        if (m_linked)
            pagebench::Unlink();
    }
    CLinkedWrenModule(const CLinkedWrenModule&) = delete;
    CLinkedWrenModule& operator=(const CLinkedWrenModule&) = delete;

    // Why the benchmark cannot run, or nullptr.
    const char* Error() const
    {
        if (!m_linked)
            return "no simulated module";
        return m_content == nullptr ? "the loading chain did not complete" : nullptr;
    }
    const PageContent& Content() const { return *m_content; }

private:
    simmodule::CSimModule m_sim;
    bool m_linked = false;
    const PageContent* m_content = nullptr;
};

void BM_AttachToLoadedPerRequestBesideARoundTrip(benchmark::State& state)
{
    const CLinkedWrenModule module;
    if (const char* error = module.Error()) {
        state.SkipWithError(error);
        return;
    }
    const PageContent* content = &module.Content();
    const std::vector<double> roundTrips = pagebench::SetQueryRoundTripsUs(kModule, 200);
    std::vector<double> perRequest;
    std::vector<double> reloadPerRequest;
    std::vector<double> qtPerRequest;
    for (auto _ : state) {
        auto page = std::make_unique<CPBASettingsWindow>();
        page->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 440), g_parent, 1, nullptr);
        // The page is on the screen before the host attaches it: its first picture is not the load's.
        page->UpdateWindow();
        kvbench::Pump();
        const auto start = Clock::now();
        page->SendMessage(WM_INITWINDOW, kModule, 0x05000000);
        if (!kvbench::PumpUntil([&] { return page->GetTabs().GetPhase() == PageFrame::CModuleTabCtrl::eOnline; })) {
            state.SkipWithError("the loading chain did not complete");
            break;
        }
        perRequest.push_back(kvbench::Micros(Clock::now() - start) / kLoadRequests);
        // The chain once more with the trees built (as after a retry): the protocol's share.
        kvbench::Pump();
        page->GetTabs().SetPhase(PageFrame::CModuleTabCtrl::eIdle);
        const auto again = Clock::now();
        page->GetTabs().QueryModuleState();
        if (!kvbench::PumpUntil([&] { return page->GetTabs().GetPhase() == PageFrame::CModuleTabCtrl::eOnline; })) {
            state.SkipWithError("the second chain did not complete");
            break;
        }
        reloadPerRequest.push_back(kvbench::Micros(Clock::now() - again) / kLoadRequests);
        DeletePage(page);
        kvbench::Pump();
        // The same job by the Qt page, in the same machine state.
        const double qt = QtPagePerRequestUs(*content);
        if (qt < 0) {
            state.SkipWithError("the Qt page did not load");
            break;
        }
        qtPerRequest.push_back(qt);
    }
    const double request = kvbench::Percentile(perRequest, 0.5);
    const double roundTrip = kvbench::Percentile(roundTrips, 0.5);
    state.counters["per_request_median_us"] = request;
    state.counters["round_trip_median_us"] = roundTrip;
    state.counters["per_request_per_round_trip"] = roundTrip > 0 ? request / roundTrip : 0;
    const double reload = kvbench::Percentile(reloadPerRequest, 0.5);
    state.counters["reload_per_request_median_us"] = reload;
    state.counters["reload_per_round_trip"] = roundTrip > 0 ? reload / roundTrip : 0;
    const double qtPage = kvbench::Percentile(qtPerRequest, 0.5);
    state.counters["qt_page_per_request_median_us"] = qtPage;
    state.counters["per_request_per_qt_page"] = qtPage > 0 ? request / qtPage : 0;
}
BENCHMARK(BM_AttachToLoadedPerRequestBesideARoundTrip)->Iterations(20)->Unit(benchmark::kMillisecond);

// The page's load alone (for profiling it apart from the reload and the Qt page): its median per
// request as above.
void BM_AttachToLoadedAlone(benchmark::State& state)
{
    const CLinkedWrenModule module;
    if (const char* error = module.Error()) {
        state.SkipWithError(error);
        return;
    }
    std::vector<double> perRequest;
    for (auto _ : state) {
        state.PauseTiming();
        auto page = std::make_unique<CPBASettingsWindow>();
        page->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 440), g_parent, 1, nullptr);
        page->UpdateWindow();
        kvbench::Pump();
        state.ResumeTiming();
        const auto start = Clock::now();
        page->SendMessage(WM_INITWINDOW, kModule, 0x05000000);
        if (!kvbench::PumpUntil([&] { return page->GetTabs().GetPhase() == PageFrame::CModuleTabCtrl::eOnline; })) {
            state.SkipWithError("the loading chain did not complete");
            break;
        }
        perRequest.push_back(kvbench::Micros(Clock::now() - start) / kLoadRequests);
        state.PauseTiming();
        DeletePage(page);
        kvbench::Pump();
        state.ResumeTiming();
    }
    state.counters["per_request_median_us"] = kvbench::Percentile(perRequest, 0.5);
}
BENCHMARK(BM_AttachToLoadedAlone)->Iterations(200)->Unit(benchmark::kMillisecond);

// The Qt page alone (for profiling it apart from the page): its median per request as above.
void BM_QtPageOfTheSameContentBesideRoundTrips(benchmark::State& state)
{
    const CLinkedWrenModule module;
    if (const char* error = module.Error()) {
        state.SkipWithError(error);
        return;
    }
    const PageContent* content = &module.Content();
    std::vector<double> perRequest;
    for (auto _ : state) {
        const double qt = QtPagePerRequestUs(*content);
        if (qt < 0) {
            state.SkipWithError("the Qt page did not load");
            break;
        }
        perRequest.push_back(qt);
    }
    state.counters["qt_page_per_request_median_us"] = kvbench::Percentile(perRequest, 0.5);
}
BENCHMARK(BM_QtPageOfTheSameContentBesideRoundTrips)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace PlanebalLoadBench

int main(int argc, char** argv)
{
    kvtest::OdbcTestInstallation installation;
    platform::SetRegistryFile(installation.Root() + "/registry.reg");
    CString error;
    if (!EnsureDefaultDatabases(&error)) {
        std::fprintf(stderr, "no default databases: %s\n", error.GetString());
        return 1;
    }
    const int result =
        pagebench::RunPageBenchmarks(argc, argv, PlanebalLoadBench::g_parent,
                                     {"Korvel Cockpit", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 600)});
    platform::SetRegistryFile("");
    return result;
}
