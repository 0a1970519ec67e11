// How a function key sets its caption: lines broken between words or after a hyphen, never inside
// a word, at the bar's caption font height when every word fits the key's width and the lines fit
// its height, else at the largest smaller height at which they do. A caption's own line breaks
// stay. Below the smallest height a word that is still too wide breaks where the key ends, so no
// letter is lost. Pure layout on the caller's thread: the caller measures with the font it draws
// with, through the two functions the object keeps.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

#include <functional>
#include <vector>

struct CaptionLayout {
    int fontHeight = 0;          // the font height the lines fit at, pixels
    std::vector<CString> lines;  // top to bottom
};

class CCaptionLines {
public:
    // Width of `text` in pixels at font height `fontHeight`.
    using MeasureWidth = std::function<int(int fontHeight, const CString& text)>;
    // Height of one line in pixels at font height `fontHeight`.
    using MeasureLine = std::function<int(int fontHeight)>;

    // The smallest font height a caption shrinks to, pixels.
    static constexpr int kSmallestFontHeight = 7;

    CCaptionLines(MeasureWidth width, MeasureLine line) : m_width(std::move(width)), m_line(std::move(line)) {}

    // The caption in a box of `width` x `height` pixels, starting at `fontHeight`.
    CaptionLayout LayOut(const CString& caption, int width, int height, int fontHeight) const;
    // The lines of the caption at one font height; `fits` tells whether every word fits the width.
    std::vector<CString> Break(const CString& caption, int width, int fontHeight, bool& fits) const;

private:
    MeasureWidth m_width;
    MeasureLine m_line;
};
