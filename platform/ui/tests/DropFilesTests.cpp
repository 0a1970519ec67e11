// Files dropped on a window: only a window that accepts files takes local files, gets
// WM_DROPFILES with a handle that names them and the client point, and releases it.
#include "UiTestSupport.h"
#include "platform/ui/DropFiles.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace DropFilesTests {

using namespace uitest;

namespace {

TEST(DropFiles, AWindowThatAcceptsFilesGetsThem)
{
    RecordingWnd wnd;
    ASSERT_TRUE(wnd.CreateTopLevel("drops", CRect(0, 0, 120, 80), WS_POPUP | WS_VISIBLE));
    std::vector<std::string> received;
    POINT where{-1, -1};
    BOOL inClient = FALSE;
    // The handler runs inside sendEvent and writes to the locals it captures by reference, so the
    // window is destroyed at the end of the test while they still exist.
    wnd.onMessage = [&](UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
        if (message != WM_DROPFILES)
            return false;
        const auto drop = reinterpret_cast<HDROP>(wParam);
        // The index 0xFFFFFFFF asks for the number of files instead of a name.
        const UINT count = ::DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            // Without a buffer the call returns the length without the terminator. "/tmp/a.xml"
            // gives 10, so the second call is told 11 to leave room for the terminating null.
            std::string name(::DragQueryFile(drop, i, nullptr, 0), '\0');
            ::DragQueryFile(drop, i, name.data(), static_cast<UINT>(name.size() + 1));
            received.push_back(name);
        }
        // The point has to be read before DragFinish, after which the handle names nothing.
        inClient = ::DragQueryPoint(drop, &where);
        ::DragFinish(drop);
        EXPECT_EQ(::DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0), 0u) << "released";
        result = 0;
        return true;
    };
    QWidget* widget = kvtest::ui::WidgetOf(wnd.m_hWnd);
    ASSERT_NE(widget, nullptr);

    struct DropCase {
        const char* name;
        bool accept;
        std::vector<QUrl> urls;
        std::vector<std::string> expected;
    };
    // The rows share one window and their order matters: the last one shows that accepting can be
    // withdrawn after earlier rows turned it on.
    const DropCase cases[] = {
        {"not accepting", false, {QUrl::fromLocalFile("/tmp/a.xml")}, {}},
        {"two files",
         true,
         {QUrl::fromLocalFile("/tmp/a.xml"), QUrl::fromLocalFile("/tmp/b c.ini")},
         {"/tmp/a.xml", "/tmp/b c.ini"}},
        {"no local file", true, {QUrl("https://example.com/x")}, {}},
        {"switched off again", false, {QUrl::fromLocalFile("/tmp/a.xml")}, {}},
    };
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.name);
        ::DragAcceptFiles(wnd.m_hWnd, c.accept ? TRUE : FALSE);
        EXPECT_EQ((wnd.GetExStyle() & WS_EX_ACCEPTFILES) != 0, c.accept);
        EXPECT_EQ(widget->acceptDrops(), c.accept);
        // The handler only appends, so a drop that is wrongly delivered shows up as an extra name
        // in this row.
        received.clear();
        QMimeData data;
        data.setUrls(QList<QUrl>(c.urls.begin(), c.urls.end()));
        QDragEnterEvent enter(QPoint(30, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &enter);
        EXPECT_EQ(enter.isAccepted(), !c.expected.empty());
        // The drop is sent even when the enter event was refused, so the window itself must ignore
        // it for the rows that expect nothing.
        QDropEvent drop(QPointF(30, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &drop);
        EXPECT_EQ(received, c.expected);
        // Rows without a delivery leave the point and flag of an earlier drop, so these are
        // checked only when files arrived.
        if (!c.expected.empty()) {
            EXPECT_TRUE(inClient);
            EXPECT_EQ(where.x, 30);
            EXPECT_EQ(where.y, 20);
        }
    }
    wnd.DestroyWindow();
}

TEST(DropFiles, HandlesAnswerSafely)
{
    const HDROP drop = platform::MakeDropHandle({"/data/long-name.txt"}, POINT{5, 6}, false);
    char small[5];
    // Five bytes hold four characters and the terminator; the result counts only the four.
    EXPECT_EQ(::DragQueryFile(drop, 0, small, sizeof small), 4u);
    EXPECT_STREQ(small, "/dat");
    EXPECT_EQ(::DragQueryFile(drop, 0, nullptr, 0), 19u);
    EXPECT_EQ(::DragQueryFile(drop, 1, small, sizeof small), 0u);
    POINT point{};
    EXPECT_FALSE(::DragQueryPoint(drop, &point)) << "outside the client area";
    EXPECT_EQ(point.x, 5);
    ::DragFinish(drop);
    ::DragFinish(drop);  // a second release does nothing
    EXPECT_EQ(::DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0), 0u);
    // A value that was never made as a drop handle also answers with no files.
    EXPECT_EQ(::DragQueryFile(reinterpret_cast<HDROP>(static_cast<uintptr_t>(0x5EED)), 0xFFFFFFFFu, nullptr, 0), 0u);
}

}  // namespace

}  // namespace DropFilesTests
