// The add-view wizard's pages: Next on the view-selection page puts the chosen page's
// configuration page (if any) and the information page behind it, and works only with a page
// chosen; the sheet's engraved module caption and button texts; the preview (the library's
// bitmap, grey without one, the libraries unloaded with the wizard); each configuration page
// writes the results the module hands to the new view, and a distance the Harrier distance
// page cannot take keeps that page; a new acoustic-emission view gets the results.
// The wizard runs modally and is driven from the layer's dialog hook as an operator would:
// clicks on its controls and its buttons. The colour dialog is answered by its own hook.
#include "DeviceBusFixture.h"

#include "platform/core/Library.h"
#include "platform/core/MessageBox.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/ColorDialog.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/UserApi.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "platform/testing/ui/DialogAnswers.h"
#include "vqapp/tarvos/modules/addview/AddViewWizard.h"
#include "vqapp/tarvos/modules/ModuleAE.h"
#include "vqapp/tarvos/modules/pagehost/TarvosMessages.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/ModuleType.h"
#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace new_view_pages_tests {

using namespace tarvostest;

namespace {

// SetUp creates one file per name and TearDown removes it. The store lists of the tests below draw
// on these names, while the preview test adds and removes three files of its own.
const char* const kInstalled[] = {"emitbasic1", "envview1",   "label",     "mechview1", "harrier001",
                                  "harrier002", "harrier003", "planebal1", "ncview1"};

// Operator actions on a page.
void Click(CWnd* page, int id)
{
    // The ASSERT leaves only this helper when the control is missing. The test is marked failed,
    // but its caller carries on with the next step.
    CWnd* control = page->GetDlgItem(id);
    ASSERT_NE(control, nullptr) << id;
    // The notification is sent, not posted, so the page's handler has finished by the time Click
    // returns.
    page->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control->GetSafeHwnd()));
}

// Toggles the box, so a box that is ticked by default ends up cleared. CheckDlgButton sends no
// notification, so the state is changed first and the click sent after it, which lets the page's
// handler read the new state.
void Tick(CWnd* page, int id)
{
    page->CheckDlgButton(id, page->IsDlgButtonChecked(id) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
    Click(page, id);
}

void Radio(CWnd* page, int first, int last, int id)
{
    // Clears every button from first to last except id. The three ids must therefore span exactly
    // one radio group, and again the click follows because the call itself notifies nobody.
    page->CheckRadioButton(first, last, id);
    Click(page, id);
}

// Picks the entry carrying `data` (or the index when byData is false) and closes the list.
void Choose(CWnd* page, int listId, int value, bool byData = true)
{
    int index = value;
    if (byData) {
        // Stays -1 when no entry carries the value. CB_SETCURSEL with -1 clears the selection, so
        // a wrong value shows up as no choice at all and not as a neighbouring entry.
        index = -1;
        const int count = static_cast<int>(page->SendDlgItemMessage(listId, CB_GETCOUNT));
        for (int i = 0; i < count; ++i) {
            if (static_cast<int>(page->SendDlgItemMessage(listId, CB_GETITEMDATA, static_cast<WPARAM>(i))) == value)
                index = i;
        }
    }
    page->SendDlgItemMessage(listId, CB_SETCURSEL, static_cast<WPARAM>(index));
    // CB_SETCURSEL does not notify the parent. The close-up notification is what an operator's
    // pick would end with, so it is sent by hand for the page to react.
    page->SendMessage(WM_COMMAND, MAKEWPARAM(listId, CBN_CLOSEUP),
                      reinterpret_cast<LPARAM>(page->GetDlgItem(listId)->GetSafeHwnd()));
}

// Whether a wizard button works, once the buttons the pages posted have arrived.
bool Enabled(CAddViewWizard* wizard, int id)
{
    Pump();
    CWnd* button = wizard->GetDlgItem(id);
    // Reads the button's own WS_VISIBLE bit, which does not depend on whether its parents are
    // shown. A missing, a hidden and a disabled button all give false, so a false result does not
    // tell which of them it was.
    return button != nullptr && (button->GetStyle() & WS_VISIBLE) != 0 && button->IsWindowEnabled();
}

// Selects line `index` of the view-selection page as a click would.
void Pick(CAddViewWizard* wizard, int index)
{
    // The list is looked up on the active page, so Pick works only while the view-selection page
    // is in front. Tests that have moved on press Back first.
    CWnd* page = wizard->GetActivePage();
    page->SendDlgItemMessage(CAddViewWizard::kPageListId, LB_SETCURSEL, static_cast<WPARAM>(index));
    // LB_SETCURSEL is silent as well. Without this notification the line would be highlighted but
    // the sheet would not learn of the choice.
    page->SendMessage(WM_COMMAND, MAKEWPARAM(CAddViewWizard::kPageListId, LBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(page->GetDlgItem(CAddViewWizard::kPageListId)->GetSafeHwnd()));
}

// Fixture that prepares installed page files and store lists, drives a whole wizard run, and puts
// the files, lists and views back so that one test leaves nothing behind for the next.
class NewViewPages : public DeviceBusFixture {
protected:
    void SetUp() override
    {
        StartBus({{kAe, 8}});
        // The level for modules created on the control. Run does not use it, since it gives its
        // wizard a level of its own.
        control.accessLevel = kService;
        ctrl = std::filesystem::path(GetControlDirectory().GetString());
        std::filesystem::create_directories(ctrl);
        // Each file holds a single newline, so it only marks the page as present under its name.
        for (const char* page : kInstalled)
            std::ofstream(ctrl / (std::string(page) + ".so")).put('\n');
    }
    void TearDown() override
    {
        for (const char* page : kInstalled)
            std::filesystem::remove(ctrl / (std::string(page) + ".so"));
        // Does nothing for a test that never called SetStoreList.
        RestoreStoreLists();
        DeviceBusFixture::TearDown();
        // The database is opened only after the base class has torn down. A failed open ends
        // TearDown here, so neither the delete nor the close is tried on a database that is not
        // open.
        ASSERT_EQ(MDB_Open("Cockpit_SysConfig"), 0);
        MDB_DeleteViews(-1, -1, ModuleType_Unknown);
        MDB_Close(nullptr);
    }

    // Runs the wizard of `type`: picks `pageName`, Next, `configure` on the page shown, Next,
    // then the information page must be shown; finishes there. Returns the modal result.
    INT_PTR Run(CAddViewWizard& wizard, const char* type, const char* pageName,
                const std::function<void(CAddViewWizard*, CWnd*)>& configure, const char* display = "  VQ:12")
    {
        wizard.m_pParentWnd = &control;
        wizard.SetModule(type, display);
        wizard.SetAccessLevel(0x03000000);
        // The hook runs inside DoModal below, while the sheet is on the screen. It captures by
        // reference, which holds because Run does not return before the modal loop has ended.
        platform::ScopedMessageBoxAnswer boxes([&](const platform::MessageBoxRequest& box) -> int {
            // The box's owner tells the wizard from other message boxes. Anything that is not a
            // wizard sheet gets 0 and is not driven.
            auto* sheet = dynamic_cast<CAddViewWizard*>(CWnd::FromHandle(box.owner));
            if (sheet == nullptr)
                return 0;
            const std::vector<CString>& names = sheet->GetPageNames();
            const auto found =
                std::find_if(names.begin(), names.end(), [&](const CString& name) { return name == pageName; });
            // A page that is not offered cancels the wizard. DoModal then does not return
            // ID_WIZFINISH, and the caller's ASSERT on the result reports it.
            if (found == names.end())
                return IDCANCEL;
            // The position in GetPageNames is also the line in the list box, so the name can be
            // turned into a line to pick.
            Pick(sheet, static_cast<int>(found - names.begin()));
            sheet->PressButton(PSBTN_NEXT);
            // The active page is the configuration page if the chosen page has one. Otherwise it
            // is already the information page, so such a case needs a configure that touches
            // nothing.
            configure(sheet, sheet->GetActivePage());
            // For a page without configuration this second Next is pressed on the last page and
            // must not move the sheet. shownLast below covers that case too.
            sheet->PressButton(PSBTN_NEXT);
            // Kept in members because the sheet is gone once DoModal has returned. Both values
            // have to be read before Finish is pressed.
            shownLast = sheet->GetActiveIndex() == sheet->GetPageCount() - 1;
            finishEnabled = Enabled(sheet, ID_WIZFINISH);
            // Finish decides the modal result, ID_WIZFINISH. The IDOK returned afterwards does not
            // replace it.
            sheet->PressButton(PSBTN_FINISH);
            return IDOK;
        });
        return wizard.DoModal();
    }
    // Sets the page list of a type in the configuration store; TearDown puts the old one back.
    void SetStoreList(const char* type, const char* list)
    {
        CVQXMLConfig store;
        ASSERT_EQ(store.Open(), 1);
        const CString key = CString("system_4700\\dll\\") + type;
        // The old value is saved before it is overwritten. A key that did not exist is remembered
        // as an empty text, so it is put back as an empty value and not removed.
        previousLists.emplace_back(key, store.GetString(key, "value", ""));
        ASSERT_EQ(store.SetString(key, "value", list), 1);
        ASSERT_EQ(store.Save(), 1);
    }
    void RestoreStoreLists()
    {
        CVQXMLConfig store;
        // The empty test comes first, so the store is not opened when there is nothing to restore.
        if (previousLists.empty() || store.Open() != 1)
            return;
        // Goes backwards so that the oldest value wins if a test sets one type twice. With A
        // replaced by B and then by C, the saved values are A and B; B is written first and A
        // last.
        for (auto it = previousLists.rbegin(); it != previousLists.rend(); ++it)
            store.SetString(it->first, "value", it->second);
        store.Save();
        previousLists.clear();
    }

    // The control directory, where the page files are made and removed.
    std::filesystem::path ctrl;
    // Store key and former value, in the order in which SetStoreList changed them.
    std::vector<std::pair<CString, CString>> previousLists;
    // Set by Run's hook: whether the second Next ended on the last page. It stays as it was if the
    // hook cancels early, so a loop over several runs must reset it.
    bool shownLast = false;
    bool finishEnabled = false;
};

TEST_F(NewViewPages, EachConfigurationPageWritesItsResults)
{
    SetStoreList("HARRIER", "harrier001;harrier002;harrier003;label");
    SetStoreList("ZUV", "mechview1;label;ncview1");
    SetStoreList("AE", "emitbasic1;envview1");
    SetStoreList("ZAZ", "planebal1");
    // The first four members drive a run and the others are the results expected in the wizard
    // afterwards.
    struct Case {
        const char* name;
        const char* type;
        const char* page;
        std::function<void(CAddViewWizard*, CWnd*)> configure;
        int configWord;
        int colorCount;
        // Only the entries listed here are compared. An empty list checks no colour, and
        // colorCount alone then says that the page has none. The values are COLORREFs, with blue
        // in the high byte, so 0x0000FF is red and 0x00FFFF yellow.
        std::vector<COLORREF> colors;
        // For the two balancer pages this carries the display mode in its lowest bit, and the
        // measurement angle adds 0x100. Mode 1 with the angle therefore gives 0x101.
        int displayWord;
        int alignment;
        const char* viewText;
    };
    const auto none = [](CAddViewWizard*, CWnd*) {};
    const Case cases[] = {
        {"acoustic emission: voltage only, high, middle load, 300 s",
         "AE",
         "emitbasic1",
         [](CAddViewWizard* sheet, CWnd* page) {
             EXPECT_FALSE(Enabled(sheet, ID_WIZNEXT)) << "nothing to configure yet";
             // The box for the voltage. As the only signal ticked, its yellow must move up to the
             // first colour, although it comes third when all three signals are ticked.
             Tick(page, 224);
             EXPECT_TRUE(Enabled(sheet, ID_WIZNEXT));
             // The last of the three buttons, high, gives rate 3. The voltage's rate sits from bit
             // 4 up, so it contributes 3 << 4 = 0x30 to the configuration word.
             Radio(page, 237, 239, 239);
             Radio(page, 244, 247, 245);
             // Entry 5 is 300 seconds, which goes into the upper 16 bits: 300 is 0x012C. No
             // notification follows the selection, so the page has to read the list when it is
             // left.
             page->SendDlgItemMessage(CNewViewPage::kRecordingTimeId, CB_SETCURSEL, 5);
         },
         0x012C1430,
         1,
         {0x00FFFF},
         0,
         0,
         ""},
        {"acoustic emission: all three at their defaults, shrink automatically",
         "AE",
         "emitbasic1",
         [](CAddViewWizard*, CWnd* page) {
             // The three signals have two bits each in the word, starting at bits 0, 2 and 4.
             // Their untouched rates are 2, 1 and 1, which gives 2 + 4 + 16 = 0x16.
             Tick(page, 222);
             Tick(page, 223);
             Tick(page, 224);
             // Entry 10 stores 0x0FFF in the upper half in place of a number of seconds, so the
             // whole word becomes 0x0FFF0716.
             page->SendDlgItemMessage(CNewViewPage::kRecordingTimeId, CB_SETCURSEL, 10);
         },
         0x0FFF0000 | 0x0700 | (1 << 4) | (1 << 2) | 2,
         3,
         {0x00FF00, 0x0000FF, 0x00FFFF},
         0,
         0,
         ""},
        {"envelope view: both colours, bits 8 and 9 always",
         "AE",
         "envview1",
         none,
         0x300,
         2,
         {0x00FF00, 0x0000FF},
         0,
         0,
         ""},
        {"Harrier standard: lists 2 and 4 crash and Profibus 2",
         "HARRIER",
         "harrier001",
         [](CAddViewWizard* sheet, CWnd* page) {
             EXPECT_FALSE(Enabled(sheet, ID_WIZNEXT));
             // Each of the four lists, 222 to 225, owns three bits of the word in that order.
             // Signal 2 in the second list is 2 << 3 = 0x10.
             Choose(page, 223, 2);
             // Signal 5 in the fourth list is 5 << 9 = 0xA00. Together with the 0x3000 that is
             // expected besides the signals, the word is 0x3A10.
             Choose(page, 225, 5);
             EXPECT_TRUE(Enabled(sheet, ID_WIZNEXT));
         },
         (2 << 3) | (5 << 9) | (3 << 12),
         2,
         {0x0000FF, 0xFFFF00},
         0,
         0,
         ""},
        {"Harrier extended: the voltage channel is code 3",
         "HARRIER",
         "harrier002",
         [](CAddViewWizard*, CWnd* page) { Choose(page, CNewViewCFG6::kSignalListId, 2, false); },
         3 | (3 << 12),
         2,
         {0x00FF00, 0x0000FF},
         0,
         0,
         ""},
        {"Harrier distance: defaults",
         "HARRIER",
         "harrier003",
         none,
         0x80 | (100 << 8),
         2,
         {0x00FF00, 0x80FFFF},
         0,
         0,
         "/Channel/GeometricAxis/actProgPos[1]"},
        {"Harrier distance: crash, falling, all cycles, 250, no cycle direction",
         "HARRIER",
         "harrier003",
         [](CAddViewWizard*, CWnd* page) {
             // Chosen by position, not by data: entry 1 is the crash signal and puts 1 into the
             // lowest bits.
             Choose(page, CNewViewCFG8::kSignalListId, 1, false);
             Radio(page, CNewViewCFG8::kRisingId, CNewViewCFG8::kFallingId, CNewViewCFG8::kFallingId);
             Radio(page, CNewViewCFG8::kCycleOneId, CNewViewCFG8::kCycleAllId, CNewViewCFG8::kCycleAllId);
             // The box is ticked by default, as the 0x80 in the previous case shows. This tick
             // clears it, so 0x80 must be missing from the word.
             Tick(page, CNewViewCFG8::kCycleDirectionId);
             // The distance is stored from bit 8 up: 250 << 8 is 0xFA00. With 1, 8 and 0x20 from
             // the choices above, the word is 0xFA29.
             page->SetDlgItemText(CNewViewCFG8::kDistanceId, "250");
             page->SetDlgItemText(CNewViewCFG8::kItemPathId, "/Channel/GeometricAxis/actProgPos[2]");
         },
         1 | 8 | 0x20 | (250 << 8),
         2,
         {0x00FF00, 0x80FFFF},
         0,
         0,
         "/Channel/GeometricAxis/actProgPos[2]"},
        {"label: text and centre",
         "HARRIER",
         "label",
         [](CAddViewWizard*, CWnd* page) {
             CString text;
             page->GetDlgItemText(CNewViewCFG2::kTextId, text);
             // Checks the text the page proposes before it is replaced. The test of the Back
             // button relies on the same proposal being kept when nobody edits it.
             EXPECT_EQ(text, "Korvel System 4700");
             page->SetDlgItemText(CNewViewCFG2::kTextId, "Grinder 4");
             // The second of the three buttons, which gives alignment 1. This page writes the
             // alignment and the view text, and uses no colours.
             Radio(page, CNewViewCFG2::kRadioLeft, CNewViewCFG2::kRadioRight, CNewViewCFG2::kRadioCentre);
         },
         1,
         0,
         {},
         0,
         1,
         "Grinder 4"},
        {"balancer value page: display mode 1",
         "ZUV",
         "mechview1",
         [](CAddViewWizard*, CWnd* page) {
             // Looks at the style bit of the picture control itself, so the answer follows what
             // the page's radio handler did and nothing else.
             const auto shown = [page](int id) { return (page->GetDlgItem(id)->GetStyle() & WS_VISIBLE) != 0; };
             EXPECT_TRUE(shown(CNewViewCFG3::kPicture0Id));
             EXPECT_FALSE(shown(CNewViewCFG3::kPicture1Id));
             // Changing the mode must swap the two pictures at once, while the page is still open,
             // and not only store a number on Next.
             Radio(page, CNewViewCFG3::kMode0Id, CNewViewCFG3::kMode1Id, CNewViewCFG3::kMode1Id);
             EXPECT_FALSE(shown(CNewViewCFG3::kPicture0Id));
             EXPECT_TRUE(shown(CNewViewCFG3::kPicture1Id));
         },
         1,
         0,
         {},
         1,
         0,
         ""},
        {"pre-balancer page: mode 1 with the measurement angle",
         "ZAZ",
         "planebal1",
         [](CAddViewWizard*, CWnd* page) {
             // The mode goes into the low bit of the display word and the angle box below into bit
             // 8. The two are independent of each other.
             Radio(page, CNewViewCFG7::kMode0Id, CNewViewCFG7::kMode1Id, CNewViewCFG7::kMode1Id);
             Tick(page, CNewViewCFG7::kAngleId);
         },
         1,
         0,
         {},
         0x101,
         0,
         ""},
        {"a page without a configuration page goes straight to the information page",
         "ZUV",
         "ncview1",
         none,
         1,
         0,
         {},
         0,
         0,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new wizard for every case, so that no colour or text from an earlier case can satisfy
        // a later one.
        CAddViewWizard wizard;
        // Cleared because a run that cancels early would otherwise leave the previous case's true
        // values standing.
        shownLast = finishEnabled = false;
        // A wrong modal result ends the whole test, so the remaining cases are not run. The trace
        // names the case that failed.
        ASSERT_EQ(Run(wizard, c.type, c.page, c.configure), ID_WIZFINISH);
        EXPECT_EQ(wizard.m_strSelectedPage, c.page);
        EXPECT_TRUE(shownLast && finishEnabled) << "the information page with Finish";
        EXPECT_EQ(wizard.m_nConfigWord, c.configWord);
        EXPECT_EQ(wizard.m_nColorCount, c.colorCount);
        for (size_t i = 0; i < c.colors.size(); ++i)
            EXPECT_EQ(wizard.m_colors[i], c.colors[i]) << i;
        EXPECT_EQ(wizard.m_nDisplayWord, c.displayWord);
        EXPECT_EQ(wizard.m_nLabelAlignment, c.alignment);
        EXPECT_EQ(wizard.m_strViewText, c.viewText);
        EXPECT_EQ(wizard.m_nPageID, 0) << "the Q5 parameters are never asked";
    }
}

TEST_F(NewViewPages, ASignalChosenInOneHarrierListLeavesTheOtherThree)
{
    SetStoreList("HARRIER", "harrier001");
    CAddViewWizard wizard;
    ASSERT_EQ(Run(wizard, "HARRIER", "harrier001",
                  [](CAddViewWizard*, CWnd* page) {
                      const auto count = [page](int id) {
                          return static_cast<int>(page->SendDlgItemMessage(id, CB_GETCOUNT));
                      };
                      // Eight entries, among them the one for nothing, which carries the value 0.
                      EXPECT_EQ(count(222), 8);
                      Choose(page, 223, 2);  // crash in list 2
                      // The signal taken in list 223 must vanish from the other three, which
                      // brings them from 8 entries to 7. One signal can thus not be chosen twice
                      // on the page.
                      for (int other : {222, 224, 225})
                          EXPECT_EQ(count(other), 7) << other;
                      EXPECT_EQ(count(223), 8) << "a list keeps its own choice";
                      // Giving the signal up must return it to the other lists, or it could not be
                      // chosen again without restarting the page.
                      Choose(page, 223, 0);  // nothing again
                      for (int other : {222, 224, 225})
                          EXPECT_EQ(count(other), 8) << other;
                      // The page needs at least one signal for Next, which Run presses as soon as
                      // this function returns. The first list stores its value unshifted.
                      Choose(page, 222, 7);
                  }),
              ID_WIZFINISH);
    // Four lists of three bits are twelve bits. The mask leaves out the higher bits, which do not
    // depend on the signals.
    EXPECT_EQ(wizard.m_nConfigWord & 0xFFF, 7);
}

// The operator's choice on a Harrier page's signal list, by the mouse or the keys on the open
// list as on a real screen: Next follows the signal when the list closes.
TEST_F(NewViewPages, TheHarrierPagesEnableNextWhenTheOperatorPicksASignal)
{
    SetStoreList("HARRIER", "harrier001;harrier002");
    using Step = std::function<void(HWND)>;
    // Clicks the middle of the closed field and waits until the list has dropped. The lines cannot
    // be clicked, nor keys sent, before the list exists.
    const Step open = [](HWND list) {
        RECT field{};
        GetClientRect(list, &field);
        kvtest::ui::Click(list, POINT{field.right / 2, field.bottom / 2});
        ASSERT_TRUE(kvtest::ui::PumpUntil([list] { return kvtest::ui::DroppedList(list) != nullptr; }));
    };
    // Builds a pick that opens the list and clicks one of its lines, counted from 0.
    const auto click = [open](int line) -> Step {
        return [open, line](HWND list) {
            open(list);
            kvtest::ui::ClickDroppedLine(list, line);
        };
    };
    // Builds a pick that opens the list and sends the keys one after the other. They move on from
    // the current entry, so the result depends on the pick before.
    const auto keys = [open](std::vector<Qt::Key> pressed) -> Step {
        return [open, pressed](HWND list) {
            open(list);
            for (Qt::Key key : pressed)
                kvtest::ui::KeyToDroppedList(list, key);
        };
    };
    struct Case {
        const char* what;
        const char* page;
        int listId;
        // The last pick of a case has to leave Next enabled, because Run then goes on with it.
        std::vector<std::pair<Step, bool>> picks;  // each pick and whether Next works after it
        int signalBits;                            // the configuration word's low 12 bits at the end
    };
    const Case cases[] = {
        {"extended page: voltage clicked, then nothing, then acoustic emission by the keys",
         "harrier002",
         CNewViewCFG6::kSignalListId,
         {{click(2), true}, {click(0), false}, {keys({Qt::Key_Down, Qt::Key_Return}), true}},
         1},
        {"standard page: crash clicked in the second list", "harrier001", 223, {{click(2), true}}, 2 << 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CAddViewWizard wizard;
        ASSERT_EQ(Run(wizard, "HARRIER", c.page,
                      [&c](CAddViewWizard* sheet, CWnd* page) {
                          EXPECT_FALSE(Enabled(sheet, ID_WIZNEXT)) << "no signal yet";
                          const HWND list = page->GetDlgItem(c.listId)->GetSafeHwnd();
                          for (size_t i = 0; i < c.picks.size(); ++i) {
                              c.picks[i].first(list);
                              // The page reacts when the list closes, so a list still open here
                              // would make the check of Next below meaningless.
                              EXPECT_FALSE(kvtest::ui::DroppedList(list)) << "the list closed, pick " << i;
                              EXPECT_EQ(Enabled(sheet, ID_WIZNEXT), c.picks[i].second) << "pick " << i;
                          }
                      }),
                  ID_WIZFINISH);
        EXPECT_EQ(wizard.m_nConfigWord & 0xFFF, c.signalBits);
    }
}

TEST_F(NewViewPages, TooDarkColoursAndTheEnvelopesBlueAreRefused)
{
    // One answer for each click below, used in this order. An extra opening of the colour dialog
    // would shift all the answers behind it.
    platform::ScopedColorDialogAnswer colours(
        {platform::ColorDialogAnswer::Choose(RGB(127, 127, 127)), platform::ColorDialogAnswer::Choose(RGB(128, 0, 0)),
         platform::ColorDialogAnswer::Choose(0xFF0000), platform::ColorDialogAnswer::Choose(0xFF0000)});
    SetStoreList("AE", "envview1");
    std::vector<std::string> warnings;
    CAddViewWizard wizard;
    const auto configure = [&warnings](CAddViewWizard*, CWnd* page) {
        // Lives only as long as the configure step and takes the page's warnings. Once it is gone,
        // the hook in Run is the active one again.
        platform::ScopedMessageBoxAnswer boxes([&warnings](const platform::MessageBoxRequest& box) {
            warnings.push_back(box.text);
            return IDOK;
        });
        // All three parts are 127, just under the limit. The next click shows that a single part
        // of 128 is enough for a colour to be taken.
        Click(page, 240);  // 127, 127, 127: too dark
        Click(page, 240);  // 128, 0, 0: taken
        // Its blue part is 255, so darkness alone cannot be the reason for refusing it. The second
        // swatch takes the same colour.
        Click(page, 240);  // pure blue: refused on the first swatch
        Click(page, 241);  // pure blue: taken on the second
    };
    ASSERT_EQ(Run(wizard, "AE", "envview1", configure, "  AE:12"), ID_WIZFINISH);
    // Four dialogs for four clicks: a refused colour gives a warning but does not open the dialog
    // again.
    EXPECT_EQ(colours.Count(), 4u);
    // One warning for the grey and one for the blue on the first swatch, both with the same text.
    EXPECT_EQ(warnings, (std::vector<std::string>(2, GetText("COLOR_TOO_DARK").GetString())));
    // The refused blue must leave the colour accepted before it in place.
    EXPECT_EQ(wizard.m_colors[0], RGB(128, 0, 0));
    EXPECT_EQ(wizard.m_colors[1], 0xFF0000u);
}

TEST_F(NewViewPages, BackReturnsToTheSelectionAndAnotherChoiceChangesTheFollowingPages)
{
    SetStoreList("AE", "emitbasic1;label");
    CAddViewWizard wizard;
    ASSERT_EQ(Run(wizard, "AE", "emitbasic1",
                  [](CAddViewWizard* sheet, CWnd*) {
                      // The selection page, the configuration page and the information page.
                      EXPECT_EQ(sheet->GetPageCount(), 3);
                      sheet->PressButton(PSBTN_BACK);
                      EXPECT_EQ(sheet->GetActiveIndex(), 0);
                      // The pages behind the selection are replaced on the next Next, so this
                      // choice must bring the label's page and not the one shown before.
                      Pick(sheet, 1);
                      sheet->PressButton(PSBTN_NEXT);
                      EXPECT_NE(dynamic_cast<CNewViewCFG2*>(sheet->GetActivePage()), nullptr) << "the label's page";
                      // Back again to the data page: it starts afresh, its colours with it.
                      sheet->PressButton(PSBTN_BACK);
                      Pick(sheet, 0);
                      sheet->PressButton(PSBTN_NEXT);
                      Tick(sheet->GetActivePage(), 222);
                      // Goes on to the information page. The results are in the sheet as soon as
                      // the configuration page is left, so they can be read here before Finish.
                      sheet->PressButton(PSBTN_NEXT);
                      EXPECT_EQ(sheet->m_nColorCount, 1);
                      EXPECT_EQ(sheet->m_colors[0], 0x00FF00u);
                      // Two steps back, over the configuration page to the selection, as Pick
                      // needs the selection page in front.
                      sheet->PressButton(PSBTN_BACK);
                      sheet->PressButton(PSBTN_BACK);
                      Pick(sheet, 1);
                      // Ends on the label's configuration page, which is where Run expects to be
                      // when it presses its second Next.
                      sheet->PressButton(PSBTN_NEXT);
                  }),
              ID_WIZFINISH);
    // Only the last choice counts: name and text are the label's, although the data page was
    // configured in between.
    EXPECT_EQ(wizard.m_strSelectedPage, "label");
    EXPECT_EQ(wizard.m_strViewText, "Korvel System 4700");
}

TEST_F(NewViewPages, NextAndFinishWaitForAChosenPage)
{
    struct Case {
        const char* name;
        const char* type;
        const char* display;
        int level;
        // Number of lines expected in the list. This test stores no list of its own, so the number
        // depends on the lists the configuration already holds and on the installed page files.
        int offered;
        int pick;  // the line then chosen; -1 none
        INT_PTR result;
    };
    const Case cases[] = {
        {"a list without the type's default page", "TMP", "   T:08", kService, 2, 1, ID_WIZFINISH},
        {"the same, nothing chosen", "TMP", "   T:08", kService, 2, -1, IDCANCEL},
        {"an empty list", "AE", "  LA:12", 0x03000000, 0, -1, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAddViewWizard wizard;
        // Set up here and not through Run, which always picks a page and goes on to Finish.
        wizard.m_pParentWnd = &control;
        wizard.SetModule(c.type, c.display);
        wizard.SetAccessLevel(c.level);
        platform::ScopedMessageBoxAnswer boxes([&](const platform::MessageBoxRequest& box) -> int {
            auto* sheet = dynamic_cast<CAddViewWizard*>(CWnd::FromHandle(box.owner));
            if (sheet == nullptr)
                return 0;
            EXPECT_EQ(static_cast<int>(sheet->GetPageNames().size()), c.offered);
            EXPECT_FALSE(Enabled(sheet, ID_WIZNEXT));
            EXPECT_FALSE(Enabled(sheet, ID_WIZFINISH));
            // PressButton reports whether the press had an effect. A disabled Next must give false
            // and leave the sheet on its first page.
            EXPECT_FALSE(sheet->PressButton(PSBTN_NEXT));
            EXPECT_EQ(sheet->GetActiveIndex(), 0);
            if (c.pick < 0)
                return IDOK;  // the operator's way to the end stops at the disabled Next
            // The line chosen is ncview1, which has no configuration page. One Next therefore
            // reaches the information page, and Finish can follow directly.
            Pick(sheet, c.pick);
            EXPECT_TRUE(Enabled(sheet, ID_WIZNEXT));
            EXPECT_TRUE(sheet->PressButton(PSBTN_NEXT));
            EXPECT_TRUE(sheet->PressButton(PSBTN_FINISH));
            return IDOK;
        });
        // Without a chosen page the hook still answers IDOK, but the modal result must be
        // IDCANCEL.
        EXPECT_EQ(wizard.DoModal(), c.result);
        EXPECT_EQ(boxes.Count(), 1u) << "the wizard alone";
        EXPECT_EQ(wizard.m_strSelectedPage, c.pick < 0 ? "" : "ncview1");
    }
}

TEST_F(NewViewPages, TheSheetEngravesTheModuleBesideItsButtonsAndNamesThemInTheLanguage)
{
    CAddViewWizard wizard;
    wizard.m_pParentWnd = &control;
    wizard.SetModule("AE", "  AE:12");
    wizard.SetAccessLevel(kService);
    platform::ImageData image;
    CRect client;
    std::vector<std::pair<std::string, std::string>> texts;  // shown, expected
    platform::ScopedMessageBoxAnswer boxes([&](const platform::MessageBoxRequest& box) -> int {
        auto* sheet = dynamic_cast<CAddViewWizard*>(CWnd::FromHandle(box.owner));
        if (sheet == nullptr)
            return 0;
        const std::pair<int, const char*> buttons[] = {{ID_WIZBACK, "WIZARD_BACK"},
                                                       {ID_WIZNEXT, "WIZARD_NEXT"},
                                                       {ID_WIZFINISH, "WIZARD_FINISHED"},
                                                       {IDCANCEL, "WIZARD_CANCEL"}};
        // Shown and expected texts are only collected here and are compared after the wizard has
        // closed.
        for (const auto& [id, key] : buttons) {
            CString text;
            sheet->GetDlgItemText(id, text);
            texts.emplace_back(text.GetString(), GetText(key).GetString());
        }
        // Size and picture are taken while the sheet exists. After DoModal there is no window left
        // to measure or draw.
        sheet->GetClientRect(&client);
        EXPECT_TRUE(platform::RenderWindowToImageData(sheet, image));
        return IDCANCEL;
    });
    EXPECT_EQ(wizard.DoModal(), IDCANCEL);
    for (const auto& [shown, expected] : texts)
        EXPECT_EQ(shown, expected);
    // Must hold before any pixel is read, since the caption's place is reckoned from the client
    // area but looked up in the image.
    ASSERT_EQ(CSize(image.width, image.height), client.Size());
    // The caption's rectangle: shadow-coloured text with its highlight beside it, from x 20 on.
    const CRect caption(20, client.bottom - 38, 200, client.bottom - 7);
    int shadow = 0;
    int highlight = 0;
    // Stays 0 only if no engraved text begins before x 20.
    int shadowLeftOfCaption = 0;
    for (int y = caption.top; y < caption.bottom; ++y) {
        // Starts at 0, not at the caption's left edge, so that the 20 columns in front of the text
        // are examined too.
        for (int x = 0; x < caption.right; ++x) {
            const COLORREF pixel = image.Pixel(x, y);
            const bool isShadow = pixel == ::GetSysColor(COLOR_BTNSHADOW);
            // The same colour is sorted by position: left of x 20 it counts as a fault, from there
            // on as text.
            shadowLeftOfCaption += isShadow && x < caption.left ? 1 : 0;
            shadow += isShadow && x >= caption.left ? 1 : 0;
            highlight += pixel == ::GetSysColor(COLOR_BTNHIGHLIGHT) ? 1 : 0;
        }
    }
    // Only a lower bound, since the exact number of text pixels depends on the font.
    EXPECT_GT(shadow, 50) << shadow;
    EXPECT_GT(highlight, 10) << "mostly under the text, one pixel down and right";
    EXPECT_EQ(shadowLeftOfCaption, 0);
}

TEST_F(NewViewPages, ThePreviewShowsTheLibrarysBitmapOrGreyAndTheLibrariesGoWithTheWizard)
{
    // testpage_full has a preview, testpage_nopreview has no GetPreviewBitmap, and notapage is
    // an installed file that is no library.
    const char* const pages[] = {"testpage_full", "testpage_nopreview", "notapage"};
    // These names are not in kInstalled, so TearDown does not know them and the end of the test
    // removes the files.
    for (const char* page : pages)
        std::ofstream(ctrl / (std::string(page) + ".so")).put('\n');
    SetStoreList("DA", "testpage_full; testpage_nopreview; notapage");
    CAddViewWizard wizard;
    wizard.m_pParentWnd = &control;
    wizard.SetModule("DA", "  DA:07");
    wizard.SetAccessLevel(0x03000000);
    std::vector<COLORREF> shown;
    CRect previewRect;
    CRect frameRect;
    platform::ScopedMessageBoxAnswer boxes([&](const platform::MessageBoxRequest& box) -> int {
        auto* sheet = dynamic_cast<CAddViewWizard*>(CWnd::FromHandle(box.owner));
        if (sheet == nullptr)
            return 0;
        CWnd* page = sheet->GetActivePage();
        CWnd* preview = page->GetDlgItem(CAddViewWizard::kPreviewId);
        EXPECT_NE(preview, nullptr);
        // The hook returns a number, so an ASSERT cannot be used in it. The check is repeated as a
        // condition to avoid going on with a null preview.
        if (preview == nullptr)
            return IDCANCEL;
        preview->GetWindowRect(&previewRect);
        page->GetDlgItem(CAddViewWizard::kPreviewFrameId)->GetWindowRect(&frameRect);
        // Draws the control afresh on every call, so each reading shows the state after the latest
        // pick.
        const auto colourAt = [preview](int x, int y) {
            platform::ImageData image;
            EXPECT_TRUE(platform::RenderWindowToImageData(preview, image));
            return image.Pixel(x, y);
        };
        // Near the middle of the 188 by 189 area.
        shown.push_back(colourAt(94, 94));  // nothing chosen: nothing painted
        for (int line = 0; line < 3; ++line) {
            Pick(sheet, line);
            shown.push_back(colourAt(0, 0));
            // Together with (0, 0) this is the opposite corner: the last column is 188 - 1 and the
            // last row 189 - 1. The colour must reach both.
            EXPECT_EQ(colourAt(187, 188), shown.back()) << "the whole area";
        }
        return IDCANCEL;
    });
    EXPECT_EQ(wizard.DoModal(), IDCANCEL);
    // Also guards the indexing below: if the hook gave up early, fewer colours were collected.
    ASSERT_EQ(shown.size(), 4u);
    // The first reading must be neither the library's colour nor the grey for no preview, so an
    // empty selection differs from a page without a bitmap.
    EXPECT_NE(shown[0], kTestPagePreviewColor);
    EXPECT_NE(shown[0], CBitmapViewer::kNoPreviewColor);
    EXPECT_EQ(shown[1], kTestPagePreviewColor);
    EXPECT_EQ(shown[2], CBitmapViewer::kNoPreviewColor);
    EXPECT_EQ(shown[3], CBitmapViewer::kNoPreviewColor);
    EXPECT_EQ(previewRect.Size(), CSize(188, 189));
    // One pixel is allowed because the two sizes need not both be even, and halving then rounds
    // differently.
    EXPECT_LE(std::abs(previewRect.CenterPoint().x - frameRect.CenterPoint().x), 1) << "centred on its frame";
    EXPECT_LE(std::abs(previewRect.CenterPoint().y - frameRect.CenterPoint().y), 1);
    EXPECT_EQ(::GetModuleHandle("testpage_nopreview.dll"), nullptr) << "unloaded with the wizard";
    for (const char* page : pages)
        std::filesystem::remove(ctrl / (std::string(page) + ".so"));
}

TEST_F(NewViewPages, ADistanceThatIsNoIntegerOfTheRangeKeepsTheHarrierDistancePage)
{
    SetStoreList("HARRIER", "harrier003");
    std::vector<std::string> told;
    CAddViewWizard wizard;
    ASSERT_EQ(Run(wizard, "HARRIER", "harrier003",
                  [&told](CAddViewWizard* sheet, CWnd* page) {
                      // Answers the page's own messages during the configure step and keeps their
                      // texts in order.
                      platform::ScopedMessageBoxAnswer boxes([&told](const platform::MessageBoxRequest& box) {
                          told.push_back(box.text);
                          return IDOK;
                      });
                      // Typed once, before the refused distances. It must survive all of them and
                      // be handed over with the accepted one.
                      page->SetDlgItemText(CNewViewCFG8::kItemPathId, "/Channel/GeometricAxis/actProgPos[3]");
                      // One text that is no number, one above the range and one below it. The
                      // empty text has a message of its own, while the other two share the one
                      // about the range.
                      for (const char* distance : {"", "20000", "0"}) {
                          page->SetDlgItemText(CNewViewCFG8::kDistanceId, distance);
                          sheet->PressButton(PSBTN_NEXT);
                          // The same page object must still be active, so the page was neither
                          // left nor made anew.
                          EXPECT_EQ(sheet->GetActivePage(), page) << distance;
                      }
                      // The upper limit itself is accepted. It is only typed here, and Run's Next
                      // then takes it.
                      page->SetDlgItemText(CNewViewCFG8::kDistanceId, "10000");
                  }),
              ID_WIZFINISH);
    EXPECT_EQ(told,
              (std::vector<std::string>{"Please enter an integer.", "Please enter an integer between 1 and 10000.",
                                        "Please enter an integer between 1 and 10000."}));
    // 10000 << 8 is 0x271000, so with 0x80 the word is 0x271080. The distance reaches beyond the
    // low 16 bits.
    EXPECT_EQ(wizard.m_nConfigWord, 0x80 | (10000 << 8));
    EXPECT_EQ(wizard.m_strViewText, "/Channel/GeometricAxis/actProgPos[3]")
        << "the path typed with the refused distance";
}

TEST_F(NewViewPages, ANewAcousticEmissionViewGetsTheWizardsSettings)
{
    SetStoreList("AE", "emitbasic1");
    // Replaces the level from SetUp before the module is created, as here the module opens the
    // wizard and the test does not set a level on it.
    control.accessLevel = 0x03000000;
    CModuleAE* ae = Add(new CModuleAE(&control, kAe, "  AE:12", 3));
    platform::ScopedMessageBoxAnswer boxes([](const platform::MessageBoxRequest& box) -> int {
        auto* sheet = dynamic_cast<CAddViewWizard*>(CWnd::FromHandle(box.owner));
        if (sheet == nullptr)
            return 0;
        // No Pick is needed, since the type's default page is already chosen and Next works at
        // once.
        sheet->PressButton(PSBTN_NEXT);  // emitbasic1 is preselected
        CWnd* page = sheet->GetActivePage();
        Tick(page, 223);  // crash, low
        sheet->PressButton(PSBTN_NEXT);
        sheet->PressButton(PSBTN_FINISH);
        return IDOK;
    });
    // SendMessage returns only after the wizard has been driven and closed, so the new view can be
    // checked on the next line.
    ae->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, 0);
    // Has to be an ASSERT, because GetHead needs a list that is not empty.
    ASSERT_EQ(ae->m_viewList.GetCount(), 1);
    const CModuleView* view = ae->m_viewList.GetHead();
    // 4 + 0x200 = 0x204. No recording time was selected, and the upper half of the word stays 0.
    EXPECT_EQ(view->m_nParameter[0], (1 << 2) | (1 << 9)) << "crash at rate low, CPU load high";
    // Crash is the only signal ticked, so its colour is stored first, just as the voltage's yellow
    // is in the first case of the page tests.
    EXPECT_EQ(view->m_nParameter[4], 0x0000FF) << "the crash channel's red first";
}

}  // namespace

}  // namespace new_view_pages_tests
