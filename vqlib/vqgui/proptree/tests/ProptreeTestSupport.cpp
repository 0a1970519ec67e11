// The QApplication of the property-tree item tests and the helpers of ProptreeTestSupport.h.
#include "ProptreeTestSupport.h"

#include "platform/testing/ui/UiTestKit.h"

#include <gtest/gtest.h>

namespace proptreetest {

namespace {

// Sets up the application while globals are initialised, before a test body can create a window;
// the variable exists only for that side effect. The helpers pass keys, clicks and pumping on to
// the test kit, while TreePage hosts the tree and gathers its notices in WindowProc for Count to
// filter. Open has to succeed before items are inserted and activated.
[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("vqgui_proptree_tests");

Qt::Key QtKey(UINT vk)
{
    switch (vk) {
    case VK_UP:
        return Qt::Key_Up;
    case VK_DOWN:
        return Qt::Key_Down;
    case VK_RETURN:
        return Qt::Key_Return;
    case VK_BACK:
        return Qt::Key_Backspace;
    default:
        // ADD_FAILURE lets the function go on to return a key; FAIL would need a void function.
        ADD_FAILURE() << "no Qt key for VK " << vk;
        return Qt::Key_unknown;
    }
}

}  // namespace

void Pump()
{
    kvtest::ui::Pump();
}

bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound)
{
    // The last check catches a condition that became true just as the bound ran out.
    return kvtest::ui::PumpUntil(condition, bound) || condition();
}

void KeyClick(HWND hwnd, UINT vk)
{
    kvtest::ui::KeyClick(hwnd, QtKey(vk));
}

void Click(HWND hwnd, POINT client)
{
    kvtest::ui::Click(hwnd, client);
}

TreePage::TreePage() = default;

TreePage::~TreePage()
{
    // Destroying the window here, while the members still exist, lets late messages reach a
    // complete page.
    if (::IsWindow(m_hWnd))
        DestroyWindow();
}

bool TreePage::Open(int width, int height, DWORD treeStyle)
{
    const LPCTSTR className = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW));
    if (!CreateEx(0, className, "Tree page", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr))
        return false;
    if (!tree.Create(treeStyle | WS_CHILD | WS_VISIBLE, CRect(0, 0, width, height), this, PropTree::kPropTreeControlId))
        return false;
    // ModifyStyle takes the bits to remove first, so this clears PTS_NOTIFY when the caller left
    // it out.
    if (!(treeStyle & PropTree::PTS_NOTIFY))
        tree.ModifyStyle(PropTree::PTS_NOTIFY, 0);
    Pump();
    return true;
}

size_t TreePage::Count(UINT code, const PropTree::CPropTreeItem* item) const
{
    size_t count = 0;
    for (const auto& [noticeCode, noticeItem] : notices) {
        if (noticeCode == code && (!item || noticeItem == item))
            ++count;
    }
    return count;
}

LRESULT TreePage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY) {
        const auto* record = reinterpret_cast<const PropTree::NMPROPTREE*>(lParam);
        // The item pointer is kept for comparison only; it can outlive its item.
        notices.emplace_back(record->hdr.code, record->pItem);
        return 0;
    }
    if (message == WM_PAINT) {
        CPaintDC dc(this);
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void InsertAndActivate(PropTree::CPropTree& tree, PropTree::CPropTreeItem* item, const char* label)
{
    item->SetLabelText(label);
    tree.InsertItem(item);
    tree.GetList()->PaintNow();
    Pump();
    tree.SetFocusedItem(item);
    item->Select();
    item->Activate();
    Pump();
}

}  // namespace proptreetest
