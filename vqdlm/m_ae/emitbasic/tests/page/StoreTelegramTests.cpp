// What the page sends when values change, as the simulated module receives it: a step in the
// current settings, leaving envelope supervision with a learned envelope, saving under another
// set number, the supervision mode's cycle, the module settings and the quick-menu mask in the
// machine database.
#include "PageFixture.h"

#include "platform/ui/UiServices.h"

#include <QTest>
#include <QWidget>

#include <cstdio>
#include <string>

namespace aepage {
namespace {

using StoreTelegrams = PageFixture;

// The 42 bytes are the target and a record of 41, so record byte n stands at index 4 + n of the
// telegram. Byte 18, the supervision mode, is therefore at index 22.
constexpr size_t kSetTelegram = 3 + 42;  // command, sender, receiver, target, record

// Waits until the module received `count` writes of `command`.
bool WaitWrites(const PageFixture& f, simmodule::CSimModule& sim, BYTE command, size_t count)
{
    (void)f;
    // The count runs over everything received since the test began, so callers pass the total they
    // expect and not the number of new writes.
    return pagetest::PumpUntil([&] {
        size_t n = 0;
        // A telegram of four bytes has room for the command, the two addresses and one sub-code,
        // which is a request. Only longer ones carry data and count as writes.
        for (const simmodule::Bytes& t : sim.Received())
            n += t[0] == command && t.size() > 4 ? 1 : 0;
        return n >= count;
    });
}

TEST_F(StoreTelegrams, StepInCurrentSettingsSendsTheSet)
{
    Open(kAdministrator);
    const int before = page->GetPageData().GetSet(0)->m_measurementTime.GetValue();
    // Row 4 of the view is the measurement time, which travels as record byte 2.
    page->SendMessage(WM_INCREMENTVALUE, 4, 1);
    ASSERT_TRUE(WaitWrites(*this, sim, 0x10, 1));
    const simmodule::Bytes set = Writes(0x10).front();
    ASSERT_EQ(set.size(), kSetTelegram);
    EXPECT_EQ(set[3], 0) << "target: the current settings";
    EXPECT_EQ(set[4], 1) << "record byte 0: the set number";
    EXPECT_EQ(set[4 + 2], before + 1) << "record byte 2: the measurement time";
    EXPECT_EQ(set[4 + 19], 0xFF);
    // The stored value follows only after the telegram has gone out, so it is waited for and not
    // compared at once.
    ASSERT_TRUE(pagetest::PumpUntil(
        [&] { return page->GetPageData().GetSet(0)->m_measurementTime.GetStored() == before + 1; }));
    // The telegram was addressed to target 0, yet the change lands in set 1, the active set named
    // in record byte 0.
    EXPECT_EQ(osprey->State().sets.at(1)[2], before + 1);
}

TEST_F(StoreTelegrams, LeavingEnvelopeWithAnswerYesDeletesTheEnvelopeOnce)
{
    Open(kAdministrator);
    ASSERT_EQ(page->GetPageData().GetSet(0)->Mode(), 1) << "set 1 supervises an envelope";
    // Must be set before the step, because the question is asked and answered inside the
    // SendMessage below.
    answer = IDYES;
    page->SendMessage(WM_INCREMENTVALUE, 22, 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Korvel Cockpit");
    EXPECT_EQ(boxes[0].type & MB_DEFMASK, static_cast<UINT>(MB_DEFBUTTON2));
    // A second, unrelated step shows that the deletion goes out with one telegram only: the next
    // set has its normal length again.
    page->SendMessage(WM_INCREMENTVALUE, 4, 1);
    ASSERT_TRUE(WaitWrites(*this, sim, 0x10, 2));
    const std::vector<simmodule::Bytes> sets = Writes(0x10);
    // The deletion is marked by one extra byte behind the record, 0xC0, and record bytes 28 to 31
    // are sent as 0.
    ASSERT_EQ(sets[0].size(), kSetTelegram + 1);
    EXPECT_EQ(sets[0].back(), 0xC0);
    for (int i = 28; i <= 31; ++i)
        EXPECT_EQ(sets[0][4 + i], 0) << i;
    EXPECT_EQ(sets[0][4 + 18], 0x10) << "area supervision";
    EXPECT_EQ(sets[1].size(), kSetTelegram);
    std::vector<WPARAM> disturb;
    for (const pagetest::ParentMessage& m : host->ParentMessages()) {
        if (m.message == WM_DONOTDISTURB)
            disturb.push_back(m.wParam);
    }
    // Exactly one pair, 1 and then 0, over the whole test: the second step asks nothing and adds
    // no further pair.
    EXPECT_EQ(disturb, (std::vector<WPARAM>{1, 0}));
}

TEST_F(StoreTelegrams, SupervisionCyclesEnvelopeAreaNone)
{
    simmodule::OspreyState state = simmodule::CSimOsprey::InitialState();
    state.activeSetNumber = 3;  // no envelope supervision
    osprey->SetState(state);
    Open(kAdministrator);
    ASSERT_EQ(page->GetPageData().GetSet(0)->Mode(), 0);
    // Leaving the envelope still asks in the second step. No keeps the envelope but doesn't hold
    // up the change of mode, so all three sets have the plain length.
    answer = IDNO;
    for (int i = 0; i < 3; ++i)
        page->SendMessage(WM_INCREMENTVALUE, 22, 1);
    ASSERT_TRUE(WaitWrites(*this, sim, 0x10, 3));
    const std::vector<simmodule::Bytes> sets = Writes(0x10);
    // From no supervision the steps go to envelope (0x01), area (0x10) and back to none (0x00).
    // The mask 0x11 below leaves the other bits of byte 18 out of the comparison.
    const BYTE modes[3] = {0x01, 0x10, 0x00};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(sets[i].size(), kSetTelegram) << "answered No: nothing deleted";
        EXPECT_EQ(sets[i][4 + 18] & 0x11, modes[i]) << i;
    }
}

TEST_F(StoreTelegrams, SaveAsAnotherNumberSendsTwoSets)
{
    Open(kAdministrator);
    // The number starts at 1, that of the active set, so two steps lead to 3.
    for (int i = 0; i < 2; ++i)
        page->SendMessage(WM_SPINUP, 0, reinterpret_cast<LPARAM>(&page->GetSaveAsGrid()));
    ASSERT_EQ(page->GetSaveAsNumber(), 3);
    page->SendMessage(WM_MODULEACTION, 5, 0);  // OK
    ASSERT_TRUE(WaitWrites(*this, sim, 0x10, 2));
    const std::vector<simmodule::Bytes> sets = Writes(0x10);
    // The order matters: the current settings, target 0, go first and the stored set 3 follows.
    EXPECT_EQ(sets[0][3], 0);
    EXPECT_EQ(sets[1][3], 3);
    EXPECT_EQ(page->GetStoredSetNumber(), 3);
    ASSERT_TRUE(pagetest::PumpUntil([&] { return osprey->State().sets.at(3)[2] == osprey->State().sets.at(1)[2]; }));
}

TEST_F(StoreTelegrams, ModuleSettingsStepTravelsRotated)
{
    simmodule::OspreyState state = simmodule::CSimOsprey::InitialState();
    // The byte isn't the choice itself: 0x02 is read as choice 5, and one step down to choice 4 is
    // sent as 0x82.
    state.moduleConfiguration = simmodule::Bytes{0x02, 0, 0, 0, 0, 0, 0, 0};  // baud choice 5
    osprey->SetState(state);
    Open(kAdministrator);
    ASSERT_EQ(page->GetPageData().GetParameters()->m_baudRate.GetValue(), 5);
    page->GetTabCtrl().SetCurSel(6);
    page->OnTabChange();
    ASSERT_EQ(page->GetViewIndex(), 6);
    page->SendMessage(WM_DECREMENTVALUE, 1, 1);
    ASSERT_TRUE(WaitWrites(*this, sim, 0x11, 1));
    const simmodule::Bytes parameters = Writes(0x11).front();
    // Three bytes of command and addresses, then the kind 4 and six bytes of the record, so record
    // byte n stands at index 4 + n here too.
    ASSERT_EQ(parameters.size(), 3u + 7u);
    EXPECT_EQ(parameters[3], 4);
    EXPECT_EQ(parameters[4], 0x82) << "choice 4";
    EXPECT_EQ(parameters[5], 0) << "byte 1 of the record is 0";
    ASSERT_TRUE(pagetest::PumpUntil([&] { return osprey->State().moduleConfiguration[0] == 0x82; }));
}

std::string Query(const std::string& db, const std::string& sql)
{
    // The shell sees the statement in double quotes and the path in single ones. The SQL may
    // therefore hold single-quoted text such as 'AE', but no double quote, dollar sign or
    // backtick.
    const std::string command = "sqlite3 '" + db + "' \"" + sql + "\"";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
            out += buffer;
        ::pclose(pipe);
    }
    // The line end is cut so that a single value compares equal to a number's text. A command that
    // fails and a query without rows both give an empty string.
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

TEST_F(StoreTelegrams, QuickMenuClickClearsTheBitInTheDatabase)
{
    // The installation lives as long as the program: a click of an earlier test or repeat left
    // its mask in the module's row. Without the row the page adds it with every bit set.
    const std::string db = Installation().DbFile("SysConfig");
    const std::string where =
        " FROM ModuleParameters WHERE ModuleID = " + std::to_string(kModule) + " AND ModuleType = 'AE'";
    // The table may not exist yet, and then the DELETE would fail, so its presence is asked first.
    // This has to happen before Open, when the page reads or adds its row.
    if (!Query(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'ModuleParameters'").empty())
        Installation().RunScript("SysConfig", "DELETE" + where + ";");
    Open(kAdministrator);
    page->GetTabCtrl().SetCurSel(2);
    page->OnTabChange();
    ASSERT_EQ(page->GetViewIndex(), 2);
    CCheckBox* box = page->GetMainGrid().GetCheckBox(3);
    ASSERT_TRUE(page->GetMainGrid().IsCheckBoxChecked(3));
    QWidget* widget = platform::WindowWidget(box->GetSafeHwnd());
    ASSERT_NE(widget, nullptr);
    // The click goes to the widget behind the box, so it takes the way of a real mouse click
    // through the page's own handling.
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_TRUE(pagetest::PumpUntil([&] { return !page->GetMainGrid().IsCheckBoxChecked(3); }));
    // Box 3 stands for bit 3: 2147483647 less 8 gives 2147483639. The row is written at the click,
    // without any save, and nParam1 keeps all its bits.
    EXPECT_EQ(Query(db, "SELECT nParam2" + where), std::to_string(0x7FFFFFFF & ~(1 << 3)));
    EXPECT_EQ(Query(db, "SELECT nParam1" + where), std::to_string(0x7FFFFFFF));
    EXPECT_EQ(page->GetUnsaved(), 1);
}

}  // namespace
}  // namespace aepage
