// Printing the time graph on printer device contexts (a page kept in memory with 2 or many
// colours, and a PDF file through the print dialog) and the text export of its samples.
#include "GraphTestSupport.h"

#include "platform/core/File.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/Printing.h"
#include "platform/testing/ui/DialogAnswers.h"
#include "vqdll/lexicon/Lexicon.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

using graphtest::GraphWindow;

namespace {

// Printed y of a value on a portrait page of 1000 x 1400 dots at 150 dpi.
int PrintedY(int value)
{
    const double C = 1400 / 2 - 1000 / 10 - 43;
    const int I = 5 * MulDiv(8, 150, 72);
    return I + static_cast<int>(C - value * (C / 201));
}

// Whether one of the pixels of column x from y-1 to y+1 has the colour.
bool ColumnHas(HDC dc, int x, int y, COLORREF color)
{
    // One dot of play each way absorbs rounding differences between the formula and the drawn
    // line.
    for (int dy = -1; dy <= 1; ++dy) {
        if (::GetPixel(dc, x, y + dy) == color)
            return true;
    }
    return false;
}

int CountColor(HDC dc, int width, int height, COLORREF color)
{
    int count = 0;
    for (int y = 0; y < height; y += 1) {
        for (int x = 0; x < width; x += 1)
            count += ::GetPixel(dc, x, y) == color ? 1 : 0;
    }
    return count;
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void PrintOn(CAEGraph& graph, HDC hdc)
{
    DOCINFO doc{};
    doc.cbSize = sizeof(doc);
    doc.lpszDocName = "graph";
    ASSERT_GT(::StartDoc(hdc, &doc), 0);
    ASSERT_GT(::StartPage(hdc), 0);
    CDC dc;
    // The device context belongs to the caller, who reads its pixels afterwards and deletes it.
    // Without the Detach below, the CDC destructor would delete it first.
    dc.Attach(hdc);
    graph.Print(&dc);
    dc.Detach();
    ASSERT_GT(::EndPage(hdc), 0);
    ASSERT_GT(::EndDoc(hdc), 0);
}

struct PrintCase {
    int colors;
    COLORREF curve1;
    COLORREF curve2;
};

}  // namespace

TEST(TimeGraphPrint, CurveColoursByPrinterColours)
{
    const PrintCase cases[] = {{2, RGB(0, 0, 0), RGB(0, 0, 0)}, {1 << 24, RGB(0, 150, 0), RGB(150, 150, 0)}};
    for (const PrintCase& c : cases) {
        SCOPED_TRACE(c.colors);
        GraphWindow g(600, 300);
        g.graph.SetCurves(2, "AE", 1000, "CRASH", 1000);
        // 5000 samples at 1000 a second fill half of the 10-second window, enough for both curves
        // to cross column 250, where the colours are probed.
        for (int n = 0; n < 5000; ++n) {
            g.graph.DrawCurves(1, 90);
            g.graph.DrawCurves(2, 30);
        }
        HDC hdc = platform::CreateImagePrinterDC(1000, 1400, 150, c.colors);
        ASSERT_NE(hdc, nullptr);
        PrintOn(g.graph, hdc);
        EXPECT_TRUE(ColumnHas(hdc, 250, PrintedY(90), c.curve1));
        EXPECT_TRUE(ColumnHas(hdc, 250, PrintedY(30), c.curve2));
        // On a two-colour page neither the screen green nor its darker printing colour may remain;
        // the upper 700 of the 1400 rows are searched.
        if (c.colors == 2) {
            EXPECT_EQ(CountColor(hdc, 1000, 700, RGB(0, 255, 0)), 0);
            EXPECT_EQ(CountColor(hdc, 1000, 700, RGB(0, 150, 0)), 0);
        }
        ::DeleteDC(hdc);
    }
}

TEST(TimeGraphPrint, PdfOfOnePage)
{
    kvtest::TempDir folder;
    const std::string pdf = folder / "graph.pdf";
    // The hook answers in place of the user and holds `pdf` by reference, so it must not be called
    // once that string is gone.
    platform::SetPrintDialogHook([&](platform::PrintDialogRequest& request) {
        request.outputFile = pdf.c_str();
        return IDOK;
    });
    GraphWindow g(600, 300);
    g.graph.SetCurves(1, "AE", 1000);
    for (int n = 0; n < 3000; ++n)
        g.graph.DrawCurves(1, 120);
    CPrintDialog dialog(FALSE);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    HDC hdc = dialog.GetPrinterDC();
    ASSERT_NE(hdc, nullptr);
    EXPECT_GT(::GetDeviceCaps(hdc, NUMCOLORS), 2);
    PrintOn(g.graph, hdc);
    ::DeleteDC(hdc);
    platform::SetPrintDialogHook(nullptr);
    const std::string bytes = ReadAll(pdf);
    ASSERT_EQ(bytes.rfind("%PDF", 0), 0u);
    // The character after "Page" must not be an s, or the page tree's "/Type /Pages" would be
    // counted as a page too.
    const std::regex page("/Type\\s*/Page[^s]");
    EXPECT_EQ(std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), page), std::sregex_iterator()), 1);
}

class TimeGraphExport : public ::testing::Test {
protected:
    // modeCreate empties an earlier export, so each call returns just its own output. The file is
    // closed before it is read back.
    std::string Export(WPARAM flags, bool curvesOnly = false)
    {
        const std::string path = folder / "export.txt";
        CFile file;
        EXPECT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
        if (curvesOnly)
            g.graph.ExportCurves(&file, flags);
        else
            g.graph.ExportData(&file, flags);
        file.Close();
        return ReadAll(path);
    }
    kvtest::TempDir folder;
    GraphWindow g{600, 300};
};

TEST_F(TimeGraphExport, HeaderAndAShorterCurve)
{
    // The lexicon's channel titles matter here: with them the second line holds the joined
    // entries, while a curve titled "other" leaves that line empty.
    const CString ae = GetText("AE_CHANNEL");
    const CString crash = GetText("CRASH_CHANNEL");
    g.graph.SetCurves(2, ae.GetString(), 1000, crash.GetString(), 1000);
    for (int v : {1, 2, 3})
        g.graph.DrawCurves(1, v);
    for (int v : {7, 8, 9, 10})
        g.graph.DrawCurves(2, v);
    const std::string text = Export(0x300);
    const std::string header = std::string(ae) + ": 1000.0(Mess/s);" + std::string(crash) + ": 1000.0(Mess/s)\r\n";
    ASSERT_EQ(text.substr(0, header.size()), header);
    const size_t second = text.find("\r\n", header.size());
    ASSERT_NE(second, std::string::npos);
    EXPECT_NE(text.find(" / ", header.size()), std::string::npos);  // the AE entries joined
    // The first curve ends one sample early, so the last line is a bare 10 without a separator and
    // does not show which curve it belongs to.
    EXPECT_EQ(text.substr(second + 2), "1;7\r\n2;8\r\n3;9\r\n10\r\n");
}

TEST_F(TimeGraphExport, RateCodeElevenWritesEveryValueOnce)
{
    g.graph.SetCurves(1, "other", 1000);
    for (int v = 0; v < 50; ++v)
        g.graph.DrawCurves(1, v);
    // 0x100 selects curve 1 and 0x200 curve 2; the low part is the rate code. Code 11 means 1000 a
    // second, the curve's own rate, so no value is skipped or repeated.
    const std::string text = Export(0x100 | 11);
    std::string expected = "other: 1000.0(Mess/s)\r\n\r\n";
    for (int v = 0; v < 50; ++v)
        expected += std::to_string(v) + "\r\n";
    EXPECT_EQ(text, expected);
}

// The data pages' export: titles with their rates, then the samples; no quick-menu line.
TEST_F(TimeGraphExport, CurvesOnlyWritesTitlesAndSamples)
{
    struct Case {
        WPARAM flags;
        const char* expected;
    };
    // 0x400 selects a curve that was not set up and still yields the end of the title line,
    // whereas 0x003 selects no curve and yields nothing. The same samples serve all rows, so an
    // export must leave them in place.
    const Case cases[] = {
        {0x300, "first: 1000.0(Mess/s);second: 1000.0(Mess/s)\r\n10;5\r\n20;6\r\n30\r\n"},
        {0x200, "second: 1000.0(Mess/s)\r\n5\r\n6\r\n"},
        {0x100 | 11, "first: 1000.0(Mess/s)\r\n10\r\n20\r\n30\r\n"},
        {0x400, "\r\n"},
        {0x003, ""},
    };
    g.graph.SetCurves(2, "first", 1000, "second", 1000);
    for (int v : {10, 20, 30})
        g.graph.DrawCurves(1, v);
    for (int v : {5, 6})
        g.graph.DrawCurves(2, v);
    for (const Case& c : cases)
        EXPECT_EQ(Export(c.flags, true), c.expected) << std::hex << c.flags;
}

TEST_F(TimeGraphExport, NothingWithoutACurve)
{
    g.graph.SetCurves(1, "AE", 1000);
    g.graph.DrawCurves(1, 5);
    // 11 is a rate code without a curve bit, so not even the header is written, although curve 1
    // holds a sample.
    EXPECT_EQ(Export(11), "");
}
