// The parts of a single-document program that the frame and menu-bar tests build their
// templates from: a document that holds nothing, a view that paints its client area white, and a
// frame that lays a status bar with the given panes along its lower edge when it is created.
// The test's (UI) thread; the template makes and owns each object.
#pragma once

#include "platform/ui/FrameWnd.h"
#include "platform/ui/StatusBar.h"

#include <vector>

namespace uitest {

class CEmptyTestDoc : public CDocument {};

class CWhiteTestView : public CView {
public:
    void OnDraw(CDC* dc) override;
};

class CStatusBarTestFrame : public CFrameWnd {
public:
    // The panes' ids, ID_SEPARATOR for the message pane.
    explicit CStatusBarTestFrame(std::vector<UINT> panes);

    CStatusBar bar;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT create);
    DECLARE_MESSAGE_MAP()

private:
    std::vector<UINT> m_Panes;
};

}  // namespace uitest
