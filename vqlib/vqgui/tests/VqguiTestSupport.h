// Helpers of the property-tree tests: the program's one QApplication (a global test environment
// made before the first test), bounded pumping of the event loop with a watchdog, synthetic mouse
// and key input sent to a window's widget, pictures of windows, a page window that hosts a tree
// and records (and answers) its notifications, and items that record what the tree does to them.
//
// Everything runs on the test's thread, which is the UI thread. Only VqguiTestSupport.cpp talks to
// Qt; the tests themselves see the layer's types only. Each object belongs to the test that made it.
#pragma once

#include "platform/ui/UiServices.h"
#include "platform/ui/Wnd.h"
#include "vqlib/vqgui/PropTree.h"
#include "vqlib/vqgui/PropTreeItemStatic.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Rectangles in test messages as (left, top, right, bottom).
inline void PrintTo(const CRect& r, std::ostream* os)
{
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace vqguitest {

using namespace std::chrono_literals;

// Bound of everything a test waits for: a hang fails the test instead of the run.
constexpr std::chrono::milliseconds kBound = 10s;

// Lets the event loop deliver what is pending (posted messages, paints).
void Pump();
// Pumps until the condition holds or the bound passes; the condition's last value.
bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound = kBound);

// Ends every running event loop of the thread when the bound passes before the object goes, and
// fails the test then.
class LoopWatchdog {
public:
    explicit LoopWatchdog(std::chrono::milliseconds bound = kBound);
    ~LoopWatchdog();
    LoopWatchdog(const LoopWatchdog&) = delete;
    LoopWatchdog& operator=(const LoopWatchdog&) = delete;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// Synthetic input to a window's widget; points in the window's client coordinates.
void Click(HWND hwnd, POINT client);
void DoubleClick(HWND hwnd, POINT client);
void Press(HWND hwnd, POINT client);
void Release(HWND hwnd, POINT client);
void MoveWithButton(HWND hwnd, POINT client);
void Wheel(HWND hwnd, POINT client, int delta);
// A key press and release; vk is one of VK_UP, VK_DOWN, VK_HOME, VK_END, VK_RETURN, VK_F5.
void KeyClick(HWND hwnd, UINT vk);

// The window as drawn (pending paints run first).
platform::ImageData Picture(HWND hwnd);

// One notification as the page received it.
struct Notice {
    UINT code;
    PropTree::CPropTreeItem* item;
};

// A top-level page window (popup, client = window size) that hosts one property tree covering
// its client area, records every NMPROPTREE and answers with `answers` (code → answer; the
// -1102 answer may also be given per item through `keep`).
class TreePage : public CWnd {
public:
    explicit TreePage(int listMode = PropTree::CPropTreeList::ModeNormal);
    ~TreePage() override;

    // Creates the page (width × height pixels) and the tree inside it; the tree gets
    // `infoHeight` pixels of description pane.
    bool Open(int width, int height, int infoHeight = 0);

    PropTree::CPropTree tree;
    std::vector<Notice> notices;
    std::map<UINT, LRESULT> answers;
    std::vector<const PropTree::CPropTreeItem*> keep;  // items whose deletion the page vetoes

    std::vector<Notice> Of(UINT code) const;
    size_t Count(UINT code) const { return Of(code).size(); }
    HWND List() { return tree.GetList()->m_hWnd; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// A static item that records what happens to it: activations, moves, refreshes and (through a
// shared log) its destruction by the tree.
class RecordingItem : public PropTree::CPropTreeItemStatic {
public:
    explicit RecordingItem(const char* label, std::shared_ptr<std::vector<std::string>> destroyed = nullptr);
    ~RecordingItem() override;

    void OnActivate() override;
    void OnMove() override;
    void OnRefresh() override;

    int activations = 0;
    int moves = 0;
    int refreshes = 0;

private:
    std::shared_ptr<std::vector<std::string>> m_destroyed;
};

// Builds a labelled item (a RecordingItem) under `parent` (null: top level).
RecordingItem* Add(PropTree::CPropTree& tree, const char* label, PropTree::CPropTreeItem* parent = nullptr,
                   std::shared_ptr<std::vector<std::string>> destroyed = nullptr);

// The centre of an item's row (list-pane client coordinates) at the given x.
POINT RowPoint(PropTree::CPropTree& tree, PropTree::CPropTreeItem* item, LONG x);

}  // namespace vqguitest
