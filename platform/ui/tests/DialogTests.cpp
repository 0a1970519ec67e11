// Dialogs from registered templates: DoModal answered by the message-box test hook after
// OnInitDialog and the data exchange ran, validation failures, the real nested loop ended
// by Enter and Escape, modeless dialogs, message boxes and string resources.
#include "UiTestSupport.h"

#include "platform/core/DebugOutput.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/BinaryResource.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/RangeCtrls.h"
#include "platform/testing/MessageBoxAnswer.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace DialogTests {

using namespace uitest;
using platform::DialogItem;
using platform::DialogTemplate;

namespace {

constexpr UINT kSettingsDialog = 5001;
// The three mode ids must stay consecutive, because CheckRadioButton takes the group as a range
// from first to last id.
enum : int {
    kName = 101,
    kCount = 102,
    kFactor = 103,
    kEnabled = 104,
    kModeA = 105,
    kModeB = 106,
    kModeC = 107,
    kUnit = 108
};

// Positions and sizes are dialog units, not pixels; the modeless test maps them with MapDialogRect
// before comparing.
DialogTemplate SettingsTemplate()
{
    DialogTemplate t;
    t.caption = "Settings";
    t.cx = 200;
    t.cy = 130;
    // The order of the items matters. WS_GROUP on A opens the radio group and WS_GROUP on the
    // combo box closes it, so the group is exactly A, B and C. Tab order follows the list as well.
    t.items = {
        DialogItem::LText("&Name:", -1, 7, 9, 40, 8),
        DialogItem::EditText(kName, 50, 7, 100, 14),
        DialogItem::EditText(kCount, 50, 25, 40, 14),
        DialogItem::EditText(kFactor, 50, 43, 40, 14),
        DialogItem::AutoCheckBox("&Enabled", kEnabled, 7, 61, 80, 10),
        DialogItem::AutoRadioButton("A", kModeA, 7, 75, 30, 10, WS_GROUP | WS_TABSTOP),
        DialogItem::AutoRadioButton("B", kModeB, 40, 75, 30, 10),
        DialogItem::AutoRadioButton("C", kModeC, 73, 75, 30, 10),
        DialogItem::ComboBox(kUnit, 110, 75, 60, 60, CBS_DROPDOWNLIST | WS_GROUP),
        DialogItem::DefPushButton("OK", IDOK, 90, 110, 50, 14),
        DialogItem::PushButton("Cancel", IDCANCEL, 145, 110, 50, 14),
    };
    return t;
}

// The dialog most tests here share. Its members start with values that the tests expect to find in
// the controls, and that must survive when the dialog is cancelled.
class SettingsDialog : public CDialog {
public:
    explicit SettingsDialog(CWnd* parent = nullptr) : CDialog(kSettingsDialog, parent) {}

    CString name = "Spindle";
    int count = 7;
    double factor = 0.25;
    int enabled = BST_CHECKED;
    // Zero-based position in the radio group, so 2 selects C and 0 selects A.
    int mode = 2;
    CString unit = "mm";
    bool initialised = false;
    CComboBox unitBox;

protected:
    BOOL OnInitDialog() override
    {
        initialised = true;
        UpdateData(FALSE);  // links unitBox (DDX_Control) before it is filled
        // The list is filled between two exchanges. The first one ran while it was empty; the base
        // class call below runs UpdateData(FALSE) again, and only then can "mm" be found and
        // selected.
        for (const char* text : {"inch", "mm", "um"})
            unitBox.AddString(text);
        return CDialog::OnInitDialog();
    }
    // Runs in both directions: UpdateData(FALSE) fills the controls, UpdateData(TRUE) reads them.
    // Each DDV check must directly follow the DDX call of its field. The order also decides what a
    // refusal leaves unsaved: if the count is refused, factor, enabled, mode and unit are not
    // read.
    void DoDataExchange(CDataExchange* dx) override
    {
        DDX_Control(dx, kUnit, unitBox);
        DDX_Text(dx, kName, name);
        DDV_MaxChars(dx, name, 12);
        DDX_Text(dx, kCount, count);
        DDV_MinMaxInt(dx, count, 0, 100);
        DDX_Text(dx, kFactor, factor);
        DDX_Check(dx, kEnabled, enabled);
        DDX_Radio(dx, kModeA, mode);
        DDX_CBString(dx, kUnit, unit);
    }
};

class Dialogs : public ::testing::Test {
protected:
    // The dialogs look their template up by id, so it has to be registered before any of them is
    // created.
    void SetUp() override { platform::RegisterDialogTemplate(kSettingsDialog, SettingsTemplate()); }
    void TearDown() override
    {
        platform::UnregisterDialogTemplate(kSettingsDialog);
        Pump();
    }
};

// Reads a control's text through the plain window API, independent of the data exchange. At most
// 127 characters fit beside the terminator.
std::string TextOf(HWND dialog, int id)
{
    char text[128] = {};
    ::GetDlgItemText(dialog, id, text, sizeof text);
    return text;
}

TEST_F(Dialogs, TheHookAnswersAfterInitDialogAndOkSavesTheControls)
{
    SettingsDialog dialog;
    std::string seenCaption;
    std::string loadedName;
    std::string loadedCount;
    std::string loadedFactor;
    // Called from inside DoModal, when the controls are already filled. It first notes what they
    // show, then edits them as a user would; the members must take the new values only after it
    // returns.
    platform::ScopedMessageBoxAnswer answer([&](const platform::MessageBoxRequest& request) {
        seenCaption = request.caption;
        const HWND window = request.owner;  // the dialog itself, alive while it is asked
        loadedName = TextOf(window, kName);
        loadedCount = TextOf(window, kCount);
        loadedFactor = TextOf(window, kFactor);
        ::SetDlgItemText(window, kName, "Wheel");
        ::SetDlgItemInt(window, kCount, 42, TRUE);
        ::SetDlgItemText(window, kFactor, "1.5e-3");
        ::CheckDlgButton(window, kEnabled, BST_UNCHECKED);
        ::CheckRadioButton(window, kModeA, kModeC, kModeA);
        ::SendDlgItemMessage(window, kUnit, CB_SETCURSEL, 0, 0);
        // IDOK makes the dialog read its controls back into the members before DoModal returns.
        return IDOK;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(dialog.initialised);
    EXPECT_EQ(seenCaption, "Settings");
    EXPECT_EQ(loadedName, "Spindle");
    EXPECT_EQ(loadedCount, "7");
    EXPECT_EQ(loadedFactor, "0.25");
    EXPECT_EQ(dialog.name, "Wheel");
    EXPECT_EQ(dialog.count, 42);
    // The edit held "1.5e-3", so the exchange has to accept exponent notation.
    EXPECT_DOUBLE_EQ(dialog.factor, 1.5e-3);
    EXPECT_EQ(dialog.enabled, BST_UNCHECKED);
    EXPECT_EQ(dialog.mode, 0);
    // Selecting index 0 in the combo box gives "inch", the first text OnInitDialog added.
    EXPECT_EQ(dialog.unit, "inch");
    EXPECT_EQ(dialog.m_hWnd, nullptr);  // the window is gone when DoModal returns
    EXPECT_EQ(answer.Count(), 1u);
}

TEST_F(Dialogs, RefusedValuesAreReportedAndTheDialogEndsCancelled)
{
    // As in the class library, a field is stored before its range is checked; the exchange
    // stops at the refused field, so the fields after it keep their values.
    struct RefusalCase {
        int id;
        const char* text;
        const char* complaint;
    };
    // The three refusals differ in kind: 19 characters against a limit of 12, text that is no
    // integer and fails in DDX_Text itself, and 500, which parses but lies outside 0 to 100.
    const RefusalCase cases[] = {
        {kName, "A name far too long", "Please enter no more than 12 characters."},
        {kCount, "12abc", "Please enter an integer."},
        {kCount, "500", "Please enter an integer between 0 and 100."},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.text);
        SettingsDialog dialog;
        // The hook is asked twice: for the dialog, where it plants the bad text and answers IDOK,
        // and then for the complaint, which has another caption and gets 0.
        platform::ScopedMessageBoxAnswer answer([&](const platform::MessageBoxRequest& request) {
            if (request.caption == "Settings")
                ::SetDlgItemText(request.owner, c.id, c.text);
            return request.caption == "Settings" ? IDOK : 0;
        });
        // The answer was IDOK, yet a refused exchange must not end the dialog with it.
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        const std::vector<platform::MessageBoxRequest> boxes = answer.Boxes();
        ASSERT_EQ(boxes.size(), 2u);  // the dialog, then the complaint
        EXPECT_EQ(boxes[1].text, c.complaint);
        EXPECT_DOUBLE_EQ(dialog.factor, 0.25);  // after the refused field: not saved
        EXPECT_EQ(dialog.enabled, BST_CHECKED);
    }
}

// The edit is changed but the answer is IDCANCEL, so the controls are not read back and the member
// keeps its first value.
TEST_F(Dialogs, CancelKeepsTheMembers)
{
    SettingsDialog dialog;
    platform::ScopedMessageBoxAnswer answer([](const platform::MessageBoxRequest& request) {
        ::SetDlgItemText(request.owner, kName, "changed");
        return IDCANCEL;
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.name, "Spindle");
}

TEST_F(Dialogs, AnAnswererThatEndsTheDialogByAKeyKeepsThatEnd)
{
    // The answerer types and ends the dialog with a key; the answer it returns afterwards is not
    // applied a second time.
    struct KeyCase {
        Qt::Key key;
        int answer;
        INT_PTR result;
        const char* name;  // the member afterwards
    };
    // Each answer contradicts its key, so applying it as well would show. Enter with the answer
    // IDCANCEL must still give IDOK and save "Keyed"; Escape with IDOK must still cancel and keep
    // "Spindle".
    const KeyCase cases[] = {
        {Qt::Key_Return, IDCANCEL, IDOK, "Keyed"},
        {Qt::Key_Escape, IDOK, IDCANCEL, "Spindle"},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.answer);
        SettingsDialog dialog;
        platform::ScopedMessageBoxAnswer answer([&](const platform::MessageBoxRequest& request) {
            const HWND edit = ::GetDlgItem(request.owner, kName);
            ::SetWindowText(edit, "Keyed");
            KeyClick(edit, c.key);
            return c.answer;
        });
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_EQ(dialog.name, c.name);
        EXPECT_EQ(answer.Count(), 1u);
    }
}

TEST_F(Dialogs, WithoutAHookAnOffscreenDialogIsAnsweredWithOkAndLogged)
{
    // Has to exist before DoModal, since the line it looks for is written while the dialog is
    // being answered.
    platform::DebugOutputCapture capture;
    SettingsDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(dialog.initialised);
    EXPECT_TRUE(capture.Contains("Dialog \"Settings\" answered IDOK"));
}

TEST_F(Dialogs, TheRealLoopEndsWithEnterOnAnEditAndEscape)
{
    // With this set, DoModal runs its own nested loop instead of being answered at once, so
    // something inside that loop has to end it.
    platform::ScopedUiInteractive interactive(true);
    struct KeyCase {
        Qt::Key key;
        INT_PTR result;
    };
    for (const KeyCase& c : {KeyCase{Qt::Key_Return, IDOK}, KeyCase{Qt::Key_Escape, IDCANCEL}}) {
        SettingsDialog dialog;
        LoopWatchdog watchdog;
        bool keySent = false;
        // The timer can fire only while events are processed, so this runs inside DoModal when the
        // window exists. It reads m_hWnd at that moment, as the handle is still null when the
        // timer is set. The captured locals outlive the loop.
        QTimer::singleShot(20, [&] {
            const HWND edit = ::GetDlgItem(dialog.m_hWnd, kCount);
            // A failed ASSERT leaves only this lambda, not the test; keySent then stays false and
            // is checked after DoModal.
            ASSERT_NE(edit, nullptr);
            ::SetWindowText(edit, "64");
            KeyClick(edit, c.key);
            keySent = true;
        });
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_TRUE(keySent);
        // Enter saves the typed 64; Escape leaves the initial 7.
        EXPECT_EQ(dialog.count, c.result == IDOK ? 64 : 7);
    }
}

TEST_F(Dialogs, EndDialogInsideOnInitDialogNeverEntersTheLoop)
{
    platform::ScopedUiInteractive interactive(true);
    // Ends itself during initialisation, after the base class has filled the controls. DoModal
    // must then return 77 although no key or timer would ever end a loop.
    class QuickDialog : public SettingsDialog {
    protected:
        BOOL OnInitDialog() override
        {
            SettingsDialog::OnInitDialog();
            EndDialog(77);
            return TRUE;
        }
    } dialog;
    LoopWatchdog watchdog(2s);
    EXPECT_EQ(dialog.DoModal(), 77);
}

TEST_F(Dialogs, ModelessDialogIsMadeFromItsTemplateInDialogUnits)
{
    RecordingWnd owner;
    ASSERT_TRUE(owner.CreateTopLevel("Owner", CRect(0, 0, 600, 400)));
    SettingsDialog dialog(&owner);
    // Create returns with the window open, so the test reads the controls directly and has to
    // destroy the dialog itself, before its owner.
    ASSERT_TRUE(dialog.Create(kSettingsDialog, &owner));
    EXPECT_TRUE(dialog.initialised);
    EXPECT_EQ(TextOf(dialog.m_hWnd, kName), "Spindle");
    // The low word is the id of the default button, taken from the template's DefPushButton; the
    // high word marks that there is one.
    EXPECT_EQ(dialog.GetDefID(), static_cast<DWORD>(MAKELONG(IDOK, DC_HASDEFID)));

    // The item is given as x 50, y 7, width 100 and height 14, so its right and lower edges are
    // 150 and 21.
    CRect expected(50, 7, 150, 21);  // the name field, dialog units
    dialog.MapDialogRect(&expected);
    CRect actual;
    dialog.GetDlgItem(kName)->GetWindowRect(&actual);
    // GetWindowRect gives screen pixels, while the mapped rectangle is relative to the client
    // area.
    dialog.ScreenToClient(&actual);
    EXPECT_EQ(actual, expected);
    CRect client;
    dialog.GetClientRect(&client);
    // The template's 200 x 130 is the size of the client area; caption and frame come on top of
    // it.
    CRect size(0, 0, 200, 130);
    dialog.MapDialogRect(&size);
    EXPECT_EQ(client.Size(), size.Size());
    const LONG units = ::GetDialogBaseUnits();
    EXPECT_GT(LOWORD(units), 0);

    // Tab order is the template's order of WS_TABSTOP controls.
    EXPECT_EQ(::GetNextDlgTabItem(dialog.m_hWnd, ::GetDlgItem(dialog.m_hWnd, kName), FALSE),
              ::GetDlgItem(dialog.m_hWnd, kCount));
    // C is the last button of its group, so the next item wraps to A instead of going on to the
    // combo box.
    EXPECT_EQ(::GetNextDlgGroupItem(dialog.m_hWnd, ::GetDlgItem(dialog.m_hWnd, kModeC), FALSE),
              ::GetDlgItem(dialog.m_hWnd, kModeA));
    dialog.DestroyWindow();
    owner.DestroyWindow();
}

// Counts the change notifications of the name and count fields; a change of the count is taken
// at once (UpdateData TRUE) and written back in its canonical form (UpdateData FALSE).
class ChangeCountingDialog : public SettingsDialog {
public:
    using SettingsDialog::SettingsDialog;
    int nameChanges = 0;
    int countChanges = 0;

protected:
    void OnNameChange() { ++nameChanges; }
    // Writing the count back changes the very field this handler listens to. It does not call
    // itself again because the exchange holds back change notifications while it fills controls.
    // When the value is refused nothing is written back, so the typed text stays.
    void OnCountChange()
    {
        ++countChanges;
        if (UpdateData(TRUE))
            UpdateData(FALSE);
    }
    DECLARE_MESSAGE_MAP()
};

// Naming SettingsDialog as the base passes on the messages that this map does not handle.
BEGIN_MESSAGE_MAP(ChangeCountingDialog, SettingsDialog)
ON_EN_CHANGE(kName, OnNameChange)
ON_EN_CHANGE(kCount, OnCountChange)
END_MESSAGE_MAP()

TEST_F(Dialogs, TheDataExchangeRefillsFieldsWithoutChangeNotifications)
{
    RecordingWnd owner;
    ASSERT_TRUE(owner.CreateTopLevel("Owner", CRect(0, 0, 600, 400)));
    ChangeCountingDialog dialog(&owner);
    ASSERT_TRUE(dialog.Create(kSettingsDialog, &owner));  // OnInitDialog's UpdateData(FALSE) filled them
    EXPECT_EQ(TextOf(dialog.m_hWnd, kName), "Spindle");
    EXPECT_EQ(dialog.nameChanges, 0);
    EXPECT_EQ(dialog.countChanges, 0);

    // The program changes the member first and then pushes it to the control; only the text may
    // change, not the counter.
    dialog.name = "Wheel";
    EXPECT_TRUE(dialog.UpdateData(FALSE));
    EXPECT_EQ(TextOf(dialog.m_hWnd, kName), "Wheel");
    EXPECT_EQ(dialog.nameChanges, 0);

    // A change from outside the exchange is reported, once; the handler's own exchange is quiet.
    ::SetDlgItemText(dialog.m_hWnd, kName, "Disk");
    // The notification is sent while the text is being set, so the counter is right without
    // pumping the queue.
    EXPECT_EQ(dialog.nameChanges, 1);
    ::SetDlgItemText(dialog.m_hWnd, kCount, " 042");
    // The typed " 042" is read as 42 and written back as "42"; that second change of the field
    // must not be counted.
    EXPECT_EQ(dialog.countChanges, 1);
    EXPECT_EQ(dialog.count, 42);
    EXPECT_EQ(TextOf(dialog.m_hWnd, kCount), "42");
    EXPECT_EQ(dialog.name, "Disk");  // the handler's UpdateData(TRUE) took every field

    // The lockout ends with the exchange, a refused one included.
    {
        platform::ScopedMessageBoxAnswer answer(IDOK);
        ::SetDlgItemText(dialog.m_hWnd, kCount, "500");  // outside 0..100: refused, told
        EXPECT_EQ(answer.Count(), 1u);
    }
    // The refused text still counts as one change: the first was " 042", this one is "500".
    EXPECT_EQ(dialog.countChanges, 2);
    ::SetDlgItemText(dialog.m_hWnd, kName, "Hub");
    // "Disk" was the first counted change and "Hub" is the second; "Wheel" came through the
    // exchange and is left out. A lockout that outlived the refusal would keep this at 1.
    EXPECT_EQ(dialog.nameChanges, 2);
    dialog.DestroyWindow();
    owner.DestroyWindow();
}

// An edit with its up-down (auto buddy, buddy integer, arrow keys, wrap) in a child dialog.
class UpDownDialog : public CDialog {
public:
    static constexpr int kField = 301;
    static constexpr int kUpDown = 302;
    int changes = 0;

    static platform::DialogTemplate Template()
    {
        platform::DialogTemplate t;
        // WS_CHILD makes this a dialog inside its owner rather than a window of its own.
        t.style = WS_CHILD | WS_VISIBLE | DS_SETFONT;
        t.cx = 100;
        t.cy = 40;
        // The up-down must directly follow the edit, because UDS_AUTOBUDDY takes the control
        // before it as the buddy.
        t.items = {
            DialogItem::EditText(kField, 10, 10, 40, 14),
            DialogItem::Control("", kUpDown, UPDOWN_CLASS,
                                WS_CHILD | WS_VISIBLE | UDS_WRAP | UDS_SETBUDDYINT | UDS_AUTOBUDDY | UDS_ARROWKEYS, 51,
                                10, 11, 14),
        };
        return t;
    }

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // The low word is the upper limit and the high word the lower one, so the range is 0 to 2.
        SendDlgItemMessage(kUpDown, UDM_SETRANGE, 0, MAKELPARAM(2, 0));
        return TRUE;
    }
    void OnFieldChange() { ++changes; }
    DECLARE_MESSAGE_MAP()
};

// The up-down writes its position into the buddy, and the edit's change notification is what the
// counter sees.
BEGIN_MESSAGE_MAP(UpDownDialog, CDialog)
ON_EN_CHANGE(UpDownDialog::kField, OnFieldChange)
END_MESSAGE_MAP()

TEST_F(Dialogs, ArrowKeysOnTheBuddyStepItsUpDownWithWrap)
{
    RecordingWnd owner;
    ASSERT_TRUE(owner.CreateTopLevel("Owner", CRect(0, 0, 400, 300)));
    UpDownDialog dialog;
    ASSERT_TRUE(dialog.CreateIndirect(UpDownDialog::Template(), &owner));
    const HWND field = ::GetDlgItem(dialog.m_hWnd, UpDownDialog::kField);
    const HWND upDown = ::GetDlgItem(dialog.m_hWnd, UpDownDialog::kUpDown);
    ASSERT_TRUE(field && upDown);
    EXPECT_EQ(reinterpret_cast<HWND>(::SendMessage(upDown, UDM_GETBUDDY, 0, 0)), field);
    EXPECT_EQ(::SendMessage(upDown, UDM_GETRANGE, 0, 0), MAKELONG(2, 0));
    struct Case {
        WPARAM key;
        const char* shown;
    };
    // Starting from 0, two steps up give 1 and 2, the third passes the upper limit and wraps to 0,
    // and one step down wraps back to 2.
    const Case cases[] = {{VK_UP, "1"}, {VK_UP, "2"}, {VK_UP, "0"}, {VK_DOWN, "2"}};
    // Starts from the current count, so changes made while the dialog was being set up do not
    // matter; after that each key must add exactly one.
    int changes = dialog.changes;
    for (const Case& c : cases) {
        ::SendMessage(field, WM_KEYDOWN, c.key, 0);
        ::SendMessage(field, WM_KEYUP, c.key, 0);
        EXPECT_EQ(TextOf(dialog.m_hWnd, UpDownDialog::kField), c.shown);
        EXPECT_EQ(dialog.changes, ++changes) << "the step is the user's change";
    }
    // A disabled up-down takes no keys; other keys are the field's own.
    ::EnableWindow(upDown, FALSE);
    ::SendMessage(field, WM_KEYDOWN, VK_UP, 0);
    // The field keeps the 2 of the last case; with wrap, a step up would have shown 0.
    EXPECT_EQ(TextOf(dialog.m_hWnd, UpDownDialog::kField), "2");
    dialog.DestroyWindow();
    owner.DestroyWindow();
}

TEST_F(Dialogs, TheProgramsMainDialogRunsItsLoopOffscreenAndWithAHook)
{
    platform::ScopedMessageBoxAnswer hook(IDCANCEL);  // would answer any other dialog
    SettingsDialog dialog;
    // Must be set before DoModal: being the main window is what makes this dialog run its loop
    // although a hook is installed.
    platform::SetMainWnd(&dialog);
    LoopWatchdog watchdog;
    bool ranInLoop = false;
    // Fires only if DoModal really processes events, and then ends the dialog with 42, a value the
    // hook would not give.
    QTimer::singleShot(20, [&] {
        ranInLoop = ::IsWindowVisible(dialog.m_hWnd) != FALSE;
        dialog.EndDialog(42);
    });
    EXPECT_EQ(dialog.DoModal(), 42);
    // The dialog is a local object, so it must not stay registered as the main window after the
    // test.
    platform::SetMainWnd(nullptr);
    EXPECT_TRUE(ranInLoop);
    EXPECT_EQ(hook.Count(), 0u);
}

TEST(BinaryResources, FoundByIdAndTypeWithoutRegardToCase)
{
    platform::RegisterBinaryResource(201, "CONFIG", {'<', 'x', '/', '>'});
    // Registered as "CONFIG" and looked up as "config"; the id must match exactly, the type only
    // apart from case.
    HRSRC resource = FindResource(nullptr, MAKEINTRESOURCE(201), "config");
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(SizeofResource(nullptr, resource), 4u);
    const char* bytes = static_cast<const char*>(LockResource(LoadResource(nullptr, resource)));
    ASSERT_NE(bytes, nullptr);
    // The resource is four raw bytes without a terminator, so the length has to be given.
    EXPECT_EQ(std::string(bytes, 4), "<x/>");
    EXPECT_EQ(FindResource(nullptr, MAKEINTRESOURCE(202), "CONFIG"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
    // A resource registered by number is not found under a string name.
    EXPECT_EQ(FindResource(nullptr, "named", "CONFIG"), nullptr);
    // A replaced resource gives its new bytes; the old ones stay valid for whoever holds them.
    platform::RegisterBinaryResource(201, "config", {'a'});
    EXPECT_EQ(SizeofResource(nullptr, FindResource(nullptr, MAKEINTRESOURCE(201), "CONFIG")), 1u);
    EXPECT_EQ(std::string(bytes, 4), "<x/>");
}

TEST(MessageBoxes, OffscreenPresenterAnswersTheDefaultButtonAndLogs)
{
    platform::DebugOutputCapture capture;
    // MB_DEFBUTTON2 makes the second button of Yes and No the default, hence IDNO; a box with only
    // OK gives IDOK.
    EXPECT_EQ(::MessageBox(nullptr, "Save changes?", "Korvel Cockpit", MB_YESNO | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(::MessageBox(nullptr, "Done", "Korvel Cockpit", MB_OK), IDOK);
    EXPECT_TRUE(capture.Contains("Save changes?"));
}

TEST(StringResources, LoadStringAndMessageBoxesFindRegisteredTexts)
{
    // The literal is split before the last letter because e is a hexadecimal digit and would
    // otherwise be read as part of the escape \x9F. The bytes are UTF-8.
    platform::RegisterStringResources({{700, "Sensor missing"},
                                       {701, "Gr\xC3\xB6\xC3\x9F"
                                             "e"}});
    CString text;
    EXPECT_TRUE(text.LoadString(700));
    EXPECT_EQ(text, "Sensor missing");
    EXPECT_TRUE(text.LoadString(701));
    EXPECT_EQ(text, "Gr\xC3\xB6\xC3\x9F"
                    "e");
    EXPECT_FALSE(text.LoadString(702));
    platform::ScopedMessageBoxAnswer answer(IDOK);
    // Given an id instead of a text, AfxMessageBox looks the string up, and the hook sees the
    // resolved text.
    AfxMessageBox(700);
    ASSERT_EQ(answer.Count(), 1u);
    EXPECT_EQ(answer.Boxes()[0].text, "Sensor missing");
    // The registered strings outlive the CString that loaded them, so they are cleared here and
    // the same id must then fail to load.
    platform::ClearStringResources();
    EXPECT_FALSE(text.LoadString(700));
}

}  // namespace

}  // namespace DialogTests
