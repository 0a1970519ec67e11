#include "vqapp/cockpit/CaptionLines.h"

#include <algorithm>
#include <string>

namespace {

// One piece of a paragraph: a word with the hyphen that ends it, if any, and whether a space
// stood before it (a line may end before any piece; the space goes with the break).
struct Piece {
    std::string text;
    bool afterSpace = false;
};

std::vector<Piece> Pieces(const std::string& paragraph)
{
    std::vector<Piece> pieces;
    bool space = false;
    std::string word;
    const auto finish = [&] {
        if (!word.empty())
            pieces.push_back({word, space});
        word.clear();
        space = false;
    };
    for (char c : paragraph) {
        if (c == ' ') {
            finish();
            space = !pieces.empty();
        } else {
            word += c;
            if (c == '-')
                finish();
        }
    }
    finish();
    return pieces;
}

std::vector<std::string> Paragraphs(const std::string& caption)
{
    std::vector<std::string> paragraphs(1);
    for (char c : caption) {
        if (c == '\r')
            continue;
        if (c == '\n')
            paragraphs.emplace_back();
        else
            paragraphs.back() += c;
    }
    return paragraphs;
}

// The length of the UTF-8 character that starts at `at`.
size_t CharacterLength(const std::string& text, size_t at)
{
    size_t length = 1;
    while (at + length < text.size() && (static_cast<unsigned char>(text[at + length]) & 0xC0) == 0x80)
        ++length;
    return length;
}

}  // namespace

std::vector<CString> CCaptionLines::Break(const CString& caption, int width, int fontHeight, bool& fits) const
{
    fits = true;
    const auto wide = [&](const std::string& text) { return m_width(fontHeight, CString(text.c_str())); };
    std::vector<CString> lines;
    for (const std::string& paragraph : Paragraphs(caption.GetString())) {
        std::string line;
        const auto flush = [&] {
            lines.emplace_back(line.c_str());
            line.clear();
        };
        const std::vector<Piece> pieces = Pieces(paragraph);
        if (pieces.empty())
            flush();  // an empty line of the caption stays
        for (const Piece& piece : pieces) {
            if (!line.empty()) {
                const std::string joined = line + (piece.afterSpace ? " " : "") + piece.text;
                if (wide(joined) <= width) {
                    line = joined;
                    continue;
                }
                flush();
            }
            if (wide(piece.text) <= width) {
                line = piece.text;
                continue;
            }
            // A word wider than the key: broken where the key ends, at least one letter a line.
            fits = false;
            size_t start = 0;
            while (start < piece.text.size()) {
                size_t end = start + CharacterLength(piece.text, start);
                while (end < piece.text.size()) {
                    const size_t next = end + CharacterLength(piece.text, end);
                    if (wide(piece.text.substr(start, next - start)) > width)
                        break;
                    end = next;
                }
                line = piece.text.substr(start, end - start);
                start = end;
                if (start < piece.text.size())
                    flush();
            }
        }
        if (!line.empty())
            flush();
    }
    return lines;
}

CaptionLayout CCaptionLines::LayOut(const CString& caption, int width, int height, int fontHeight) const
{
    CaptionLayout layout;
    const int smallest = std::min(fontHeight, kSmallestFontHeight);
    for (int size = fontHeight; size >= smallest; --size) {
        bool fits = false;
        layout.fontHeight = size;
        layout.lines = Break(caption, width, size, fits);
        if (fits && static_cast<int>(layout.lines.size()) * m_line(size) <= height)
            break;
    }
    return layout;
}
