/*
 * Formats a vector as length and angle, and handles the page's mouse capture: one helper takes it,
 * the other gives it back once the pointer is over another window than the plot.
 */
#include "vqdlm/m_xy/vectorpage/MagnifiedPlotPage.h"

#include "platform/ui/UserApi.h"

#include <cmath>

namespace VectorPage {

CString VectorText(int x, int y)
{
    double angle = std::atan2(static_cast<double>(y), static_cast<double>(x)) * 180.0 / 3.141592653589793;
    // atan2 yields -180 to 180 degrees, so (0, -10) gives -90 and is shown as 270.0.
    if (angle < 0)
        angle += 360.0;
    CString text;
    text.Format("%.1f / %.1f°", std::sqrt(static_cast<double>(x) * x + static_cast<double>(y) * y), angle);
    return text;
}

void ShowMagnifier(CWnd& page)
{
    HCURSOR cursor = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(kMagnifierCursorRegistered));
    ::SetCursor(cursor != nullptr ? cursor : ::LoadCursor(nullptr, IDC_CROSS));
    page.SetCapture();
}

void ReleaseOutside(CWnd& page, const CWnd& plot, CPoint point)
{
    CPoint screen = point;
    page.ClientToScreen(&screen);
    const CWnd* under = CWnd::WindowFromPoint(screen);
    if (under == nullptr || under->GetSafeHwnd() != plot.GetSafeHwnd())
        ::ReleaseCapture();
}

}  // namespace VectorPage
