// The request cycle after the attach: the order of the requests, each after the previous reply,
// the display-layer report, the module that reports current set 0, the module silent on the
// minima, and the module that does not answer at all.
#include "PageFixture.h"

#include "platform/testing/ui/UiTestKit.h"

// The one Qt application of this test program.
[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("emitbasic_page_tests");

namespace aepage {
namespace {

using RequestCycle = PageFixture;

std::vector<Request> Prefix(std::vector<Request> requests, size_t n)
{
    requests.resize(std::min(requests.size(), n));
    return requests;
}

// The requests with a resend that crossed its reply (a slow machine) counted once.
std::vector<Request> WithoutResends(const std::vector<Request>& requests)
{
    std::vector<Request> once;
    for (const Request& r : requests) {
        if (once.empty() || once.back() != r)
            once.push_back(r);
    }
    return once;
}

TEST_F(RequestCycle, ReadsEverythingInOrderThenReportsTheLayerOnce)
{
    Open(kAdministrator);
    const std::vector<Request> expected = {{0x10, 0x7F}, {0x10, 0x7D}, {0x10, 0x7E}, {0x10, 0x00}, {0x10, 0x01},
                                           {0x11, 1},    {0x11, 2},    {0x11, 3},    {0x11, 0},    {0x11, 5},
                                           {0x11, 6},    {0x11, 7},    {0x11, 4},    {0x11, 9},    {0x11, 8}};
    EXPECT_EQ(Prefix(WithoutResends(Requests()), expected.size()), expected);
    EXPECT_EQ(Parent(WM_DISPLAYLAYERLOADED).size(), 1u);
    // The next tick stops the request timer: no request follows.
    const size_t sent = Requests().size();
    EXPECT_FALSE(pagetest::PumpUntil([&] { return Requests().size() > sent; }, std::chrono::milliseconds(1500)));
    EXPECT_EQ(page->GetStoredSetNumber(), 1);
    EXPECT_EQ(page->GetSaveAsNumber(), 1);
}

TEST_F(RequestCycle, CurrentSetZeroIsAskedAgainAfterEachReply)
{
    simmodule::OspreyState state = simmodule::CSimOsprey::InitialState();
    state.activeSetNumber = 0;
    state.sets[0] = simmodule::CSimOsprey::SetRecord(0, false);
    osprey->SetState(state);
    Open(kAdministrator, false);
    auto currentRequests = [&] {
        size_t n = 0;
        for (const Request& r : Requests())
            n += r == Request{0x10, 0x00} ? 1 : 0;
        return n;
    };
    ASSERT_TRUE(pagetest::PumpUntil([&] { return currentRequests() >= 4; }));
    for (const Request& r : Requests()) {
        EXPECT_NE(r.first, 0x11);
        EXPECT_TRUE(r.second == 0 || r.second >= 0x7D) << int(r.second);
    }
    EXPECT_EQ(page->GetRequestState(), 0);
}

TEST_F(RequestCycle, ModuleSilentOnMinimaSkipsTheDefaults)
{
    osprey->IgnoreRequest(0x10, 0x7D, 1);
    Open(kAdministrator);
    const std::vector<Request> expected = {{0x10, 0x7F}, {0x10, 0x7D}, {0x10, 0x7D}, {0x10, 0x00}, {0x10, 0x01}};
    EXPECT_EQ(Prefix(Requests(), expected.size()), expected);
    for (const Request& r : Requests())
        EXPECT_NE(r, Request(0x10, 0x7E));
}

TEST_F(RequestCycle, NoReplyRepeatsTheMaximaRequest)
{
    sim.SetSilent(true);
    Open(kAdministrator, false);
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Requests().size() >= 3; }));
    for (const Request& r : Requests())
        EXPECT_EQ(r, Request(0x10, 0x7F));
    EXPECT_EQ(page->GetRequestState(), 4);
}

TEST_F(RequestCycle, ShortRepliesAndFlaggedSubCodesDecodeNothingAndFreeEverySlot)
{
    Open(kAdministrator);
    CAESet& current = *page->GetPageData().GetSet(0);
    const int time = current.m_measurementTime.GetValue();
    const int mode = current.Mode();
    // A current set of two bytes, a refusal with bit 7, a configuration kind the page does not
    // know and an identification of ten bytes.
    ASSERT_TRUE(sim.SendTelegram({0x10, kModule, 100, 0x00, 1, 0x00}));
    ASSERT_TRUE(sim.SendTelegram({0x10, kModule, 100, 0x81, 1, 0x7F, 77, 77, 77, 77, 77}));
    ASSERT_TRUE(sim.SendTelegram({0x11, kModule, 100, 0x0C, 1, 2, 3}));
    ASSERT_TRUE(sim.SendTelegram({0x11, kModule, 100, 0x08, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7}));
    ASSERT_TRUE(sim.SendTelegram({0x04, kModule, 100}));
    const CString moduleType = page->GetPageData().GetIdentification()->m_moduleType;
    ASSERT_TRUE(pagetest::PumpUntil([&] { return GetWorkload() == 0.0; }));
    pagetest::Pump();
    EXPECT_EQ(current.m_measurementTime.GetValue(), time);
    EXPECT_EQ(current.Mode(), mode);
    EXPECT_EQ(page->GetPageData().GetIdentification()->m_moduleType, moduleType);
}

TEST_F(RequestCycle, TickBeforeTheAttachSendsNothing)
{
    auto view = std::make_unique<CAEModuleCtl>();
    ASSERT_TRUE(view->CreateEx(0, AfxRegisterWndClass(0), "page", WS_OVERLAPPED, CRect(0, 0, 560, 336), nullptr, 0));
    view->SendMessage(WM_TIMER, CAEModuleCtl::kRequestTimer, 0);
    EXPECT_FALSE(pagetest::PumpUntil([&] { return !sim.Received().empty(); }, std::chrono::milliseconds(300)));
    view.reset();
}

}  // namespace
}  // namespace aepage
