// CVectorBackgroundWnd: the background of the unbalance-vector page: the page background of the
// balancer pages (fields, fonts, frame) that shows inside its frame only the offline text, centred.
// Thread: the page's user-interface thread. Owned by its page window.
#pragma once

#include "vqdlm/pageframe/balwidgets/BackgroundWnd.h"

class CVectorBackgroundWnd : public CBackgroundWnd {
protected:
    void PaintContent(CDC& dc, const CRect& client) override;
};
