// Wizards: the buttons follow what the page shown posts and a disabled one does nothing; Next,
// Back, Finish and Cancel ask the page shown (stay, jump to a page by its template, a refused
// value keeps the page, a page that refuses to be shown is passed over); a page taken out and
// put in again starts afresh; an IDOK answer walks to Finish or ends cancelled; the real loop
// takes Enter as the default button (Next, then Finish) and Escape as Cancel.
#include "UiTestSupport.h"

#include "platform/core/MessageBox.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/TabCtrl.h"
#include "platform/testing/MessageBoxAnswer.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace PropertySheetTests {

using namespace uitest;
using platform::DialogItem;
using platform::DialogTemplate;

namespace {

constexpr UINT kSheetPageA = 5201;
constexpr UINT kSheetPageB = 5202;
constexpr UINT kSheetPageC = 5203;
constexpr int kSheetTick = 101;   // Next works only while ticked (pages that need it)
constexpr int kSheetValue = 102;  // an integer, exchanged by the pages that want it

DialogTemplate SheetPageTemplate()
{
    DialogTemplate t;
    t.caption = "Wizard page";
    t.cx = 200;
    t.cy = 100;
    t.fontName = "MS Sans Serif";
    t.items = {
        DialogItem::AutoCheckBox("Ready", kSheetTick, 10, 10, 80, 10, WS_TABSTOP),
        DialogItem::EditText(kSheetValue, 10, 30, 60, 14, WS_BORDER | WS_TABSTOP),
    };
    return t;
}

// A page that logs what it is asked and answers as it is told.
class SheetTestPage : public CPropertyPage {
public:
    SheetTestPage(UINT id, std::string name, std::vector<std::string>& log)
        : CPropertyPage(id), m_name(std::move(name)), m_log(log)
    {
    }

    DWORD buttons = PSWIZB_BACK | PSWIZB_NEXT;
    bool needsTick = false;  // without the tick only Back works
    bool exchange = false;   // the edit's integer is saved when the page is left
    BOOL setActive = TRUE;
    LRESULT next = 0;
    LRESULT back = 0;
    BOOL finish = TRUE;
    BOOL cancel = TRUE;
    int value = 0;
    int inits = 0;

    BOOL OnSetActive() override
    {
        m_log.push_back(m_name + " set");
        if (setActive)
            UpdateButtons();
        return setActive;
    }
    BOOL OnKillActive() override
    {
        m_log.push_back(m_name + " kill");
        return CPropertyPage::OnKillActive();
    }
    LRESULT OnWizardNext() override
    {
        m_log.push_back(m_name + " next");
        return next;
    }
    LRESULT OnWizardBack() override
    {
        m_log.push_back(m_name + " back");
        return back;
    }
    BOOL OnWizardFinish() override
    {
        m_log.push_back(m_name + " finish");
        return finish;
    }
    BOOL OnQueryCancel() override
    {
        m_log.push_back(m_name + " cancel");
        return cancel;
    }

protected:
    BOOL OnInitDialog() override
    {
        ++inits;
        return CPropertyPage::OnInitDialog();
    }
    void DoDataExchange(CDataExchange* dx) override
    {
        if (exchange)
            DDX_Text(dx, kSheetValue, value);
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) == kSheetTick && HIWORD(wParam) == BN_CLICKED) {
            UpdateButtons();
            return TRUE;
        }
        return CPropertyPage::OnCommand(wParam, lParam);
    }

private:
    void UpdateButtons()
    {
        const bool ready = !needsTick || IsDlgButtonChecked(kSheetTick) == BST_CHECKED;
        GetSheet()->SetWizardButtons(ready ? buttons : buttons & PSWIZB_BACK);
    }

    std::string m_name;
    std::vector<std::string>& m_log;
};

class SheetTestWizard : public CPropertySheet {
public:
    SheetTestWizard() : a(kSheetPageA, "a", log), b(kSheetPageB, "b", log), c(kSheetPageC, "c", log)
    {
        SetWizardMode();
        a.buttons = PSWIZB_NEXT;
        c.buttons = PSWIZB_BACK | PSWIZB_FINISH;
        AddPage(&a);
        AddPage(&b);
        AddPage(&c);
    }
    std::vector<std::string> log;
    SheetTestPage a;
    SheetTestPage b;
    SheetTestPage c;
};

// The state of a wizard button as the operator sees it.
enum class SheetButton { kHidden, kDisabled, kWorks };

SheetButton SheetStateOf(CPropertySheet* sheet, int id)
{
    CWnd* button = sheet->GetDlgItem(id);
    if (button == nullptr || (button->GetStyle() & WS_VISIBLE) == 0)
        return SheetButton::kHidden;
    return button->IsWindowEnabled() ? SheetButton::kWorks : SheetButton::kDisabled;
}

void SheetTick(CWnd* page)
{
    page->CheckDlgButton(kSheetTick, BST_CHECKED);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(kSheetTick, BN_CLICKED),
                      reinterpret_cast<LPARAM>(page->GetDlgItem(kSheetTick)->GetSafeHwnd()));
}

class PropertySheets : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (UINT id : {kSheetPageA, kSheetPageB, kSheetPageC})
            platform::RegisterDialogTemplate(id, SheetPageTemplate());
    }
    void TearDown() override
    {
        for (UINT id : {kSheetPageA, kSheetPageB, kSheetPageC})
            platform::UnregisterDialogTemplate(id);
        Pump();
    }
};

TEST_F(PropertySheets, TheButtonsFollowThePageShownAndADisabledOneDoesNothing)
{
    SheetTestWizard wizard;
    wizard.a.needsTick = true;
    std::string caption;
    platform::ScopedMessageBoxAnswer answer([&](const platform::MessageBoxRequest& request) -> int {
        caption = request.caption;
        Pump();  // the buttons page a posted
        EXPECT_EQ(wizard.GetActiveIndex(), 0);
        EXPECT_EQ(SheetStateOf(&wizard, ID_WIZNEXT), SheetButton::kDisabled);
        EXPECT_EQ(SheetStateOf(&wizard, ID_WIZBACK), SheetButton::kDisabled);
        EXPECT_EQ(SheetStateOf(&wizard, ID_WIZFINISH), SheetButton::kHidden);
        EXPECT_FALSE(wizard.PressButton(PSBTN_NEXT));
        EXPECT_EQ(wizard.GetActiveIndex(), 0);
        // The page lies above the buttons.
        CRect page;
        CRect next;
        wizard.a.GetWindowRect(&page);
        wizard.GetDlgItem(ID_WIZNEXT)->GetWindowRect(&next);
        EXPECT_GE(next.top, page.bottom);

        SheetTick(&wizard.a);  // posts Next; the press comes after it
        EXPECT_TRUE(wizard.PressButton(PSBTN_NEXT));
        EXPECT_EQ(wizard.GetActivePage(), &wizard.b);
        EXPECT_EQ(wizard.a.GetStyle() & WS_VISIBLE, 0u) << "the page left is hidden";
        EXPECT_TRUE(wizard.PressButton(PSBTN_NEXT));
        Pump();
        EXPECT_EQ(SheetStateOf(&wizard, ID_WIZNEXT), SheetButton::kHidden);
        EXPECT_EQ(SheetStateOf(&wizard, ID_WIZFINISH), SheetButton::kWorks);
        EXPECT_EQ(LOWORD(wizard.SendMessage(DM_GETDEFID)), ID_WIZFINISH) << "Enter finishes";
        EXPECT_TRUE(wizard.PressButton(PSBTN_BACK));
        Pump();
        EXPECT_EQ(SheetStateOf(&wizard, ID_WIZNEXT), SheetButton::kWorks);
        EXPECT_EQ(LOWORD(wizard.SendMessage(DM_GETDEFID)), ID_WIZNEXT);
        EXPECT_FALSE(wizard.PressButton(PSBTN_FINISH)) << "hidden on page b";
        EXPECT_TRUE(wizard.PressButton(PSBTN_NEXT));
        EXPECT_TRUE(wizard.PressButton(PSBTN_FINISH));
        return 0;
    });
    EXPECT_EQ(wizard.DoModal(), ID_WIZFINISH);
    EXPECT_EQ(caption, "Wizard page") << "an empty title shows the page's caption";
    EXPECT_EQ(wizard.log,
              (std::vector<std::string>{"a set", "a next", "a kill", "b set", "b next", "b kill", "c set", "c back",
                                        "c kill", "b set", "b next", "b kill", "c set", "c finish"}));
    EXPECT_EQ(wizard.a.GetSafeHwnd(), nullptr) << "the page windows went with the sheet";
}

TEST_F(PropertySheets, ThePageShownDecidesWhetherAndWhereTheWizardMoves)
{
    SheetTestWizard wizard;
    std::vector<std::string> told;
    platform::ScopedMessageBoxAnswer answer([&](const platform::MessageBoxRequest& request) -> int {
        if (request.owner != wizard.GetSafeHwnd()) {
            told.push_back(request.text);  // the data exchange's complaint
            return IDOK;
        }
        wizard.a.next = -1;
        EXPECT_TRUE(wizard.PressButton(PSBTN_NEXT));
        EXPECT_EQ(wizard.GetActiveIndex(), 0) << "-1 stays";
        wizard.a.next = kSheetPageC;
        wizard.PressButton(PSBTN_NEXT);
        EXPECT_EQ(wizard.GetActiveIndex(), 2) << "a template id jumps";
        // Back from c: b refuses to be shown and is passed over.
        wizard.b.setActive = FALSE;
        wizard.PressButton(PSBTN_BACK);
        EXPECT_EQ(wizard.GetActiveIndex(), 0);
        // A value the page cannot save keeps it.
        wizard.b.setActive = TRUE;
        wizard.a.next = 0;
        wizard.a.exchange = true;
        wizard.a.SetDlgItemText(kSheetValue, "twelve");
        wizard.PressButton(PSBTN_NEXT);
        EXPECT_EQ(wizard.GetActiveIndex(), 0);
        wizard.a.SetDlgItemText(kSheetValue, "12");
        wizard.PressButton(PSBTN_NEXT);
        EXPECT_EQ(wizard.GetActiveIndex(), 1);
        EXPECT_EQ(wizard.a.value, 12);
        // Cancel asks the page shown.
        wizard.b.cancel = FALSE;
        EXPECT_TRUE(wizard.PressButton(PSBTN_CANCEL));
        EXPECT_EQ(wizard.GetActiveIndex(), 1);
        wizard.b.cancel = TRUE;
        wizard.PressButton(PSBTN_CANCEL);
        return 0;
    });
    EXPECT_EQ(wizard.DoModal(), IDCANCEL);
    EXPECT_EQ(told, std::vector<std::string>{"Please enter an integer."});
    EXPECT_EQ(wizard.log, (std::vector<std::string>{"a set", "a next", "a next", "a kill", "c set", "c back", "c kill",
                                                    "b set", "a set", "a next", "a kill", "a next", "a kill", "b set",
                                                    "b cancel", "b cancel"}));
}

TEST_F(PropertySheets, APageTakenOutAndPutInAgainStartsAfresh)
{
    SheetTestWizard wizard;
    platform::ScopedMessageBoxAnswer answer([&](const platform::MessageBoxRequest&) -> int {
        wizard.PressButton(PSBTN_NEXT);
        wizard.b.SetDlgItemText(kSheetValue, "changed");
        wizard.PressButton(PSBTN_BACK);
        const HWND old = wizard.b.GetSafeHwnd();
        wizard.RemovePage(&wizard.b);
        EXPECT_FALSE(::IsWindow(old));
        EXPECT_EQ(wizard.GetPageCount(), 2);
        wizard.AddPage(&wizard.b);  // now after c
        wizard.PressButton(PSBTN_NEXT);
        EXPECT_EQ(wizard.GetActivePage(), &wizard.c);
        // Taking out the page shown shows the one then at its place.
        wizard.RemovePage(&wizard.c);
        EXPECT_EQ(wizard.GetActivePage(), &wizard.b);
        CString text;
        wizard.b.GetDlgItemText(kSheetValue, text);
        EXPECT_EQ(text, "");
        return IDCANCEL;
    });
    EXPECT_EQ(wizard.DoModal(), IDCANCEL);
    EXPECT_EQ(wizard.b.inits, 2);
}

TEST_F(PropertySheets, AnOkAnswerWalksToFinishOrEndsCancelledWhereNextDoesNotWork)
{
    struct Case {
        const char* name;
        bool stuck;  // page b needs a tick that nobody gives
        INT_PTR result;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"every page as it stands",
         false,
         ID_WIZFINISH,
         {"a set", "a next", "a kill", "b set", "b next", "b kill", "c set", "c finish"}},
        {"page b cannot go on", true, IDCANCEL, {"a set", "a next", "a kill", "b set"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SheetTestWizard wizard;
        wizard.b.needsTick = c.stuck;
        platform::ScopedMessageBoxAnswer answer([](const platform::MessageBoxRequest&) { return IDOK; });
        EXPECT_EQ(wizard.DoModal(), c.result);
        EXPECT_EQ(wizard.log, c.log);
    }
}

TEST_F(PropertySheets, InTheRealLoopEnterPressesNextThenFinishAndEscapeCancels)
{
    platform::ScopedUiInteractive interactive(true);
    struct KeyCase {
        std::vector<Qt::Key> keys;
        INT_PTR result;
        int pagesShown;
    };
    const KeyCase cases[] = {{{Qt::Key_Return, Qt::Key_Return, Qt::Key_Return}, ID_WIZFINISH, 3},
                             {{Qt::Key_Return, Qt::Key_Escape}, IDCANCEL, 2}};
    for (const KeyCase& c : cases) {
        SheetTestWizard wizard;
        LoopWatchdog watchdog;
        size_t sent = 0;
        const auto running = std::make_shared<bool>(true);  // a late timer finds the case over
        // A key, then the next one after the loop has handled what it caused.
        std::function<void()> press = [&, running] {
            if (!*running || wizard.GetSafeHwnd() == nullptr)
                return;
            KeyClick(wizard.GetSafeHwnd(), c.keys[sent++]);
            if (sent < c.keys.size())
                QTimer::singleShot(30, press);
        };
        QTimer::singleShot(30, press);
        EXPECT_EQ(wizard.DoModal(), c.result);
        *running = false;
        EXPECT_EQ(sent, c.keys.size());
        int shown = 0;
        for (const std::string& line : wizard.log)
            shown += line.find(" set") != std::string::npos ? 1 : 0;
        EXPECT_EQ(shown, c.pagesShown);
    }
}

// A page outside a sheet: a hidden child of the program's window whatever its template says,
// titled by the template's caption; a second Create and an unknown template fail. The tab
// control reports its display area by message to callers that hold only its window.
TEST_F(PropertySheets, APageOutsideASheetIsAHiddenChildTitledByItsTemplate)
{
    RecordingWnd form;
    ASSERT_TRUE(form.CreateTopLevel("form", CRect(0, 0, 400, 300)));
    DialogTemplate popup = SheetPageTemplate();
    popup.style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
    platform::RegisterDialogTemplate(kSheetPageC, popup);
    std::vector<std::string> log;
    SheetTestPage page(kSheetPageA, "a", log);
    ASSERT_TRUE(page.Create(kSheetPageC, &form));
    EXPECT_EQ(::GetParent(page.GetSafeHwnd()), form.GetSafeHwnd());
    EXPECT_EQ(page.GetStyle() & (WS_CHILD | WS_POPUP | WS_CAPTION | WS_VISIBLE), static_cast<DWORD>(WS_CHILD));
    CString title;
    page.GetWindowText(title);
    EXPECT_STREQ(title.GetString(), "Wizard page");
    EXPECT_FALSE(page.Create(kSheetPageC, &form));
    SheetTestPage unknown(4711, "u", log);
    EXPECT_FALSE(unknown.Create(0, &form));

    CTabCtrl tab;
    ASSERT_TRUE(tab.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 210, 160), &form, 77));
    tab.InsertItem(0, "one");
    CRect byMethod(10, 10, 210, 160);
    CRect byMessage = byMethod;
    tab.AdjustRect(FALSE, byMethod);
    ::SendMessage(tab.GetSafeHwnd(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(static_cast<RECT*>(&byMessage)));
    EXPECT_EQ(byMessage, byMethod);
    EXPECT_GT(byMessage.top, 10);
    ::SendMessage(tab.GetSafeHwnd(), TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(static_cast<RECT*>(&byMessage)));
    EXPECT_EQ(byMessage, CRect(10, 10, 210, 160));
}

}  // namespace

}  // namespace PropertySheetTests
