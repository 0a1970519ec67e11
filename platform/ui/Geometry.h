// CPoint, CSize and CRect: the value classes of window and drawing coordinates (pixels).
// Values with no shared state; any thread. They derive from the Win32 structures, so a
// CRect passes wherever a RECT* or LPCRECT is taken. Right and bottom edges are exclusive,
// as on Windows: a rectangle (0, 0, 10, 10) covers 10 × 10 pixels.
#pragma once

#include "platform/core/Types.h"

#include <algorithm>

// Coordinate arithmetic in two layers: the three classes work directly on their inherited Win32
// fields, and the free functions at the end put null checks in front of the same rules. Members
// that return a class defined further down are only declared first and get their bodies once that
// class is complete. In CRect the named members that change the rectangle are the base: compound
// operators call them, and binary operators run the compound ones on a copy. The free functions
// that move, resize or combine rectangles run those members on a local CRect and store the outcome
// last.
class CSize;
class CRect;

// Adds no data and no virtual functions to POINT. CRect relies on that when it views its edges as
// two CPoints, so a new field here would break TopLeft and BottomRight.
class CPoint : public POINT {
public:
    CPoint() noexcept : POINT{0, 0} {}
    CPoint(int initX, int initY) noexcept : POINT{initX, initY} {}
    // Not explicit, so a plain POINT returned by other code converts silently wherever a CPoint is
    // expected.
    CPoint(POINT initPt) noexcept : POINT(initPt) {}
    CPoint(SIZE initSize) noexcept : POINT{initSize.cx, initSize.cy} {}
    // A point packed into an LPARAM (low word x, high word y, both signed).
    explicit CPoint(LPARAM packed) noexcept : POINT{GET_X_LPARAM(packed), GET_Y_LPARAM(packed)} {}

    // The other Offset overloads and the compound operators all end here, so a change to how a
    // point moves belongs in this one.
    void Offset(int xOffset, int yOffset) noexcept
    {
        x += xOffset;
        y += yOffset;
    }
    void Offset(POINT point) noexcept { Offset(point.x, point.y); }
    void Offset(SIZE size) noexcept { Offset(size.cx, size.cy); }
    void SetPoint(int newX, int newY) noexcept
    {
        x = newX;
        y = newY;
    }

    bool operator==(POINT point) const noexcept { return x == point.x && y == point.y; }
    // Exact for two points, so that C++20's reversed candidates do not tie with the POINT form.
    bool operator==(const CPoint& point) const noexcept { return x == point.x && y == point.y; }
    bool operator!=(POINT point) const noexcept { return !(*this == point); }
    // The compound operators return void, so their result cannot be chained or used inside a
    // larger expression.
    void operator+=(SIZE size) noexcept { Offset(size); }
    void operator-=(SIZE size) noexcept { Offset(-size.cx, -size.cy); }
    void operator+=(POINT point) noexcept { Offset(point); }
    void operator-=(POINT point) noexcept { Offset(-point.x, -point.y); }
    CPoint operator+(SIZE size) const noexcept { return CPoint(x + size.cx, y + size.cy); }
    CPoint operator-(SIZE size) const noexcept { return CPoint(x - size.cx, y - size.cy); }
    CPoint operator-() const noexcept { return CPoint(-x, -y); }
    // Adding two points treats the second as an offset: (10, 20) + (3, 4) gives (13, 24).
    CPoint operator+(POINT point) const noexcept { return CPoint(x + point.x, y + point.y); }
    // CSize and CRect are still incomplete types at this point. Naming them as return types is
    // allowed, but the bodies must follow the class definitions.
    inline CSize operator-(POINT point) const noexcept;
    inline CRect operator+(const RECT* rect) const noexcept;
    inline CRect operator-(const RECT* rect) const noexcept;
};

// Like CPoint it adds no data to its base. Negative extents are kept as they are, which lets a
// size also serve as a signed distance.
class CSize : public SIZE {
public:
    CSize() noexcept : SIZE{0, 0} {}
    CSize(int initCX, int initCY) noexcept : SIZE{initCX, initCY} {}
    CSize(SIZE initSize) noexcept : SIZE(initSize) {}
    CSize(POINT initPt) noexcept : SIZE{initPt.x, initPt.y} {}

    void SetSize(int newCX, int newCY) noexcept
    {
        cx = newCX;
        cy = newCY;
    }
    bool operator==(SIZE size) const noexcept { return cx == size.cx && cy == size.cy; }
    // Exact for two sizes, so that C++20's reversed candidates do not tie with the SIZE form.
    bool operator==(const CSize& size) const noexcept { return cx == size.cx && cy == size.cy; }
    bool operator!=(SIZE size) const noexcept { return !(*this == size); }
    void operator+=(SIZE size) noexcept
    {
        cx += size.cx;
        cy += size.cy;
    }
    void operator-=(SIZE size) noexcept
    {
        cx -= size.cx;
        cy -= size.cy;
    }
    CSize operator+(SIZE size) const noexcept { return CSize(cx + size.cx, cy + size.cy); }
    CSize operator-(SIZE size) const noexcept { return CSize(cx - size.cx, cy - size.cy); }
    CSize operator-() const noexcept { return CSize(-cx, -cy); }
    // A size combined with a point gives a point, not a size. The subtraction below is size minus
    // point, so (10, 10) - (3, 4) gives (7, 6).
    CPoint operator+(POINT point) const noexcept { return CPoint(cx + point.x, cy + point.y); }
    CPoint operator-(POINT point) const noexcept { return CPoint(cx - point.x, cy - point.y); }
};

// The distance from the argument to this point: (10, 20) - (4, 5) gives the size (6, 15), with
// negative parts when this point lies to the left or above.
inline CSize CPoint::operator-(POINT point) const noexcept
{
    return CSize(x - point.x, y - point.y);
}

// The edges are stored as given and never reordered on construction, so left may exceed right.
// Call NormalizeRect before relying on a positive width or height.
class CRect : public RECT {
public:
    CRect() noexcept : RECT{0, 0, 0, 0} {}
    CRect(int l, int t, int r, int b) noexcept : RECT{l, t, r, b} {}
    CRect(const RECT& srcRect) noexcept : RECT(srcRect) {}
    // A null pointer gives (0, 0, 0, 0) here, unlike the members that take an LPCRECT, which read
    // through it unchecked.
    CRect(const RECT* srcRect) noexcept : RECT(srcRect ? *srcRect : RECT{0, 0, 0, 0}) {}
    // The size is added to the corner, so point (5, 5) with size (10, 20) gives (5, 5, 15, 25),
    // whose right and bottom edges are already the exclusive ones.
    CRect(POINT point, SIZE size) noexcept : RECT{point.x, point.y, point.x + size.cx, point.y + size.cy} {}
    CRect(POINT topLeft, POINT bottomRight) noexcept : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}

    // Needs no + 1 because the right edge is exclusive. Negative when the edges are crossed.
    int Width() const noexcept { return right - left; }
    int Height() const noexcept { return bottom - top; }
    CSize Size() const noexcept { return CSize(Width(), Height()); }
    // Views left and top as a CPoint in place, so writing through the reference changes this
    // rectangle. It depends on RECT holding left, top, right, bottom in that order; BottomRight
    // takes the second pair. The reference lasts only as long as the rectangle.
    CPoint& TopLeft() noexcept { return *reinterpret_cast<CPoint*>(this); }
    CPoint& BottomRight() noexcept { return *(reinterpret_cast<CPoint*>(this) + 1); }
    const CPoint& TopLeft() const noexcept { return *reinterpret_cast<const CPoint*>(this); }
    const CPoint& BottomRight() const noexcept { return *(reinterpret_cast<const CPoint*>(this) + 1); }
    // Integer division drops the fraction toward zero: edges 0 and 5 give 2, edges -5 and 0 give
    // -2.
    CPoint CenterPoint() const noexcept { return CPoint((left + right) / 2, (top + bottom) / 2); }
    void SwapLeftRight() noexcept { std::swap(left, right); }

    // Hands out this object's own address, so a function given the CRect as an LPRECT writes
    // straight into it.
    operator LPRECT() noexcept { return this; }
    operator LPCRECT() const noexcept { return this; }

    // Empty: no area (width or height <= 0). Null: all four values 0.
    bool IsRectEmpty() const noexcept { return left >= right || top >= bottom; }
    // Stricter than empty: (5, 5, 5, 5) is empty but not null.
    bool IsRectNull() const noexcept { return left == 0 && right == 0 && top == 0 && bottom == 0; }
    bool PtInRect(POINT point) const noexcept
    {
        // Left and top count as inside, right and bottom do not: (0, 0, 10, 10) contains (9, 9)
        // but not (10, 10). Rectangles that share an edge therefore never both claim a point, and
        // an empty one contains none.
        return point.x >= left && point.x < right && point.y >= top && point.y < bottom;
    }

    void SetRect(int l, int t, int r, int b) noexcept
    {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    void SetRect(POINT topLeft, POINT bottomRight) noexcept
    {
        SetRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
    }
    void SetRectEmpty() noexcept { SetRect(0, 0, 0, 0); }
    // srcRect must not be null. The cast selects RECT's own assignment; assigning to *this would
    // go to operator=, which calls back into CopyRect.
    void CopyRect(LPCRECT srcRect) noexcept { *static_cast<RECT*>(this) = *srcRect; }
    // Compares edges, not areas: two empty rectangles at different places are unequal.
    bool EqualRect(LPCRECT rect) const noexcept
    {
        return left == rect->left && top == rect->top && right == rect->right && bottom == rect->bottom;
    }

    // Moves both opposite edges, so the width grows by 2 * x and the height by 2 * y.
    void InflateRect(int x, int y) noexcept
    {
        left -= x;
        top -= y;
        right += x;
        bottom += y;
    }
    void InflateRect(SIZE size) noexcept { InflateRect(size.cx, size.cy); }
    // The argument is not a position here: its four fields are the amounts by which each side
    // moves outward.
    void InflateRect(LPCRECT rect) noexcept { InflateRect(rect->left, rect->top, rect->right, rect->bottom); }
    void InflateRect(int l, int t, int r, int b) noexcept
    {
        left -= l;
        top -= t;
        right += r;
        bottom += b;
    }
    // Nothing stops the edges from crossing: shrinking (0, 0, 10, 10) by 6 gives (6, 6, 4, 4),
    // with width -2, which then counts as empty.
    void DeflateRect(int x, int y) noexcept { InflateRect(-x, -y); }
    void DeflateRect(SIZE size) noexcept { InflateRect(-size.cx, -size.cy); }
    void DeflateRect(LPCRECT rect) noexcept { DeflateRect(rect->left, rect->top, rect->right, rect->bottom); }
    void DeflateRect(int l, int t, int r, int b) noexcept
    {
        left += l;
        top += t;
        right -= r;
        bottom -= b;
    }

    void OffsetRect(int x, int y) noexcept
    {
        left += x;
        right += x;
        top += y;
        bottom += y;
    }
    void OffsetRect(POINT point) noexcept { OffsetRect(point.x, point.y); }
    void OffsetRect(SIZE size) noexcept { OffsetRect(size.cx, size.cy); }
    void MoveToX(int x) noexcept
    {
        // The right edge must be set first, while Width() still sees the old left. Moving edges
        // 10..30 to 100 gives right = 100 + 20 = 120, then left = 100. MoveToY follows the same
        // order.
        right = x + Width();
        left = x;
    }
    void MoveToY(int y) noexcept
    {
        bottom = y + Height();
        top = y;
    }
    void MoveToXY(int x, int y) noexcept
    {
        MoveToX(x);
        MoveToY(y);
    }
    void MoveToXY(POINT point) noexcept { MoveToXY(point.x, point.y); }

    // Makes width and height positive by swapping edges.
    void NormalizeRect() noexcept
    {
        // Each axis is handled on its own, so (10, 0, 2, 5) becomes (2, 0, 10, 5).
        if (left > right)
            std::swap(left, right);
        if (top > bottom)
            std::swap(top, bottom);
    }

    // The overlap; an empty result is set to (0, 0, 0, 0) and returns FALSE.
    BOOL IntersectRect(LPCRECT rect1, LPCRECT rect2) noexcept
    {
        // Built in a local before anything is stored, so either input may be this rectangle, as in
        // operator&=.
        const RECT r{std::max(rect1->left, rect2->left), std::max(rect1->top, rect2->top),
                     std::min(rect1->right, rect2->right), std::min(rect1->bottom, rect2->bottom)};
        // Rectangles that merely touch do not overlap: edges 0..10 and 10..20 give left = 10 and
        // right = 10.
        if (r.left >= r.right || r.top >= r.bottom) {
            SetRectEmpty();
            return FALSE;
        }
        *static_cast<RECT*>(this) = r;
        return TRUE;
    }
    // The bounding rectangle; empty inputs are ignored. FALSE when the result is empty.
    BOOL UnionRect(LPCRECT rect1, LPCRECT rect2) noexcept
    {
        // Both tests run before this rectangle is written, since it may itself be one of the
        // inputs. Without them an empty rectangle at (100, 100, 100, 100) would stretch the box
        // out to its position.
        const bool empty1 = rect1->left >= rect1->right || rect1->top >= rect1->bottom;
        const bool empty2 = rect2->left >= rect2->right || rect2->top >= rect2->bottom;
        if (empty1 && empty2) {
            SetRectEmpty();
            return FALSE;
        }
        if (empty1) {
            *static_cast<RECT*>(this) = *rect2;
            return TRUE;
        }
        if (empty2) {
            *static_cast<RECT*>(this) = *rect1;
            return TRUE;
        }
        *static_cast<RECT*>(this) = RECT{std::min(rect1->left, rect2->left), std::min(rect1->top, rect2->top),
                                         std::max(rect1->right, rect2->right), std::max(rect1->bottom, rect2->bottom)};
        return TRUE;
    }
    // rect1 minus rect2 when that leaves a rectangle, else rect1.
    BOOL SubtractRect(LPCRECT rect1, LPCRECT rect2) noexcept
    {
        // Works on a copy, because this rectangle may be either input and is stored only at the
        // end.
        RECT r = *rect1;
        CRect overlap;
        if (overlap.IntersectRect(rect1, rect2)) {
            // The overlap lies inside rect1, so these tests are true just when it reaches both
            // opposite edges. Only then does cutting it off leave a single rectangle.
            const bool fullWidth = overlap.left <= r.left && overlap.right >= r.right;
            const bool fullHeight = overlap.top <= r.top && overlap.bottom >= r.bottom;
            // (0, 0, 10, 10) minus (0, 0, 10, 4) has a full-width overlap at the top, so top
            // becomes 4. A band across the middle, such as (0, 3, 10, 6), matches no branch and
            // leaves rect1 whole. Full cover also lands here: top becomes bottom and nothing
            // remains.
            if (fullWidth && overlap.top <= r.top)
                r.top = overlap.bottom;
            else if (fullWidth && overlap.bottom >= r.bottom)
                r.bottom = overlap.top;
            else if (fullHeight && overlap.left <= r.left)
                r.left = overlap.right;
            else if (fullHeight && overlap.right >= r.right)
                r.right = overlap.left;
        }
        *static_cast<RECT*>(this) = r;
        // FALSE when nothing is left. Unlike the two functions above, the edges are then not reset
        // to zeros: full cover of (0, 0, 10, 10) stores (0, 10, 10, 10).
        return !IsRectEmpty();
    }

    // Used for a plain RECT; assigning one CRect to another takes the implicit copy assignment.
    // Returns void, so it cannot be chained.
    void operator=(const RECT& srcRect) noexcept { CopyRect(&srcRect); }
    bool operator==(const RECT& rect) const noexcept { return EqualRect(&rect); }
    bool operator!=(const RECT& rect) const noexcept { return !EqualRect(&rect); }
    // Two CRects compare without a conversion on either side, so C++20's reversed candidates
    // leave no ambiguity.
    bool operator==(const CRect& rect) const noexcept { return EqualRect(&rect); }
    bool operator!=(const CRect& rect) const noexcept { return !EqualRect(&rect); }
    void operator+=(POINT point) noexcept { OffsetRect(point); }
    void operator+=(SIZE size) noexcept { OffsetRect(size); }
    // The operand type decides the meaning: a point or size moves the rectangle, a rectangle
    // pointer grows it side by side.
    void operator+=(LPCRECT rect) noexcept { InflateRect(rect); }
    void operator-=(POINT point) noexcept { OffsetRect(-point.x, -point.y); }
    void operator-=(SIZE size) noexcept { OffsetRect(-size.cx, -size.cy); }
    void operator-=(LPCRECT rect) noexcept { DeflateRect(rect); }
    // The BOOL is dropped; callers who need to know whether anything overlapped can test
    // IsRectEmpty afterwards.
    void operator&=(const RECT& rect) noexcept { IntersectRect(this, &rect); }
    void operator|=(const RECT& rect) noexcept { UnionRect(this, &rect); }
    CRect operator+(POINT point) const noexcept
    {
        return Changed([point](CRect& r) { r += point; });
    }
    CRect operator-(POINT point) const noexcept
    {
        return Changed([point](CRect& r) { r -= point; });
    }
    CRect operator+(SIZE size) const noexcept
    {
        return Changed([size](CRect& r) { r += size; });
    }
    CRect operator-(SIZE size) const noexcept
    {
        return Changed([size](CRect& r) { r -= size; });
    }
    CRect operator+(LPCRECT rect) const noexcept
    {
        return Changed([rect](CRect& r) { r += rect; });
    }
    CRect operator-(LPCRECT rect) const noexcept
    {
        return Changed([rect](CRect& r) { r -= rect; });
    }
    CRect operator&(const RECT& rect) const noexcept
    {
        return Changed([&rect](CRect& r) { r &= rect; });
    }
    CRect operator|(const RECT& rect) const noexcept
    {
        return Changed([&rect](CRect& r) { r |= rect; });
    }

private:
    // A copy of this rectangle with one of the changes above applied.
    template <class Change>
    CRect Changed(Change change) const noexcept
    {
        // The change runs on the copy, which is what lets the const binary operators reuse the
        // compound ones.
        CRect r(*this);
        change(r);
        return r;
    }
};

// Gives the rectangle moved by this point. A null rect counts as (0, 0, 0, 0), so the result is an
// empty rectangle at the point.
inline CRect CPoint::operator+(const RECT* rect) const noexcept
{
    return CRect(rect) + *this;
}

// Despite the operand order, this is the rectangle moved by the negated point: (3, 4) - (10, 10,
// 20, 20) gives (7, 6, 17, 16).
inline CRect CPoint::operator-(const RECT* rect) const noexcept
{
    return CRect(rect) - *this;
}

// The Win32 rectangle functions, on the same rules.
inline BOOL SetRect(LPRECT rect, int l, int t, int r, int b)
{
    if (!rect)
        return FALSE;
    *rect = RECT{l, t, r, b};
    return TRUE;
}
inline BOOL SetRectEmpty(LPRECT rect)
{
    return SetRect(rect, 0, 0, 0, 0);
}
inline BOOL CopyRect(LPRECT dst, const RECT* src)
{
    if (!dst || !src)
        return FALSE;
    *dst = *src;
    return TRUE;
}
inline BOOL IsRectEmpty(const RECT* rect)
{
    // A null pointer counts as empty, so the answer is TRUE where the other functions here answer
    // FALSE.
    return !rect || rect->left >= rect->right || rect->top >= rect->bottom;
}
inline BOOL PtInRect(const RECT* rect, POINT point)
{
    return rect && CRect(rect).PtInRect(point);
}
inline BOOL EqualRect(const RECT* a, const RECT* b)
{
    // Two null pointers are not equal: the result is FALSE as soon as either is null.
    return a && b && CRect(a).EqualRect(b);
}

namespace platform::detail {

// A Win32 rectangle function that changes one rectangle in place: FALSE for a null one.
template <class Change>
inline BOOL ChangeRect(LPRECT rect, Change change)
{
    if (!rect)
        return FALSE;
    // CRect brings the named members to a plain RECT. The change is made on this copy and written
    // back afterwards.
    CRect r(rect);
    change(r);
    *rect = r;
    return TRUE;
}

// A Win32 rectangle function that combines two rectangles with one of CRect's (`combine`):
// FALSE for a null argument, else the combination's own result.
template <class Combine>
inline BOOL CombineRects(LPRECT dst, const RECT* a, const RECT* b, Combine combine)
{
    if (!dst || !a || !b)
        return FALSE;
    CRect r;
    // The result goes into a local, so dst may be the same rectangle as a or b. It is stored even
    // when the result is FALSE, so dst does not keep its old value.
    const BOOL result = (r.*combine)(a, b);
    *dst = r;
    return result;
}

}  // namespace platform::detail

inline BOOL OffsetRect(LPRECT rect, int dx, int dy)
{
    // A lambda rather than a member pointer, because OffsetRect is overloaded in CRect and its
    // bare address would be ambiguous.
    return platform::detail::ChangeRect(rect, [dx, dy](CRect& r) { r.OffsetRect(dx, dy); });
}
inline BOOL InflateRect(LPRECT rect, int dx, int dy)
{
    return platform::detail::ChangeRect(rect, [dx, dy](CRect& r) { r.InflateRect(dx, dy); });
}
inline BOOL IntersectRect(LPRECT dst, const RECT* a, const RECT* b)
{
    // Passing the member's address works only while CRect has a single IntersectRect; an overload
    // would leave Combine undeducible. The same holds for UnionRect and SubtractRect.
    return platform::detail::CombineRects(dst, a, b, &CRect::IntersectRect);
}
inline BOOL UnionRect(LPRECT dst, const RECT* a, const RECT* b)
{
    return platform::detail::CombineRects(dst, a, b, &CRect::UnionRect);
}
inline BOOL SubtractRect(LPRECT dst, const RECT* a, const RECT* b)
{
    return platform::detail::CombineRects(dst, a, b, &CRect::SubtractRect);
}
