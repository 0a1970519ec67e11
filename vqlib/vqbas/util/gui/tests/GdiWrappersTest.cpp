// The scoped pens, brushes and fonts (selected for their lifetime, the previous object back
// afterwards), the default GUI font record, the memory context (1:1 and halved copies, no fill
// for black, a printer drawn into directly) and the theme container (no theme here, a test theme
// with its colours, white where a colour is missing).
#include "UtilGuiTestSupport.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/Printing.h"
#include "platform/ui/Themes.h"
#include "vqlib/vqbas/util/gui/RVGdiObjects.h"
#include "vqlib/vqbas/util/gui/ZRMemDC.h"
#include "vqlib/vqbas/util/gui/ZRThemeContainer.h"

#include <gtest/gtest.h>

#include <cstring>

namespace GdiWrappersTest {

using namespace guitest;
using kvtest::ui::Pump;

namespace {

constexpr COLORREF kGdiPaper = RGB(255, 255, 255);
constexpr COLORREF kGdiInk = RGB(200, 30, 40);

// A 200 x 100 memory context on a white bitmap.
class GdiCanvas {
public:
    GdiCanvas()
    {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateBitmap(200, 100, 1, 32, nullptr);
        previous = ::SelectObject(dc.GetSafeHdc(), bitmap.GetSafeHandle());
        dc.FillSolidRect(CRect(0, 0, 200, 100), kGdiPaper);
    }
    ~GdiCanvas() { ::SelectObject(dc.GetSafeHdc(), previous); }

    CDC dc;
    CBitmap bitmap;
    HGDIOBJ previous = nullptr;
};

TEST(RVGdiObjects, SelectedForTheirLifetimeThenThePreviousComesBack)
{
    GdiCanvas canvas;
    const HDC hdc = canvas.dc.GetSafeHdc();
    const HGDIOBJ pen = ::GetCurrentObject(hdc, OBJ_PEN);
    const HGDIOBJ brush = ::GetCurrentObject(hdc, OBJ_BRUSH);
    const HGDIOBJ font = ::GetCurrentObject(hdc, OBJ_FONT);
    {
        CRVPen red(&canvas.dc, kGdiInk);
        EXPECT_EQ(::GetCurrentObject(hdc, OBJ_PEN), red.GetSafeHandle());
        LOGPEN logPen{};
        ASSERT_NE(red.GetLogPen(&logPen), 0);
        EXPECT_EQ(logPen.lopnStyle, static_cast<UINT>(PS_SOLID));
        EXPECT_EQ(logPen.lopnWidth.x, 1);
        canvas.dc.MoveTo(10, 10);
        canvas.dc.LineTo(50, 10);
        EXPECT_EQ(canvas.dc.GetPixel(30, 10), kGdiInk);
        {
            CRVPen dashed(&canvas.dc, PS_DASH, 1, RGB(0, 0, 255));
            EXPECT_EQ(::GetCurrentObject(hdc, OBJ_PEN), dashed.GetSafeHandle());
        }
        EXPECT_EQ(::GetCurrentObject(hdc, OBJ_PEN), red.GetSafeHandle());
        CRVBrush fill(&canvas.dc, RGB(0, 128, 0));
        EXPECT_EQ(::GetCurrentObject(hdc, OBJ_BRUSH), fill.GetSafeHandle());
        LOGFONT logFont{};
        logFont.lfHeight = -20;
        std::strcpy(logFont.lfFaceName, "DejaVu Sans");
        CRVFont big(&canvas.dc, &logFont);
        EXPECT_EQ(::GetCurrentObject(hdc, OBJ_FONT), big.GetSafeHandle());
    }
    EXPECT_EQ(::GetCurrentObject(hdc, OBJ_PEN), pen);
    EXPECT_EQ(::GetCurrentObject(hdc, OBJ_BRUSH), brush);
    EXPECT_EQ(::GetCurrentObject(hdc, OBJ_FONT), font);
}

TEST(RVGdiObjects, StockFormsHoldNothingOfTheirOwn)
{
    GdiCanvas canvas;
    const HDC hdc = canvas.dc.GetSafeHdc();
    const HGDIOBJ pen = ::GetCurrentObject(hdc, OBJ_PEN);
    const HGDIOBJ brush = ::GetCurrentObject(hdc, OBJ_BRUSH);
    {
        CRVPen none(&canvas.dc, NULL_PEN);
        CRVBrush hollow(&canvas.dc, HOLLOW_BRUSH);
        EXPECT_EQ(none.GetSafeHandle(), nullptr);
        EXPECT_EQ(hollow.GetSafeHandle(), nullptr);
        EXPECT_EQ(::GetCurrentObject(hdc, OBJ_PEN), ::GetStockObject(NULL_PEN));
        EXPECT_EQ(::GetCurrentObject(hdc, OBJ_BRUSH), ::GetStockObject(HOLLOW_BRUSH));
    }
    EXPECT_EQ(::GetCurrentObject(hdc, OBJ_PEN), pen);
    EXPECT_EQ(::GetCurrentObject(hdc, OBJ_BRUSH), brush);

    // Without a context the objects are made and simply not selected.
    CRVPen loose(nullptr, kGdiInk);
    EXPECT_NE(loose.GetSafeHandle(), nullptr);
}

TEST(RVLogFont, IsTheDefaultGuiFont)
{
    LOGFONT expected{};
    ASSERT_NE(::GetObject(::GetStockObject(DEFAULT_GUI_FONT), sizeof(expected), &expected), 0);
    const CRVLogFont logFont;
    EXPECT_STREQ(logFont.lfFaceName, expected.lfFaceName);
    EXPECT_EQ(logFont.lfHeight, expected.lfHeight);
    EXPECT_EQ(logFont.lfWeight, expected.lfWeight);
    EXPECT_NE(logFont.lfFaceName[0], '\0');
}

TEST(ZRMemDC, CopiesBackWholeOrReducedAndFillsUnlessBlack)
{
    // Red left half, blue right half of a 100 x 20 area at (40, 30); the target is white.
    struct CopyCase {
        const char* name;
        int divisor;
        COLORREF fill;
        CSize copied;  // the area of the target that changed
    };
    const CopyCase cases[] = {
        {"1:1", 1, 0, CSize(100, 20)},
        {"divisor 0 copies 1:1", 0, 0, CSize(100, 20)},
        {"halved", 2, 0, CSize(50, 10)},
        {"quartered", 4, 0, CSize(25, 5)},
    };
    const CRect area(40, 30, 140, 50);
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.name);
        GdiCanvas canvas;
        {
            CZRMemDC memory(&canvas.dc, area, c.fill, c.divisor);
            ASSERT_TRUE(memory.IsMemory());
            memory.FillSolidRect(CRect(40, 30, 90, 50), RGB(255, 0, 0));  // target coordinates
            memory.FillSolidRect(CRect(90, 30, 140, 50), RGB(0, 0, 255));
            EXPECT_EQ(canvas.dc.GetPixel(60, 40), kGdiPaper) << "nothing reaches the target before the end";
        }
        const CRect copied(area.TopLeft(), c.copied);
        EXPECT_EQ(canvas.dc.GetPixel(copied.left, copied.top), RGB(255, 0, 0));
        EXPECT_EQ(canvas.dc.GetPixel(copied.right - 1, copied.bottom - 1), RGB(0, 0, 255));
        EXPECT_EQ(canvas.dc.GetPixel(copied.right, copied.top), kGdiPaper);
        EXPECT_EQ(canvas.dc.GetPixel(copied.left, copied.bottom), kGdiPaper);
        EXPECT_EQ(canvas.dc.GetPixel(area.left - 1, area.top), kGdiPaper);
    }
}

TEST(ZRMemDC, FillColourZeroLeavesTheBitmapUnfilled)
{
    // A fill colour fills the area before drawing; 0 (black) does not: the bitmap then keeps
    // what a new bitmap holds (black), never a fill.
    for (COLORREF fill : {RGB(0, 200, 0), RGB(0, 0, 0)}) {
        GdiCanvas canvas;
        {
            CZRMemDC memory(&canvas.dc, CRect(0, 0, 20, 20), fill, 1);
            if (fill == 0)
                memory.FillSolidRect(CRect(0, 0, 10, 20), kGdiInk);  // only the left half drawn
        }
        if (fill != 0) {
            EXPECT_EQ(canvas.dc.GetPixel(15, 10), fill);
        } else {
            EXPECT_EQ(canvas.dc.GetPixel(5, 10), kGdiInk);
            EXPECT_NE(canvas.dc.GetPixel(15, 10), kGdiInk);
        }
    }
}

TEST(ZRMemDC, ANextContextOfTheSameSizeReusesTheBitmapAsNew)
{
    // A bar repaints with a context of its unchanged size: the bitmap of the context before is
    // taken again, and it starts as a new one does (black, without a fill colour), with the
    // context's background colour untouched; another size gets a bitmap of its own.
    GdiCanvas canvas;
    HGDIOBJ first = nullptr;
    {
        CZRMemDC memory(&canvas.dc, CRect(0, 0, 30, 20), RGB(0, 200, 0), 1);
        first = ::GetCurrentObject(memory.GetSafeHdc(), OBJ_BITMAP);
        memory.FillSolidRect(CRect(0, 0, 30, 20), kGdiInk);
    }
    {
        CZRMemDC memory(&canvas.dc, CRect(40, 0, 70, 20), 0, 1);
        EXPECT_EQ(::GetCurrentObject(memory.GetSafeHdc(), OBJ_BITMAP), first);
        EXPECT_EQ(memory.GetBkColor(), RGB(255, 255, 255));
        memory.FillSolidRect(CRect(40, 0, 50, 20), kGdiInk);  // only the left third drawn
    }
    EXPECT_EQ(canvas.dc.GetPixel(45, 10), kGdiInk);
    EXPECT_EQ(canvas.dc.GetPixel(60, 10), RGB(0, 0, 0)) << "what a new bitmap holds, not the drawing before";
    {
        CZRMemDC memory(&canvas.dc, CRect(0, 30, 31, 50), 0, 1);
        EXPECT_NE(::GetCurrentObject(memory.GetSafeHdc(), OBJ_BITMAP), first);
    }
}

TEST(ZRMemDC, AContextForACoveringDrawingTakesAKeptBitmapAsItStands)
{
    // A bar that paints every pixel itself needs no fill and no black first: its context of the
    // unchanged size starts with the bitmap as the context before left it, and the drawing alone
    // reaches the target.
    GdiCanvas canvas;
    HGDIOBJ first = nullptr;
    {
        CZRMemDC memory(&canvas.dc, CRect(0, 0, 30, 20), CZRMemDC::Covered{});
        first = ::GetCurrentObject(memory.GetSafeHdc(), OBJ_BITMAP);
        memory.FillSolidRect(CRect(0, 0, 30, 20), kGdiInk);
    }
    EXPECT_EQ(canvas.dc.GetPixel(15, 10), kGdiInk);
    {
        CZRMemDC memory(&canvas.dc, CRect(40, 0, 70, 20), CZRMemDC::Covered{});
        EXPECT_EQ(::GetCurrentObject(memory.GetSafeHdc(), OBJ_BITMAP), first);
        EXPECT_EQ(memory.GetPixel(60, 10), kGdiInk) << "neither filled nor made black";
        memory.FillSolidRect(CRect(40, 0, 70, 20), RGB(0, 200, 0));
    }
    EXPECT_EQ(canvas.dc.GetPixel(45, 10), RGB(0, 200, 0));
    EXPECT_EQ(canvas.dc.GetPixel(69, 19), RGB(0, 200, 0));
}

TEST(ZRMemDC, APrinterIsDrawnIntoDirectlyAndKeepsItsContext)
{
    CDC printer;
    ASSERT_TRUE(printer.Attach(platform::CreateImagePrinterDC(200, 100, 96, 0)));
    printer.m_bPrinting = TRUE;
    printer.FillSolidRect(CRect(0, 0, 200, 100), kGdiPaper);
    {
        CZRMemDC memory(&printer, CRect(10, 10, 60, 30), RGB(0, 200, 0), 2);
        EXPECT_FALSE(memory.IsMemory());
        EXPECT_TRUE(memory.IsPrinting());
        EXPECT_EQ(memory.GetSafeHdc(), printer.GetSafeHdc());
        memory.FillSolidRect(CRect(10, 10, 20, 20), kGdiInk);
        EXPECT_EQ(printer.GetPixel(15, 15), kGdiInk) << "at once, not at the end";
    }
    // The printer's context was not released with the memory context.
    EXPECT_EQ(printer.GetPixel(15, 15), kGdiInk);
    printer.FillSolidRect(CRect(100, 50, 110, 60), RGB(0, 0, 255));
    EXPECT_EQ(printer.GetPixel(105, 55), RGB(0, 0, 255));
    EXPECT_EQ(printer.GetPixel(40, 25), kGdiPaper) << "no fill on a printer";
}

// A window that paints an 80 x 40 picture (red left, blue right, a green bar across the middle)
// through a memory context with the scale divisor: halved, it shows as 40 x 20.
class CHalvingWnd : public CWnd {
public:
    int divisor = 2;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_PAINT)
            return CWnd::WindowProc(message, wParam, lParam);
        CPaintDC paint(this);
        paint.FillSolidRect(CRect(0, 0, 120, 60), kGdiPaper);
        const CRect area(10, 10, 90, 50);
        CZRMemDC memory(&paint, area, RGB(255, 0, 0), divisor);
        memory.FillSolidRect(CRect(50, 10, 90, 50), RGB(0, 0, 255));
        memory.FillSolidRect(CRect(10, 28, 90, 32), RGB(0, 255, 0));
        return 0;
    }
};

TEST(ZRMemDC, DivisorTwoInThePicture)
{
    CHalvingWnd wnd;
    ASSERT_TRUE(
        wnd.CreateEx(0, AfxRegisterWndClass(0), "halved", WS_POPUP | WS_VISIBLE, 0, 0, 120, 60, nullptr, nullptr));
    wnd.Invalidate();
    Pump();
    const platform::ImageData picture = PngPicture(wnd.m_hWnd, "memdc-divisor2");
    ASSERT_EQ(picture.width, 120);
    // Halved to (10, 10)-(50, 30): red in the left half, blue in the right, the 4-pixel green bar
    // a 2-pixel bar at rows 19-20; the rest of the former area is white.
    EXPECT_EQ(picture.Pixel(12, 12), RGB(255, 0, 0));
    EXPECT_EQ(picture.Pixel(47, 27), RGB(0, 0, 255));
    EXPECT_EQ(picture.Pixel(20, 14), RGB(255, 0, 0));
    EXPECT_EQ(picture.Pixel(40, 25), RGB(0, 0, 255));
    const COLORREF bar = picture.Pixel(20, 19);
    EXPECT_GT(GetGValue(bar), 200);
    EXPECT_LT(GetBValue(bar), 60);
    EXPECT_EQ(picture.Pixel(55, 15), kGdiPaper);
    EXPECT_EQ(picture.Pixel(20, 35), kGdiPaper);
    EXPECT_EQ(picture.Pixel(85, 45), kGdiPaper);
    wnd.DestroyWindow();
}

TEST(ZRThemeContainer, NoThemeInTheClassicLookATestThemeWithItsColours)
{
    platform::ScopedClassicLook classic;  // the test switches visual styles on itself
    CTestHost host;
    CZRThemeContainer theme;
    EXPECT_FALSE(CZRThemeContainer::IsAppThemed());
    EXPECT_FALSE(theme.Open(&host, "EDIT"));
    EXPECT_FALSE(theme.IsOpen());
    COLORREF color = RGB(1, 2, 3);
    EXPECT_FALSE(theme.GetColor(1, 1, TMT_FILLCOLOR, color));
    EXPECT_EQ(color, RGB(1, 2, 3));
    EXPECT_EQ(theme.GetColor(1, 1, TMT_FILLCOLOR), RGB(255, 255, 255));

    platform::ScopedTestTheme testTheme;
    testTheme.SetColor("EDIT", 1, 1, TMT_EDGESHADOWCOLOR, RGB(9, 8, 7));
    EXPECT_TRUE(CZRThemeContainer::IsAppThemed());
    EXPECT_FALSE(theme.Open(nullptr, "EDIT"));
    CWnd gone;
    EXPECT_FALSE(theme.Open(&gone, "EDIT")) << "an object without window";
    const int open = platform::OpenThemeHandleCount();
    ASSERT_TRUE(theme.Open(&host, "Edit"));
    const HTHEME first = theme.GetHandle();
    EXPECT_FALSE(theme.Open(&host, "BUTTON")) << "open already";
    EXPECT_EQ(theme.GetHandle(), first);
    EXPECT_EQ(platform::OpenThemeHandleCount(), open + 1);
    EXPECT_TRUE(theme.GetColor(1, 1, TMT_EDGESHADOWCOLOR, color));
    EXPECT_EQ(color, RGB(9, 8, 7));
    EXPECT_EQ(theme.GetColor(1, 2, TMT_EDGESHADOWCOLOR), RGB(255, 255, 255)) << "another state";
    theme.Close();
    EXPECT_FALSE(theme.IsOpen());
    EXPECT_EQ(platform::OpenThemeHandleCount(), open);
    {
        CZRThemeContainer scoped;
        ASSERT_TRUE(scoped.Open(&host, "EDIT"));
        EXPECT_EQ(platform::OpenThemeHandleCount(), open + 1);
    }
    EXPECT_EQ(platform::OpenThemeHandleCount(), open) << "closed with the container";
}

}  // namespace

}  // namespace GdiWrappersTest
