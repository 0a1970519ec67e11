// CPageWindowList: the page windows a page library has handed out and not yet deleted, in the
// order they were made. GetWindow appends, DeleteDllWindow finds a window by its pointer from the
// head, takes it out and deletes it (a pointer that is not listed, or no longer, is ignored), and
// the library's end deletes whatever is still listed, head first.
//
// Thread: the host's user-interface thread only. Owned by the page library (CPageLibrary); the
// listed window objects belong to the list until they are deleted.
#pragma once

#include "platform/core/Collections.h"
#include "platform/ui/Wnd.h"

namespace PageFrame {

class CPageWindowList {
public:
    CPageWindowList() = default;
    // Deletes the windows still listed (DeleteAll).
    ~CPageWindowList();
    CPageWindowList(const CPageWindowList&) = delete;
    CPageWindowList& operator=(const CPageWindowList&) = delete;

    // Appends a window at the tail.
    void Add(CWnd* window);
    // Takes the window out of the list and deletes it through its virtual destructor (which
    // destroys its system window and its children). False, and nothing happens, when the
    // pointer is not listed.
    bool Delete(CWnd* window);
    // Deletes every listed window, head first (an empty pointer is only taken out).
    void DeleteAll();
    bool Contains(CWnd* window) const { return m_windows.Find(window) != nullptr; }
    INT_PTR GetCount() const { return m_windows.GetCount(); }

private:
    CList<CWnd*, CWnd*> m_windows;
};

}  // namespace PageFrame
