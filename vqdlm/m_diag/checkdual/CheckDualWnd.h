// CCheckdualWnd (checkdual): the two-channel diagnosis graph page, a CDiagGraphWnd with its own look
// (2 bytes per sample, channel colours, the strip cleared after a scroll and the strip copied
// after each sample).
//
// Thread: the host's user-interface thread. Made by the library's GetWindow, deleted through
// DeleteDllWindow.
#pragma once

#include "vqdlm/m_diag/diaggraph/DiagGraphWnd.h"

class CCheckdualWnd : public CDiagGraphWnd {
public:
    CCheckdualWnd();
};
