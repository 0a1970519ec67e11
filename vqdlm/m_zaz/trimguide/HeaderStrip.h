// The header strip of the two pages of the configuration tabs (settings and screw tables): a
// shaded label with the page's title that holds the name field and the spin stepping through the
// stored records, and hands their notifications on to the page. The functions set up and lay out
// the strip the same way for both pages; each page keeps its parts as members and its own title.
//
// Threads: the user-interface thread. Ownership: the parts are members of the page; the functions
// keep nothing.
#pragma once

#include "platform/ui/Dialog.h"
#include "platform/ui/Edit.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/RangeCtrls.h"
#include "vqlib/vqgui/timegraph/StaticLabel.h"

namespace Trimguide {

// The strip's label: hands its children's notifications on to the page.
class CScrewTableHeader : public CStaticLabel {
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

namespace HeaderStrip {

struct Parts {
    CScrewTableHeader& header;
    CEdit& name;
    CSpinButtonCtrl& spin;
};

// The page's template (197 x 127 dialog units, a child): the name field and the spin.
platform::DialogTemplate MakeTemplate(UINT nameId, UINT spinId);
// The bold variant of the default GUI font, of its height, for the label.
void CreateBoldFont(CFont& font);
// In the page's OnInitDialog: takes the name field and the spin of the template, creates the
// label under `headerId` (highlighted shaded in light orange on displays of more than 8 bits per
// pixel, else flat orange; the button face otherwise), and moves the name field and the spin into
// it with an empty name and the spin at 1 in 1..1, stepping by 1.
void SetUp(CDialog& page, const Parts& parts, UINT headerId, UINT nameId, UINT spinId, CFont& boldFont);
// For a page `cx` pixels wide: the label 24 high at (10, 8), the name field in its right half,
// the spin at its right end.
void LayOut(const Parts& parts, int cx);
// The strip laid out, and the page's body (the tree or the table) below it from `bodyTop` on.
void LayOut(const Parts& parts, CWnd& body, int bodyTop, int cx, int cy);
// The name field with the focus and its whole text selected.
void SelectName(const Parts& parts);
// The position the spin's change asks for, wrapped round its range.
int SpinTarget(CSpinButtonCtrl& spin, const NMUPDOWN& change);
// Posts a click on the spin's upper (up) or lower arrow.
void PressSpin(CSpinButtonCtrl& spin, bool up);
// The window of the page host: the parent of the page the configuration tabs lie on.
CWnd* HostOf(const CWnd& page);

}  // namespace HeaderStrip

}  // namespace Trimguide
