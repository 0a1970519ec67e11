// BandedScrollBar: a scroll bar that draws itself in bands of a few rows, or from a picture kept
// of it (private to libplatform_ui). Qt's raster engine hands every fill of 96 spans or more (a
// span is a run of one row; a line along a horizontal bar is a span a pixel) to its global
// thread pool, in pieces of 64 spans, and waits for them. The themed bar of a list's height or
// width is drawn with a dozen such fills and lines (groove, gradients, frame lines), and the
// hand-overs cost far more than the drawing: about 1 ms a paint on a busy machine, more than the
// list beside it. A vertical bar is drawn in bands of 32 rows, each into a picture of its own
// through a painter moved up by the band's top (a shift by whole pixels and no clipping: the
// style draws every pixel as on the window); a horizontal one, whose style draws its slider's
// rounded ends with other edge pixels when cut into bands across it, into one picture as a
// whole. The pictures are copied to the window in strips of 32 rows. The UI thread keeps the last
// pictures by everything the style draws from (a page that opens again shows its bars as they
// were, a repaint of an unchanged bar draws nothing). A band that the style did not cover
// opaquely would depend on what lies below the bar: then, as while the pointer is on the bar or
// a button is down (its hovered and pressed parts are its own state), or for a style that fades
// its bars, the bar draws itself. The scroll bars of windows and of list views are such bars.
// UI thread.
#pragma once

#include <QRect>
#include <QScrollBar>

#include <vector>

namespace platform::ui::detail {

class BandedScrollBar final : public QScrollBar {
public:
    using QScrollBar::QScrollBar;

    // The property with the bands of the last paint's picture (0: the bar drew itself), for the tests.
    static constexpr const char* kBandsProperty = "kvBands";

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool PaintInBands();
    // The bands the bar is drawn in, one after the other along it (one for a horizontal bar).
    std::vector<QRect> Bands() const;
};

}  // namespace platform::ui::detail
