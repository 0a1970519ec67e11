// The access levels chosen in the control's access menu and the password of the current level, as
// the container sees them: the access level dialog and the password dialog answered through the
// message-box hook (which types into their fields and presses their keys), the passwords in the
// installation's configuration store, NewAccessLevel caught by a sink, the message boxes and the
// page windows that hear of a new level.
#include "BusTestSupport.h"
#include "ControlTestAccess.h"

#include "platform/core/MessageBox.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "vqapp/tarvos/ChangeAccessLevelDlg.h"
#include "vqapp/tarvos/ChangePwdDlg.h"
#include "vqapp/tarvos/TarvosInterfaces.h"
#include "vqapp/tarvos/modules/pagehost/TarvosMessages.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/ModuleType.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// Events of the access menu's keys.
enum AccessEvent : int {
    kChooseObserver = 4111,
    kChooseOperator = 4112,
    kChooseExpert = 4113,
    kChooseAdministrator = 4114,
    kChooseService = 4115,
    kChangePasswordEvent = 4116,
};

// The level numbers are ordered by rank. The observer's level is 0 in these tests, and a choice
// with a number below the current one needs no password.
constexpr int kExpert = 0x02000000;
constexpr int kServiceFixed = 0x04000000;

// The passwords the tests store (the observer's stays empty).
constexpr char kOperatorPassword[] = "op-Eins";
// Mixed letter case matters here: one row types this password in capitals and expects a refusal.
constexpr char kExpertPassword[] = "ex-Zwei";
constexpr char kAdministratorPassword[] = "ad-Drei";
// Unlike the level passwords, this one is accepted in any letter case, which one row of the first
// test relies on.
constexpr char kServicePassword[] = "Werk-Service-7";

// Expected texts come from the same lexicon and current language as the control's, so the tests
// hold whichever language is selected.
std::string LanguageText(const char* textId)
{
    return GetText(textId).GetString();
}

// The buffer starts zeroed, so an empty field reads as an empty string. Text beyond 255 characters
// would be cut off.
std::string ItemText(HWND dialog, int id)
{
    char text[256] = {};
    ::GetDlgItemText(dialog, id, text, sizeof text);
    return text;
}

// Opens the configuration store anew on each call, so the answer reflects what is stored and not
// what a dialog still holds. A store that does not open counts as a refusal.
bool Accepts(DWORD level, const char* password)
{
    CVQXMLConfig config;
    return config.Open() != 0 && config.CheckPassword(level, password);
}

// A window standing for a page of the shown screen: it keeps the access levels it is told.
class LevelRecorder : public CWnd {
public:
    std::vector<WPARAM> levels;

    // The window is never shown; it exists so that messages have a handle to go to. EXPECT is used
    // because a fatal ASSERT cannot stand in a constructor.
    LevelRecorder()
    {
        EXPECT_TRUE(CreateEx(0, AfxRegisterWndClass(0), "page", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    }
    // Destroyed here, while the object is still a LevelRecorder; in the base destructor the
    // override of WindowProc would no longer be reached.
    ~LevelRecorder() override { DestroyWindow(); }

protected:
    // Recording does not consume the message: it still goes on to CWnd.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_ACCESSLEVELCHANGED)
            levels.push_back(wParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Each test starts at the administrator's level with known passwords in the store. A test sends a
// menu event, answers the dialogs inside the message-box hook while their windows exist, and
// afterwards compares the control's level, the sink's events, the boxes and the store.
class AccessLevelDialogs : public kvtest::BusTest {
protected:
    void SetUp() override
    {
        kvtest::BusTest::SetUp();
        // The store as it was comes back at the end.
        m_hadStore = std::filesystem::exists(m_store);
        // The copy has to be made before StorePasswords writes, or TearDown would bring back the
        // test passwords instead of the earlier store.
        if (m_hadStore)
            std::filesystem::copy_file(m_store, m_dir / "cockpit.xdb");
        StorePasswords();
        // The tests lower the level from here without a password, so they depend on this start. If
        // it fails, the test body is not run.
        ASSERT_EQ(m_control->GetValidAccessLevel(), kAccessAdministrator);
    }
    // Also called between the rows of a table, to undo a password change made by the row before. A
    // failed ASSERT leaves only this function, not its caller.
    static void StorePasswords()
    {
        CVQXMLConfig config;
        ASSERT_TRUE(config.Open());
        ASSERT_TRUE(config.SetPassword("observer", ""));
        ASSERT_TRUE(config.SetPassword("operator", kOperatorPassword));
        ASSERT_TRUE(config.SetPassword("expert", kExpertPassword));
        ASSERT_TRUE(config.SetPassword("administrator", kAdministratorPassword));
        // The service password has a setter of its own and is not one of the named levels, so
        // changing the administrator's password must not touch it.
        ASSERT_TRUE(config.SetServicePassword(kServicePassword));
        // Accepts reads through a configuration object of its own, so the new passwords have to be
        // written out of this one.
        ASSERT_TRUE(config.Save());
    }
    // The installation is shared with other tests, so the store must go back to its earlier state.
    // Without an earlier store the one made here is removed. This runs before the base's TearDown
    // because the copy lies in m_dir, which comes from the base.
    void TearDown() override
    {
        if (m_hadStore)
            std::filesystem::copy_file(m_dir / "cockpit.xdb", m_store,
                                       std::filesystem::copy_options::overwrite_existing);
        else
            std::filesystem::remove(m_store);
        kvtest::BusTest::TearDown();
    }

    // The control's event handling of a key of the access menu.
    void Event(int event) { CTarvosCtrlTestAccess::ProcessEvent(*m_control, 0, event, 0); }
    // Gives the first number of each NewAccessLevel event in firing order, counted since the sink
    // was last cleared.
    std::vector<long> NewLevels() const
    {
        std::vector<long> levels;
        for (const kvtest::FiredEvent& event : m_sink->Of(eventNewAccessLevel))
            levels.push_back(event.numbers.at(0));
        return levels;
    }
    // The boxes that were no dialog.
    static std::vector<platform::MessageBoxRequest> MessageBoxes(const platform::ScopedMessageBoxAnswer& answer)
    {
        std::vector<platform::MessageBoxRequest> boxes;
        for (const platform::MessageBoxRequest& box : answer.Boxes()) {
            // The hook sees dialogs and message boxes alike; a dialog arrives with a text such as
            // "dialog 203". Searching backwards from position 0 tests for the prefix only, so a
            // message with "dialog" further inside is kept.
            if (box.text.rfind("dialog ", 0) != 0)
                boxes.push_back(box);
        }
        return boxes;
    }
    const std::string m_store = kvtest::SharedInstallation().Cnf() + "/cockpit.xdb";
    bool m_hadStore = false;

    // Lowers the level without a dialog and forgets what that fired.
    void LowerTo(int event)
    {
        // No answer function is needed, since lowering opens no dialog. The scope ends with this
        // method, so a test can install its own answers afterwards.
        platform::ScopedMessageBoxAnswer boxes;
        Event(event);
        // A box must have appeared: at(0) throws if the choice showed nothing at all.
        EXPECT_EQ(boxes.Boxes().at(0).text.rfind("dialog", 0), std::string::npos) << "no dialog";
        m_sink->fired.clear();
    }
    // Chooses a level with its password and forgets what that fired.
    void RaiseTo(int event, const char* password)
    {
        // Works for the current level too, because choosing it again asks for its password. Tests
        // use that to turn a level reached by lowering into one reached with a password.
        platform::ScopedMessageBoxAnswer answer([&](const platform::MessageBoxRequest& box) {
            if (box.text == "dialog 203")
                ::SetDlgItemText(box.owner, CChangeAccessLevelDlg::kPasswordEdit, password);
            return IDOK;
        });
        Event(event);
        // The information box begins with the text of CURRENT_LEVEL, so position 0 means the
        // password was accepted; the rejection box has another text.
        EXPECT_EQ(MessageBoxes(answer).at(0).text.find(LanguageText("CURRENT_LEVEL")), 0u) << "accepted";
        m_sink->fired.clear();
    }
};

// The rows build on one another: each starts at the level the row before left, so their order
// matters. The first starts at the administrator's level.
TEST_F(AccessLevelDialogs, EachChoiceOfALevelAsksWhatItNeedsAndReportsTheOutcome)
{
    struct Row {
        const char* what;
        int event;
        const char* typed;  // nullptr: no dialog is expected; kCancel: the dialog is cancelled
        int levelAfter;
        const char* currentShown;    // the names the dialog shows: current and requested level
        const char* requestedShown;  // (text IDs, "Service" as it stands)
        const char* boxTextId;       // "CURRENT_LEVEL" (information), "PASSWORD_REJECTED" (error), "" none
        const char* boxLevel;        // the level named in the information box
    };
    // A mark recognised by its address, not by its characters. It has to be this one static array
    // for the comparison in the hook to work.
    static constexpr char kCancel[] = "(cancel)";
    // Only a strictly lower level comes without a dialog. At the expert's level, choosing the
    // observer (0) asks nothing, while choosing the expert again asks for the password as a higher
    // level would.
    const Row rows[] = {
        {"lower: no password", kChooseOperator, nullptr, kAccessOperator, "", "", "CURRENT_LEVEL", "OPERATOR"},
        {"wrong password", kChooseAdministrator, "Zx-falsch-91", kAccessOperator, "OPERATOR", "ADMINISTRATOR",
         "PASSWORD_REJECTED", ""},
        {"cancelled", kChooseAdministrator, kCancel, kAccessOperator, "OPERATOR", "ADMINISTRATOR", "", ""},
        {"letter case counts", kChooseExpert, "EX-ZWEI", kAccessOperator, "OPERATOR", "EXPERT", "PASSWORD_REJECTED",
         ""},
        {"higher", kChooseExpert, kExpertPassword, kExpert, "OPERATOR", "EXPERT", "CURRENT_LEVEL", "EXPERT"},
        {"the current level again", kChooseExpert, kExpertPassword, kExpert, "EXPERT", "EXPERT", "CURRENT_LEVEL",
         "EXPERT"},
        {"another level's password", kChooseAdministrator, kExpertPassword, kExpert, "EXPERT", "ADMINISTRATOR",
         "PASSWORD_REJECTED", ""},
        {"lower again", kChooseObserver, nullptr, 0, "", "", "CURRENT_LEVEL", "OBSERVER"},
        {"fixed service password, any case", kChooseService, "werk-SERVICE-7", kServiceFixed, "OBSERVER", "Service",
         "CURRENT_LEVEL", "Service"},
        {"the administrator's password is no service password", kChooseService, kAdministratorPassword, kServiceFixed,
         "Service", "Service", "PASSWORD_REJECTED", ""},
        {"from service down", kChooseAdministrator, nullptr, kAccessAdministrator, "", "", "CURRENT_LEVEL",
         "ADMINISTRATOR"},
    };
    // "Service" is shown as it stands in every language and has no text ID, so it must not go
    // through the lexicon.
    const auto name = [](const char* id) { return std::string(id) == "Service" ? std::string(id) : LanguageText(id); };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const int before = m_control->GetValidAccessLevel();
        // Events and log lines of the row before would otherwise count for this one.
        m_sink->fired.clear();
        m_log.Clear();
        // The hook fills these while the dialog is open, because its controls cannot be read once
        // it has closed. They are compared after the event.
        int asked = 0;
        std::string caption;
        std::string current;
        std::string requested;
        platform::ScopedMessageBoxAnswer answer([&](const platform::MessageBoxRequest& box) -> int {
            // The information or error box that follows the dialog comes through the same hook; it
            // is closed and not counted as a question.
            if (box.text != "dialog 203")
                return IDOK;
            ++asked;
            char text[128] = {};
            ::GetWindowText(box.owner, text, sizeof text);
            caption = text;
            current = ItemText(box.owner, CChangeAccessLevelDlg::kCurrentLevelName);
            requested = ItemText(box.owner, CChangeAccessLevelDlg::kNewLevelName);
            EXPECT_EQ(ItemText(box.owner, CChangeAccessLevelDlg::kPasswordLabel), LanguageText("PASSWORD"));
            // Compares pointers: the row holds the address of kCancel itself.
            if (row.typed == kCancel)
                return IDCANCEL;
            ::SetDlgItemText(box.owner, CChangeAccessLevelDlg::kPasswordEdit, row.typed);
            return IDOK;
        });
        Event(row.event);

        EXPECT_EQ(m_control->GetValidAccessLevel(), row.levelAfter);
        // Exactly one dialog where something is typed: a refused password does not make the dialog
        // ask again.
        EXPECT_EQ(asked, row.typed != nullptr ? 1 : 0);
        if (row.typed != nullptr) {
            EXPECT_EQ(caption, LanguageText("CHANGE_ACCESS_LEVEL"));
            EXPECT_EQ(current, name(row.currentShown));
            EXPECT_EQ(requested, name(row.requestedShown));
        }
        // Changed here means accepted. Choosing the current level again with the right password
        // leaves the number as it was, yet still fires one NewAccessLevel and shows the
        // information box.
        const bool changed = std::string(row.boxTextId) == "CURRENT_LEVEL";
        EXPECT_EQ(NewLevels(), changed ? std::vector<long>{row.levelAfter} : std::vector<long>{});
        const std::vector<platform::MessageBoxRequest> boxes = MessageBoxes(answer);
        // The cancelled row: no box, no event, and the level from before the choice.
        if (*row.boxTextId == '\0') {
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ(m_control->GetValidAccessLevel(), before);
            continue;
        }
        // Fatal, because the lines below index the first box.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "Korvel Cockpit");
        if (changed) {
            EXPECT_EQ(boxes[0].text, LanguageText("CURRENT_LEVEL") + ": " + name(row.boxLevel));
            // The mask leaves only the icon bits, so the box's button flags do not affect the
            // comparison.
            EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
        } else {
            EXPECT_EQ(boxes[0].text, LanguageText("PASSWORD_REJECTED"));
            EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
            // The warning names the level, never what was typed.
            EXPECT_TRUE(Logged("Tarvos.ocx: WARNING: Wrong password (" + name(row.requestedShown) + ")!"));
            EXPECT_FALSE(Logged(row.typed));
        }
    }
}

// Takes the way a user takes, through the softkeys, where the other tests send the menu events
// directly. It also checks that the locks of the management menu follow the new level.
TEST_F(AccessLevelDialogs, RaisingWorksFromTheAccessMenuKeys)
{
    const auto up = [&](LONG key) {
        VARIANT result;
        EXPECT_EQ(kvtest::InvokeMember(m_control.Dispatch(), 9, {kvtest::LongArgument(key)}, &result), S_OK);
        return result.lVal;
    };
    LowerTo(kChooseOperator);
    // The key numbers below have their meaning only from the main menu on: 5 opens the management
    // menu, 0 the access menu, 3 chooses the administrator.
    CTarvosCtrlTestAccess::SetCurrentMenu(*m_control, kMenuMain);
    platform::ScopedMessageBoxAnswer answer([&](const platform::MessageBoxRequest& box) {
        if (box.text == "dialog 203")
            ::SetDlgItemText(box.owner, CChangeAccessLevelDlg::kPasswordEdit, kAdministratorPassword);
        return IDOK;
    });
    EXPECT_EQ(up(5), 0);  // "MANAGEMENT"
    // Read before the level rises, so that the open key at the end is shown to be a result of the
    // change.
    EXPECT_EQ(CTarvosCtrlTestAccess::IsSoftkeyLocked(*m_control, 1), 1) << "the operator cannot set up functions";
    EXPECT_EQ(up(0), 0);  // "ACCESS_LEVEL"
    EXPECT_EQ(up(3), 0);  // "ADMINISTRATOR"
    EXPECT_EQ(m_control->GetValidAccessLevel(), kAccessAdministrator);
    // LowerTo has cleared its own event, so exactly this one remains.
    EXPECT_EQ(NewLevels(), std::vector<long>{kAccessAdministrator});
    // The choice leaves the access menu and returns to the menu it was opened from.
    EXPECT_EQ(CTarvosCtrlTestAccess::CurrentMenu(*m_control), kMenuManagement);
    // The administrator's key of the management menu is open again.
    EXPECT_EQ(CTarvosCtrlTestAccess::IsSoftkeyLocked(*m_control, 1), 0);
}

// The dialogs are created modeless here, so their windows and fields can still be read after OK.
TEST_F(AccessLevelDialogs, TheTypedPasswordIsWipedAfterTheCheck)
{
    struct Row {
        const char* typed;
        int accepted;
    };
    // One accepted and one refused password: the field must be emptied in both cases.
    for (const Row row : {Row{kExpertPassword, 1}, Row{"Zx-falsch-91", 0}}) {
        SCOPED_TRACE(row.typed);
        CChangeAccessLevelDlg dialog;
        dialog.m_strCurrentLevel = "Operator";
        dialog.m_strNewLevel = "Expert";
        // The two strings above are names for display; this number tells whose password is
        // checked.
        dialog.SetNewLevel(kExpert);
        ASSERT_TRUE(dialog.CreateIndirect(CChangeAccessLevelDlg::MakeTemplate(), nullptr));
        dialog.SetDlgItemText(CChangeAccessLevelDlg::kPasswordEdit, row.typed);
        // SendMessage returns only after the press has been handled, so the result can be read at
        // once.
        dialog.SendMessage(WM_COMMAND, IDOK, 0);
        EXPECT_EQ(dialog.GetPasswordAccepted(), row.accepted);
        EXPECT_EQ(ItemText(dialog.m_hWnd, CChangeAccessLevelDlg::kPasswordEdit), "");
        // The members shown again: the password string is empty as well.
        dialog.UpdateData(FALSE);
        // UpdateData(FALSE) copies the members into the controls. Had only the edit field been
        // cleared, the password would reappear here from its member.
        EXPECT_EQ(ItemText(dialog.m_hWnd, CChangeAccessLevelDlg::kPasswordEdit), "");
        // The name is still there, which shows that the members really were copied and that only
        // the password was wiped.
        EXPECT_EQ(ItemText(dialog.m_hWnd, CChangeAccessLevelDlg::kNewLevelName), "Expert");
    }

    CChangePwdDlg change;
    change.SetLevel(kExpert);
    ASSERT_TRUE(change.CreateIndirect(CChangePwdDlg::MakeTemplate(), nullptr));
    change.SetDlgItemText(CChangePwdDlg::kOldPasswordEdit, kExpertPassword);
    change.SetDlgItemText(CChangePwdDlg::kNewPasswordEdit, "ex-Neu");
    change.SetDlgItemText(CChangePwdDlg::kConfirmationEdit, "ex-Neu");
    // With the old password asked, the first press leads to the new password, the second to the
    // confirmation, and the third submits.
    for (int press = 0; press < 3; ++press)
        change.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_EQ(change.GetPasswordChanged(), 1);
    change.UpdateData(FALSE);
    for (int id : {CChangePwdDlg::kOldPasswordEdit, CChangePwdDlg::kNewPasswordEdit, CChangePwdDlg::kConfirmationEdit})
        EXPECT_EQ(ItemText(change.m_hWnd, id), "") << id;
    // The new password reached the store, so the wiping did not come before its use.
    EXPECT_TRUE(Accepts(kExpert, "ex-Neu"));
}

// Enter goes to the fields as real key presses, where the other tests send the OK command. The
// store is checked before each press to show that only the last one writes.
TEST_F(AccessLevelDialogs, EnterWalksFromTheOldToTheNewPasswordAndTheConfirmationBeforeItSubmits)
{
    // Lowered, then the operator's password given: the change asks for the old one.
    LowerTo(kChooseOperator);
    // The operator's level is already current; giving its password is what makes the change ask
    // for the old one.
    RaiseTo(kChooseOperator, kOperatorPassword);
    ASSERT_EQ(m_control->GetValidAccessLevel(), kAccessOperator);
    struct Step {
        int field;  // where the text goes and Enter is pressed
        const char* typed;
        int focusAfter;  // 0: the dialog submitted
    };
    const Step steps[] = {
        {CChangePwdDlg::kOldPasswordEdit, kOperatorPassword, CChangePwdDlg::kNewPasswordEdit},
        {CChangePwdDlg::kNewPasswordEdit, "op-Neu", CChangePwdDlg::kConfirmationEdit},
        {CChangePwdDlg::kConfirmationEdit, "op-Neu", 0},
    };
    std::vector<int> focus;
    // Combined with "and" at each step, so a single early store keeps it false to the end.
    bool storedBeforeTheLastEnter = true;
    platform::ScopedMessageBoxAnswer answer([&](const platform::MessageBoxRequest& box) {
        if (box.text != "dialog 204")
            return IDOK;
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(box.owner, CChangePwdDlg::kOldPasswordEdit)));
        // The focus before any key is recorded first, so the list ends with three entries for two
        // moves: old, new, confirmation.
        focus.push_back(::GetDlgCtrlID(::GetFocus()));
        for (const Step& step : steps) {
            const HWND field = ::GetDlgItem(box.owner, step.field);
            ::SetWindowText(field, step.typed);
            // Checked after the text is set but before Enter, so the last check sees the
            // confirmation filled in and still nothing stored.
            storedBeforeTheLastEnter = storedBeforeTheLastEnter && !Accepts(kAccessOperator, "op-Neu");
            kvtest::ui::KeyClick(field, Qt::Key_Return);
            // After the last Enter the dialog has ended and there is no focus to record. The
            // recorded order is compared after the event.
            if (step.focusAfter != 0)
                focus.push_back(::GetDlgCtrlID(::GetFocus()));
        }
        // Submitted: the fields are empty again.
        EXPECT_EQ(ItemText(box.owner, CChangePwdDlg::kConfirmationEdit), "");
        return IDCANCEL;  // stands for nothing: the dialog has ended by the keys
    });
    Event(kChangePasswordEvent);
    EXPECT_EQ(focus, (std::vector<int>{CChangePwdDlg::kOldPasswordEdit, CChangePwdDlg::kNewPasswordEdit,
                                       CChangePwdDlg::kConfirmationEdit}));
    EXPECT_TRUE(storedBeforeTheLastEnter) << "nothing is stored before the confirmation";
    EXPECT_TRUE(Accepts(kAccessOperator, "op-Neu"));
    // The old password must stop working, not merely be joined by the new one.
    EXPECT_FALSE(Accepts(kAccessOperator, kOperatorPassword));
    const std::vector<platform::MessageBoxRequest> boxes = MessageBoxes(answer);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, LanguageText("NEW_PASSWORD_ACCEPTED"));
    EXPECT_EQ(boxes[0].caption, "Korvel Cockpit");
    EXPECT_EQ(CTarvosCtrlTestAccess::CurrentMenu(*m_control), kMenuAccess);
}

// Whether the old password is asked depends on how the level was reached: not after lowering, but
// after giving a password. The rows cover both ways, with a successful and a refused change each,
// and the service level.
TEST_F(AccessLevelDialogs, PasswordChangesByHowTheLevelWasReached)
{
    struct Row {
        const char* what;
        std::function<void()> reach;  // brings the control to the level
        // Not always the level reached: in the service row it is the administrator's, whose
        // password a change at the service level replaces.
        DWORD level;                  // whose password is checked afterwards
        bool oldAsked;
        const char* oldTyped;
        const char* newTyped;
        const char* confirmation;
        bool changed;
    };
    // Goes down to the observer first. From the administrator's level, choosing the expert would
    // be a lowering and no password would be given.
    const auto raised = [&] {
        LowerTo(kChooseObserver);
        RaiseTo(kChooseExpert, kExpertPassword);
    };
    // The differing confirmation is off by the case of one letter only, so the two entries must
    // match exactly. In the service row the old password asked for is the service password, not
    // the administrator's.
    const Row rows[] = {
        {"lowered: no old password", [&] { LowerTo(kChooseExpert); }, kExpert, false, "", "ex-Neu", "ex-Neu", true},
        {"lowered: the confirmation differs", [&] { LowerTo(kChooseExpert); }, kExpert, false, "", "ex-Neu", "ex-neu",
         false},
        {"raised: the old password is checked", raised, kExpert, true, kExpertPassword, "ex-Neu", "ex-Neu", true},
        {"raised: a wrong old password", raised, kExpert, true, "Zx-falsch-91", "ex-Neu", "ex-Neu", false},
        {"service: the administrator's password changes", [&] { RaiseTo(kChooseService, kServicePassword); },
         kAccessAdministrator, true, kServicePassword, "ad-Neu", "ad-Neu", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        StorePasswords();  // each row starts from the fixture's passwords, at the administrator's level
        // The passwords must be restored first, since this call types the fixture's administrator
        // password. It works from whatever level the row before left.
        RaiseTo(kChooseAdministrator, kAdministratorPassword);
        row.reach();
        bool oldEnabled = false;
        bool oldLabelEnabled = false;
        int focus = 0;
        platform::ScopedMessageBoxAnswer answer([&](const platform::MessageBoxRequest& box) {
            if (box.text != "dialog 204")
                return IDOK;
            char caption[128] = {};
            ::GetWindowText(box.owner, caption, sizeof caption);
            EXPECT_EQ(std::string(caption), LanguageText("CHANGE_PASSWORD"));
            EXPECT_EQ(ItemText(box.owner, IDOK), LanguageText("MENU_OK"));
            EXPECT_EQ(ItemText(box.owner, IDCANCEL), LanguageText("MENU_CANCEL"));
            oldEnabled = ::IsWindowEnabled(::GetDlgItem(box.owner, CChangePwdDlg::kOldPasswordEdit)) != 0;
            oldLabelEnabled = ::IsWindowEnabled(::GetDlgItem(box.owner, CChangePwdDlg::kOldPasswordLabel)) != 0;
            // Read before any text is set or OK is pressed, so it is the field the dialog itself
            // chose to begin with.
            focus = ::GetDlgCtrlID(::GetFocus());
            ::SetDlgItemText(box.owner, CChangePwdDlg::kOldPasswordEdit, row.oldTyped);
            ::SetDlgItemText(box.owner, CChangePwdDlg::kNewPasswordEdit, row.newTyped);
            ::SetDlgItemText(box.owner, CChangePwdDlg::kConfirmationEdit, row.confirmation);
            // OK leads to the confirmation first (twice when the old password is asked); the
            // answer is the last press.
            for (int press = row.oldAsked ? 2 : 1; press > 0; --press)
                ::SendMessage(box.owner, WM_COMMAND, IDOK, 0);
            return IDOK;
        });
        Event(kChangePasswordEvent);
        EXPECT_EQ(oldEnabled, row.oldAsked);
        EXPECT_EQ(oldLabelEnabled, row.oldAsked);
        // A disabled old password field cannot take the focus, so the dialog begins at the new
        // password.
        EXPECT_EQ(focus, row.oldAsked ? CChangePwdDlg::kOldPasswordEdit : CChangePwdDlg::kNewPasswordEdit);
        // For the refused rows this also shows that nothing was written: the new password does not
        // open the level.
        EXPECT_EQ(Accepts(row.level, row.newTyped), row.changed);
        const std::vector<platform::MessageBoxRequest> boxes = MessageBoxes(answer);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, LanguageText(row.changed ? "NEW_PASSWORD_ACCEPTED" : "NEW_PASSWORD_REJECTED"));
        EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(row.changed ? MB_ICONINFORMATION : MB_ICONERROR));
        // The service password is a setting of its own: a change at a service level leaves it.
        EXPECT_TRUE(Accepts(kServiceFixed, kServicePassword));
    }
}

// Both fields are filled with matching text at a level reached by lowering, so OK would succeed
// and only the cancelling keeps the password from being stored.
TEST_F(AccessLevelDialogs, ACancelledPasswordChangeStoresAndShowsNothing)
{
    LowerTo(kChooseExpert);
    platform::ScopedMessageBoxAnswer answer([&](const platform::MessageBoxRequest& box) {
        if (box.text == "dialog 204") {
            ::SetDlgItemText(box.owner, CChangePwdDlg::kNewPasswordEdit, "ex-Neu");
            ::SetDlgItemText(box.owner, CChangePwdDlg::kConfirmationEdit, "ex-Neu");
            return IDCANCEL;
        }
        return IDOK;
    });
    Event(kChangePasswordEvent);
    // Cancelling is not a refusal, so not even the rejection box appears.
    EXPECT_TRUE(MessageBoxes(answer).empty());
    EXPECT_TRUE(Accepts(kExpert, kExpertPassword));
}

TEST_F(AccessLevelDialogs, ThePagesOfTheScreenHearOfEveryNewLevel)
{
    // A module in the list and a page window of the shown screen.
    m_control->GetModuleList()->AddModule(new CModule(5, ModuleType_ZUV, ModuleType_ZUV, CString("M 5")));
    LevelRecorder page;
    // The list is static and holds a plain pointer to this local window, so the page must be taken
    // out again before it goes out of scope.
    CModule::m_wndList.AddTail(&page);
    platform::ScopedMessageBoxAnswer answer([&](const platform::MessageBoxRequest& box) {
        if (box.text == "dialog 203")
            ::SetDlgItemText(box.owner, CChangeAccessLevelDlg::kPasswordEdit, "Zx-falsch-91");
        return IDOK;
    });
    Event(kChooseOperator);
    Event(kChooseAdministrator);  // refused: nothing to tell
    Event(kChooseObserver);
    // The notices may arrive through the message queue, so messages are pumped until both have
    // come.
    EXPECT_TRUE(kvtest::PumpUntil([&] { return page.levels.size() >= 2; }));
    // Exactly two entries for three choices: the operator's level and then the observer's 0. The
    // refused choice between them would show up as an extra entry.
    EXPECT_EQ(page.levels, (std::vector<WPARAM>{static_cast<WPARAM>(kAccessOperator), 0}));
    CModule::m_wndList.RemoveAt(CModule::m_wndList.Find(&page));
}

}  // namespace
