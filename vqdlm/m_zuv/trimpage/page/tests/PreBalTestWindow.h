// CPreBalTestWindow: the page window of the pre-balancing page with its parts open to the test or
// benchmark that prepares it without modules on the bus (module records, speed and averaged
// vectors, data set, the procedure's step and screens) and plays the operator's part in its views
// (typing, moving). What a test checks it reads through the window's own const parts.
#pragma once

#include "vqdlm/m_zuv/trimpage/page/PreBalWindow.h"

namespace trimpagetest {

class CPreBalTestWindow : public Trimpage::CPreBalWindow {
public:
    using CPreBalWindow::EditableCorrection;
    using CPreBalWindow::EditableDetection;
    using CPreBalWindow::EditableLink;
    using CPreBalWindow::EditableProcedure;
    using CPreBalWindow::EditableSet;
    using CPreBalWindow::EditableViews;
};

}  // namespace trimpagetest
