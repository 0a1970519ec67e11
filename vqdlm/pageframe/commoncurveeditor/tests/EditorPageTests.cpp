// Both envelope editors against the simulated modules: the load sequence of the previews, the
// first selection, paging (with wrap, and with fewer sets than previews), editing with the spin,
// writes (the module's envelope then equals the edited one), the save question, switching an
// envelope on and off, deleting, going offline and online, and a write that waits alone.
#include "EditorFixture.h"

#include "platform/core/MessageBox.h"
#include "platform/ui/Menu.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "platform/testing/ui/DialogAnswers.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/PageMessages.h"

#include <algorithm>
#include <set>

namespace editortest {
namespace {

// Set writes the module got: Osprey [0x10][pc][module][set][record...] (45 bytes and more),
// Harrier the set write [0x10][pc][module][1][set][records...].
std::vector<int> SetWrites(const std::vector<Bytes>& requests, int deviceType)
{
    // A vector, so that order and repeats survive: the test of the active set checks which set was
    // written last.
    std::vector<int> sets;
    for (const Bytes& t : requests) {
        if (deviceType == CommonAE::CommonAEEnums::AE && t.size() >= 45 && t[0] == 0x10)
            sets.push_back(t[3]);
        if (deviceType == CommonAE::CommonAEEnums::Harrier && t.size() > 5 && t[0] == 0x10 && t[3] == 1)
            sets.push_back(t[4]);
    }
    return sets;
}

// For checks where it matters which sets were written or read but not how many telegrams that
// took.
std::set<int> Unique(const std::vector<int>& sets)
{
    return std::set<int>(sets.begin(), sets.end());
}

// The reads are counted from telegram 0, so they cover the whole load since the page was started.
TEST_P(FamilyTest, TheLoadReadsTheShownSetsInOrderAndSelectsTheFirst)
{
    ASSERT_TRUE(WaitLoaded());
    CEnvelopeWnd* page = Page();
    const int lowest = page->GetLowestSet();
    const int highest = page->GetHighestSet();
    ASSERT_GE(lowest, 1);
    ASSERT_GE(highest, lowest);
    std::vector<int> expected;
    // At most five sets, one per preview: a range of 1..8 expects 1 to 5, a range of 1..2 expects
    // 1 and 2.
    for (int set = lowest; set <= std::min(highest, lowest + 4); ++set)
        expected.push_back(set);
    EXPECT_EQ(EnvelopeReads(0), expected);
    EXPECT_EQ(page->GetSelectedSet(), lowest);
    EXPECT_EQ(page->GetPreview(0).IsSelected(), 1);
    EXPECT_EQ(page->GetEditedEnvelope().GetSetNumber(), lowest);
    EXPECT_EQ(Samples(page->GetEditedEnvelope()), Samples(page->GetPreview(0).GetEnvelope()));
    EXPECT_FALSE(Samples(page->GetEditedEnvelope()).empty());
    EXPECT_EQ(page->GetEditWnd().GetMode(), CEditEnvelopeWnd::kZoom);
    // Previews of sets beyond the highest stay without data.
    for (int i = highest - lowest + 1; i < CEnvelopeWnd::kPreviews; ++i)
        EXPECT_TRUE(Samples(page->GetPreview(i).GetEnvelope()).empty()) << i;
}

// Two clicks back and two forward, without assuming how many sets the module has. The exact reads
// for known ranges are checked in the Osprey tests below.
TEST_P(FamilyTest, PagingEitherWayAsksOnlyForSetsOfTheModulesRange)
{
    ASSERT_TRUE(WaitLoaded());
    const int lowest = Page()->GetLowestSet();
    const int highest = Page()->GetHighestSet();
    for (UINT button :
         {CEnvelopeWnd::kPreviousId, CEnvelopeWnd::kPreviousId, CEnvelopeWnd::kNextId, CEnvelopeWnd::kNextId}) {
        SCOPED_TRACE(testing::Message() << "button " << button << " range " << lowest << ".." << highest);
        const size_t mark = Mark();
        ::SendMessage(Page()->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
        ASSERT_TRUE(WaitLoaded());
        const std::vector<int> reads = EnvelopeReads(mark);
        EXPECT_FALSE(reads.empty());
        for (int set : reads) {
            EXPECT_GE(set, lowest);
            EXPECT_LE(set, highest);
        }
    }
}

TEST_P(FamilyTest, TheSpinStepsTheParameterOfTheModeAndShowsIt)
{
    ASSERT_TRUE(WaitLoaded());
    // A reference to the page's own envelope, so the values read through it follow the steps.
    CommonAE::CCommonEnvelope& edited = Page()->EditedEnvelope();
    // One step is 0.01 s for the offset and 0.5 % for the limits. The lower limit runs the other
    // way: one step up changes it by -0.5, two steps down by +1.0.
    const struct {
        int mode;
        int delta;
        double change;
        const char* format;
    } cases[] = {
        {CEditEnvelopeWnd::kOffset, 1, 0.01, "%.2f s"},      {CEditEnvelopeWnd::kOffset, -2, -0.02, "%.2f s"},
        {CEditEnvelopeWnd::kUpperLimit, 1, 0.5, "%.1f %%"},  {CEditEnvelopeWnd::kUpperLimit, 3, 1.5, "%.1f %%"},
        {CEditEnvelopeWnd::kLowerLimit, 1, -0.5, "%.1f %%"},  // the up arrow lowers the lower limit
        {CEditEnvelopeWnd::kLowerLimit, -2, 1.0, "%.1f %%"},
    };
    // Argument 2 asks for the current value of the parameter.
    auto current = [&](int mode) {
        return mode == CEditEnvelopeWnd::kOffset       ? edited.GetHorizontalOffset(2)
               : mode == CEditEnvelopeWnd::kUpperLimit ? edited.GetUpperLimit(2)
                                                       : edited.GetLowerLimit(2);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " delta " << c.delta);
        // Read anew for every case, because the cases build on each other: the second offset case
        // starts where the first one ended.
        const double before = current(c.mode);
        Step(c.mode, c.delta);
        // The values are binary fractions of decimal steps, so they are compared with a tolerance
        // far below one step.
        EXPECT_NEAR(current(c.mode), before + c.change, 1e-9) << before;
        CString shown;
        shown.Format(c.format, current(c.mode));
        // A limit of 0 or less is shown as the text for "off". The offset is shown as a number
        // even then.
        if (c.mode != CEditEnvelopeWnd::kOffset && current(c.mode) <= 0)
            shown = GetText("OFF");
        EXPECT_EQ(std::string(Page()->GetEditWnd().GetValueText()), std::string(shown));
        EXPECT_EQ(Page()->GetEditWnd().GetMode(), c.mode);
    }
    EXPECT_TRUE(edited.GetParamsChanged());
    // A step past the end of the range is clamped there: the upper limit at its maximum.
    Step(CEditEnvelopeWnd::kUpperLimit, 0);
    // At 0.5 % a step this asks for 5000 %, far past the range. Step with 0 before it only made
    // the upper limit the active mode.
    StepNotified(10000);
    // Argument 1 gives the maximum, argument 2 the current value; after the clamp they are equal.
    EXPECT_DOUBLE_EQ(edited.GetUpperLimit(2), edited.GetUpperLimit(1));
    // Unchecking the mode button leaves no mode: the value text is empty.
    ASSERT_TRUE(ClickModeButton(CEditEnvelopeWnd::kUpperLimit));
    EXPECT_EQ(Page()->GetEditWnd().GetMode(), CEditEnvelopeWnd::kNone);
    EXPECT_TRUE(Page()->GetEditWnd().GetValueText().IsEmpty());
}

// Follows an edit from the page to the module: before the save the module and the preview hold the
// old envelope, after it both equal the edited one.
TEST_P(FamilyTest, SaveWritesTheEditedEnvelopeWhichTheModuleThenHolds)
{
    ASSERT_TRUE(WaitLoaded());
    Select(1);
    ASSERT_EQ(Page()->GetSelectedSet(), 2);
    Step(CEditEnvelopeWnd::kUpperLimit, 2);
    Step(CEditEnvelopeWnd::kOffset, 3);
    // A copy, since the page's own edited envelope could change during the save and would then be
    // no reference.
    const CommonAE::CCommonEnvelope edited = Page()->GetEditedEnvelope();
    ASSERT_FALSE(Samples(edited).empty());
    // The steps so far changed the edited envelope alone; the module still holds what the preview
    // shows.
    EXPECT_EQ(ReadBack(2), Page()->GetPreview(1).GetEnvelope());
    EXPECT_NE(ReadBack(2), edited);
    // Set after the ReadBack calls above, so that the telegrams of their pages are not counted.
    const size_t mark = Mark();
    EXPECT_EQ(Page()->GetPreview(1).MenuState(CPreviewGraph::kSave), static_cast<UINT>(MF_ENABLED));
    Command(1, CPreviewGraph::kSave);
    EXPECT_EQ(Unique(SetWrites(Requests(mark), family->deviceType)), std::set<int>{2});
    EXPECT_EQ(ReadBack(2), edited);
    // A successful save clears the changed flag, and with it Save is greyed again below.
    EXPECT_FALSE(Page()->GetEditedEnvelope().GetParamsChanged());
    EXPECT_EQ(Page()->GetPreview(1).GetEnvelope(), edited);
    EXPECT_EQ(Page()->GetPreview(1).MenuState(CPreviewGraph::kSave), static_cast<UINT>(MF_GRAYED));
}

// The three blocks depend on each other: the first goes from set 1 to set 2, the second writes set
// 2 and returns to set 1, and the third clicks set 1 while it is selected.
TEST_P(FamilyTest, ChoosingAnotherSetAsksToSaveUnsavedChanges)
{
    ASSERT_TRUE(WaitLoaded());
    const int highest = Page()->GetHighestSet();
    // The test moves between sets 1 and 2, so the module must have both.
    ASSERT_GE(highest, 2);
    {
        // No: nothing is written, the changes are dropped and the other set is shown.
        platform::ScopedMessageBoxAnswer boxes(IDNO);
        Step(CEditEnvelopeWnd::kUpperLimit, 1);
        // Set after the edit and before the click, so what follows is caused by the change of
        // selection.
        const size_t mark = Mark();
        Select(1);
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, std::string(GetText("SAVE_QUERY")));
        EXPECT_EQ(boxes.Boxes()[0].caption, "Korvel Cockpit");
        EXPECT_EQ(boxes.Boxes()[0].type, static_cast<UINT>(MB_ICONQUESTION | MB_YESNO));
        EXPECT_TRUE(SetWrites(Requests(mark), family->deviceType).empty());
        EXPECT_EQ(Page()->GetSelectedSet(), 2);
        EXPECT_FALSE(Page()->GetPreview(0).GetEnvelope().GetParamsChanged());
    }
    {
        // Yes: the edited set is written before the selection moves.
        platform::ScopedMessageBoxAnswer boxes(IDYES);
        Step(CEditEnvelopeWnd::kUpperLimit, 1);
        // Copied before the click, because afterwards the edited envelope is that of the other
        // set.
        const CommonAE::CCommonEnvelope edited = Page()->GetEditedEnvelope();
        const size_t mark = Mark();
        Select(0);
        EXPECT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(Unique(SetWrites(Requests(mark), family->deviceType)), std::set<int>{2});
        EXPECT_EQ(ReadBack(2), edited);
        EXPECT_EQ(Page()->GetSelectedSet(), 1);
    }
    {
        // Clicking the selected preview asks nothing.
        platform::ScopedMessageBoxAnswer boxes(IDYES);
        Step(CEditEnvelopeWnd::kUpperLimit, 1);
        Select(0);
        EXPECT_EQ(boxes.Count(), 0u);
    }
}

TEST_P(FamilyTest, DeleteEmptiesThePreviewWithoutAQuestion)
{
    ASSERT_TRUE(WaitLoaded());
    // No box is expected. Should one appear, it is answered and counted, and the count at the end
    // reports it.
    platform::ScopedMessageBoxAnswer boxes(IDYES);
    Command(1, CPreviewGraph::kDelete);
    // The preview may be emptied only after the command has returned, so the test pumps until the
    // envelope has no implementation. The set number stays, and the empty preview still belongs to
    // set 2.
    ASSERT_TRUE(pagetest::PumpUntil([&] { return !Page()->GetPreview(1).GetEnvelope().HasImplementation(); }));
    EXPECT_EQ(Page()->GetPreview(1).GetEnvelope().GetSetNumber(), 2);
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_P(FamilyTest, OfflineHidesTheChildrenAndOnlineLoadsAgain)
{
    ASSERT_TRUE(WaitLoaded());
    host->Send(WM_MODULEOFFLINE, 0);
    EXPECT_FALSE(Page()->GetGraph().IsWindowVisible());
    EXPECT_FALSE(Page()->GetPreview(0).IsWindowVisible());
    EXPECT_EQ(Page()->IsOffline(), 1);
    // Taken while the page is offline, so the reads after it belong to the new load.
    const size_t mark = Mark();
    host->Send(WM_MODULEOFFLINE, 1);
    EXPECT_TRUE(Page()->GetGraph().IsWindowVisible());
    // Waits for a first read before WaitLoaded. Right after going online the page could still look
    // idle, and WaitLoaded alone could then return before the load has begun.
    ASSERT_TRUE(pagetest::PumpUntil([&] { return !EnvelopeReads(mark).empty(); }));
    ASSERT_TRUE(WaitLoaded());
    EXPECT_EQ(EnvelopeReads(mark).front(), Page()->GetLowestSet());
}

// A failed write must lose nothing: the edited envelope keeps its changed flag, so it can be saved
// again, and the preview goes on showing what the module holds.
TEST_P(FamilyTest, AWriteToASilentModuleFailsAfterItsBoundAndKeepsTheChanges)
{
    ASSERT_TRUE(WaitLoaded());
    Step(CEditEnvelopeWnd::kUpperLimit, 1);
    const Bytes before = Samples(Page()->GetPreview(0).GetEnvelope());
    sim.SetSilent(true);
    // Returns after the write has given up, so the module may answer again from the next line on.
    Command(0, CPreviewGraph::kSave);
    sim.SetSilent(false);
    EXPECT_TRUE(Page()->GetEditedEnvelope().GetParamsChanged());
    EXPECT_EQ(Samples(Page()->GetPreview(0).GetEnvelope()), before);
    // The saving state must be reset after a failure as well.
    EXPECT_EQ(Page()->GetPreview(0).IsSaving(), 0);
}

TEST_P(FamilyTest, APagingClickDuringAWriteWaitsUntilTheWriteHasEnded)
{
    ASSERT_TRUE(WaitLoaded());
    Step(CEditEnvelopeWnd::kUpperLimit, 1);
    const size_t mark = Mark();
    // The click is queued before the write starts; the write's wait handles only the
    // communication window's messages, so the paging read comes after the whole write.
    ASSERT_EQ(Page()->GetCommunicationWnd().IsAttached(), 1);
    ::PostMessage(Page()->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(CEnvelopeWnd::kNextId, BN_CLICKED), 0);
    ::PostMessage(Page()->GetSafeHwnd(), WM_DESTROYPENDING + 0, 0, 0);
    // Sent directly to the preview, so it overtakes the two messages posted above, which stay in
    // the queue.
    Command(0, CPreviewGraph::kSave);
    // Divides the telegrams: those before it belong to the write, those after it to the paging
    // click.
    const size_t afterWrite = Mark();
    EXPECT_FALSE(SetWrites(Requests(mark), family->deviceType).empty());
    // No read among the write's telegrams. The window still being attached and the first shown set
    // still being 0 confirm that neither queued message has been handled.
    EXPECT_TRUE(EnvelopeReads(mark).empty());
    EXPECT_EQ(Page()->GetCommunicationWnd().IsAttached(), 1);
    EXPECT_EQ(Page()->GetFirstShown(), 0);
    // Now the queue is worked off in the order of posting: first the paging click, then the
    // pending deletion.
    pagetest::Pump();
    // Then the click asked for its set, and the pending deletion let go of the module.
    EXPECT_TRUE(pagetest::PumpUntil([&] { return EnvelopeReads(afterWrite).size() == 1; }));
    EXPECT_EQ(Page()->GetCommunicationWnd().IsAttached(), 0);
    EXPECT_EQ(Page()->GetEditWnd().GetToolBar().GetToolBarCtrl().GetImageList(), nullptr);
}

TEST_P(FamilyTest, TheContextMenuShowsItsTextsAndStatesAndRunsTheChosenCommand)
{
    ASSERT_TRUE(WaitLoaded());
    Select(1);
    Step(CEditEnvelopeWnd::kUpperLimit, 1);  // the selected set differs from the module's copy
    // What the inspector notes down while the menu is open, for the checks after it has closed.
    struct Seen {
        UINT saveState = 0;
        UINT undoState = 0;
        UINT activeState = 0;
        std::string deleteText;
        int entries = 0;
    };
    // Builds the answer to a menu request. It writes through a reference, so the Seen object must
    // outlive the answer; that is why both are declared outside the blocks.
    auto inspect = [](Seen& seen) {
        return [&seen](const platform::TrackMenuRequest& request) -> UINT {
            seen.saveState = ::GetMenuState(request.menu, CPreviewGraph::kSave, MF_BYCOMMAND);
            seen.undoState = ::GetMenuState(request.menu, CPreviewGraph::kUndo, MF_BYCOMMAND);
            seen.activeState = ::GetMenuState(request.menu, CPreviewGraph::kActive, MF_BYCOMMAND);
            char text[64] = {};
            ::GetMenuString(request.menu, CPreviewGraph::kDelete, text, sizeof text, MF_BYCOMMAND);
            seen.deleteText = text;
            seen.entries = ::GetMenuItemCount(request.menu);
            // Stands for the operator's choice: the returned command is run by the preview.
            return CPreviewGraph::kDelete;
        };
    };
    // The selected preview with changes: Save and Undo enabled; then Delete is chosen.
    Seen selected;
    {
        platform::ScopedTrackMenuAnswer answer(inspect(selected));
        ::SendMessage(Page()->GetPreview(1).GetSafeHwnd(), WM_CONTEXTMENU,
                      reinterpret_cast<WPARAM>(Page()->GetPreview(1).GetSafeHwnd()), MAKELPARAM(5, 5));
        ASSERT_EQ(answer.Requests().size(), 1u);
        EXPECT_NE(answer.Requests()[0].flags & TPM_RIGHTBUTTON, 0u);
    }
    // GetMenuItemCount counts separators too, so a separator added to or taken from the menu
    // changes this number.
    EXPECT_EQ(selected.entries, 11);
    EXPECT_EQ(selected.deleteText, std::string(GetText("MENU_DELETE")));
    // Only the greyed bit is tested, since a menu state can hold other flags.
    EXPECT_EQ(selected.saveState & MF_GRAYED, 0u);
    EXPECT_EQ(selected.undoState & MF_GRAYED, 0u);
    // Shows that the command returned by the inspector was really run: the set of preview 1 is now
    // empty.
    ASSERT_TRUE(pagetest::PumpUntil([&] { return !Page()->GetPreview(1).GetEnvelope().HasImplementation(); }));
    // Another preview: Save and Undo greyed.
    Seen other;
    {
        // The same inspector, so Delete is chosen here as well, this time for preview 0; only the
        // noted states are checked afterwards.
        platform::ScopedTrackMenuAnswer answer(inspect(other));
        ::SendMessage(Page()->GetPreview(0).GetSafeHwnd(), WM_CONTEXTMENU,
                      reinterpret_cast<WPARAM>(Page()->GetPreview(0).GetSafeHwnd()), MAKELPARAM(5, 5));
    }
    EXPECT_NE(other.saveState & MF_GRAYED, 0u);
    EXPECT_NE(other.undoState & MF_GRAYED, 0u);
}

// Covers the tests written directly on FamilyTest. A fixture derived from it, such as Exchange, is
// a suite of its own and needs its own instantiation.
INSTANTIATE_TEST_SUITE_P(Editors, FamilyTest, ::testing::Values(kOspreyFamily, kHarrierFamily),
                         [](const auto& info) { return std::string(info.param.name); });

// Unlike on the Osprey, where the command switches the envelope off and on, here it sends the set
// again with the same envelope: there is a write, but preview and module hold what they held
// before.
TEST_F(EditorFixture, HarrierActiveWritesTheEnvelopeUnchanged)
{
    Start(kHarrierFamily);
    ASSERT_TRUE(WaitLoaded());
    const CommonAE::CCommonEnvelope before = Page()->GetPreview(1).GetEnvelope();
    const size_t mark = Mark();
    Command(1, CPreviewGraph::kActive);
    EXPECT_EQ(Unique(SetWrites(Requests(mark), CommonAE::CommonAEEnums::Harrier)), std::set<int>{2});
    EXPECT_EQ(Page()->GetPreview(1).GetEnvelope(), before);
    EXPECT_EQ(ReadBack(2), before);
}

// --- Osprey only --------------------------------------------------------------------------------

class OspreyEditor : public EditorFixture {
protected:
    // The module's sets 1..highest, each with an envelope of 100 + 10 * set samples.
    void StartWithSets(BYTE highest)
    {
        simmodule::OspreyState state = simmodule::CSimOsprey::InitialState();
        // Removes sets 1 to 124 of the initial state. The records from 125 on stay, and record 127
        // is changed below.
        for (BYTE set = 1; set < 125; ++set) {
            state.sets.erase(set);
            state.envelopes.erase(set);
        }
        // The number must stay below 125; a higher one would overwrite the records kept above.
        for (BYTE set = 1; set <= highest; ++set) {
            state.sets[set] = simmodule::CSimOsprey::SetRecord(set, true);
            Bytes samples;
            // Set 3, for example, gets 130 samples in 260 bytes: the lower value runs from 20 to
            // 49 and starts again, the upper value is 123 throughout. Length and upper value tell
            // the sets apart.
            for (int i = 0; i < 100 + 10 * set; ++i) {
                samples.push_back(static_cast<BYTE>(20 + i % 30));
                samples.push_back(static_cast<BYTE>(120 + set));
            }
            state.envelopes[set] = samples;
        }
        // Byte 0 of record 127 has to agree with the sets created above. The state must be handed
        // over before Start, because the page reads the module as it loads.
        state.sets[127][0] = highest;
        osprey->SetState(state);
        Start(kOspreyFamily);
    }
    void Click(UINT id) const { ::SendMessage(Page()->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
};

// With eight sets and five previews the first shown index runs from 0 to 3. A step inside that
// range brings one new set into view and reads just that one; a wrap replaces all five.
TEST_F(OspreyEditor, PagingWrapsAndLoadsOneSetOrAllFiveAfterAWrap)
{
    StartWithSets(8);
    ASSERT_TRUE(WaitLoaded());
    EXPECT_EQ(EnvelopeReads(0), (std::vector<int>{1, 2, 3, 4, 5}));
    // Each row starts where the one before ended: 0 wraps back to 8 - 5 = 3, then 2, 3, round to
    // 0, and 1. At index 1 the previews show sets 2 to 6, so 6 is the new one.
    const struct {
        UINT button;
        std::vector<int> reads;
        int firstShown;
    } steps[] = {
        {CEnvelopeWnd::kPreviousId, {4, 5, 6, 7, 8}, 3},  // "<" at the start: the last five sets
        {CEnvelopeWnd::kPreviousId, {3}, 2},
        {CEnvelopeWnd::kNextId, {8}, 3},
        {CEnvelopeWnd::kNextId, {1, 2, 3, 4, 5}, 0},  // ">" past the end: the first five
        {CEnvelopeWnd::kNextId, {6}, 1},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.firstShown);
        const size_t mark = Mark();
        Click(step.button);
        ASSERT_TRUE(WaitLoaded());
        EXPECT_EQ(EnvelopeReads(mark), step.reads);
        EXPECT_EQ(Page()->GetFirstShown(), step.firstShown);
        // The index counts from 0 and sets from 1: with 3 shown first, the previews hold sets 4 to
        // 8.
        for (int i = 0; i < CEnvelopeWnd::kPreviews; ++i)
            EXPECT_EQ(Page()->GetPreview(i).GetEnvelope().GetSetNumber(), step.firstShown + i + 1) << i;
    }
}

// Three sets fit into the five previews, so there is nothing to page to: every click reads sets 1
// to 3 again and the first shown index stays 0.
TEST_F(OspreyEditor, PagingWithFewerSetsThanPreviewsAsksForNoSetOutsideTheRange)
{
    StartWithSets(3);
    ASSERT_TRUE(WaitLoaded());
    EXPECT_EQ(EnvelopeReads(0), (std::vector<int>{1, 2, 3}));
    for (UINT button : {CEnvelopeWnd::kPreviousId, CEnvelopeWnd::kPreviousId, CEnvelopeWnd::kNextId}) {
        const size_t mark = Mark();
        Click(button);
        ASSERT_TRUE(WaitLoaded());
        const std::vector<int> reads = EnvelopeReads(mark);
        EXPECT_EQ(reads, (std::vector<int>{1, 2, 3}));
        for (const Bytes& t : Requests(mark)) {
            if (t[0] == 0x10 && t.size() >= 4) {
                // Checks the other telegrams too, not just envelope reads. Records from 125 on are
                // allowed, as they lie outside the numbered sets.
                EXPECT_TRUE(t[3] <= 3 || t[3] >= 125) << int{t[3]};
            }
        }
        EXPECT_EQ(Page()->GetFirstShown(), 0);
    }
}

TEST_F(OspreyEditor, TheActiveSetIsWrittenAlsoAsSetZero)
{
    StartWithSets(4);
    ASSERT_TRUE(WaitLoaded());
    // The test relies on set 1 being the active one, since preview 0 is saved first.
    ASSERT_EQ(Page()->GetActiveSet(), 1);
    Step(CEditEnvelopeWnd::kUpperLimit, 1);
    size_t mark = Mark();
    Command(0, CPreviewGraph::kSave);
    const std::vector<int> writes = SetWrites(Requests(mark), CommonAE::CommonAEEnums::AE);
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(Unique(writes), (std::set<int>{0, 1}));
    // The order matters: the set itself is written first and set 0 last.
    EXPECT_EQ(writes.back(), 0);
    // Another set: written once.
    Select(1);
    Step(CEditEnvelopeWnd::kUpperLimit, 1);
    mark = Mark();
    Command(1, CPreviewGraph::kSave);
    const std::vector<int> other = SetWrites(Requests(mark), CommonAE::CommonAEEnums::AE);
    // Set 2 is not active, so there is no telegram for set 0. Repeats are dropped, as one save may
    // take several telegrams.
    EXPECT_EQ(Unique(other), (std::set<int>{2}));
}

TEST_F(OspreyEditor, ActiveSwitchesTheEnvelopeOfASetOffAndOn)
{
    StartWithSets(4);
    ASSERT_TRUE(WaitLoaded());
    // Looks at the simulated module directly, not at the page: bit 0 of byte 18 in the set's
    // record tells whether its envelope is on.
    auto envelopeOn = [&](BYTE set) { return (osprey->State().sets[set][18] & 0x01) != 0; };
    ASSERT_TRUE(envelopeOn(3));
    EXPECT_EQ(Page()->GetPreview(2).MenuState(CPreviewGraph::kActive), static_cast<UINT>(MF_CHECKED));
    // Preview 2 shows set 3 and is not selected, so the command works on the preview's own
    // envelope. The same command sent again switches it back on.
    Command(2, CPreviewGraph::kActive);
    EXPECT_FALSE(envelopeOn(3));
    EXPECT_EQ(Page()->GetPreview(2).GetEnvelope().IsDisabled(), 1);
    EXPECT_EQ(Page()->GetPreview(2).MenuState(CPreviewGraph::kActive), static_cast<UINT>(MF_UNCHECKED));
    Command(2, CPreviewGraph::kActive);
    EXPECT_TRUE(envelopeOn(3));
    // The selected set: the edited envelope is switched and written.
    Command(0, CPreviewGraph::kActive);
    EXPECT_FALSE(envelopeOn(1));
    EXPECT_EQ(Page()->GetEditedEnvelope().IsDisabled(), 1);
}

// One step forward from sets 1 to 5 reads set 6 into the last preview. The failure must stay with
// that preview and must not keep the load from ending.
TEST_F(OspreyEditor, AFailedQueryMarksThePreviewWithTheErrorAndTheLoadGoesOn)
{
    StartWithSets(8);
    ASSERT_TRUE(WaitLoaded());
    const size_t mark = Mark();
    // Set directly before the click, so that no other request uses up the failure.
    osprey->FailNext(2);  // the read of set 6, the next request
    Click(CEnvelopeWnd::kNextId);
    ASSERT_TRUE(WaitLoaded());
    // Compared without repeats, so a read that is tried again does not fail the test.
    EXPECT_EQ(Unique(EnvelopeReads(mark)), std::set<int>{6});
    EXPECT_EQ(Page()->GetPreview(4).GetEnvelope().GetError(), 1);
    // The failed preview keeps the number of the set it was meant to show: first shown 1 + index 4
    // + 1 = 6. Saving it to a file is greyed.
    EXPECT_EQ(Page()->GetPreview(4).GetEnvelope().GetSetNumber(), 6);
    EXPECT_EQ(Page()->GetPreview(4).MenuState(CPreviewGraph::kSaveToFile), static_cast<UINT>(MF_GRAYED));
    EXPECT_EQ(Page()->GetPreview(3).GetEnvelope().GetError(), 0);
}

}  // namespace
}  // namespace editortest
