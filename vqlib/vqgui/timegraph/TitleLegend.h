// The curve legend of the time graph's top band: where each curve's colour square and title go,
// and in which height of the bold title font. No window, no drawing; the caller measures texts.
// Part of the time graph.
//
// The titles stand where their character counts put them (square 1 at x 80, each further square 8
// pixels a character of the titles before it and 20 a curve further on, the title 8 to the right
// of its square) while every title ends before the next square and the last one before the band's
// usable right end. A legend that does not fit so (long titles in a narrow graph: the German
// channel names at the pages' preferred width) is packed title after title by measured width,
// from the set label's end on, in the largest title height that fits; at the smallest height a
// title that still runs past the end is cut there (the caller ends it with an ellipsis).
#pragma once

#include "platform/core/CString.h"

#include <functional>
#include <vector>

namespace aegraph {

// The title font's height as the graph makes it, and the smallest it is shrunk to.
inline constexpr int kTitleFontHeight = 16;
inline constexpr int kSmallestTitleFontHeight = 9;

struct TitlePlace {
    int square = 0;  // left edge of the 6 x 7 colour square
    int text = 0;    // left edge of the title
    int end = 0;     // right edge the title may reach

    bool operator==(const TitlePlace&) const = default;
};

struct TitleLegend {
    int fontHeight = kTitleFontHeight;
    std::vector<TitlePlace> places;  // one per title, in curve order

    bool operator==(const TitleLegend&) const = default;
};

// The width in pixels of `text` in the bold title font of `height`.
using TitleMeasure = std::function<int(int height, const CString& text)>;

// The legend of `titles` in a band whose titles may reach x `right`, the set label ending at x
// `labelEnd` (0 when there is none).
TitleLegend LayOutTitles(const std::vector<CString>& titles, int right, int labelEnd, const TitleMeasure& measure);

}  // namespace aegraph
