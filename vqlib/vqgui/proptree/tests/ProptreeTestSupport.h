// Helpers of the property-tree item tests: the program's QApplication, bounded pumping, a page
// window that hosts one tree and records the notifications it sends, and typing into windows.
//
// Everything runs on the test's thread, which is the UI thread; each object belongs to its test.
#pragma once

#include "platform/ui/Wnd.h"
#include "vqlib/vqgui/PropTree.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace proptreetest {

using namespace std::chrono_literals;

void Pump();
bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound = 10s);
// A key press and release (VK_UP, VK_DOWN, VK_RETURN, VK_BACK) through the window's widget.
void KeyClick(HWND hwnd, UINT vk);
// Left click at a client point through the window's widget.
void Click(HWND hwnd, POINT client);

// A page window (popup) with one tree over its client area; records every NMPROPTREE.
class TreePage : public CWnd {
public:
    TreePage();
    ~TreePage() override;
    bool Open(int width, int height, DWORD treeStyle = PropTree::PTS_NOTIFY);

    PropTree::CPropTree tree;
    std::vector<std::pair<UINT, PropTree::CPropTreeItem*>> notices;

    size_t Count(UINT code, const PropTree::CPropTreeItem* item = nullptr) const;
    HWND List() { return tree.GetList()->m_hWnd; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// Inserts `item` with a label at the top level, selects it, gives it the tree's focus and
// activates it as a click on its value would; the list is painted first so that the item has
// its value rectangle.
void InsertAndActivate(PropTree::CPropTree& tree, PropTree::CPropTreeItem* item, const char* label);

}  // namespace proptreetest
