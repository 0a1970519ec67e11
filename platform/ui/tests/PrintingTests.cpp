// Printing through a printer context into a PDF file: the dialog's hook chooses, the context
// reports the page raster, every ended page becomes a page of the document, a job that is
// aborted leaves no file, and job calls on other contexts fail.
#include "UiTestSupport.h"

#include "platform/core/MessageBox.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/Printing.h"
#include "platform/testing/ui/DialogAnswers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

namespace {

// Runs whole print jobs without a visible dialog. The fixture installs a hook that answers the
// print dialog and names a temporary PDF as the output, so a job started on the context from
// Choose() ends up in a file that Document() reads back. The job calls must nest: StartDoc, then
// StartPage and EndPage for a page, then EndDoc or AbortDoc. The last test leaves the dialog out
// and draws on an image printer, whose page can be read back from the context itself.
class Printing : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time from sharing one file.
        pdf = std::filesystem::temp_directory_path() / ("printing-" + std::to_string(::getpid()) + ".pdf");
        std::filesystem::remove(pdf);
        previous = platform::SetPrintDialogHook([this](platform::PrintDialogRequest& request) {
            seenFlags = request.flags;
            request.outputFile = pdf.string().c_str();
            return answer;
        });
    }
    void TearDown() override
    {
        platform::SetPrintDialogHook(previous);
        std::filesystem::remove(pdf);
    }

    // Runs the dialog, which the hook answers at once. The result is null when the answer is not
    // IDOK; otherwise the caller owns the context and ends it with DeleteDC.
    HDC Choose()
    {
        CPrintDialog dialog(FALSE);
        if (dialog.DoModal() != IDOK)
            return nullptr;
        EXPECT_EQ(dialog.GetDeviceName(), pdf.string().c_str());
        return dialog.GetPrinterDC();
    }
    std::string Document() const
    {
        std::ifstream file(pdf, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    // The newline in the pattern tells a page object from the page tree's "/Type /Pages", so two
    // pages and their tree count as 2.
    static size_t Pages(const std::string& document)
    {
        size_t count = 0;
        for (size_t at = document.find("/Type /Page\n"); at != std::string::npos;
             at = document.find("/Type /Page\n", at + 1))
            ++count;
        return count;
    }

    std::filesystem::path pdf;
    int answer = IDOK;
    DWORD seenFlags = 0;
    platform::PrintDialogHandler previous;
};

TEST_F(Printing, EveryEndedPageBecomesAPageOfTheDocument)
{
    HDC dc = Choose();
    ASSERT_NE(dc, nullptr);
    // Compared for equality, so an additional flag fails the test as well as a missing one.
    EXPECT_EQ(seenFlags, PD_ALLPAGES | PD_NOPAGENUMS | PD_NOSELECTION | PD_HIDEPRINTTOFILE);
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 150);
    EXPECT_EQ(GetDeviceCaps(dc, NUMCOLORS), 1 << 24) << "a colour printer";
    // 1000 pixels at 150 dpi are about 6.7 inches, less than the width of A4 or Letter, so either
    // sheet passes.
    EXPECT_GT(GetDeviceCaps(dc, HORZRES), 1000) << "a sheet at 150 dpi";
    EXPECT_GT(GetDeviceCaps(dc, VERTRES), GetDeviceCaps(dc, HORZRES)) << "portrait";

    DOCINFO info{};
    info.cbSize = sizeof info;
    info.lpszDocName = "Korvel Cockpit";
    ASSERT_GT(StartDoc(dc, &info), 0);
    for (int page = 0; page < 2; ++page) {
        ASSERT_GT(StartPage(dc), 0);
        EXPECT_TRUE(PatBlt(dc, 10, 10, 200, 100, BLACKNESS));
        ASSERT_GT(EndPage(dc), 0);
    }
    ASSERT_GT(EndDoc(dc), 0);
    EXPECT_TRUE(DeleteDC(dc));
    const std::string document = Document();
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(document.rfind("%PDF", 0), 0u);
    EXPECT_EQ(Pages(document), 2u);
    // The length must be given: the literal starts with a zero byte and would otherwise end there
    // as an empty string, which is found in any document. Six characters of two bytes make 12.
    const std::string title("\0K\0o\0r\0v\0e\0l", 12);  // UTF-16, as the document stores its title
    EXPECT_NE(document.find(title), std::string::npos) << "the document's title";
}

TEST_F(Printing, AnAbortedJobLeavesNoFileAndACancelledDialogNoContext)
{
    HDC dc = Choose();
    ASSERT_NE(dc, nullptr);
    DOCINFO info{};
    info.cbSize = sizeof info;
    info.lpszDocName = "aborted";
    ASSERT_GT(StartDoc(dc, &info), 0);
    ASSERT_GT(StartPage(dc), 0);
    EXPECT_GT(AbortDoc(dc), 0);
    EXPECT_EQ(EndPage(dc), SP_ERROR) << "the job is over";
    EXPECT_EQ(EndDoc(dc), SP_ERROR);
    DeleteDC(dc);
    EXPECT_FALSE(std::filesystem::exists(pdf));

    // The hook reads this member when it is called, so the change takes effect in the next
    // Choose().
    answer = IDCANCEL;
    EXPECT_EQ(Choose(), nullptr);
}

TEST_F(Printing, JobCallsOnAContextThatIsNoPrinterFail)
{
    HDC memory = CreateCompatibleDC(nullptr);
    DOCINFO info{};
    info.cbSize = sizeof info;
    EXPECT_EQ(StartDoc(memory, &info), SP_ERROR);
    EXPECT_EQ(StartPage(memory), SP_ERROR);
    EXPECT_EQ(EndPage(memory), SP_ERROR);
    EXPECT_EQ(EndDoc(memory), SP_ERROR);
    EXPECT_EQ(AbortDoc(memory), SP_ERROR);
    EXPECT_EQ(StartDoc(nullptr, &info), SP_ERROR);
    EXPECT_EQ(GetDeviceCaps(memory, TECHNOLOGY), DT_RASDISPLAY);
    DeleteDC(memory);
}

}  // namespace

TEST(ImagePrinter, AnswersItsPageAndColoursAndKeepsThePage)
{
    for (const int colors : {2, 1 << 24}) {
        HDC dc = platform::CreateImagePrinterDC(600, 800, 150, colors);
        ASSERT_NE(dc, nullptr);
        EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 600);
        EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 800);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 150);
        EXPECT_EQ(GetDeviceCaps(dc, NUMCOLORS), colors);
        EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
        EXPECT_EQ(StartPage(dc), SP_ERROR);  // no job yet
        DOCINFO doc{};
        doc.cbSize = sizeof(doc);
        ASSERT_GT(StartDoc(dc, &doc), 0);
        ASSERT_GT(StartPage(dc), 0);
        // The green has to come back unchanged in both rounds, so a printer that reports 2 colours
        // still keeps the colour drawn. The pixel beside it shows that an untouched page is white.
        SetPixel(dc, 10, 20, RGB(0, 150, 0));
        ASSERT_GT(EndPage(dc), 0);
        ASSERT_GT(EndDoc(dc), 0);
        EXPECT_EQ(GetPixel(dc, 10, 20), RGB(0, 150, 0));
        EXPECT_EQ(GetPixel(dc, 11, 20), RGB(255, 255, 255));
        DeleteDC(dc);
    }
    // A page without width is refused with a null context.
    EXPECT_EQ(platform::CreateImagePrinterDC(0, 10, 150, 2), nullptr);
}
