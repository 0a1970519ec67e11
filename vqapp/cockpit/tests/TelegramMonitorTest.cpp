// The information window's telegram monitor against simulated modules on two bus channels over
// loopback TCP: the command and address filters, hand-typed raw frames, the repeated state
// request, the rates and modules heard per channel, the hidden gesture that uncovers it, and the
// rules of the monitor as tables.
#include "SimModule.h"

#include "platform/core/DebugOutput.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiServices.h"
#include "vqapp/cockpit/AboutDlg.h"
#include "vqapp/cockpit/TelegramMonitor.h"
#include "vqdll/devlink/Devlink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using kvtest::ui::PumpUntil;
using simmodule::Bytes;

// Tests the monitor on two levels. The TelegramMonitorRules tests call its static functions with
// tables and need neither window nor connection. The TelegramMonitorTest fixture links two
// simulated channels first and creates the information window after that; its tests then send
// telegrams from the simulator or work the window's controls, and read the result from the
// window's texts or the simulator's received list. Telegrams cross sockets and reach the window
// through the message loop, so results are awaited by pumping with a time limit instead of being
// read at once.
TEST(TelegramMonitorRules, CommandAndAddressFilters)
{
    TelegramMonitor::Filter stateOnly;
    stateOnly.boxes[1] = true;  // command 8
    TelegramMonitor::Filter modules3And12 = stateOnly;
    // Addresses are decimal and separated by blanks, while telegrams are shown in hexadecimal: the
    // 12 here is the 0C of the window tests.
    modules3And12.moduleAddresses = "3 12";
    TelegramMonitor::Filter unknown = stateOnly;
    // This adds only commands that have no box of their own. Command 16 has one, so its unticked
    // box still hides it.
    unknown.unknownCommands = true;
    const struct {
        const char* name;
        // A reference, so the filters above have to outlive the table.
        const TelegramMonitor::Filter& filter;
        BYTE command;
        BYTE sender;
        bool shown;
    } rows[] = {
        {"state of any module, empty list", stateOnly, 8, 77, true},
        {"unticked command", stateOnly, 16, 3, false},
        {"module in the list", modules3And12, 8, 12, true},
        {"module not in the list", modules3And12, 8, 1, false},
        {"a digit of a listed module only", modules3And12, 8, 2, false},
        {"command 5 without unknown commands", stateOnly, 5, 3, false},
        {"command 5 with unknown commands", unknown, 5, 3, true},
        {"a boxed command is never unknown", unknown, 16, 3, false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(TelegramMonitor::Passes(row.filter, row.command, row.sender), row.shown) << row.name;
}

TEST(TelegramMonitorRules, SendTextsAndShownTexts)
{
    const struct {
        const char* text;
        // Blanks do not count and digits pair up from the left: " 0 4 6564 " becomes 046564 and
        // then 04, 65, 64. A digit left over at the end is a byte of its own, so "ff1" gives FF
        // and 01.
        std::vector<BYTE> bytes;
    } rows[] = {
        {"04 65 64", {0x04, 0x65, 0x64}},
        {"0465 64", {0x04, 0x65, 0x64}},
        {" 0 4 6564 ", {0x04, 0x65, 0x64}},
        {"ff1", {0xFF, 0x01}},
        {"", {}},
    };
    // The result is an optional that equals a vector only when it holds one, so the empty text
    // must give an empty frame and not a refusal.
    for (const auto& row : rows)
        EXPECT_EQ(TelegramMonitor::ParseSendText(row.text), row.bytes) << row.text;
    // 682 digits make exactly 341 bytes. One digit more counts as a whole byte, which makes 342.
    EXPECT_TRUE(TelegramMonitor::ParseSendText(CString(std::string(2 * 341, '1').c_str())).has_value());
    EXPECT_FALSE(TelegramMonitor::ParseSendText(CString(std::string(2 * 341 + 1, '1').c_str())).has_value())
        << "342 bytes do not fit the send buffer";

    const BYTE telegram[] = {0x08, 0x07, 0x64, 0x00, 0x41};
    // Each byte ends with a blank, the last one too, so the expected texts in the window tests end
    // with one as well.
    EXPECT_EQ(TelegramMonitor::FormatBytes(telegram, 5), "08 07 64 00 41 ");
    // Printable ASCII as characters; control bytes and bytes from 0x7F on (no UTF-8 character of
    // their own) as their hexadecimal value.
    const struct {
        std::vector<BYTE> bytes;
        const char* shown;
    } characters[] = {
        {{0x08, 0x07, 0x64, 0x00, 0x41}, "<08><07>d<00>A"},
        {{0x20, 0x7E, 0x7F, 0x80, 0xC3, 0xA4, 0xFF}, " ~<7F><80><C3><A4><FF>"},
        {{}, ""},
    };
    for (const auto& row : characters)
        EXPECT_EQ(TelegramMonitor::FormatCharacters(row.bytes.data(), row.bytes.size()), row.shown) << row.shown;
    // Indexed by module address; the value is the channel the module was heard on, counted from 0,
    // or -1 for not heard. Zero-filled, the table would put all 256 addresses on the first
    // channel.
    int32_t channels[256];
    std::fill(std::begin(channels), std::end(channels), -1);
    channels[3] = 0;
    channels[0x1C] = 0;
    // Address 20 is listed as 14, in hexadecimal.
    channels[20] = 1;
    EXPECT_EQ(TelegramMonitor::HeardAddresses(channels, 0), "03 1C ");
    EXPECT_EQ(TelegramMonitor::HeardAddresses(channels, 1), "14 ");
}

class TelegramMonitorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Port 0 lets the system choose a free port, so listening has to come before Port() is
        // read for the connection.
        ASSERT_TRUE(m_channel1.ListenTcp(0));
        ASSERT_TRUE(m_channel2.ListenTcp(0));
        ASSERT_EQ(OpenTCPIPConnection("127.0.0.1", m_channel1.Port()), 1);
        ASSERT_EQ(OpenTCPIPConnection2("127.0.0.1", m_channel2.Port()), 1);
        ASSERT_TRUE(PumpUntil([&] { return m_channel1.IsLinked() && m_channel2.IsLinked(); }));
        CAboutDlg::RegisterTemplate();
        m_about = std::make_unique<CAboutDlg>();
        ASSERT_TRUE(m_about->Create(CAboutDlg::kTemplateId));
        kvtest::ui::Pump();
    }
    void TearDown() override
    {
        // The window goes before the connections it watches. It may be missing if SetUp stopped
        // early.
        if (m_about && m_about->GetSafeHwnd())
            m_about->DestroyWindow();
        m_about.reset();
        CloseConnection();
        CloseConnection2();
        kvtest::ui::Pump();
    }
    CString Text(int id) const
    {
        CString text;
        m_about->GetDlgItemText(id, text);
        return text;
    }
    // Sets the mark without a WM_COMMAND, so a box ticked this way works only if the monitor reads
    // its state when a telegram comes. Press also sends the notification.
    void Tick(int id) { m_about->CheckDlgButton(id, BST_CHECKED); }
    // Clicks a push button or check box the way the user does.
    void Press(int id)
    {
        CWnd* button = m_about->GetDlgItem(id);
        // The low four style bits hold the button type. A real click flips an automatic check box
        // before its parent is notified; the message sent below does not, so the flip is done here
        // first.
        if ((button->GetStyle() & 0xF) == BS_AUTOCHECKBOX)
            m_about->CheckDlgButton(id, m_about->IsDlgButtonChecked(id) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
        m_about->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button->GetSafeHwnd()));
    }
    // A telegram of module `sender` on channel 1, received bytes as the monitor shows them.
    bool Shows(const Bytes& telegram, const char* expected)
    {
        EXPECT_TRUE(m_channel1.SendTelegram(telegram));
        // True at once if the field already shows the expected text, which is why successive
        // telegrams differ in their last byte.
        return PumpUntil([&] { return Text(CAboutDlg::kReceivedBytes) == expected; }, std::chrono::seconds(5));
    }

    // No address occurs on both channels, so a heard address also tells its channel.
    simmodule::CSimModule m_channel1{{{3, 1}, {12, 1}, {7, 1}}};
    simmodule::CSimModule m_channel2{{{20, 1}}};
    std::unique_ptr<CAboutDlg> m_about;
};

TEST_F(TelegramMonitorTest, ShowsTheLastTelegramThatPassesItsFilters)
{
    Tick(CAboutDlg::kCommandBoxes[1]);  // 8
    EXPECT_TRUE(Shows({0x08, 0x07, 0x64, 0x01}, "08 07 64 01 "));
    m_about->SetDlgItemText(CAboutDlg::kModuleAddresses, "3 12");
    EXPECT_TRUE(Shows({0x08, 0x0C, 0x64, 0x02}, "08 0C 64 02 "));
    // Module 7 is not listed and command 5 has no box: neither replaces what is shown, but the
    // next listed state telegram behind them does.
    m_channel1.SendTelegram({0x08, 0x07, 0x64, 0x03});
    m_channel1.SendTelegram({0x05, 0x03, 0x64, 0x04});
    EXPECT_TRUE(Shows({0x08, 0x03, 0x64, 0x05}, "08 03 64 05 "));
    Tick(CAboutDlg::kUnknownCommands);
    // Opened before the telegram that must stay out of the log, so it covers both the unticked and
    // the ticked case.
    platform::DebugOutputCapture log;
    EXPECT_TRUE(Shows({0x05, 0x03, 0x64, 0x00}, "05 03 64 00 "));
    EXPECT_EQ(Text(CAboutDlg::kReceivedCharacters), "<05><03>d<00>");
    EXPECT_FALSE(log.Contains("Falcon->PC")) << "logged only with its box ticked";
    Tick(CAboutDlg::kLogReceived);
    EXPECT_TRUE(Shows({0x08, 0x03, 0x64, 0x06}, "08 03 64 06 "));
    EXPECT_TRUE(log.Contains("Falcon->PC   08 03 64 06 "));
}

TEST_F(TelegramMonitorTest, SendsTypedFramesAndRepeatsTheStateRequest)
{
    for (const char* text : {"04 65 64", "0465 64"}) {
        // Without this, the second spelling would pass on the frame left by the first.
        m_channel1.ClearReceived();
        m_about->SetDlgItemText(CAboutDlg::kSendText, text);
        Press(CAboutDlg::kSend);
        ASSERT_TRUE(m_channel1.WaitUntil([&] { return !m_channel1.Received().empty(); }, std::chrono::seconds(5)))
            << text;
        EXPECT_EQ(m_channel1.Received().front(), (Bytes{0x04, 0x65, 0x64})) << text;
    }

    auto requestsTo7 = [&] {
        // The second byte is the sender and the third the receiver, so 64 and 07 stand the other
        // way round than in module 7's own telegrams.
        return m_channel1.CountReceived([](const Bytes& t) { return t == Bytes{0x08, 0x64, 0x07, 0x05, 0x01}; });
    };
    for (const char* module : {"0", "x"}) {
        m_channel1.ClearReceived();
        m_about->SetDlgItemText(CAboutDlg::kContinuousModule, module);
        Press(CAboutDlg::kContinuousSending);
        // More than two periods of 500 ms, so a repetition started by a bad module number would
        // show up.
        kvtest::ui::PumpFor(std::chrono::milliseconds(1200));
        // The second press unticks the box again, so the next round starts from the same state.
        Press(CAboutDlg::kContinuousSending);
        EXPECT_EQ(m_channel1.Received().size(), 0u) << "module " << module;
    }
    m_channel1.ClearReceived();
    m_about->SetDlgItemText(CAboutDlg::kContinuousModule, "7");
    Press(CAboutDlg::kContinuousSending);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(PumpUntil([&] { return requestsTo7() >= 3; }));
    // Three requests span two intervals of 500 ms, so 1000 ms is the least even if the first goes
    // out at the press.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000)) << "one every 500 ms";
    // Closing stops it.
    m_about->SendMessage(WM_CLOSE);
    EXPECT_TRUE(m_about->IsClosing());
    // The count is taken only after this wait; a request already on its way would otherwise look
    // like one sent after closing.
    m_channel1.WaitAnswered(std::chrono::seconds(2));
    const size_t sent = requestsTo7();
    kvtest::ui::PumpFor(std::chrono::milliseconds(1200));
    EXPECT_EQ(requestsTo7(), sent);
}

TEST_F(TelegramMonitorTest, RatesAndModulesHeardPerChannel)
{
    ASSERT_TRUE(m_channel1.SendTelegram({0x08, 0x03, 0x64, 0x00}));
    ASSERT_TRUE(m_channel1.SendTelegram({0x08, 0x0C, 0x64, 0x00}));
    ASSERT_TRUE(m_channel2.SendTelegram({0x08, 0x14, 0x64, 0x00}));
    // The test ticks no command box: modules are listed as heard whatever the filters show.
    ASSERT_TRUE(PumpUntil(
        [&] { return Text(CAboutDlg::kHeardChannel1) == "03 0C " && Text(CAboutDlg::kHeardChannel2) == "14 "; }));
    // A steady stream on channel 2 only: its rate rises, channel 1's falls back to 0.
    bool rated = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!rated && std::chrono::steady_clock::now() < end) {
        // Eleven bytes about every 20 ms, some 550 bytes a second at most. It repeats until both
        // rates fit, since a single telegram's rate would fall back to 0.
        m_channel2.SendTelegram({0x1C, 0x14, 0x64, 1, 2, 3, 4, 5, 6, 7, 8});
        kvtest::ui::PumpFor(std::chrono::milliseconds(20));
        rated = Text(CAboutDlg::kRateText1) == "0 byte/s" && Text(CAboutDlg::kRateText2) != "0 byte/s";
    }
    EXPECT_TRUE(rated) << Text(CAboutDlg::kRateText1).GetString() << " / " << Text(CAboutDlg::kRateText2).GetString();
    // An empty text would also differ from "0 byte/s", so the unit is looked for as well.
    EXPECT_NE(Text(CAboutDlg::kRateText2).Find(" byte/s"), -1);
}

TEST_F(TelegramMonitorTest, OnlyARightThenLeftClickUncoversTheMonitor)
{
    CRect collapsed;
    m_about->GetWindowRect(&collapsed);
    CRect separator;
    m_about->GetDlgItem(CAboutDlg::kSeparator)->GetWindowRect(&separator);
    // Both rectangles are in screen coordinates and can be compared directly.
    EXPECT_LT(collapsed.bottom, separator.top) << "the monitor is hidden below the window's edge";
    const platform::ImageData before = kvtest::ui::Picture(m_about->GetSafeHwnd());

    const POINT inside{5, 5};
    kvtest::ui::Click(m_about->GetSafeHwnd(), inside, Qt::LeftButton);
    kvtest::ui::Pump();
    EXPECT_EQ(m_about->IsExpanded(), 0) << "a left click alone";
    kvtest::ui::Click(m_about->GetSafeHwnd(), inside, Qt::RightButton);
    kvtest::ui::Click(m_about->GetSafeHwnd(), inside, Qt::LeftButton);
    ASSERT_TRUE(PumpUntil([&] { return m_about->IsExpanded() != 0; }));
    CRect expanded;
    m_about->GetWindowRect(&expanded);
    EXPECT_EQ(expanded.Height(), collapsed.Height() + CAboutDlg::kMonitorHeight);
    kvtest::ui::Click(m_about->GetSafeHwnd(), inside, Qt::RightButton);
    kvtest::ui::Click(m_about->GetSafeHwnd(), inside, Qt::LeftButton);
    // No change is expected here, so there is no condition to wait for, only messages to work off.
    kvtest::ui::Pump();
    m_about->GetWindowRect(&expanded);
    EXPECT_EQ(expanded.Height(), collapsed.Height() + CAboutDlg::kMonitorHeight) << "it grows once";

    // The pictures: collapsed the window ends above the separator; expanded the send button and
    // the rate texts show.
    const platform::ImageData after = kvtest::ui::Picture(m_about->GetSafeHwnd());
    const char* folder = std::getenv("KV_PICTURE_DIR");  // to look at them
    if (folder != nullptr) {
        EXPECT_TRUE(platform::RenderWindowToPng(m_about.get(), std::string(folder) + "/monitor-expanded.png"));
    }
    CRect rateText;
    m_about->GetDlgItem(CAboutDlg::kRateText1)->GetWindowRect(&rateText);
    // The pictures start at the window's own origin, so screen positions are converted before they
    // are compared with picture heights or used for pixels.
    m_about->ScreenToClient(&rateText);
    EXPECT_GE(rateText.top, before.height) << "the rates lay outside the collapsed picture";
    EXPECT_LT(rateText.bottom, after.height);
    CRect send;
    m_about->GetDlgItem(CAboutDlg::kSend)->GetWindowRect(&send);
    m_about->ScreenToClient(&send);
    // Fatal, because the loop below reads pixels down to this edge.
    ASSERT_LT(send.bottom, after.height);
    // Counts the button's pixels whose red part is below 100; more than ten of them are taken as a
    // drawn caption.
    int dark = 0;
    for (int y = send.top; y < send.bottom; ++y)
        for (int x = send.left; x < send.right; ++x)
            dark += GetRValue(after.Pixel(x, y)) < 100;
    EXPECT_GT(dark, 10) << "the send button's caption is drawn";
}

}  // namespace
