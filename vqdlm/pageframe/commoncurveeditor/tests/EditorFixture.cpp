/*
 * Puts simulated modules and a real editor page together and drives the page as an operator would.
 * SetUp fetches the two devices from the bus, and Start then fills the Harrier sets if needed,
 * loads the page and enlarges it; the helpers need the family and host that Start leaves behind.
 * Commands go to the windows as messages, and their effect is read either from the telegrams the
 * bus recorded, counted from a mark, or from a second page that loads the same module.
 */
#include "EditorFixture.h"

#include "../../../../vqlib/vqprt/commonae/tests/EnvelopeFixtures.h"

#include "platform/core/MessageBox.h"
#include "platform/testing/ui/UiTestKit.h"
#include "vqdll/devlink/Devlink.h"
#include "vqlib/vqprt/commonae/CommunicationWnd.h"

namespace editortest {

// The call runs during static initialisation and is made for its effect; the variable exists just
// to trigger it.
[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("commoncurveeditor_tests");

// Initialised from constants, so both values are in place before the static initialisation of the
// test files copies them into the parameterised suites.
const Family kOspreyFamily{"Osprey", "curveeditor.dll", kOsprey, CommonAE::CommonAEEnums::AE};
const Family kHarrierFamily{"Harrier", "curveeditorx.dll", kHarrier, CommonAE::CommonAEEnums::Harrier};

// Lower byte first, then upper, so 3 samples give 6 bytes. An envelope without implementation
// gives an empty result, which the tests use as the sign for "no data".
Bytes Samples(const CommonAE::CCommonEnvelope& envelope)
{
    Bytes bytes;
    if (!envelope.HasImplementation())
        return bytes;
    const CommonAE::SEnvelopeSample* samples = nullptr;
    WORD count = 0;
    envelope.GetEnvelope(&samples, &count);
    for (WORD i = 0; i < count; ++i) {
        bytes.push_back(samples[i].lower);
        bytes.push_back(samples[i].upper);
    }
    return bytes;
}

// The page of the chosen family is loaded by Start.
EditorFixture::EditorFixture()
    : CSimPageFixture({{kHarrier, simmodule::kHarrierTypeCode}, {kOsprey, simmodule::kOspreyTypeCode}}, nullptr)
{
}

// The devices are looked up and checked before the base class's SetUp runs; a failure here keeps
// the test body from running.
void EditorFixture::SetUp()
{
    SetTransmitAddress(kPc);
    osprey = dynamic_cast<simmodule::CSimOsprey*>(sim.Device(kOsprey));
    harrier = dynamic_cast<simmodule::CSimHarrier*>(sim.Device(kHarrier));
    ASSERT_NE(osprey, nullptr);
    ASSERT_NE(harrier, nullptr);
    ASSERT_NO_FATAL_FAILURE(CSimPageFixture::SetUp());
}

void EditorFixture::Start(const Family& chosen)
{
    // Keeps a pointer, so the family passed in must outlive the fixture's use of it.
    family = &chosen;
    if (chosen.deviceType == CommonAE::CommonAEEnums::Harrier) {
        // Sets 1 and 2 with an envelope supervision and an envelope written the module's way.
        harrier->NameRangeBySets(true);
        harrier->StoreSet(125, aetest::RangeRecords(0, 0));
        harrier->StoreSet(127, aetest::RangeRecords(200, 100, 100, 2.5));
        // This writer has its own connection to the module and lets go of it before the page is
        // loaded.
        CommonAE::CCommunicationWnd writer(CommonAE::CommonAEEnums::Harrier);
        HWND owner = nullptr;
        ASSERT_EQ(writer.Attach(owner, kHarrier), 1);
        for (BYTE set : {1, 2}) {
            harrier->StoreSet(set, aetest::HarrierSetRecords(set));
            // The arguments grow with the set (100 and 500 for set 1, 200 and 1000 for set 2), so
            // the two envelopes differ and a mix-up of sets shows.
            const CommonAE::CCommonEnvelope envelope = aetest::HarrierEnvelope(set, 100 * set, 500 * set, {10});
            ASSERT_EQ(writer.SendEnvelope(envelope), 1) << int{set};
        }
        writer.Release();
    }
    ASSERT_NO_FATAL_FAILURE(LoadPage(chosen.dll, chosen.address));
    // Resized by the operator: at its preferred 290 x 210 the edit window is too small to lay out.
    Page()->MoveWindow(0, 0, kPageWidth, kPageHeight);
}

std::unique_ptr<pagetest::CPageTestHost> EditorFixture::OpenAnotherView() const
{
    return std::make_unique<pagetest::CPageTestHost>(family->dll, family->address);
}

// Both conditions must hold in the same check: no load is running and the Next button is enabled.
// The result is false if that does not come about while PumpUntil waits.
bool EditorFixture::WaitLoaded(const pagetest::CPageTestHost& host)
{
    return pagetest::PumpUntil([&] {
        const CEnvelopeWnd* page = PageOf(host);
        return page->IsLoadIdle() == 1 && ::IsWindowEnabled(::GetDlgItem(page->GetSafeHwnd(), CEnvelopeWnd::kNextId));
    });
}

std::vector<Bytes> EditorFixture::Requests(size_t from) const
{
    const std::vector<Bytes> all = sim.Received();
    std::vector<Bytes> found;
    for (size_t i = from; i < all.size(); ++i) {
        // The length is tested first, so byte 2, the module address, can be read. Telegrams that
        // begin with 4 are left out.
        if (all[i].size() >= 3 && all[i][2] == family->address && all[i][0] != 4)
            found.push_back(all[i]);
    }
    return found;
}

std::vector<int> EditorFixture::EnvelopeReads(size_t from) const
{
    std::vector<int> sets;
    for (const Bytes& t : Requests(from)) {
        // Osprey: block 0 of the set [0x10][pc][module][set][0x40]; Harrier: the set query
        // [0x10][pc][module][1][set]; each read of an envelope starts with it.
        if (family->deviceType == CommonAE::CommonAEEnums::AE && t.size() == 5 && t[0] == 0x10 && t[4] == 0x40)
            sets.push_back(t[3]);
        if (family->deviceType == CommonAE::CommonAEEnums::Harrier && t.size() == 5 && t[0] == 0x10 && t[3] == 1)
            sets.push_back(t[4]);
    }
    return sets;
}

// Finds sets among the previews a fresh page shows after loading; for another set, or if the page
// does not load, the result is an InvalidAE envelope. The new page sends its own reads, so tests
// that count reads must collect them before calling this.
CommonAE::CCommonEnvelope EditorFixture::ReadBack(int set) const
{
    const auto other = OpenAnotherView();
    if (!other->Created() || !WaitLoaded(*other))
        return CommonAE::CCommonEnvelope(CommonAE::CommonAEEnums::InvalidAE);
    CEnvelopeWnd* page = PageOf(*other);
    for (int i = 0; i < CEnvelopeWnd::kPreviews; ++i) {
        if (page->GetPreview(i).GetEnvelope().GetSetNumber() == set)
            return page->GetPreview(i).GetEnvelope();
    }
    return CommonAE::CCommonEnvelope(CommonAE::CommonAEEnums::InvalidAE);
}

// Sent, not posted: the handler has returned when this does. The index counts previews from 0 and
// is not a set number.
void EditorFixture::Command(int index, UINT command) const
{
    ::SendMessage(Page()->GetPreview(index).GetSafeHwnd(), WM_COMMAND, command, 0);
}

void EditorFixture::Select(int index) const
{
    ::SendMessage(Page()->GetSafeHwnd(), WM_USER + 23, 1, reinterpret_cast<LPARAM>(&Page()->GetPreview(index)));
}

void EditorFixture::Step(int mode, int delta) const
{
    CEditEnvelopeWnd& edit = Page()->GetEditWnd();
    // Clicks only if the mode is not yet active, since a click on a checked button would uncheck
    // it. A delta of 0 therefore just selects the mode.
    if (!edit.GetToolBar().GetToolBarCtrl().IsButtonChecked(static_cast<int>(CEditEnvelopeWnd::kButtonIds[mode]))) {
        EXPECT_TRUE(ClickModeButton(mode));
    }
    // Presses on the up-down's upper (up) or lower half, as the operator's clicks.
    HWND spin = edit.GetSpin().GetSafeHwnd();
    RECT rect{};
    ::GetClientRect(spin, &rect);
    // Row 1 lies in the upper half, bottom - 2 in the lower. A delta of 3 makes three clicks
    // above, -2 makes two below.
    const int y = delta > 0 ? 1 : rect.bottom - 2;
    for (int i = 0; i < (delta > 0 ? delta : -delta); ++i) {
        ::PostMessage(spin, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, y));
        ::PostMessage(spin, WM_LBUTTONUP, 0, MAKELPARAM(2, y));
        // Lets the edit window handle this click before the next one is posted.
        pagetest::Pump();
    }
}

bool EditorFixture::ClickModeButton(int mode) const
{
    CToolBarCtrl& bar = Page()->GetEditWnd().GetToolBar().GetToolBarCtrl();
    const int id = static_cast<int>(CEditEnvelopeWnd::kButtonIds[mode]);
    // Read before the click, because the wait below ends when the state differs from this one. The
    // state is asked for by command id, the rectangle by button position.
    const BOOL checked = bar.IsButtonChecked(id);
    CRect rect;
    bar.GetItemRect(mode, &rect);
    const LPARAM centre = MAKELPARAM(rect.CenterPoint().x, rect.CenterPoint().y);
    ::PostMessage(bar.GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, centre);
    ::PostMessage(bar.GetSafeHwnd(), WM_LBUTTONUP, 0, centre);
    return pagetest::PumpUntil([&] { return bar.IsButtonChecked(id) != checked; });
}

// One notification carries the whole delta, so a step of 10000 needs no 10000 clicks.
void EditorFixture::StepNotified(int delta) const
{
    CEditEnvelopeWnd& edit = Page()->GetEditWnd();
    NMUPDOWN change{};
    change.hdr.hwndFrom = edit.GetSpin().GetSafeHwnd();
    change.hdr.idFrom = CEditEnvelopeWnd::kSpinId;
    change.hdr.code = UDN_DELTAPOS;
    change.iPos = edit.GetSpin().GetPos32();
    change.iDelta = delta;
    ::SendMessage(edit.GetSafeHwnd(), WM_NOTIFY, CEditEnvelopeWnd::kSpinId, reinterpret_cast<LPARAM>(&change));
}

}  // namespace editortest
