// The scroll bars of a report list draw themselves as the bars of windows do (in bands, or from a
// picture kept of them), so that a bar along a tall or wide list hands no fill to Qt's thread
// pool at each paint; the pictures are those of a plain Qt bar in the same state, pixel for
// pixel, at the top, middle and end of the list, in a second list from the pictures kept of the
// first, and while the list is disabled.
#include "UiTestSupport.h"

#include "platform/ui/ListCtrl.h"

#include <QImage>
#include <QScrollBar>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <string>

namespace ListScrollBarTests {

using namespace uitest;

namespace {

// A plain Qt bar in the state of `bar`, hidden beside it (grab() paints it all the same).
QImage PlainPicture(const QScrollBar& bar)
{
    QScrollBar plain(bar.orientation(), bar.parentWidget());
    plain.hide();
    plain.setPalette(bar.palette());
    plain.setFont(bar.font());
    plain.setRange(bar.minimum(), bar.maximum());
    plain.setPageStep(bar.pageStep());
    plain.setSingleStep(bar.singleStep());
    plain.setValue(bar.value());
    plain.setEnabled(bar.isEnabled());
    plain.resize(bar.size());
    return plain.grab().toImage();
}

TEST(ListScrollBars, DrawInBandsWithTheLookOfQtsBars)
{
    RecordingWnd parent;
    ASSERT_TRUE(parent.CreateTopLevel("list bars", CRect(0, 0, 640, 480), WS_POPUP | WS_VISIBLE));
    CListCtrl lists[2];
    for (int pass = 0; pass < 2; ++pass) {
        CListCtrl& list = lists[pass];
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(pass * 320, 0, pass * 320 + 300, 400),
                                &parent, 50 + pass));
        for (int column = 0; column < 4; ++column)
            list.InsertColumn(column, "Column", LVCFMT_LEFT, 200);  // wider than the list together
        for (int row = 0; row < 300; ++row)
            ASSERT_EQ(list.InsertItem(row, ("Row " + std::to_string(row)).c_str()), row);
        auto* table = static_cast<QTableWidget*>(WidgetOf(list.m_hWnd));
        ASSERT_NE(table, nullptr);
        for (const int place : {0, 50, 100}) {  // per cent of each bar's range
            for (const bool enabled : {true, false}) {
                list.EnableWindow(enabled);
                for (QScrollBar* bar : {table->verticalScrollBar(), table->horizontalScrollBar()}) {
                    SCOPED_TRACE(std::to_string(pass) + ", " + std::to_string(place) + "%, " +
                                 (enabled ? "enabled, " : "disabled, ") +
                                 (bar->orientation() == Qt::Vertical ? "vertical" : "horizontal"));
                    bar->setValue(bar->minimum() + (bar->maximum() - bar->minimum()) * place / 100);
                    Pump();
                    ASSERT_TRUE(bar->isVisible());
                    ASSERT_GT(bar->orientation() == Qt::Vertical ? bar->height() : bar->width(), 96);
                    const QImage banded = bar->grab().toImage();
                    // A vertical bar in bands, a horizontal one from a picture of it as a whole.
                    EXPECT_GT(bar->property("kvBands").toInt(), bar->orientation() == Qt::Vertical ? 1 : 0);
                    const QImage whole = PlainPicture(*bar);
                    ASSERT_EQ(banded.size(), whole.size());
                    EXPECT_TRUE(banded == whole);
                }
            }
        }
        list.EnableWindow(TRUE);
    }
}

}  // namespace
}  // namespace ListScrollBarTests
