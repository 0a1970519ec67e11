// PrintWindow: a window's picture with its children lands in a memory bitmap, also where the
// window's own context would have given only the parent's pixels; what no window paints comes
// out black, and the whole picture is the window's rendering over black; bad arguments fail.
#include "UiTestSupport.h"

#include "platform/core/LastError.h"
#include "platform/ui/AfxGdi.h"
#include "platform/ui/Button.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/UserApi.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace WindowImageTests {

namespace {

using namespace uitest;

// A pixel of a picture and the colour it must have.
struct Probe {
    int x, y;
    COLORREF colour;
};

void ExpectPixels(const platform::ImageData& pixels, std::initializer_list<Probe> probes)
{
    for (const Probe& probe : probes)
        EXPECT_EQ(pixels.Pixel(probe.x, probe.y), probe.colour) << probe.x << "," << probe.y;
}

class WindowImage : public ::testing::Test {
protected:
    void SetUp() override
    {
        parent.fill = kBlue;
        child.fill = kGreen;
        ASSERT_TRUE(parent.CreateTopLevel("hard copy", CRect(0, 0, 120, 80), WS_POPUP | WS_VISIBLE));
        ASSERT_TRUE(child.CreateChild(&parent, CRect(40, 20, 80, 60), 7));
        ASSERT_TRUE(PumpUntil([&] { return Picture(parent.m_hWnd).Pixel(50, 30) == kGreen; }));
        // A new colour whose paint is still pending: PrintWindow must run it.
        child.fill = kRed;
        child.Invalidate(FALSE);
    }

    RecordingWnd parent;
    RecordingWnd child;
};

TEST_F(WindowImage, ThePictureHoldsTheChildWindows)
{
    CWindowDC screen(&parent);
    CDC memory;
    CBitmap bitmap;
    ASSERT_TRUE(memory.CreateCompatibleDC(&screen));
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 120, 80));
    CBitmap* previous = memory.SelectObject(&bitmap);
    memory.FillSolidRect(0, 0, 120, 80, kGray);
    ASSERT_TRUE(::PrintWindow(parent.GetSafeHwnd(), memory.GetSafeHdc(), 0));
    memory.SelectObject(previous);

    platform::ImageData pixels;
    ASSERT_TRUE(platform::ReadBitmapPixels(static_cast<HBITMAP>(bitmap), pixels));
    ExpectPixels(pixels,
                 {{2, 2, kBlue}, {39, 30, kBlue}, {40, 20, kRed}, {79, 59, kRed}, {80, 60, kBlue}, {119, 79, kBlue}});
}

TEST_F(WindowImage, ADrawnOriginMovesThePicture)
{
    CDC memory;
    CBitmap bitmap;
    CWindowDC screen(&parent);
    ASSERT_TRUE(memory.CreateCompatibleDC(&screen));
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 140, 90));
    CBitmap* previous = memory.SelectObject(&bitmap);
    memory.FillSolidRect(0, 0, 140, 90, kGray);
    memory.SetViewportOrg(20, 10);
    ASSERT_TRUE(::PrintWindow(parent.GetSafeHwnd(), memory.GetSafeHdc(), 0));
    memory.SelectObject(previous);

    platform::ImageData pixels;
    ASSERT_TRUE(platform::ReadBitmapPixels(static_cast<HBITMAP>(bitmap), pixels));
    EXPECT_EQ(pixels.Pixel(19, 9), kGray) << "outside the picture";
    EXPECT_EQ(pixels.Pixel(20, 10), kBlue);
    EXPECT_EQ(pixels.Pixel(60, 30), kRed) << "the child at (40, 20) of the window";
}

// The window's picture in a new bitmap of its size, first filled grey (through the screen's
// context: one of the window would give it a picture of its own).
platform::ImageData PrintedPicture(CWnd& window, int width, int height)
{
    CWindowDC screen(nullptr);
    CDC memory;
    CBitmap bitmap;
    platform::ImageData pixels;
    if (!memory.CreateCompatibleDC(&screen) || !bitmap.CreateCompatibleBitmap(&screen, width, height))
        return pixels;
    CBitmap* previous = memory.SelectObject(&bitmap);
    memory.FillSolidRect(0, 0, width, height, kGray);
    const BOOL printed = ::PrintWindow(window.GetSafeHwnd(), memory.GetSafeHdc(), 0);
    memory.SelectObject(previous);
    if (printed)
        platform::ReadBitmapPixels(static_cast<HBITMAP>(bitmap), pixels);
    return pixels;
}

// A window that never paints: no WM_PAINT or WM_ERASEBKGND of it draws anything.
void NeverPaint(RecordingWnd& window)
{
    window.onMessage = [](UINT message, WPARAM, LPARAM, LRESULT& result) {
        if (message != WM_PAINT && message != WM_ERASEBKGND)
            return false;
        result = message == WM_ERASEBKGND ? 1 : 0;
        return true;
    };
}

TEST(WindowImageFill, WhatNoWindowPaintsComesOutBlack)
{
    RecordingWnd blank;
    RecordingWnd child;
    NeverPaint(blank);
    child.fill = kGreen;
    ASSERT_TRUE(blank.CreateTopLevel("blank", CRect(0, 0, 100, 60), WS_POPUP | WS_VISIBLE));
    ASSERT_TRUE(child.CreateChild(&blank, CRect(20, 10, 60, 40), 8));
    Pump();
    const platform::ImageData pixels = PrintedPicture(blank, 100, 60);
    ASSERT_FALSE(pixels.IsEmpty());
    ExpectPixels(
        pixels,
        {{0, 0, kBlack}, {19, 10, kBlack}, {20, 10, kGreen}, {59, 39, kGreen}, {60, 40, kBlack}, {99, 59, kBlack}});
}

// A frame of every kind of child: drawn windows with and without a border, one that never
// paints, a hidden one, a button and a report list with a selected row. Its printed picture is
// the frame's rendering with its children over black, in every pixel.
TEST(WindowImageFill, ThePictureIsTheRenderingOverBlack)
{
    RecordingWnd frame;
    RecordingWnd drawn;
    RecordingWnd bordered;
    RecordingWnd blank;
    RecordingWnd hidden;
    CButton button;
    CListCtrl list;
    frame.fill = kBlue;
    drawn.fill = kGreen;
    bordered.fill = kRed;
    hidden.fill = kWhite;
    NeverPaint(blank);
    ASSERT_TRUE(frame.CreateTopLevel("frame", CRect(0, 0, 320, 200), WS_POPUP | WS_VISIBLE));
    ASSERT_TRUE(drawn.CreateChild(&frame, CRect(4, 4, 60, 40), 11));
    ASSERT_TRUE(bordered.CreateChild(&frame, CRect(64, 4, 120, 40), 12, WS_CHILD | WS_VISIBLE | WS_BORDER));
    ASSERT_TRUE(blank.CreateChild(&frame, CRect(124, 4, 180, 40), 13));
    ASSERT_TRUE(hidden.CreateChild(&frame, CRect(184, 4, 240, 40), 14, WS_CHILD));
    ASSERT_TRUE(button.Create("Start", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(244, 4, 316, 40), &frame, 15));
    ASSERT_TRUE(
        list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, CRect(4, 44, 300, 196), &frame, 16));
    list.InsertColumn(0, "Module", LVCFMT_LEFT, 140);
    list.InsertColumn(1, "Value", LVCFMT_RIGHT, 100);
    for (int row = 0; row < 5; ++row) {
        ASSERT_EQ(list.InsertItem(row, ("Balancer " + std::to_string(row)).c_str()), row);
        list.SetItemText(row, 1, std::to_string(row * 125).c_str());
    }
    list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
    Pump();

    const platform::ImageData printed = PrintedPicture(frame, 320, 200);
    ASSERT_FALSE(printed.IsEmpty());
    QWidget* widget = WidgetOf(frame.m_hWnd);
    ASSERT_NE(widget, nullptr);
    QImage rendered(widget->size(), QImage::Format_RGB32);
    rendered.fill(Qt::black);
    {
        QPainter painter(&rendered);
        widget->render(&painter, QPoint(0, 0), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
    ASSERT_EQ(QSize(printed.width, printed.height), rendered.size());
    int differing = 0;
    for (int y = 0; y < printed.height; ++y) {
        for (int x = 0; x < printed.width; ++x) {
            const QRgb expected = rendered.pixel(x, y);
            differing += printed.Pixel(x, y) == RGB(qRed(expected), qGreen(expected), qBlue(expected)) ? 0 : 1;
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(printed.Pixel(130, 10), kBlack) << "the window that never paints";
}

TEST_F(WindowImage, BadArgumentsFail)
{
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(nullptr));
    EXPECT_FALSE(::PrintWindow(parent.GetSafeHwnd(), memory.GetSafeHdc(), 1)) << "only the whole window";
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(::PrintWindow(parent.GetSafeHwnd(), reinterpret_cast<HDC>(0x7001), 0)) << "unknown context";
    EXPECT_FALSE(::PrintWindow(reinterpret_cast<HWND>(0x7002), memory.GetSafeHdc(), 0)) << "unknown window";
}

}  // namespace

}  // namespace WindowImageTests
