// The diagnosis text page (checkup) loaded by the control's page host, fed with debug texts
// (command 27) by the simulated module's diagnosis source over a real TCP channel: texts joined
// without added line breaks, clearing by a leading 0, the restart after 1000 lines, dropped
// telegrams, the export file, and printing page by page into an image printer context. Every
// receive slot is given back.
#include "SimBusMembers.h"
#include "SimDiagnosis.h"
#include "SimModule.h"

#include "platform/core/File.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/AfxGdi.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Printing.h"
#include "vqdlm/testing/SimPageFixture.h"
#include "vqlib/vqbas/PageMessages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("checkup_tests");

using simmodule::Bytes;

constexpr BYTE kModule = 7;

class DiagnosisTextPage : public pagetest::CSimPageFixture<simmodule::CSimDevice> {
protected:
    DiagnosisTextPage() : CSimPageFixture(kModule, simmodule::kKeepAliveOnlyTypeCode, "checkup.dll") {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CSimPageFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(Load());
        pagetest::Pump();
    }

    std::string Text() const
    {
        CString text;
        host->Page()->GetDlgItem(101)->GetWindowText(text);
        return std::string(text);
    }
    int LineCount() const { return static_cast<int>(host->Page()->GetDlgItem(101)->SendMessage(EM_GETLINECOUNT)); }
    // Sends a text telegram and a new marker text after it, and waits until the marker shows:
    // every telegram before it was handled (the channel keeps their order).
    bool SendThenSettle(const Bytes& data)
    {
        const std::string marker = "#" + std::to_string(++markers) + "#";
        if (!source.SendTextBytes(data) || !source.SendText(marker))
            return false;
        return pagetest::PumpUntil([&] {
            const std::string text = Text();
            return text.size() >= marker.size() &&
                   text.compare(text.size() - marker.size(), marker.size(), marker) == 0;
        });
    }
    // The text without the markers.
    std::string WithoutMarkers() const
    {
        std::string text;
        bool inMarker = false;
        for (const char c : Text()) {
            if (c == '#')
                inMarker = !inMarker;
            else if (!inMarker)
                text += c;
        }
        return text;
    }

    int markers = 0;

    simmodule::CSimDiagnosisSource source{sim, kModule, 4};
};

TEST_F(DiagnosisTextPage, TextsAreJoinedAsTheyComeAndALeadingZeroClears)
{
    ASSERT_TRUE(source.SendText("abc"));
    ASSERT_TRUE(source.SendText("def"));
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Text() == "abcdef"; })) << Text();
    ASSERT_TRUE(source.SendTextBytes(Bytes{'x', 'y', 0, 'z'}));  // the text ends at the zero byte
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Text() == "abcdefxy"; })) << Text();
    ASSERT_TRUE(source.SendTextBytes(Bytes{0}));
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Text().empty(); })) << Text();
    ASSERT_TRUE(source.SendText("new", true));
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Text() == "new"; })) << Text();
    EXPECT_EQ(host->Send(WM_MODULEOFFLINE), 1);
    EXPECT_EQ(Text(), "new") << "offline keeps the text";
}

TEST_F(DiagnosisTextPage, TheTextStartsOverAfterMoreThanAThousandLines)
{
    // Two texts of 500 line breaks make 1001 lines; the marker ends the second text.
    std::string block;
    for (int i = 0; i < 500; ++i)
        block += "\r\n";
    ASSERT_TRUE(SendThenSettle(Bytes(block.begin(), block.end())));
    block += "#end#";
    ASSERT_TRUE(source.SendText(block));
    ASSERT_TRUE(pagetest::PumpUntil([&] { return LineCount() == 1001; })) << LineCount();
    ASSERT_TRUE(source.SendText("A"));
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Text() == "A"; })) << Text().size();
}

TEST_F(DiagnosisTextPage, TelegramsWithoutDataBytesAreDroppedAndLongOnesKept)
{
    // The bus carries at most 1024 data bytes, fewer than the page's own limit of 1173.
    ASSERT_TRUE(SendThenSettle(Bytes{}));
    EXPECT_EQ(WithoutMarkers(), "");
    ASSERT_TRUE(SendThenSettle(Bytes(1000, 'K')));
    EXPECT_EQ(WithoutMarkers(), std::string(1000, 'K'));
}

TEST_F(DiagnosisTextPage, ExportWritesEveryLineWithCarriageReturnAndLineFeed)
{
    kvtest::TempDir dir;
    struct Case {
        std::string text;
        std::string file;
    } const cases[] = {
        {"", "\r\n"},
        {"one\r\ntwo", "one\r\ntwo\r\n"},
        {"a\r\n\r\nb\r\n", "a\r\n\r\nb\r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(source.SendTextBytes(Bytes{0}));
        if (!c.text.empty()) {
            ASSERT_TRUE(source.SendText(c.text));
        }
        ASSERT_TRUE(pagetest::PumpUntil([&] { return Text() == c.text; }));
        const std::string path = dir / "diag.txt";
        {
            CFile file;
            ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
            EXPECT_EQ(host->Send(WM_EXPORTDATA, 0, reinterpret_cast<LPARAM>(&file)), 0);
        }
        EXPECT_EQ(kvtest::ReadFile(path), c.file);
    }
    EXPECT_EQ(host->Send(WM_EXPORTDATA, 0, 0), 0) << "no file: nothing";
}

TEST_F(DiagnosisTextPage, PrintingFillsPagesOfWholeLines)
{
    const HDC printer = platform::CreateImagePrinterDC(850, 1100, 100, 2);
    ASSERT_NE(printer, nullptr);
    // The lines per page of a 10-point Courier at the printer's resolution.
    LOGFONT description{};
    description.lfHeight = -MulDiv(10, GetDeviceCaps(printer, LOGPIXELSY), 72);
    std::strncpy(description.lfFaceName, "Courier", sizeof description.lfFaceName - 1);
    const HFONT font = CreateFontIndirect(&description);
    const HGDIOBJ previous = SelectObject(printer, font);
    TEXTMETRIC metrics{};
    GetTextMetrics(printer, &metrics);
    SelectObject(printer, previous);
    DeleteObject(font);
    ASSERT_GT(metrics.tmHeight, 0);
    const int perPage = GetDeviceCaps(printer, VERTRES) / metrics.tmHeight;
    ASSERT_GT(perPage, 10);

    std::string text = "X";
    for (int i = 1; i < perPage; ++i)
        text += "\r\nX";
    for (size_t at = 0; at < text.size(); at += 1000)
        ASSERT_TRUE(source.SendText(text.substr(at, 1000)));
    ASSERT_TRUE(pagetest::PumpUntil([&] { return LineCount() == perPage && Text().size() == text.size(); }));
    EXPECT_EQ(host->Send(WM_PRINTVIEW, reinterpret_cast<WPARAM>(printer), 1), -1) << "page 1 full";
    EXPECT_EQ(host->Send(WM_PRINTVIEW, reinterpret_cast<WPARAM>(printer), 2), 1) << "page 2 ends the text";

    // One line less ends on the first page.
    ASSERT_TRUE(source.SendTextBytes(Bytes{0}));
    ASSERT_TRUE(source.SendText(text.substr(3)));
    ASSERT_TRUE(pagetest::PumpUntil([&] { return LineCount() == perPage - 1; }));
    EXPECT_EQ(host->Send(WM_PRINTVIEW, reinterpret_cast<WPARAM>(printer), 1), 1);
    DeleteDC(printer);
}

}  // namespace
