// The lines of a function key's caption with a font of fixed advance (each character as wide as
// half the font height, each line two pixels higher than the font): breaks between words and after
// hyphens only, the font made smaller while a word is wider than the key or the lines higher than
// it, and below the smallest height a word broken where the key ends rather than cut.
#include "vqapp/cockpit/CaptionLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

int Characters(const CString& text)
{
    int count = 0;
    for (char c : std::string(text.GetString()))
        count += (static_cast<unsigned char>(c) & 0xC0) == 0x80 ? 0 : 1;  // UTF-8: one per character
    return count;
}

const CCaptionLines kLayout([](int fontHeight, const CString& text) { return Characters(text) * fontHeight / 2; },
                            [](int fontHeight) { return fontHeight + 2; });

std::vector<std::string> Lines(const CaptionLayout& layout)
{
    std::vector<std::string> lines;
    for (const CString& line : layout.lines)
        lines.emplace_back(line.GetString());
    return lines;
}

TEST(CaptionLinesTest, BreaksBetweenWordsAndAfterHyphensAndShrinksForLongWords)
{
    // Keys 45 pixels high; 63 pixels wide is a key of a 536-pixel bar of eight.
    const struct {
        const char* caption;
        int width;
        int fontHeight;  // expected
        std::vector<std::string> lines;
    } cases[] = {
        {"Auto-Wuchten", 50, 10, {"Auto-", "Wuchten"}},
        {"Programm Einstellungen", 63, 9, {"Programm", "Einstellungen"}},  // 13 characters: smaller
        {"Neutralstellung", 63, 8, {"Neutralstellung"}},
        {"Sonderfunktionen", 63, 7, {"Sonderfunktionen"}},
        {"Neutralstellung eingestellt", 63, 8, {"Neutralstellung", "eingestellt"}},
        {"Vorwuchten 2 Ebenen", 63, 10, {"Vorwuchten 2", "Ebenen"}},
        {"Daten-Export", 200, 10, {"Daten-Export"}},  // fits: no break at the hyphen
        {"Ein - Aus", 30, 10, {"Ein -", "Aus"}},
        {"Zeile 1\nZeile 2", 200, 10, {"Zeile 1", "Zeile 2"}},  // the caption's own breaks stay
        {"Größenänderung", 63, 9, {"Größenänderung"}},          // characters, not bytes
        {"", 63, 10, {""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        const CaptionLayout layout = kLayout.LayOut(c.caption, c.width, 45, 10);
        EXPECT_EQ(layout.fontHeight, c.fontHeight);
        EXPECT_EQ(Lines(layout), c.lines);
    }
}

TEST(CaptionLinesTest, LinesHigherThanTheKeyMakeTheFontSmaller)
{
    // Four lines of 12 pixels do not fit 45 pixels; four of 11 at height 9 do.
    const CaptionLayout layout = kLayout.LayOut("Erste Zweite Taste Zwei", 30, 45, 10);
    EXPECT_EQ(layout.fontHeight, 9);
    EXPECT_EQ(Lines(layout), (std::vector<std::string>{"Erste", "Zweite", "Taste", "Zwei"}));
}

TEST(CaptionLinesTest, AWordWiderThanTheKeyAtTheSmallestFontBreaksWhereTheKeyEnds)
{
    // At height 7 eight characters fit 30 pixels; every letter is kept.
    const CaptionLayout layout = kLayout.LayOut("Einstellungsverwaltungsmenü", 30, 45, 10);
    EXPECT_EQ(layout.fontHeight, CCaptionLines::kSmallestFontHeight);
    EXPECT_EQ(Lines(layout), (std::vector<std::string>{"Einstell", "ungsverw", "altungsm", "enü"}));
}

}  // namespace
