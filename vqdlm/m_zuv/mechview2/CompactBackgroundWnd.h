// CCompactBackgroundWnd: the background of the compact balancer page: the page background of the
// balancer pages without a title, its symbols and units placed for two values, the offline text
// "MODULE_IS_OFFLINE2" centred, and the frame.
// Thread: the page's user-interface thread. Owned by its page window.
#pragma once

#include "vqdlm/pageframe/balwidgets/BackgroundWnd.h"

namespace MechView2 {

class CCompactBackgroundWnd : public CBackgroundWnd {
protected:
    void PaintContent(CDC& dc, const CRect& client) override;
};

}  // namespace MechView2
