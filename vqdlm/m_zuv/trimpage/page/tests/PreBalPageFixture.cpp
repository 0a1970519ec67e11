/*
 * Surrounds one page with what it needs to run: a simulated master and slave on the bus, an empty
 * configuration file and a parent window that records messages. SetUp prepares these, MakePage
 * creates the page and posts its init message, and StartPage also pumps until all first answers
 * are in. After that, tests feed telegrams through FromModule and read the effects from Requests,
 * ParentGot and BoxShown. Message boxes end up in AnswerBox, which replies with values the test
 * has set.
 */
#include "PreBalPageFixture.h"

#include "platform/testing/ui/UiTestKit.h"

namespace trimpagetest {

namespace {

// Nothing reads the variable; its initialiser makes the call before the tests run.
[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("trimpagepage_tests");

}  // namespace

const kvtest::OdbcTestInstallation& Installation()
{
    static const kvtest::OdbcTestInstallation installation;
    return installation;
}

// The leading 0 precedes the 22 bytes that the link decodes. Two-byte values have the low byte
// first: 3000 is 0x0BB8 and becomes 0xB8, 0x0B.
Bytes SetAnswer(const SetFields& f)
{
    // set number, speed input, internal speed 3000, adaptation, limits 10, 200, 3000, 40000,
    // scaling, offset, threshold, strategy / hold, time 90, intensity 2, impulse, measurements 1
    return Bytes{0,    f.setNumber, f.rpmInput, 0xB8, 0x0B, f.sensorAdaptation, 10, 0, 200, 0, 0xB8, 0x0B,
                 0x40, 0x9C,        0,          0,    0,    f.strategyAndHold,  90, 0, 2,   0, 1};
}

Bytes SetTelegram(BYTE sender, const SetFields& fields)
{
    Bytes t{0x10, sender, kPc};
    const Bytes data = SetAnswer(fields);
    t.insert(t.end(), data.begin(), data.end());
    return t;
}

PreBalPageTest::PreBalPageTest()
    : CSimPageFixture({{kMaster, simmodule::kMechBalTypeCode}, {kSlave, simmodule::kMechBalTypeCode}}, nullptr)
{
}

void PreBalPageTest::SetUp()
{
    ASSERT_TRUE(kvtest::WriteFile(Installation().DbFile("PBConfig"), ""));
    Trimpage::RegisterInputDialogTemplates();  // the library does it when it loads
    SetTransmitAddress(kPc);
    // A fatal failure in the base only returns from the base's own function; the macro stops this
    // one as well.
    ASSERT_NO_FATAL_FAILURE(CSimPageFixture::SetUp());
    sim.ClearReceived();
    view = std::make_unique<pagetest::CViewWindow>();
}

void PreBalPageTest::PrepareDevice()
{
    slave = dynamic_cast<simmodule::CSimMechBal*>(sim.Device(kSlave));
    ASSERT_NE(slave, nullptr);
    for (simmodule::CSimMechBal* module : {master, slave}) {
        // State 7 is the one that does not end the page.
        module->SetState(7, 0, 0, 0);
        module->SetRow(0x10, 0, SetAnswer({}));
        module->SetRow(0x11, 4, {4, 1, 2, 3, 4, 5, 6});
    }
}

void PreBalPageTest::TearDown()
{
    if (page) {
        const HWND hwnd = page->GetSafeHwnd();
        page->SendMessage(WM_DESTROYPENDING, 0, 0);
        ::Notify(hwnd, 0, kMaster);
        // The page is a child of the view window, so it goes first.
        page.reset();
    }
    view.reset();
    CSimPageFixture::TearDown();
    SetTransmitAddress(100);
}

void PreBalPageTest::MakePage(bool twoPlanes)
{
    page = std::make_unique<CPreBalTestWindow>();
    ASSERT_TRUE(page->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 440), view.get(), 1, nullptr));
    // Posted, not sent: nothing is requested until the test pumps.
    page->PostMessage(WM_INITWINDOW, kMaster, twoPlanes ? kSlave : 0);
}

void PreBalPageTest::StartPage(bool twoPlanes)
{
    MakePage(twoPlanes);
    ASSERT_TRUE(pagetest::PumpUntil([&] { return page->Link().AllReceived(); }));
    Settle();
}

std::vector<Bytes> PreBalPageTest::Requests() const
{
    std::vector<Bytes> requests;
    // Code 4 is left out, as are telegrams not sent by the PC.
    for (const Bytes& t : sim.Received())
        if (t.size() >= 3 && t[0] != 4 && t[1] == kPc)
            requests.push_back(t);
    return requests;
}

bool PreBalPageTest::ParentGot(UINT message, WPARAM wParam, LPARAM lParam) const
{
    for (const auto& m : view->received)
        if (m.message == message && m.wParam == wParam && m.lParam == lParam)
            return true;
    return false;
}

bool PreBalPageTest::ParentGot(UINT message) const
{
    return CountParent(message) != 0;
}

size_t PreBalPageTest::CountParent(UINT message) const
{
    size_t count = 0;
    for (const auto& m : view->received)
        count += m.message == message ? 1 : 0;
    return count;
}

int PreBalPageTest::AnswerBox(const platform::MessageBoxRequest& box)
{
    // A box owned by the open save-as dialog gets the name filled in and is not recorded in
    // boxesShown.
    Trimpage::CSaveAsEdit* dialog = page ? page->GetOpenDialog() : nullptr;
    if (dialog != nullptr && box.owner == dialog->GetSafeHwnd()) {
        dialog->SetDlgItemText(Trimpage::CSaveAsEdit::kName, saveAsName.c_str());
        if (whileSaveAsOpen)
            whileSaveAsOpen();
        return saveAsButton;
    }
    boxesShown.push_back(box);
    return boxAnswer;
}

bool PreBalPageTest::BoxShown(const char* text) const
{
    for (const auto& box : boxesShown)
        if (box.text == text)
            return true;
    return false;
}

void PreBalPageTest::FromModule(const Bytes& telegram)
{
    // The master's speed telegram behind it is the mark that the page has taken it: the link
    // and the delivery keep the order.
    static int mark = 20000;
    ++mark;
    ASSERT_TRUE(sim.SendTelegram(telegram));
    ASSERT_TRUE(sim.SendTelegram({0x1C, kMaster, kPc, static_cast<BYTE>(mark & 0xFF), static_cast<BYTE>(mark >> 8)}));
    ASSERT_TRUE(pagetest::PumpUntil([&] { return page->Detection().GetCurrentRpm() == mark; }));
}

}  // namespace trimpagetest
