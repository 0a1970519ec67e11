// The curve legend's layout (see TitleLegend.h).
#include "vqlib/vqgui/timegraph/TitleLegend.h"

#include <algorithm>

namespace aegraph {

namespace {

// From a square to its title, and the room kept after a title before the next square.
constexpr int kLegendSquareToText = 8;
constexpr int kLegendGap = 10;
// Where packed titles start after the set label, or at the band's left without one.
constexpr int kLegendAfterLabel = 12;
constexpr int kLegendLeft = 5;

// The places by character counts, at the title font's own height.
TitleLegend LegendByCharacters(const std::vector<CString>& titles, int right)
{
    TitleLegend legend;
    int characters = 0;
    for (size_t i = 0; i < titles.size(); ++i) {
        const int square = 8 * characters + 80 + 20 * static_cast<int>(i);
        legend.places.push_back({square, square + kLegendSquareToText, right});
        characters += titles[i].GetLength();
    }
    for (size_t i = 0; i + 1 < legend.places.size(); ++i)
        legend.places[i].end = legend.places[i + 1].square;
    return legend;
}

bool Fits(const TitleLegend& legend, const std::vector<CString>& titles, const TitleMeasure& measure)
{
    for (size_t i = 0; i < titles.size(); ++i) {
        const TitlePlace& place = legend.places[i];
        if (place.text + measure(legend.fontHeight, titles[i]) > place.end)
            return false;
    }
    return true;
}

// The titles one after the other by their widths at `height`.
TitleLegend PackedLegend(const std::vector<CString>& titles, int right, int start, int height,
                         const TitleMeasure& measure)
{
    TitleLegend legend;
    legend.fontHeight = height;
    int x = start;
    for (const CString& title : titles) {
        const int text = x + kLegendSquareToText;
        const int width = measure(height, title);
        legend.places.push_back({x, text, right});
        x = text + width + kLegendGap;
    }
    for (size_t i = 0; i + 1 < legend.places.size(); ++i)
        legend.places[i].end = std::min(legend.places[i + 1].square, right);
    return legend;
}

}  // namespace

TitleLegend LayOutTitles(const std::vector<CString>& titles, int right, int labelEnd, const TitleMeasure& measure)
{
    TitleLegend legend = LegendByCharacters(titles, right);
    if (Fits(legend, titles, measure))
        return legend;
    const int start = labelEnd > 0 ? labelEnd + kLegendAfterLabel : kLegendLeft;
    for (int height = kTitleFontHeight; height > kSmallestTitleFontHeight; --height) {
        legend = PackedLegend(titles, right, start, height, measure);
        if (Fits(legend, titles, measure))
            return legend;
    }
    return PackedLegend(titles, right, start, kSmallestTitleFontHeight, measure);
}

}  // namespace aegraph
