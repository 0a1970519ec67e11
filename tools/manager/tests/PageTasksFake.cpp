/*
 * Answers the manager pages' tasks from values a test has set and notes the calls, so the pages
 * run without touching an installation. The constructor builds the two port pictures and makes the
 * object the current task provider; the destructor takes it out again. A page must therefore not
 * use its tasks after the fake is gone. Import and validation share one way of leaving a report.
 */
#include "PageTasksFake.h"

#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/Wnd.h"

#include <fstream>
#include <iterator>

namespace managertest {

namespace {

// A bitmap resource id no other manager test uses.
constexpr UINT kFakePortImages = 0x7E41;
constexpr int kPortImageSize = 16;

// Writes the text as the report the task leaves behind; the report's path when one was written.
CString WriteReport(const std::string& text, const CString& path)
{
    // An empty path tells the page that there is no report, and no file is created.
    if (text.empty())
        return CString();
    std::ofstream out(path.GetString(), std::ios::binary | std::ios::trunc);
    out << text;
    return path;
}

}  // namespace

CFakePageTasks::CFakePageTasks()
{
    platform::ImageData bitmap;
    bitmap.width = 2 * kPortImageSize;
    bitmap.height = kPortImageSize;
    for (int y = 0; y < bitmap.height; ++y) {
        // The left half gets the colour of kPortImageOn and the right half that of kPortImageOff:
        // 0x00A000 is (0, 160, 0) and 0xC80000 is (200, 0, 0).
        for (int x = 0; x < bitmap.width; ++x)
            bitmap.pixels.push_back(x < kPortImageSize ? 0xFF00A000u : 0xFFC80000u);
    }
    platform::RegisterBitmapResource(kFakePortImages, bitmap);
    // Needs the bitmap registered just before; its 32 pixels of width make two pictures of 16.
    m_images.Create(kFakePortImages, kPortImageSize, 0, CLR_NONE);
    SetManagerPageTasks(this);
}

CFakePageTasks::~CFakePageTasks()
{
    SetManagerPageTasks(nullptr);
}

int CFakePageTasks::RegisterControl(int bRegister, CString& text)
{
    calls.push_back("register " + std::to_string(bRegister));
    text = message.c_str();
    return result;
}

int CFakePageTasks::ImportOldInstallation(CString& reportPath)
{
    calls.emplace_back("import");
    reportPath = WriteReport(message, GetImportReportPath());
    return result;
}

int CFakePageTasks::ValidateInstallation(CString& reportPath)
{
    calls.emplace_back("validate");
    reportPath = WriteReport(message, GetValidateReportPath());
    return result;
}

std::string CFakePageTasks::Read(const CString& path) const
{
    std::ifstream in(path.GetString(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace managertest

namespace managertest {

void ShowPageInHost(CWnd& page, CWnd& host)
{
    CRect rect;
    page.GetWindowRect(&rect);
    host.MoveWindow(0, 0, rect.Width(), rect.Height());
    page.MoveWindow(0, 0, rect.Width(), rect.Height());
    page.ShowWindow(SW_SHOW);
    kvtest::ui::Pump();
}

}  // namespace managertest
