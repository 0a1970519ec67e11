// The class library's rectangle tracker: a rectangle in a window's client coordinates drawn with
// a frame, a hatched border and resize handles, hit-tested by handle, and moved, resized or drawn
// as a rubber band by the mouse. Track and TrackRubberBand run their own modal mouse loop until
// the left button is released (Escape or the right button cancel it); the window shows a
// rubber-band outline meanwhile.
// UI thread only. The tracker is a plain value owned by its user; it keeps no window.
#pragma once

#include "platform/core/Export.h"
#include "platform/core/Types.h"
#include "platform/ui/Geometry.h"

class CDC;
class CWnd;

class PLATFORM_API CRectTracker {
public:
    // Styles (m_nStyle).
    enum StyleFlags : UINT {
        solidLine = 1,
        dottedLine = 2,
        hatchedBorder = 4,
        resizeInside = 8,
        resizeOutside = 16,
        hatchInside = 32,
    };
    // Hit codes of HitTest: the four corners, the four sides, inside, outside.
    enum TrackerHit : int {
        hitNothing = -1,
        hitTopLeft = 0,
        hitTopRight = 1,
        hitBottomRight = 2,
        hitBottomLeft = 3,
        hitTop = 4,
        hitRight = 5,
        hitBottom = 6,
        hitLeft = 7,
        hitMiddle = 8,
    };

    CRectTracker() = default;
    CRectTracker(LPCRECT rect, UINT style);

    // The tracked rectangle in client coordinates and the styles.
    CRect m_rect;
    UINT m_nStyle = 0;
    // Side of a resize handle and width of the hatched border, pixels.
    int m_nHandleSize = 7;
    // Smallest width and height a resize leaves (without inversion).
    CSize m_sizeMin = CSize(m_nHandleSize * 2, m_nHandleSize * 2);

    // Draws the frame, the hatching and the handles the styles ask for.
    void Draw(CDC* dc) const;
    // The rectangle with the handles and the hatched border that lie outside it.
    void GetTrueRect(LPRECT trueRect) const;
    // Sets the cursor that fits the handle under the mouse; TRUE when it did (hitTest must be
    // HTCLIENT and the mouse on the tracker).
    BOOL SetCursor(CWnd* wnd, UINT hitTest) const;
    // Moves (inside) or resizes (on a handle) with the mouse from `point` until the left button
    // is released. TRUE when the rectangle changed; FALSE for a point outside, a cancel or no
    // change (the rectangle is then the old one).
    BOOL Track(CWnd* wnd, CPoint point, BOOL allowInvert = FALSE, CWnd* clipTo = nullptr);
    // Draws a new rectangle from `point` until the left button is released. TRUE when it is
    // not empty; with allowInvert the rectangle may end inverted (see NormalizeRect).
    BOOL TrackRubberBand(CWnd* wnd, CPoint point, BOOL allowInvert = TRUE);
    // The hit code of a client point.
    int HitTest(CPoint point) const;
    // The hit code a handle has after the rectangle was inverted (a top-left handle dragged
    // past the right edge acts as the top-right one).
    int NormalizeHit(int handle) const;
    // Left <= right and top <= bottom.
    void NormalizeRect() { m_rect.NormalizeRect(); }

    // Called during tracking with the new rectangle (before the minimum size applies).
    virtual void AdjustRect(int handle, LPRECT rect);
    // Called after the rectangle changed during tracking.
    virtual void OnChangedRect(const CRect& oldRect);
    // The handles shown: bit i for handle i. Side handles need room between the corners.
    virtual UINT GetHandleMask() const;
    virtual ~CRectTracker() = default;

protected:
    // The client rectangle of a handle.
    void GetHandleRect(int handle, CRect* handleRect) const;
    int HandleSize() const { return m_nHandleSize; }

private:
    int HitTestHandles(CPoint point) const;
    BOOL TrackHandle(int handle, CWnd* wnd, CPoint point, CWnd* clipTo, BOOL allowInvert);
};
