// The QApplication of the property-tree tests and the helpers of VqguiTestSupport.h; the
// window-test kit does the work with Qt, this file maps the layer's types onto it.
#include "VqguiTestSupport.h"

#include "platform/testing/ui/UiTestKit.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace vqguitest {

namespace {

// The program's one QApplication (the test main has chosen the offscreen platform); the layer's
// message core then runs inside Qt's loop. Registering it here also keeps the kit linked in.
[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("vqgui_tests");

// An unmapped key fails the running test without stopping it, and Qt::Key_unknown goes on to the
// kit. A test that needs another key adds its case here.
Qt::Key QtKey(UINT vk)
{
    switch (vk) {
    case VK_UP:
        return Qt::Key_Up;
    case VK_DOWN:
        return Qt::Key_Down;
    case VK_HOME:
        return Qt::Key_Home;
    case VK_END:
        return Qt::Key_End;
    case VK_RETURN:
        return Qt::Key_Return;
    case VK_F5:
        return Qt::Key_F5;
    default:
        ADD_FAILURE() << "no Qt key for VK " << vk;
        return Qt::Key_unknown;
    }
}

LPCTSTR PageClass()
{
    return AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW));
}

}  // namespace

void Pump()
{
    kvtest::ui::Pump();
}

// The condition may run once more after the kit has given up, so it must bear repeated calls
// without side effects.
bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound)
{
    // Past the bound the condition's last value counts.
    return kvtest::ui::PumpUntil(condition, bound) || condition();
}

// Keeps the kit's watchdog type out of the header, where State is only declared.
struct LoopWatchdog::State {
    explicit State(std::chrono::milliseconds bound) : watchdog(bound, "an event loop had to be ended by the watchdog")
    {
    }
    kvtest::ui::LoopWatchdog watchdog;
};

LoopWatchdog::LoopWatchdog(std::chrono::milliseconds bound) : m_state(std::make_unique<State>(bound)) {}

// Defaulted here and not in the header because unique_ptr can delete State only where the type is
// complete.
LoopWatchdog::~LoopWatchdog() = default;

void Click(HWND hwnd, POINT client)
{
    kvtest::ui::Click(hwnd, client);
}

void DoubleClick(HWND hwnd, POINT client)
{
    kvtest::ui::DoubleClick(hwnd, client);
}

void Press(HWND hwnd, POINT client)
{
    kvtest::ui::Press(hwnd, client);
}

void Release(HWND hwnd, POINT client)
{
    kvtest::ui::Release(hwnd, client);
}

// The left button counts as held during the move, so a drag is Press, one or more of these, then
// Release.
void MoveWithButton(HWND hwnd, POINT client)
{
    kvtest::ui::Move(hwnd, client, Qt::LeftButton);
}

void Wheel(HWND hwnd, POINT client, int delta)
{
    kvtest::ui::Wheel(hwnd, client, delta);
}

void KeyClick(HWND hwnd, UINT vk)
{
    kvtest::ui::KeyClick(hwnd, QtKey(vk));
}

platform::ImageData Picture(HWND hwnd)
{
    Pump();
    return kvtest::ui::Picture(hwnd);
}

// --- TreePage ----------------------------------------------------------------------------------

TreePage::TreePage(int listMode)
{
    // The mode is set before Open() creates the tree's window, so the list has it from the start.
    tree.GetList()->SetMode(listMode);
}

TreePage::~TreePage()
{
    // Destroyed while this is still a TreePage: notifications sent during the teardown reach the
    // WindowProc below, and the vectors it uses still exist.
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

// Notifications are checked and recorded first and answered afterwards, so a vetoed deletion also
// appears in `notices`. Codes without an entry in `answers` get 0.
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
        // A veto through `keep` wins over an entry for the same code in `answers`. The item
        // pointer is only compared here, not followed.
        if (record->hdr.code == PTN_DELETEITEM && std::find(keep.begin(), keep.end(), record->pItem) != keep.end())
            return 1;
        const auto answer = answers.find(record->hdr.code);
        return answer == answers.end() ? 0 : answer->second;
    }
    if (message == WM_PAINT) {
        // Constructing the paint DC validates the update region; without it the window would keep
        // being asked to paint.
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
    // The label is read in the destructor's body, while the base class that holds it is still
    // intact.
    if (m_destroyed)
        m_destroyed->push_back(static_cast<const char*>(GetLabelText()));
}

// Activation is counted and passed on to the static item; OnMove() and OnRefresh() below only
// count.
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
    // The tree destroys the item after the insertion, so tests must not delete the returned
    // pointer.
    auto* item = new RecordingItem(label, std::move(destroyed));
    tree.InsertItem(item, parent);
    return item;
}

// Subtracts the scroll offset from the item's position: an item at 63 with height 21 and the
// origin at 42 gives 63 - 42 + 10 = 31. For an item scrolled out of view the point lies outside
// the pane.
POINT RowPoint(PropTree::CPropTree& tree, PropTree::CPropTreeItem* item, LONG x)
{
    return POINT{x, item->GetLocation().y - tree.GetOrigin().y + item->GetHeight() / 2};
}

}  // namespace vqguitest
