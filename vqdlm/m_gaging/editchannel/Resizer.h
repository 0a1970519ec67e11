// CResizer: keeps a dialog's controls proportional when the dialog is resized. Each item names a
// control, how it follows the size (move, widen, heighten or both) and its share of the growth in
// x and y. The first size is the reference; every later one applies the growth since the one
// before, each product in single precision cut toward zero (so the cuts accumulate).
// Thread: the dialog's user-interface thread. Owned by the dialog (a base of it); owns its items.
#pragma once

#include "platform/ui/Wnd.h"

#include <vector>

class CResizer {
public:
    // How an item follows the size.
    enum Kind : int {
        kMoveX = 0,
        kMoveY = 1,
        kMoveXY = 2,
        kWiden = 3,
        kHeighten = 4,
        kWidenHeighten = 5,
    };
    struct CResizeItem {
        int id;    // control identifier
        int kind;  // Kind; any other value changes nothing
        float xFactor;
        float yFactor;
    };

    explicit CResizer(CWnd* dialog) : m_pDialog(dialog) {}

    void AddItem(int id, int kind, float xFactor, float yFactor);
    // Called after the dialog's own WM_SIZE handling with the new client size.
    void Resize(int cx, int cy);

    const std::vector<CResizeItem>& Items() const { return m_Items; }

private:
    CWnd* m_pDialog;   // the dialog served (not owned)
    int m_nWidth = 0;  // the last client size; 0, 0 until the first resize
    int m_nHeight = 0;
    std::vector<CResizeItem> m_Items;
};
