/*
 * Owns page windows by pointer, and each removal also deletes the window object.
 */
#include "vqdlm/pageframe/PageWindowList.h"

namespace PageFrame {

CPageWindowList::~CPageWindowList()
{
    DeleteAll();
}

void CPageWindowList::Add(CWnd* window)
{
    m_windows.AddTail(window);
}

bool CPageWindowList::Delete(CWnd* window)
{
    const POSITION position = m_windows.Find(window);
    if (position == nullptr)
        return false;
    // Unlisted before the delete, so that code run by the window's destructor no longer finds it
    // here.
    m_windows.RemoveAt(position);
    delete window;
    return true;
}

void CPageWindowList::DeleteAll()
{
    while (!m_windows.IsEmpty()) {
        CWnd* const window = m_windows.RemoveHead();
        delete window;  // null is only taken out
    }
}

}  // namespace PageFrame
