// CBkgndHook: gives a page (of relaysetup, and the manager's service page) a plain background: it
// fills the client area with its colour on background erase, and lets static controls (not
// read-only edits) and, without visual themes, buttons draw transparently on its brush. The
// colour is the button face until the hook is attached to a page, white from then on.
// UI thread; a member of the page it hooks, which it leaves when it goes.
#pragma once

#include "platform/ui/AfxGdi.h"
#include "vqlib/vqbas/util/gui/ZRWindowHook.h"

class CBkgndHook : public CZRWindowHook {
public:
    CBkgndHook();
    ~CBkgndHook() override;

    // Hooks the page; on success the colour becomes white (0xFFFFFF) with a white brush.
    BOOL Attach(CWnd* page);
    COLORREF GetColor() const { return m_Color; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    COLORREF m_Color;
    CBrush m_Brush;
};
