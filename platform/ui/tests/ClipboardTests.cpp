// The clipboard with registered formats on the offscreen platform: formats by name, data in
// global blocks round-tripping through the desktop clipboard, the one-opener rule and the
// failures of calls made without opening it.
#include "UiTestSupport.h"

#include "platform/ui/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

HGLOBAL BlockWith(const std::string& bytes)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    return block;
}

std::string BytesOf(HANDLE block)
{
    const auto* bytes = static_cast<const char*>(GlobalLock(block));
    std::string copy(bytes, GlobalSize(block));
    GlobalUnlock(block);
    return copy;
}

class ClipboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_window.CreateTopLevel("clipboard", CRect(0, 0, 80, 40)));
        QGuiApplication::clipboard()->clear();
    }
    void TearDown() override
    {
        CloseClipboard();  // a failed test may leave it open
        m_window.DestroyWindow();
    }

    uitest::RecordingWnd m_window;
};

TEST_F(ClipboardTest, NamesGiveStableFormatNumbersIgnoringCase)
{
    const UINT osprey = RegisterClipboardFormat("OspreyEnvelope");
    const UINT harrier = RegisterClipboardFormat("HarrierEnvelope");
    EXPECT_GE(osprey, 0xC000u);
    EXPECT_GE(harrier, 0xC000u);
    EXPECT_NE(osprey, harrier);
    EXPECT_EQ(RegisterClipboardFormat("ospreyenvelope"), osprey);
    EXPECT_EQ(RegisterClipboardFormat("OspreyEnvelope"), osprey);

    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(RegisterClipboardFormat(""), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(RegisterClipboardFormat(nullptr), 0u);
}

TEST_F(ClipboardTest, DataOfTwoFormatsRoundTripsAndEmptyingRemovesIt)
{
    const UINT osprey = RegisterClipboardFormat("OspreyEnvelope");
    const UINT harrier = RegisterClipboardFormat("HarrierEnvelope");
    const std::string ospreyBytes("\x01\x00\xff envelope", 12);
    const std::string harrierBytes("harrier");

    ASSERT_TRUE(OpenClipboard(m_window.GetSafeHwnd()));
    ASSERT_TRUE(EmptyClipboard());
    HGLOBAL given = BlockWith(ospreyBytes);
    EXPECT_EQ(SetClipboardData(osprey, given), given);
    EXPECT_NE(SetClipboardData(harrier, BlockWith(harrierBytes)), nullptr);
    ASSERT_TRUE(CloseClipboard());
    EXPECT_EQ(GlobalSize(given), 0u) << "the clipboard frees the blocks it took over";

    EXPECT_TRUE(IsClipboardFormatAvailable(osprey));
    EXPECT_TRUE(IsClipboardFormatAvailable(harrier));
    EXPECT_FALSE(IsClipboardFormatAvailable(RegisterClipboardFormat("NotSetEnvelope")));

    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE read = GetClipboardData(osprey);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(BytesOf(read), ospreyBytes);
    EXPECT_EQ(BytesOf(GetClipboardData(harrier)), harrierBytes);
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(GetClipboardData(RegisterClipboardFormat("NotSetEnvelope")), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_FOUND));

    ASSERT_TRUE(EmptyClipboard());
    EXPECT_FALSE(IsClipboardFormatAvailable(osprey));
    EXPECT_FALSE(IsClipboardFormatAvailable(harrier));
    ASSERT_TRUE(CloseClipboard());
}

TEST_F(ClipboardTest, ForeignContentHidesTheFormats)
{
    const UINT osprey = RegisterClipboardFormat("OspreyEnvelope");
    ASSERT_TRUE(OpenClipboard(nullptr));
    ASSERT_TRUE(EmptyClipboard());
    ASSERT_NE(SetClipboardData(osprey, BlockWith("x")), nullptr);
    ASSERT_TRUE(CloseClipboard());
    ASSERT_TRUE(IsClipboardFormatAvailable(osprey));

    QGuiApplication::clipboard()->setText(QStringLiteral("copied elsewhere"));
    EXPECT_FALSE(IsClipboardFormatAvailable(osprey));
}

TEST_F(ClipboardTest, OneOpenerAtATime)
{
    uitest::RecordingWnd other;
    ASSERT_TRUE(other.CreateTopLevel("other", CRect(0, 0, 80, 40)));

    ASSERT_TRUE(OpenClipboard(m_window.GetSafeHwnd()));
    EXPECT_TRUE(OpenClipboard(m_window.GetSafeHwnd())) << "the opener may open again";
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(OpenClipboard(other.GetSafeHwnd()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    ASSERT_TRUE(CloseClipboard());
    EXPECT_TRUE(OpenClipboard(other.GetSafeHwnd()));
    ASSERT_TRUE(CloseClipboard());
    other.DestroyWindow();
}

TEST_F(ClipboardTest, CallsThatNeedTheClipboardOpenFailWithoutIt)
{
    const UINT osprey = RegisterClipboardFormat("OspreyEnvelope");
    struct Case {
        const char* name;
        std::function<bool()> failed;
    };
    HGLOBAL block = BlockWith("kept");
    const std::vector<Case> cases = {
        {"CloseClipboard", [] { return !CloseClipboard(); }},
        {"EmptyClipboard", [] { return !EmptyClipboard(); }},
        {"SetClipboardData", [&] { return SetClipboardData(osprey, block) == nullptr; }},
        {"GetClipboardData", [&] { return GetClipboardData(osprey) == nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(ERROR_SUCCESS);
        EXPECT_TRUE(c.failed());
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLIPBOARD_NOT_OPEN));
    }
    EXPECT_EQ(BytesOf(block), "kept") << "a refused block stays the caller's";

    ASSERT_TRUE(OpenClipboard(nullptr));
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(SetClipboardData(0x1234, block), nullptr) << "a format that was never registered";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    ASSERT_TRUE(CloseClipboard());
    EXPECT_EQ(GlobalFree(block), nullptr);
}

}  // namespace

namespace {

TEST_F(ClipboardTest, PlainTextIsTheDesktopsText)
{
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    QGuiApplication::clipboard()->setText(QStringLiteral("copied elsewhere"));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    ASSERT_TRUE(OpenClipboard(nullptr));
    const HANDLE read = GetClipboardData(CF_TEXT);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(BytesOf(read), "copied elsewhere");
    ASSERT_TRUE(EmptyClipboard());
    ASSERT_NE(SetClipboardData(CF_TEXT, BlockWith("ours")), nullptr);
    ASSERT_TRUE(CloseClipboard());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("ours"));
}

}  // namespace
