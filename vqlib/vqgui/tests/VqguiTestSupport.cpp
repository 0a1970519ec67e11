// The QApplication of the property-tree tests and the helpers of VqguiTestSupport.h.
#include "VqguiTestSupport.h"

#include "platform/core/Messages.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>

#include <gtest/gtest.h>

namespace vqguitest {

namespace {

// One QApplication for the whole program, made before the first test (the test main has chosen
// the offscreen platform); the layer's message core then runs inside Qt's loop.
class GuiEnvironment final : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "vqgui_tests";
        static char* argv[] = {name, nullptr};
        m_application = new QApplication(argc, argv);
        platform::AttachCurrentThreadToQtLoop();
    }
    void TearDown() override
    {
        Pump();
        delete m_application;
        m_application = nullptr;
    }

private:
    QApplication* m_application = nullptr;
};

[[maybe_unused]] ::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

QWidget* WidgetOf(HWND hwnd)
{
    return platform::WindowWidget(hwnd);
}

QPoint WidgetPoint(HWND hwnd, POINT client)
{
    POINT screen = client;
    ::ClientToScreen(hwnd, &screen);
    return WidgetOf(hwnd)->mapFromGlobal(QPoint(screen.x, screen.y));
}

Qt::Key QtKey(UINT vk)
{
    switch (vk) {
    case VK_UP: return Qt::Key_Up;
    case VK_DOWN: return Qt::Key_Down;
    case VK_HOME: return Qt::Key_Home;
    case VK_END: return Qt::Key_End;
    case VK_RETURN: return Qt::Key_Return;
    case VK_F5: return Qt::Key_F5;
    default: ADD_FAILURE() << "no Qt key for VK " << vk; return Qt::Key_unknown;
    }
}

LPCTSTR PageClass()
{
    return AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW));
}

}  // namespace

void Pump()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > bound.count())
            return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

struct LoopWatchdog::State {
    QTimer timer;
    bool fired = false;
};

LoopWatchdog::LoopWatchdog(std::chrono::milliseconds bound) : m_state(std::make_unique<State>())
{
    m_state->timer.setSingleShot(true);
    State* state = m_state.get();
    QObject::connect(&m_state->timer, &QTimer::timeout, [state] {
        state->fired = true;
        QCoreApplication::exit(-1);  // ends every nested loop of the thread
    });
    m_state->timer.start(static_cast<int>(bound.count()));
}

LoopWatchdog::~LoopWatchdog()
{
    m_state->timer.stop();
    EXPECT_FALSE(m_state->fired) << "an event loop had to be ended by the watchdog";
}

void Click(HWND hwnd, POINT client)
{
    QTest::mouseClick(WidgetOf(hwnd), Qt::LeftButton, Qt::NoModifier, WidgetPoint(hwnd, client));
}

void DoubleClick(HWND hwnd, POINT client)
{
    QTest::mouseDClick(WidgetOf(hwnd), Qt::LeftButton, Qt::NoModifier, WidgetPoint(hwnd, client));
}

void Press(HWND hwnd, POINT client)
{
    QTest::mousePress(WidgetOf(hwnd), Qt::LeftButton, Qt::NoModifier, WidgetPoint(hwnd, client));
}

void Release(HWND hwnd, POINT client)
{
    QTest::mouseRelease(WidgetOf(hwnd), Qt::LeftButton, Qt::NoModifier, WidgetPoint(hwnd, client));
}

void MoveWithButton(HWND hwnd, POINT client)
{
    QWidget* widget = WidgetOf(hwnd);
    const QPoint local = WidgetPoint(hwnd, client);
    QMouseEvent event(QEvent::MouseMove, local, widget->mapToGlobal(local), Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void Wheel(HWND hwnd, POINT client, int delta)
{
    QWidget* widget = WidgetOf(hwnd);
    const QPoint local = WidgetPoint(hwnd, client);
    QWheelEvent event(local, widget->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

void KeyClick(HWND hwnd, UINT vk)
{
    QTest::keyClick(WidgetOf(hwnd), QtKey(vk));
}

platform::ImageData Picture(HWND hwnd)
{
    Pump();
    platform::ImageData image;
    platform::RenderWindowToImageData(hwnd, image);
    return image;
}

// --- TreePage ----------------------------------------------------------------------------------

TreePage::TreePage(int listMode)
{
    tree.GetList()->SetMode(listMode);
}

TreePage::~TreePage()
{
    if (::IsWindow(m_hWnd))
        DestroyWindow();
}

bool TreePage::Open(int width, int height, int infoHeight)
{
    if (!CreateEx(0, PageClass(), "Property page", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr))
        return false;
    tree.SetInfoHeight(infoHeight);
    if (!tree.Create(CRect(0, 0, width, height), this))
        return false;
    Pump();
    return true;
}

std::vector<Notice> TreePage::Of(UINT code) const
{
    std::vector<Notice> matching;
    for (const Notice& notice : notices) {
        if (notice.code == code)
            matching.push_back(notice);
    }
    return matching;
}

LRESULT TreePage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY) {
        const auto* record = reinterpret_cast<const PropTree::NMPROPTREE*>(lParam);
        // From a tree window of this page (this page's tree, or one a test made beside it).
        EXPECT_EQ(::GetParent(record->hdr.hwndFrom), m_hWnd);
        EXPECT_EQ(::GetDlgCtrlID(record->hdr.hwndFrom), static_cast<int>(PropTree::kPropTreeControlId));
        EXPECT_EQ(record->hdr.idFrom, static_cast<UINT_PTR>(PropTree::kPropTreeControlId));
        EXPECT_EQ(wParam, static_cast<WPARAM>(PropTree::kPropTreeControlId));
        notices.push_back(Notice{record->hdr.code, record->pItem});
        if (record->hdr.code == PTN_DELETEITEM &&
            std::find(keep.begin(), keep.end(), record->pItem) != keep.end())
            return 1;
        const auto answer = answers.find(record->hdr.code);
        return answer == answers.end() ? 0 : answer->second;
    }
    if (message == WM_PAINT) {
        CPaintDC dc(this);
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// --- Items -------------------------------------------------------------------------------------

RecordingItem::RecordingItem(const char* label, std::shared_ptr<std::vector<std::string>> destroyed)
    : m_destroyed(std::move(destroyed))
{
    SetLabelText(label);
}

RecordingItem::~RecordingItem()
{
    if (m_destroyed)
        m_destroyed->push_back(static_cast<const char*>(GetLabelText()));
}

void RecordingItem::OnActivate()
{
    ++activations;
    CPropTreeItemStatic::OnActivate();
}

void RecordingItem::OnMove()
{
    ++moves;
}

void RecordingItem::OnRefresh()
{
    ++refreshes;
}

RecordingItem* Add(PropTree::CPropTree& tree, const char* label, PropTree::CPropTreeItem* parent,
                   std::shared_ptr<std::vector<std::string>> destroyed)
{
    auto* item = new RecordingItem(label, std::move(destroyed));
    tree.InsertItem(item, parent);
    return item;
}

POINT RowPoint(PropTree::CPropTree& tree, PropTree::CPropTreeItem* item, LONG x)
{
    return POINT{x, item->GetLocation().y - tree.GetOrigin().y + item->GetHeight() / 2};
}

}  // namespace vqguitest
