// CMBAWindow: the page window of mechview1, the full live page (CBalLiveWnd) with the mechanical
// balancer's pictures, its four-cell column of arrow pairs (segment from status byte 7 bits 0 to
// 2) and no configuration polling.
// Thread: the host's user-interface thread. Made by the library's GetWindow, deleted through
// DeleteDllWindow (or at the library's end).
#pragma once

#include "vqdlm/pageframe/balwidgets/BalLiveWnd.h"

namespace MechView1 {

class CMBAWindow : public CBalLiveWnd {
public:
    CMBAWindow();
};

}  // namespace MechView1
