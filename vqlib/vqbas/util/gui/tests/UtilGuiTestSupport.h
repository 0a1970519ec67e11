// What the tests of the utility controls share: a top-level window that hosts the controls, keeps
// a copy of each control notification (WM_USER_CTRLNOTIFY) while its record is valid and can
// answer the static-colour query with a brush; a font drawn without smoothing, so that text
// pixels have exactly the text colour; and pixel counting in pictures of windows.
// Everything runs on the test's (the UI) thread; each object belongs to its test.
#pragma once

#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/AfxGdi.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/Static.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/Wnd.h"
#include "vqlib/vqbas/util/gui/ZRCtrlNotify.h"

#include <vector>

namespace guitest {

// A notification as the parent saw it.
struct Notified {
    WPARAM sender;
    int code;
    LPARAM value;
    LPARAM valueCopy;
    UINT ctrlId;
    CWnd* ctrl;
};

class CTestHost : public CWnd {
public:
    CTestHost();
    ~CTestHost() override;

    std::vector<Notified> notified;
    // While set, WM_CTLCOLORSTATIC is answered with staticBrush (null too) instead of the default
    // handling (which answers the 3-D face brush).
    bool answerStaticColor = false;
    HBRUSH staticBrush = nullptr;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// DejaVu Sans, 12 pixels, without smoothing (owned by the caller).
void MakeSharpFont(CFont& font, bool bold = false);

// Creates a static of the host (as a dialog template would) and hands its window over, without
// a window object, so that a control can take it with SubclassDlgItem.
HWND MakeDialogStatic(CWnd& host, const char* text, DWORD style, DWORD exStyle, const CRect& rect, UINT id,
                      CFont* font);

int CountColor(const platform::ImageData& picture, const CRect& rect, COLORREF color);
// The smallest rectangle holding every pixel of the colour; empty when there is none.
CRect InkBox(const platform::ImageData& picture, COLORREF color);
// The longest horizontal run of pixels of the colour.
int LongestRun(const platform::ImageData& picture, COLORREF color);

// The window as drawn so far, written as `<name>.png` into the test artifacts folder and read
// back from that file (empty when either fails): pixel checks then look at the PNG itself.
platform::ImageData PngPicture(HWND hwnd, const char* name);

}  // namespace guitest
