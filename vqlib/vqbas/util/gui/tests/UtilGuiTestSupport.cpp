/*
 * Provides the host window, the controls' font and the picture checks that the control tests
 * share. A control created on the host sends its notifications and colour queries to the host's
 * window procedure, which records or answers them before the default handling. For a look at the
 * result, a window is rendered to a PNG, loaded again as a bitmap resource and handed out as
 * pixels, which the counting functions then scan by exact colour. The application set up at file
 * scope has to exist before any window is made.
 */
#include "UtilGuiTestSupport.h"
#include "platform/testing/TestTree.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// Only the side effect of the initializer matters: it runs during static initialization, ahead of
// the tests.
[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("vqutilgui_tests");

}  // namespace

namespace guitest {

CTestHost::CTestHost()
{
    LPCTSTR windowClass = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
    CreateEx(0, windowClass, "utility controls", WS_POPUP | WS_VISIBLE, 0, 0, 420, 240, nullptr, nullptr);
}

CTestHost::~CTestHost()
{
    // A test may have destroyed the window already. Messages sent during this call still reach
    // WindowProc below, as the members are alive until the destructor body ends.
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

LRESULT CTestHost::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_USER_CTRLNOTIFY) {
        const auto* record = reinterpret_cast<const CZRCtrlNotify*>(lParam);
        // The values are copied because the record belongs to the sender; m_pCtrl stays a plain
        // pointer, valid only as long as the control.
        notified.push_back(
            {wParam, record->m_nCode, record->m_lValue, record->m_lValueCopy, record->m_nCtrlID, record->m_pCtrl});
        return 0;
    }
    if (message == WM_CTLCOLORSTATIC && answerStaticColor)
        return reinterpret_cast<LRESULT>(staticBrush);
    return CWnd::WindowProc(message, wParam, lParam);
}

void MakeSharpFont(CFont& font, bool bold)
{
    LOGFONT logFont{};
    logFont.lfHeight = -12;
    logFont.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    logFont.lfQuality = NONANTIALIASED_QUALITY;
    std::strcpy(logFont.lfFaceName, "DejaVu Sans");
    font.CreateFontIndirect(&logFont);
}

HWND MakeDialogStatic(CWnd& host, const char* text, DWORD style, DWORD exStyle, const CRect& rect, UINT id, CFont* font)
{
    CStatic item;
    if (!item.CreateEx(exStyle, WC_STATIC, text, WS_CHILD | WS_VISIBLE | style, rect, &host, id))
        return nullptr;
    if (font != nullptr)
        item.SetFont(font);
    // Detaching also keeps the destructor of the local item from destroying the window that is
    // returned.
    return item.UnsubclassWindow();  // the class procedure again, as a template makes it
}

int CountColor(const platform::ImageData& picture, const CRect& rect, COLORREF color)
{
    int count = 0;
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x)
            count += picture.Pixel(x, y) == color ? 1 : 0;
    }
    return count;
}

CRect InkBox(const platform::ImageData& picture, COLORREF color)
{
    // Starts inside out, so the first hit sets all four sides: a single pixel at (3, 5) gives (3,
    // 5, 4, 6), right and bottom being exclusive. Without a hit, left stays at or beyond right and
    // the result is empty.
    CRect box(picture.width, picture.height, 0, 0);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (picture.Pixel(x, y) != color)
                continue;
            box.left = std::min<LONG>(box.left, x);
            box.top = std::min<LONG>(box.top, y);
            box.right = std::max<LONG>(box.right, x + 1);
            box.bottom = std::max<LONG>(box.bottom, y + 1);
        }
    }
    return box.left < box.right ? box : CRect();
}

int LongestRun(const platform::ImageData& picture, COLORREF color)
{
    int longest = 0;
    for (int y = 0; y < picture.height; ++y) {
        // Restarts on each row, so a run never continues across a line end.
        int run = 0;
        for (int x = 0; x < picture.width; ++x) {
            run = picture.Pixel(x, y) == color ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

platform::ImageData PngPicture(HWND hwnd, const char* name)
{
    constexpr UINT kPngResource = 0x7E02;  // an id no test registers otherwise
    platform::ImageData image;
    const std::filesystem::path folder = kvtest::BuildPath(KV_VQUTILGUI_ARTIFACT_DIR);
    std::error_code error;
    // The error is not examined: if the folder is missing, rendering fails and the picture comes
    // back empty.
    std::filesystem::create_directories(folder, error);
    const std::string file = (folder / (std::string(name) + ".png")).string();
    if (!platform::RenderWindowToPng(hwnd, file) || !platform::RegisterBitmapResourceFile(kPngResource, file))
        return image;
    if (const HBITMAP bitmap = platform::LoadBitmapResource(kPngResource)) {
        platform::ReadBitmapPixels(bitmap, image);
        ::DeleteObject(bitmap);
    }
    return image;
}

}  // namespace guitest
