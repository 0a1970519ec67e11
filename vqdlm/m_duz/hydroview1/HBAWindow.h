// CHBAWindow: the page window of hydroview1, the full live page (CBalLiveWnd) with the hydro
// balancer's pictures, its three- or four-chamber column and the configuration polling.
// Thread: the host's user-interface thread. Made by the library's GetWindow, deleted through
// DeleteDllWindow (or at the library's end).
#pragma once

#include "vqdlm/pageframe/balwidgets/BalLiveWnd.h"

class CHBAWindow : public CBalLiveWnd {
public:
    CHBAWindow();
};
