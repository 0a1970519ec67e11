// The fixture of the user-function set-up tests: the program's installation with a third
// language ("Francais", no texts), the machine database open on its real SQLite file with an
// empty function table, a module list as the control holds it, and a driver that works the
// dialog's controls while the dialog runs modally (answered through the platform's dialog hook).
//
// The language library reads the installed languages once per process, so these tests run in a
// program of their own whose suites all install the third language before their first test.
// Everything runs on the test's thread, which is the UI thread.
#pragma once

#include "TarvosTestSupport.h"

#include "platform/ui/ComboBox.h"
#include "platform/ui/ListCtrl.h"
#include "vqapp/tarvos/SetupFunctionsResources.h"
#include "vqapp/tarvos/modules/base/SystemConfiguration.h"
#include "vqdll/plantdata/MdbViews.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kvtest {

using Cells = std::vector<std::string>;

// The installed languages as these tests see them.
inline const std::vector<std::string> kLanguages{"Deutsch", "English", "Francais"};

// Adds the third language column to the installation's center texts; once per process.
void InstallThirdLanguage();

// What a function record holds that the dialog edits.
struct StoredFunction {
    Cells names;  // languages 0..2
    int address = 0;
    int type = 0;
    int page = 0;
    int set = 0;
    int access = 0;
};
bool operator==(const StoredFunction& a, const StoredFunction& b);
void PrintTo(const StoredFunction& function, std::ostream* out);

// Every stored function in position order; a gap in the positions ends the list.
std::vector<StoredFunction> StoredFunctions();

// Works a running CSetupFunctionsDlg as a person does: button clicks (none on a disabled
// button), a choice in a drop-down list with its notification, text in an edit field, a click
// on a row of the list. Each action lets the UI deliver what it caused.
class DialogDriver {
public:
    explicit DialogDriver(HWND dialog);

    HWND Dialog() const { return m_dialog; }
    HWND Item(int id) const;
    bool Enabled(int id) const;
    std::string Text(int id) const;
    bool Checked(int id) const;
    void Click(int id);
    void SetText(int id, const std::string& text);
    // Chooses the entry of a drop-down list (which must be enabled) with CBN_SELCHANGE.
    void Choose(int id, const std::string& entry);
    std::string Chosen(int id) const;
    Cells Entries(int id) const;
    // A click on the middle of row `row` of the function list; a click below the rows.
    void ClickRow(int row);
    void ClickBesideRows();
    int SelectedRow() const;
    std::vector<Cells> Rows() const;
    CListCtrl& List() const;

private:
    CComboBox& Combo(int id) const;
    void ClickInList(POINT point);
    HWND m_dialog;
};

class FunctionsTest : public TarvosTest {
protected:
    static void SetUpTestSuite() { InstallThirdLanguage(); }
    void SetUp() override;
    void TearDown() override;

    // Stores a function at `position` directly in the table.
    static void Store(int position, const StoredFunction& function);
    static void ClearFunctions();
    // Runs a script on the SysConfig file beside the library's connection.
    static void ChangeTable(const std::string& script);
    // Makes the database refuse every statement of `event` ("DELETE", "UPDATE", "INSERT") on
    // table Functions until AllowAgain or the end of the test.
    void Refuse(const char* event);
    void AllowAgain();
    // A module of the list (label as the control's module classes write it, with leading blanks).
    void AddModule(int address, int type, const char* label);
    // Runs the dialog modally; `script` works it while it is open. The dialog's result.
    INT_PTR Run(const std::function<void(DialogDriver&)>& script);

    CModuleList m_modules;

private:
    std::vector<std::unique_ptr<CModule>> m_ownedModules;
    std::vector<std::string> m_triggers;
    bool m_openedDatabase = false;
};

}  // namespace kvtest
