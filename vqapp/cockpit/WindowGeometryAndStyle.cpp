/*
 * Works out the main window's rectangle and title from the command-line options and then applies
 * style, z-order and rectangle to the window. setUp has to come before apply, because apply moves
 * the window to the rectangle that calculateGeometry left in m_rect. The calculation goes in
 * stages that each overwrite or adjust m_rect: a default, then custom position, size and anchor,
 * and last fullscreen.
 */
#include "vqapp/cockpit/WindowGeometryAndStyle.h"

#include "platform/ui/Wnd.h"
#include "vqapp/cockpit/CockpitIds.h"
#include "vqapp/cockpit/CockpitLog.h"
#include "vqapp/cockpit/CommandLineOptions.h"
#include "vqlib/vqbas/config/FeatureFlags.h"

#include <algorithm>

namespace {

int Width(const RECT& rect)
{
    return rect.right - rect.left;
}

int Height(const RECT& rect)
{
    return rect.bottom - rect.top;
}

void MoveTo(RECT& rect, int left, int top)
{
    // Both sizes are taken before the assignment, since rect is changed in place.
    const int width = Width(rect);
    const int height = Height(rect);
    rect = RECT{left, top, left + width, top + height};
}

}  // namespace

CString WindowGeometryAndStyle::formatRect(const RECT& rect)
{
    CString text;
    text.Format("[pos: %d,%d size: %dx%d]", static_cast<int>(rect.left), static_cast<int>(rect.top), Width(rect),
                Height(rect));
    return text;
}

void WindowGeometryAndStyle::setUp()
{
    m_title = m_options.m_mode == 1 ? kViewerTitle : kCockpitTitle;
    calculateGeometry();
}

void WindowGeometryAndStyle::calculateGeometry()
{
    RECT workArea{0, 0, 0, 0};
    SystemParametersInfo(SPI_GETWORKAREA, 0, &workArea, 0);
    // The whole screen is needed besides the work area because a frameless or fixed-size
    // fullscreen window covers all of it.
    const SIZE screen{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    calculateGeometry(workArea, screen, IsFeatureEnabled("UseNewDefaultGeometry", true));
}

void WindowGeometryAndStyle::calculateGeometry(const RECT& work, SIZE screen, bool useNewDefault)
{
    COCKPIT_LOG(LOGLEVEL_DEBUG, "WindowGeometryAndStyle::calculateGeometry() called");
    COCKPIT_LOG(LOGLEVEL_DEBUG, "workarea: %s  |  screen size: %dx%d", formatRect(work).GetString(),
                static_cast<int>(screen.cx), static_cast<int>(screen.cy));
    // 1280 and 1024 limit the right and bottom coordinates: a work area of 0,0 to 1920,1040 gives
    // a window of 1280x1024.
    const RECT defaultRect{work.left, work.top, std::min<LONG>(work.right, 1280), std::min<LONG>(work.bottom, 1024)};
    COCKPIT_LOG(LOGLEVEL_DEBUG, "default geometry: %s", formatRect(defaultRect).GetString());
    // The share left free is 15 percent, half of it before the window and half after. For a work
    // area of 0,0 to 1920,1040 that gives left 144, top 78, right 144 + 1632 = 1776 and bottom 78
    // + 884 = 962.
    const double f = 1 - 0.85;
    RECT alternative;
    alternative.left = static_cast<LONG>(work.left + work.right * f * 0.5);
    alternative.top = static_cast<LONG>(work.top + work.bottom * f * 0.5);
    alternative.right = alternative.left - work.left + static_cast<LONG>(work.right * 0.85);
    alternative.bottom = alternative.top - work.top + static_cast<LONG>(work.bottom * 0.85);
    COCKPIT_LOG(LOGLEVEL_DEBUG, "default geometry (alternative): %s", formatRect(alternative).GetString());
    // Whichever default is chosen also supplies what the options leave open, for example the size
    // when just a position is given.
    m_rect = useNewDefault ? alternative : defaultRect;
    COCKPIT_LOG(LOGLEVEL_DEBUG, "applying default geometry: %s", formatRect(m_rect).GetString());

    const WindowGeometryOption& g = m_options.m_geometry;
    if (m_options.hasCustomGeometry()) {
        COCKPIT_LOG(LOGLEVEL_DEBUG, "applying custom geometry (position/offset: %d, size: %d, anchor: %d)",
                    m_options.hasPosition(), m_options.hasSize(), m_options.hasAnchor());
        if (m_options.hasPosition()) {
            // The offsets count from the corner of the work area, not of the screen; the size so
            // far is kept.
            MoveTo(m_rect, work.left + g.x, work.top + g.y);
            COCKPIT_LOG(LOGLEVEL_DEBUG, "position/offset: x=%+d, y=%+d (=> rect=%s)", g.x, g.y,
                        formatRect(m_rect).GetString());
        }
        if (m_options.hasSize()) {
            // A percentage refers to the work area and is cut to whole pixels: 50 percent of 1920
            // gives 960.
            const int width = g.widthInPercent ? static_cast<int>(g.width / 100.0 * Width(work)) : g.width;
            const int height = g.heightInPercent ? static_cast<int>(g.height / 100.0 * Height(work)) : g.height;
            // The top left corner stays where it is and the window grows or shrinks to the right
            // and downwards.
            m_rect.right = m_rect.left + width;
            m_rect.bottom = m_rect.top + height;
            COCKPIT_LOG(LOGLEVEL_DEBUG, "size: width=%d%s, height=%d%s (=> rect=%s)", g.width,
                        g.widthInPercent ? "%" : "", g.height, g.heightInPercent ? "%" : "",
                        formatRect(m_rect).GetString());
        }
        // Comes after the size, because centring and aligning to the right or bottom need the
        // final width and height.
        if (m_options.hasAnchor()) {
            const int width = Width(m_rect);
            const int height = Height(m_rect);
            // Starts again from the work area rather than from m_rect, otherwise an offset already
            // used for the position would count twice.
            int left = work.left + g.x;
            int top = work.top + g.y;
            // This switch settles the horizontal place and the next one the vertical; anchors not
            // listed keep the left or top edge. With a width of 800 in a work area 1920 wide
            // starting at 0, centring gives 560 plus the offset, and the right edge with x = -10
            // gives 1110.
            switch (g.anchor) {
            case AnchorCenter:
            case AnchorTop:
            case AnchorBottom:
                left = work.left + (Width(work) - width) / 2 + g.x;
                break;
            case AnchorTopRight:
            case AnchorRight:
            case AnchorBottomRight:
                left = work.right - width + g.x;
                break;
            default:
                break;
            }
            switch (g.anchor) {
            case AnchorCenter:
            case AnchorRight:
            case AnchorLeft:
                top = work.top + (Height(work) - height) / 2 + g.y;
                break;
            case AnchorBottomRight:
            case AnchorBottom:
            case AnchorBottomLeft:
                top = work.bottom - height + g.y;
                break;
            default:
                break;
            }
            MoveTo(m_rect, left, top);
            COCKPIT_LOG(LOGLEVEL_DEBUG, "anchor: %s (=> rect=%s)", CommandLineOptions::anchorName(g.anchor),
                        formatRect(m_rect).GetString());
        }
        COCKPIT_LOG(LOGLEVEL_DEBUG, "after custom position and size: %s", formatRect(m_rect).GetString());
    }
    // Fullscreen comes last and replaces the rectangle, whatever position, size or anchor
    // produced.
    if (m_options.m_fullscreen) {
        if (m_options.m_noSize || m_options.m_frameless)
            m_rect = RECT{0, 0, screen.cx, screen.cy};
        else
            m_rect = work;
        COCKPIT_LOG(LOGLEVEL_DEBUG, "after fullscreen: %s", formatRect(m_rect).GetString());
    }
}

void WindowGeometryAndStyle::apply(CWnd& window)
{
    if (!m_options.m_externalStyleAndGeometry)
        applyGeometryAndStyleCombined(window);
}

void WindowGeometryAndStyle::applyGeometryAndStyleCombined(CWnd& window)
{
    COCKPIT_LOG(LOGLEVEL_DEBUG, "WindowGeometryAndStyle::applyGeometryAndStyleCombined() called");
    DWORD styleRemove = 0;
    DWORD styleAdd = 0;
    DWORD exStyleRemove = 0;
    DWORD exStyleAdd = 0;
    HWND zOrder = HWND_TOP;
    UINT flags = 0;
    if (m_options.m_mode == 1) {
        // With all bits removed, the window ends up with exactly the bits that are added, as
        // ModifyStyle and ModifyStyleEx clear first and set afterwards. The same mask is copied to
        // styleRemove below.
        exStyleRemove = 0xFFFFFFFFu;
        styleAdd = 0x84C800C6u;
        exStyleAdd = 0x50189u;
        zOrder = HWND_TOPMOST;
    }
    if (m_options.hasCustomGeometry())
        flags = SWP_NOSIZE;
    styleRemove = exStyleRemove;
    if (m_options.m_panelPC) {
        styleRemove |= 0x840000u;
        // The bits removed above must also leave styleAdd, since adding happens after removing and
        // would bring them back. The frameless case below does the same with its own mask.
        styleAdd &= 0xFF7BFFFFu;
    }
    if (m_options.m_topmost) {
        // A plain assignment, which replaces the flag set for a custom geometry; the later options
        // add to it instead.
        flags = SWP_NOSIZE | SWP_NOMOVE;
        zOrder = HWND_TOPMOST;
    }
    if (m_options.m_noSize) {
        flags |= 3;
        styleRemove |= 0x40000u;
    }
    if (m_options.m_frameless) {
        styleRemove |= 0xC40000u;
        styleAdd &= 0xFF3BFFFFu;
        flags |= 3;
    }
    window.ModifyStyle(styleRemove, styleAdd);
    window.ModifyStyleEx(exStyleRemove, exStyleAdd);
    if (m_options.m_fullscreen)
        flags |= 3;
    // The SetWindowPos call sets z-order and visibility, and its position and size are zeros.
    // MoveWindow has to follow it, because without the flags that keep place and size the window
    // would stay at 0,0 with no extent.
    flags |= SWP_SHOWWINDOW;
    ::SetWindowPos(window.GetSafeHwnd(), zOrder, 0, 0, 0, 0, flags);
    COCKPIT_LOG(LOGLEVEL_DEBUG, "MoveWindow(rect=%s)", formatRect(m_rect).GetString());
    window.MoveWindow(&m_rect, TRUE);
    // The desktop's invisible frame borders: this desktop has no such window manager query, so
    // the wanted rectangle stands as it is.
    COCKPIT_LOG(LOGLEVEL_DEBUG, "MoveWindow(rect=%s) after corrections", formatRect(m_rect).GetString());
    window.MoveWindow(&m_rect, TRUE);
}
