// The user-function set-up tests' installation, database, module list and dialog driver.
#include "FunctionsTestSupport.h"

#include "platform/core/MessageBox.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/Button.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "vqapp/tarvos/SetupFunctionsDlg.h"
#include "vqdll/lexicon/Lexicon.h"

#include <cstring>
#include <ostream>

namespace kvtest {

namespace {

// Language index 0 to 2 picks one of the record's three separate name buffers. The pointer leads
// into the record itself, so Store writes through it and StoredFunctions reads through it. The
// index is not checked; both callers loop below 3.
char* NameField(_MacroFN_& function, int language)
{
    char* const fields[] = {function.Language1, function.Language2, function.Language3};
    return fields[language];
}

}  // namespace

void InstallThirdLanguage()
{
    // The column lasts as long as the installation, and adding it a second time would fail as a
    // duplicate, so suites after the first return early.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    SharedInstallation().RunScript("LanguageSetCenter", "ALTER TABLE Languages ADD COLUMN Francais TEXT;\n");
}

// The name lists must also match in length. StoredFunctions fills in three names, so an expected
// value with only {"A"} differs from a stored {"A", "", ""}.
bool operator==(const StoredFunction& a, const StoredFunction& b)
{
    return a.names == b.names && a.address == b.address && a.type == b.type && a.page == b.page && a.set == b.set &&
           a.access == b.access;
}

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages. The type
// comes before the address: type 2 at address 5 prints as "module 2/5".
void PrintTo(const StoredFunction& function, std::ostream* out)
{
    *out << "{";
    for (const std::string& name : function.names)
        *out << "'" << name << "' ";
    *out << "module " << function.type << "/" << function.address << " page " << function.page << " set "
         << function.set << " access " << function.access << "}";
}

std::vector<StoredFunction> StoredFunctions()
{
    std::vector<StoredFunction> functions;
    const int count = MDB_GetNumberOfFunctions();
    for (int position = 0; position < count; ++position) {
        _MacroFN_ record{};
        // The count is of records, not the highest position. With records at 0, 1 and 3 the count
        // is 3, reading position 2 fails, and two functions are returned.
        if (MDB_GetFunction(position, &record) != 1)
            break;
        StoredFunction function;
        for (int k = 0; k < 3; ++k)
            function.names.emplace_back(NameField(record, k));
        function.address = record.ModuleID;
        function.type = record.ModuleType;
        function.page = record.PageID;
        function.set = record.Set;
        function.access = record.Option1;
        functions.push_back(function);
    }
    return functions;
}

// --- driver --------------------------------------------------------------------------------------

DialogDriver::DialogDriver(HWND dialog) : m_dialog(dialog)
{
    // Answered by the hook, the dialog is not shown yet; it is shown for input and pictures.
    ::ShowWindow(m_dialog, SW_SHOW);
    ui::Pump();
}

HWND DialogDriver::Item(int id) const
{
    return ::GetDlgItem(m_dialog, id);
}

bool DialogDriver::Enabled(int id) const
{
    return ::IsWindowEnabled(Item(id)) != FALSE;
}

std::string DialogDriver::Text(int id) const
{
    // Text beyond 511 characters is cut off, as the last byte holds the terminator.
    char text[512] = {};
    ::GetWindowText(Item(id), text, sizeof text);
    return text;
}

bool DialogDriver::Checked(int id) const
{
    return ::SendMessage(Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void DialogDriver::Click(int id)
{
    ::SendMessage(Item(id), BM_CLICK, 0, 0);
    ui::Pump();
}

void DialogDriver::SetText(int id, const std::string& text)
{
    ::SetWindowText(Item(id), text.c_str());
    ui::Pump();
}

CComboBox& DialogDriver::Combo(int id) const
{
    // Only an object already attached to the window is found here, so the id must name a list that
    // the running dialog holds as a CComboBox.
    return *static_cast<CComboBox*>(CWnd::FromHandlePermanent(Item(id)));
}

void DialogDriver::Choose(int id, const std::string& entry)
{
    // A failed assertion leaves only this method; the calling script carries on with its next
    // step.
    ASSERT_TRUE(Enabled(id)) << "a disabled list cannot be chosen from: " << id;
    const int index = Combo(id).FindStringExact(-1, entry.c_str());
    ASSERT_GE(index, 0) << entry;
    // SetCurSel changes the selection without notifying the parent, so CBN_SELCHANGE is sent by
    // hand. Without it the dialog would not react to the choice.
    Combo(id).SetCurSel(index);
    ::SendMessage(m_dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(Item(id)));
    ui::Pump();
}

std::string DialogDriver::Chosen(int id) const
{
    const int index = Combo(id).GetCurSel();
    // Nothing selected gives an empty string, the same as a selected entry whose text is empty.
    if (index < 0)
        return {};
    CString text;
    Combo(id).GetLBText(index, text);
    return text.GetString();
}

Cells DialogDriver::Entries(int id) const
{
    Cells entries;
    for (int i = 0; i < Combo(id).GetCount(); ++i) {
        CString text;
        Combo(id).GetLBText(i, text);
        entries.emplace_back(text.GetString());
    }
    return entries;
}

CListCtrl& DialogDriver::List() const
{
    return *static_cast<CListCtrl*>(CWnd::FromHandlePermanent(Item(SetupFunctions::kFunctionList)));
}

void DialogDriver::ClickRow(int row)
{
    CRect bounds;
    ASSERT_TRUE(List().GetItemRect(row, &bounds, LVIR_BOUNDS));
    // The click lands 20 pixels in from the row's left edge, at half its height: a row with left
    // 0, top 40 and bottom 60 is clicked at (20, 50).
    ClickInList(POINT{bounds.left + 20, bounds.CenterPoint().y});
}

void DialogDriver::ClickInList(POINT point)
{
    // To the widget under the point (the rows' viewport), as the pointer delivers it.
    ui::PressInner(List().GetSafeHwnd(), point);
    ui::ReleaseInner(List().GetSafeHwnd(), point);
    ui::Pump();
}

void DialogDriver::ClickBesideRows()
{
    // Just below the last row (above the scroll bar).
    CRect last;
    // The list needs at least one row. When empty, the index is -1 and the assertion ends the
    // method without a click.
    ASSERT_TRUE(List().GetItemRect(List().GetItemCount() - 1, &last, LVIR_BOUNDS));
    ClickInList(POINT{last.left + 20, last.bottom + 10});
}

int DialogDriver::SelectedRow() const
{
    // Starting from -1 includes row 0 in the search; the result is -1 when no row is selected.
    return List().GetNextItem(-1, LVNI_SELECTED);
}

std::vector<Cells> DialogDriver::Rows() const
{
    std::vector<Cells> rows;
    for (int row = 0; row < List().GetItemCount(); ++row) {
        Cells cells;
        for (int column = 0; column < List().GetColumnCount(); ++column)
            cells.emplace_back(List().GetItemText(row, column).GetString());
        rows.push_back(cells);
    }
    return rows;
}

// --- fixture -------------------------------------------------------------------------------------

void FunctionsTest::SetUp()
{
    TarvosTest::SetUp();
    if (MDB_IsOpen(nullptr) == 0) {
        ASSERT_EQ(MDB_Open("Cockpit_SysConfig"), 0);
        // Set only when this fixture opened the database, so TearDown leaves a connection that was
        // already open alone.
        m_openedDatabase = true;
    }
    ClearFunctions();  // the library makes the table when the file has none
}

void FunctionsTest::TearDown()
{
    // The triggers go first, since one that refuses DELETE would also stop the clearing below.
    // Both steps use the library, so they come before the close.
    AllowAgain();
    ClearFunctions();
    if (m_openedDatabase)
        MDB_Close(nullptr);
    // The list holds plain pointers to the owned modules, so it is emptied before they are
    // destroyed.
    m_modules.RemoveAll();
    for (auto& module : m_ownedModules)
        module->m_bDestroyed = 1;  // it never had a window
    m_ownedModules.clear();
    TarvosTest::TearDown();
}

void FunctionsTest::Store(int position, const StoredFunction& function)
{
    _MacroFN_ record{};
    // Names past the third are ignored and absent ones stay empty. The record starts zeroed and
    // the copy stops one byte short, so a long name is cut but still terminated.
    for (size_t k = 0; k < function.names.size() && k < 3; ++k)
        std::strncpy(NameField(record, static_cast<int>(k)), function.names[k].c_str(), sizeof record.Language1 - 1);
    record.ModuleID = function.address;
    record.ModuleType = static_cast<_ModuleType_>(function.type);
    record.PageID = function.page;
    record.Set = function.set;
    record.Option1 = function.access;
    // StoredFunction does not carry this field, so comparing stored functions says nothing about
    // it; a test must read the record itself to see whether the mark survived.
    std::strcpy(record.Option4, "kept");
    ASSERT_EQ(MDB_AddFunction(position, &record), 1);
}

void FunctionsTest::ChangeTable(const std::string& script)
{
    // Reading every row ends the read that the library's last statement may hold open on the
    // file, which would keep the script's connection from writing.
    MDB_GetNumberOfFunctions();
    SharedInstallation().RunScript("SysConfig", script);
}

void FunctionsTest::ClearFunctions()
{
    // A delete of no row reports "no data", which the script runner counts as a failure.
    if (MDB_GetNumberOfFunctions() > 0)
        ChangeTable("DELETE FROM Functions;\n");
}

void FunctionsTest::AllowAgain()
{
    for (const std::string& trigger : m_triggers)
        ChangeTable("DROP TRIGGER IF EXISTS " + trigger + ";\n");
    // Forgetting the names lets TearDown call this again after a test already has, without running
    // any script.
    m_triggers.clear();
}

// SQLite triggers fire per affected row, so an UPDATE or DELETE that matches no row still
// succeeds. ABORT undoes what the refused statement had changed. Refusing the same event twice
// without AllowAgain between fails, because the trigger name, such as refuse_DELETE, is already
// taken.
void FunctionsTest::Refuse(const char* event)
{
    const std::string trigger = std::string("refuse_") + event;
    ChangeTable("CREATE TRIGGER " + trigger + " BEFORE " + event +
                " ON Functions BEGIN SELECT RAISE(ABORT, 'refused'); END;\n");
    m_triggers.push_back(trigger);
}

void FunctionsTest::AddModule(int address, int type, const char* label)
{
    // Each module has its own heap allocation, so the pointers in m_modules stay valid when this
    // vector grows.
    m_ownedModules.push_back(std::make_unique<CModule>(address, type, type, CString(label)));
    m_modules.AddTail(m_ownedModules.back().get());
}

INT_PTR FunctionsTest::Run(const std::function<void(DialogDriver&)>& script)
{
    CSetupFunctionsDlg dialog(&m_modules);
    int shown = 0;
    // The answer must be in place before DoModal, which blocks until the dialog ends. The hook
    // runs the script inside that call, with the dialog's window as the box owner, and gives IDOK
    // once the script returns.
    platform::ScopedMessageBoxAnswer answer([&](const platform::MessageBoxRequest& box) {
        ++shown;
        DialogDriver driver(box.owner);
        script(driver);
        return IDOK;
    });
    const INT_PTR result = dialog.DoModal();
    // Catches a dialog that never reached the hook, whose script and checks would otherwise be
    // skipped unnoticed, and a further box answered by this same hook.
    EXPECT_EQ(shown, 1);
    return result;
}

}  // namespace kvtest
