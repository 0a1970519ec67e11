// Windows' classic 3-D edges (DrawEdge) and frame controls (DrawFrameControl): check boxes,
// radio buttons, push buttons, scroll and combo arrows, caption and menu glyphs, drawn with
// the system colours pixel by pixel.
#include "platform/ui/internal/GdiInternal.h"

#include "platform/core/LastError.h"

namespace platform::ui::detail {

namespace {

// Ties a context to its painter so that each fill is also reported back to the context. The
// drawing helpers below go through Fill, directly or by way of Ring, Glyph and Arrow, and never
// touch the painter themselves. It holds plain references, so it must not outlive either one; the
// callers build it on the stack for a single call.
class FramePainter {
public:
    FramePainter(DcState& dc, QPainter& painter) : m_dc(dc), m_painter(painter)
    {
        // The painter comes from the context and may still carry another composition mode from
        // earlier drawing. The mode is set once here and is not put back.
        m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }

    void Fill(const QRect& rect, COLORREF color)
    {
        // Callers rely on this: a box used up by its rings can be passed on to a fill without a
        // check.
        if (rect.isEmpty())
            return;
        m_painter.fillRect(rect, QColor(ToRgb(color)));
        // Marks the same logical rectangle that was painted; pixels painted without this call
        // would not be recorded as drawn.
        m_dc.MarkDrawnLogical(rect);
    }
    void FillSys(const QRect& rect, int index) { Fill(rect, GetSysColor(index)); }

    // One ring of an edge: top and left lines in `topLeft`, bottom and right in `bottomRight`.
    // The top-right and bottom-left corner pixels belong to the bottom-right colour.
    void Ring(QRect& box, UINT flags, COLORREF topLeft, COLORREF bottomRight)
    {
        // An earlier ring can leave nothing, or even a negative size: a box 1 pixel wide with both
        // left and right sides shrinks to width -1. Later rings then draw nothing and leave the
        // box as it is.
        if (box.width() <= 0 || box.height() <= 0)
            return;
        // The line stops one pixel short only if the right side is drawn too. In a box 10 wide
        // starting at 0 it covers x 0 to 8 with BF_RIGHT and 0 to 9 without.
        if (flags & BF_TOP)
            Fill(QRect(box.left(), box.top(), box.width() - ((flags & BF_RIGHT) ? 1 : 0), 1), topLeft);
        if (flags & BF_LEFT)
            Fill(QRect(box.left(), box.top(), 1, box.height() - ((flags & BF_BOTTOM) ? 1 : 0)), topLeft);
        if (flags & BF_BOTTOM)
            Fill(QRect(box.left(), box.bottom(), box.width(), 1), bottomRight);
        if (flags & BF_RIGHT)
            Fill(QRect(box.right(), box.top(), 1, box.height()), bottomRight);
        // Only the sides that were drawn move inwards, and the caller's box is changed, so
        // consecutive calls nest. A 10 × 10 box at (0, 0) with BF_RECT becomes 8 × 8 at (1, 1).
        box.adjust((flags & BF_LEFT) ? 1 : 0, (flags & BF_TOP) ? 1 : 0, (flags & BF_RIGHT) ? -1 : 0,
                   (flags & BF_BOTTOM) ? -1 : 0);
    }

    // Pixel rows of a glyph ('#' set), drawn at (x, y).
    void Glyph(int x, int y, std::initializer_list<const char*> rows, COLORREF color)
    {
        // Rows are read up to their terminating zero, so they need not be equally long. Pixels not
        // marked '#' are left alone, which lets DrawRadio lay several masks over one another and
        // keeps the background visible around a glyph.
        int row = 0;
        for (const char* line : rows) {
            for (int column = 0; line[column]; ++column) {
                if (line[column] == '#')
                    Fill(QRect(x + column, y + row, 1, 1), color);
            }
            ++row;
        }
    }

    // A filled triangle pointing `direction` (0 up, 1 down, 2 left, 3 right) centred in `box`.
    void Arrow(const QRect& box, int direction, COLORREF color)
    {
        const int side = std::min(box.width(), box.height());
        // The depth is counted in rows from tip to base. A side of 12 gives (12 - 2) / 4 + 1 = 3
        // rows, so the base is 5 pixels long; a tiny box still gets one pixel.
        const int depth = std::max(1, (side - 2) / 4 + 1);
        const int cx = box.left() + box.width() / 2;
        const int cy = box.top() + box.height() / 2;
        // Row 0 is the tip, and each case walks from there towards the base.
        for (int i = 0; i < depth; ++i) {
            const int half = i;  // row i is 2i+1 pixels long
            switch (direction) {
            case 0:
                // With depth 3 the rows cy - 1, cy and cy + 1 get lengths 1, 3 and 5.
                Fill(QRect(cx - half, cy - depth / 2 + i, 2 * half + 1, 1), color);
                break;
            case 1:
                // Here the tip is at the bottom and the rows go upwards. Using (depth - 1) / 2
                // makes the down arrow cover the same rows as the up arrow for even depths too:
                // with depth 4 both span cy - 2 to cy + 1.
                Fill(QRect(cx - half, cy + (depth - 1) / 2 - i, 2 * half + 1, 1), color);
                break;
            case 2:
                // Left and right are the same shapes with the axes exchanged, so each step fills a
                // column instead of a row.
                Fill(QRect(cx - depth / 2 + i, cy - half, 1, 2 * half + 1), color);
                break;
            default:
                Fill(QRect(cx + (depth - 1) / 2 - i, cy - half, 1, 2 * half + 1), color);
                break;
            }
        }
    }

private:
    DcState& m_dc;
    QPainter& m_painter;
};

// The inner box of a raised or sunken button frame, after its two rings.
QRect ButtonFrame(FramePainter& frame, QRect box, UINT state)
{
    // Flat and monochrome frames have a single ring, so their inner box is one pixel larger on
    // every side than that of a 3-D frame. If both bits are set, the monochrome colour wins.
    if (state & (DFCS_FLAT | DFCS_MONO)) {
        const COLORREF border = (state & DFCS_MONO) ? GetSysColor(COLOR_WINDOWFRAME) : GetSysColor(COLOR_3DSHADOW);
        frame.Ring(box, BF_RECT, border, border);
        return box;
    }
    // A checked push button looks the same as a pressed one: dark at the top left, light at the
    // bottom right. The outer ring has to come first because Ring shrinks the box for the next
    // one.
    if (state & (DFCS_PUSHED | DFCS_CHECKED)) {
        frame.Ring(box, BF_RECT, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DHILIGHT));
        frame.Ring(box, BF_RECT, GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DLIGHT));
    } else {
        frame.Ring(box, BF_RECT, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW));
        frame.Ring(box, BF_RECT, GetSysColor(COLOR_3DHILIGHT), GetSysColor(COLOR_3DSHADOW));
    }
    return box;
}

// The largest square that fits. An odd remainder goes to the right or bottom: a box 20 × 13 gives
// a side of 13, with 3 pixels free on the left and 4 on the right.
QRect CenteredSquare(const QRect& box)
{
    const int side = std::min(box.width(), box.height());
    return QRect(box.left() + (box.width() - side) / 2, box.top() + (box.height() - side) / 2, side, side);
}

void DrawCheckBox(FramePainter& frame, const QRect& rect, UINT state)
{
    QRect box = CenteredSquare(rect);
    if (state & DFCS_MONO) {
        frame.Ring(box, BF_RECT, GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_WINDOWFRAME));
    } else if (state & DFCS_FLAT) {
        frame.Ring(box, BF_RECT, GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DSHADOW));
    } else {
        frame.Ring(box, BF_RECT, GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DHILIGHT));
        frame.Ring(box, BF_RECT, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
    }
    // Pressed and inactive boxes both lose their white inside, but only the inactive state also
    // greys the tick below.
    const bool grey = (state & (DFCS_INACTIVE | DFCS_PUSHED)) != 0;
    // By now the rings have shrunk the box to its inside, so this fill does not touch the edges.
    // It must precede the tick, which it would otherwise cover.
    frame.FillSys(box, grey ? COLOR_3DFACE : COLOR_WINDOW);
    if (!(state & DFCS_CHECKED))
        return;
    const COLORREF mark = GetSysColor((state & DFCS_INACTIVE) ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
    // The classic 7 × 7 tick, centred in the white area.
    const int x = box.left() + (box.width() - 7) / 2;
    // A 13-pixel square has 9 pixels left inside its two rings, so the 7-pixel tick starts 1 pixel
    // in.
    const int y = box.top() + (box.height() - 7) / 2;
    frame.Glyph(x, y, {"......#", ".....##", "#...###", "##.###.", "#####..", ".###...", "..#...."}, mark);
}

// Builds the button from three masks that share no pixel: the dark arc, the light arc and the
// inside. Of the state bits only inactive, pushed and checked are read. The corners outside the
// circle keep what was there before.
void DrawRadio(FramePainter& frame, const QRect& rect, UINT state)
{
    const QRect box = CenteredSquare(rect);
    // A 12 × 12 classic radio circle scaled into the box: shadow arc, highlight arc, white inside.
    const int x = box.left() + (box.width() - 12) / 2;
    // The masks stay 12 × 12 whatever the box; only their position depends on it. A 16-pixel
    // square puts them 2 pixels in.
    const int y = box.top() + (box.height() - 12) / 2;
    frame.Glyph(x, y,
                {"....####....", "..##....##..", ".#........#.", ".#.........", "#..........", "#..........",
                 "#..........", "#..........", ".#.........", ".#.........", "............", "............"},
                GetSysColor(COLOR_3DSHADOW));
    frame.Glyph(x, y,
                {"............", "............", "............", "...........#", "...........#", "...........#",
                 "...........#", "...........#", "..........#.", "..........#.", "..##....##..", "....####...."},
                GetSysColor(COLOR_3DHILIGHT));
    const bool grey = (state & (DFCS_INACTIVE | DFCS_PUSHED)) != 0;
    frame.Glyph(x, y,
                {"............", "....####....", "..########..", "..########..", ".##########.", ".##########.",
                 ".##########.", ".##########.", "..########..", "..########..", "....####....", "............"},
                GetSysColor(grey ? COLOR_3DFACE : COLOR_WINDOW));
    if (state & DFCS_CHECKED) {
        const COLORREF dot = GetSysColor((state & DFCS_INACTIVE) ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
        // The 4 × 4 dot takes columns and rows 4 to 7 of the 12, so it is exactly centred. It
        // comes last because the inside mask covers the same pixels.
        frame.Glyph(x + 4, y + 4, {".##.", "####", "####", ".##."}, dot);
    }
}

}  // namespace

}  // namespace platform::ui::detail

namespace uidetail = platform::ui::detail;

// Draws up to two rings, outer before inner, each shrinking the working box, then fills the
// remainder if asked. The caller's rectangle is written only with BF_ADJUST.
BOOL DrawEdge(HDC hdc, LPRECT rect, UINT edge, UINT flags)
{
    uidetail::DcState* dc = uidetail::FindDc(hdc);
    if (!dc || !rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    QPainter* painter = dc->Painter();
    if (!painter)
        return FALSE;
    uidetail::FramePainter frame(*dc, *painter);
    // Works on a copy, so a rectangle with swapped corners draws like the ordered one and the
    // caller's values stay intact until the end.
    CRect normalized(rect);
    normalized.NormalizeRect();
    // An empty rectangle is not an error here: the drawing block is skipped and the call still
    // succeeds.
    QRect box = normalized.IsRectEmpty() ? QRect() : uidetail::ToQRect(normalized);
    // A side missing from the flags is neither drawn nor taken off the box.
    const UINT sides = flags & BF_RECT;
    if (!box.isEmpty()) {
        // BF_MONO is tested before BF_FLAT and wins if both are given. In these two styles raised
        // and sunken look alike, since BDR_OUTER and BDR_INNER each cover both bits.
        if (flags & BF_MONO) {
            if (edge & BDR_OUTER)
                frame.Ring(box, sides, GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_WINDOWFRAME));
            if (edge & BDR_INNER)
                frame.Ring(box, sides, GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOW));
        } else if (flags & BF_FLAT) {
            if (edge & BDR_OUTER)
                frame.Ring(box, sides, GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DSHADOW));
            if (edge & BDR_INNER)
                frame.Ring(box, sides, GetSysColor(COLOR_3DFACE), GetSysColor(COLOR_3DFACE));
        } else {
            // If an edge names both raised and sunken, raised wins. For the sunken rings BF_SOFT
            // exchanges the two dark colours between outer and inner.
            if (edge & BDR_RAISEDOUTER)
                frame.Ring(box, sides, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW));
            else if (edge & BDR_SUNKENOUTER)
                frame.Ring(box, sides, GetSysColor((flags & BF_SOFT) ? COLOR_3DDKSHADOW : COLOR_3DSHADOW),
                           GetSysColor(COLOR_3DHILIGHT));
            if (edge & BDR_RAISEDINNER)
                frame.Ring(box, sides, GetSysColor(COLOR_3DHILIGHT), GetSysColor(COLOR_3DSHADOW));
            else if (edge & BDR_SUNKENINNER)
                frame.Ring(box, sides, GetSysColor((flags & BF_SOFT) ? COLOR_3DSHADOW : COLOR_3DDKSHADOW),
                           GetSysColor(COLOR_3DLIGHT));
        }
        // Runs after the rings, so it fills only the area they left.
        if (flags & BF_MIDDLE)
            frame.FillSys(box, (flags & BF_MONO) ? COLOR_WINDOW : COLOR_3DFACE);
    }
    if (flags & BF_ADJUST) {
        // If the rings used up the whole box, the result collapses to the centre: {0, 0, 2, 20}
        // with all sides becomes {1, 10, 1, 10}. A rectangle that was empty from the start is left
        // unchanged.
        if (box.isEmpty() && !normalized.IsRectEmpty())
            *rect = RECT{normalized.CenterPoint().x, normalized.CenterPoint().y, normalized.CenterPoint().x,
                         normalized.CenterPoint().y};
        else if (!box.isEmpty())
            *rect = uidetail::ToRect(box);
    }
    return TRUE;
}

// Unlike DrawEdge, this refuses an empty rectangle and does not put swapped corners in order. Only
// the push button can write the rectangle back.
BOOL DrawFrameControl(HDC hdc, LPRECT rect, UINT type, UINT state)
{
    uidetail::DcState* dc = uidetail::FindDc(hdc);
    if (!dc || !rect || IsRectEmpty(rect)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    QPainter* painter = dc->Painter();
    if (!painter)
        return FALSE;
    uidetail::FramePainter frame(*dc, *painter);
    const QRect box = uidetail::ToQRect(*rect);
    switch (type) {
    case DFC_BUTTON: {
        // The low five bits choose the button kind. Push is tested first, then the radio bits, and
        // whatever is left, zero included, becomes a check box.
        const UINT kind = state & 0x1F;
        if (kind & DFCS_BUTTONPUSH) {
            QRect inner = uidetail::ButtonFrame(frame, box, state);
            frame.FillSys(inner, COLOR_3DFACE);
            if (state & DFCS_ADJUSTRECT)
                *rect = uidetail::ToRect(inner);
        } else if (kind & (DFCS_BUTTONRADIO | DFCS_BUTTONRADIOIMAGE | DFCS_BUTTONRADIOMASK)) {
            uidetail::DrawRadio(frame, box, state);
        } else {
            uidetail::DrawCheckBox(frame, box, state);  // DFCS_BUTTONCHECK and DFCS_BUTTON3STATE
        }
        return TRUE;
    }
    case DFC_SCROLL: {
        // The low byte names the part, while the higher bits carry state such as pushed or
        // inactive.
        const UINT part = state & 0xFF;
        // ButtonFrame draws a checked button as pressed, so that bit is removed and only
        // DFCS_PUSHED can sink the frame.
        QRect inner = uidetail::ButtonFrame(frame, box, state & ~DFCS_CHECKED);
        frame.FillSys(inner, COLOR_3DFACE);
        if (part == DFCS_SCROLLSIZEGRIP) {
            for (int i = 0; i < std::min(box.width(), box.height()) - 2; i += 4) {
                frame.Fill(QRect(box.right() - i, box.bottom(), 1, 1), GetSysColor(COLOR_3DSHADOW));
            }
            return TRUE;
        }
        int direction = 1;
        switch (part) {
        case DFCS_SCROLLUP:
            direction = 0;
            break;
        case DFCS_SCROLLLEFT:
            direction = 2;
            break;
        case DFCS_SCROLLRIGHT:
            direction = 3;
            break;
        default:
            direction = 1;
            break;  // down and the combo-box arrow
        }
        // The arrow moves with the pressed button. The shift has to follow the face fill, which
        // needs the box in its original place.
        if (state & DFCS_PUSHED)
            inner.translate(1, 1);
        if (state & DFCS_INACTIVE) {
            // The light copy, one pixel down and right, goes first and the dark arrow covers most
            // of it, which gives the engraved look. The other order would hide part of the arrow.
            frame.Arrow(inner.translated(1, 1), direction, GetSysColor(COLOR_3DHILIGHT));
            frame.Arrow(inner, direction, GetSysColor(COLOR_3DSHADOW));
        } else {
            frame.Arrow(inner, direction, GetSysColor(COLOR_BTNTEXT));
        }
        return TRUE;
    }
    case DFC_CAPTION: {
        QRect inner = uidetail::ButtonFrame(frame, box, state);
        frame.FillSys(inner, COLOR_3DFACE);
        const COLORREF ink = GetSysColor((state & DFCS_INACTIVE) ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
        // Two free pixels on each side: an inner box of 12 × 10 gives a 10-pixel square and a
        // glyph of 6 × 6.
        const QRect glyph = uidetail::CenteredSquare(inner).adjusted(2, 2, -2, -2);
        if ((state & 0xFF) == DFCS_CAPTIONCLOSE) {
            // Draws both diagonals in one pass, one pixel from each per row. This relies on the
            // glyph area being square; an area used up by the margins draws nothing.
            for (int i = 0; i < glyph.width(); ++i) {
                frame.Fill(QRect(glyph.left() + i, glyph.top() + i, 1, 1), ink);
                frame.Fill(QRect(glyph.right() - i, glyph.top() + i, 1, 1), ink);
            }
        } else {
            frame.Fill(QRect(glyph.left(), glyph.bottom() - 1, glyph.width(), 2), ink);
        }
        return TRUE;
    }
    case DFC_MENU:
    case DFC_POPUPMENU: {
        // Menu glyphs get no frame and no background, so only the ink pixels change.
        const COLORREF ink = GetSysColor(COLOR_MENUTEXT);
        switch (state & 0xFF) {
        case DFCS_MENUCHECK:
            frame.Glyph(box.left() + (box.width() - 7) / 2, box.top() + (box.height() - 7) / 2,
                        {"......#", ".....##", "#...###", "##.###.", "#####..", ".###...", "..#...."}, ink);
            break;
        case DFCS_MENUBULLET:
            frame.Glyph(box.left() + (box.width() - 4) / 2, box.top() + (box.height() - 4) / 2,
                        {".##.", "####", "####", ".##."}, ink);
            break;
        default:
            frame.Arrow(box, 3, ink);
            break;
        }
        return TRUE;
    }
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
}
