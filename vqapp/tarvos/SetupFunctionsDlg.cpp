/*
 * Edits user function records in a dialog whose list rows stand for the records' positions in the
 * database. Selecting a row reads its record into m_function and m_names and locks everything but
 * the names; with no row selected, the same two members collect a new record until OnAdd stores
 * it. A changed name of a selected function, a delete or a move goes to the database at once,
 * addressed by row number. A refused write ends in ShowTableAgain, which reloads the list and
 * returns to the new-function state.
 */
#include "vqapp/tarvos/SetupFunctionsDlg.h"

#include "platform/ui/UserApi.h"
#include "vqapp/tarvos/SetupFunctionsResources.h"
#include "vqapp/tarvos/TarvosCtrlLog.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/ModuleType.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

constexpr int kModuleColumnWidth = 50;     // pixels
constexpr int kLanguageColumnWidth = 111;  // pixels
// Entry 0 of the page list is "no page switch" and entry n is page n, so the list index is the
// PageID itself: 0 to 20, below the 100 where special functions begin.
constexpr int kPages = 20;                 // page choices after "no page switch"
constexpr int kFirstSpecialPage = 100;     // special function 1; 2 and 3 follow in steps of 10
// Every name field is read and cleared with the size of the first, so the fields must keep one
// common size.
constexpr size_t kNameBytes = sizeof(_MacroFN_::Language1);

// Posted to itself when a chosen function cannot be read.
constexpr UINT kShowTableAgainMessage = WM_APP + 1;

// The index in this table is the access level stored in Option1; a changed order would give stored
// functions another level.
const char* const kAccessTexts[] = {"OBSERVER", "OPERATOR", "EXPERT", "ADMINISTRATOR"};

// Returns a pointer into `function` itself, so writing through it changes the record. `language`
// is not checked here and must lie in 0 to 11.
char* FunctionNameField(_MacroFN_& function, int language)
{
    char* const fields[CSetupFunctionsDlg::kMaxLanguages] = {
        function.Language1, function.Language2,  function.Language3,  function.Language4,
        function.Language5, function.Language6,  function.Language7,  function.Language8,
        function.Language9, function.Language10, function.Language11, function.Language12};
    return fields[language];
}

CString FunctionName(const _MacroFN_& function, int language)
{
    // A name that fills its field has no terminating zero, so strnlen bounds the length by the
    // field size. The const_cast only reaches the shared lookup; the record is not written.
    const char* field = FunctionNameField(const_cast<_MacroFN_&>(function), language);
    return CString(field, static_cast<int>(strnlen(field, kNameBytes)));
}

// The name as the record holds it: at most the field's bytes, not cut inside a character.
CString StoredFunctionName(const CString& name)
{
    int length = std::min(name.GetLength(), static_cast<int>(kNameBytes));
    // Bytes of the form 10xxxxxx continue a UTF-8 character. If the first byte left out is one,
    // the cut lies inside a character and moves back to its lead byte: with two bytes of a
    // three-byte character inside the field, the length drops by two and the whole character goes.
    while (length < name.GetLength() && length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0u) == 0x80u)
        --length;
    return name.Left(length);
}

void SetFunctionName(_MacroFN_& function, int language, const CString& name)
{
    char* field = FunctionNameField(function, language);
    const CString stored = StoredFunctionName(name);
    // The whole field is zeroed first, because "Bal" copied over "Balance" would otherwise still
    // read "Balance".
    std::memset(field, 0, kNameBytes);
    std::memcpy(field, stored.GetString(), static_cast<size_t>(stored.GetLength()));
}

// The module list shows labels in this form and FindModule compares in it; if the two differed, a
// chosen name would find no module.
CString TrimmedLabel(const CModule& module)
{
    CString label = module.m_strLabel;
    label.Trim();
    return label;
}

}  // namespace

BEGIN_MESSAGE_MAP(CSetupFunctionsDlg, CDialog)
ON_MESSAGE(kShowTableAgainMessage, OnShowTableAgain)
ON_NOTIFY(LVN_ITEMCHANGED, SetupFunctions::kFunctionList, OnItemChanged)
ON_NOTIFY(NM_CLICK, SetupFunctions::kFunctionList, OnListClick)
ON_CONTROL_RANGE(BN_CLICKED, SetupFunctions::kFirstLanguageButton, SetupFunctions::kLastLanguageButton, OnLanguage)
ON_CBN_SELCHANGE(SetupFunctions::kModuleList, OnModuleChosen)
ON_CBN_SELCHANGE(SetupFunctions::kSpecialList, OnSpecialChosen)
ON_EN_CHANGE(SetupFunctions::kNameEdit, OnNameChanged)
ON_BN_CLICKED(SetupFunctions::kNewButton, OnNew)
ON_BN_CLICKED(SetupFunctions::kAddButton, OnAdd)
ON_BN_CLICKED(SetupFunctions::kDeleteButton, OnDelete)
ON_BN_CLICKED(SetupFunctions::kUpButton, OnUp)
ON_BN_CLICKED(SetupFunctions::kDownButton, OnDown)
END_MESSAGE_MAP()

CSetupFunctionsDlg::CSetupFunctionsDlg(const CModuleList* modules, CWnd* parent)
    : CDialog(SetupFunctions::kTemplateId, parent), m_pModules(modules)
{
    SetupFunctions::RegisterResources();
}

CString CSetupFunctionsDlg::ModuleLabel(int moduleType, int address)
{
    const CModuleTypeFacts& facts = GetModuleTypeFacts(moduleType);
    if (facts.labelPrefix == nullptr || !facts.userFunctions)
        return CString();
    CString label;
    // OnRowSelected looks this text up in the module list, so it finds only modules whose trimmed
    // label has the same form.
    label.Format("%s:%02d", facts.labelPrefix, address);
    return label;
}

// --- start -------------------------------------------------------------------------------------

BOOL CSetupFunctionsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The controls are attached before texts, columns and choices go into them. ShowLanguages sets
    // m_nLanguages and the name columns, which FillFunctionList needs for the cells of its rows.
    SubclassControls();
    SetTexts();
    ShowLanguages();
    m_nLanguage = 0;
    FillChoices();
    m_addButton.EnableWindow(FALSE);
    FillFunctionList();
    EnterNewFunctionState();
    return FALSE;  // the name field has the focus
}

void CSetupFunctionsDlg::SubclassControls()
{
    m_functionList.SubclassDlgItem(SetupFunctions::kFunctionList, this);
    m_nameEdit.SubclassDlgItem(SetupFunctions::kNameEdit, this);
    m_setEdit.SubclassDlgItem(SetupFunctions::kSetEdit, this);
    m_moduleList.SubclassDlgItem(SetupFunctions::kModuleList, this);
    m_specialList.SubclassDlgItem(SetupFunctions::kSpecialList, this);
    m_pageList.SubclassDlgItem(SetupFunctions::kPageList, this);
    m_accessList.SubclassDlgItem(SetupFunctions::kAccessList, this);
    const std::pair<CButton*, std::pair<int, UINT>> buttons[] = {
        {&m_upButton, {SetupFunctions::kUpButton, SetupFunctions::kUpIcon}},
        {&m_downButton, {SetupFunctions::kDownButton, SetupFunctions::kDownIcon}},
        {&m_newButton, {SetupFunctions::kNewButton, SetupFunctions::kNewIcon}},
        {&m_addButton, {SetupFunctions::kAddButton, SetupFunctions::kAddIcon}},
        {&m_deleteButton, {SetupFunctions::kDeleteButton, SetupFunctions::kDeleteIcon}}};
    for (const auto& [button, ids] : buttons) {
        button->SubclassDlgItem(static_cast<UINT>(ids.first), this);
        button->SetIcon(::LoadIcon(nullptr, MAKEINTRESOURCE(ids.second)));
    }
}

void CSetupFunctionsDlg::SetTexts()
{
    // Column 0 holds the module label, which is why language k sits in column k + 1.
    m_functionList.InsertColumn(0, GetText("MODULE"), LVCFMT_LEFT, kModuleColumnWidth);
    SetDlgItemText(SetupFunctions::kNameLabel, GetText("NAME_OF_FUNCTION"));
    SetDlgItemText(SetupFunctions::kModuleLabel, GetText("NAME_OF_HARDWARE"));
    SetDlgItemText(SetupFunctions::kSpecialLabel, GetText("SPECIAL_FUNCTION"));
    SetDlgItemText(SetupFunctions::kPageLabel, GetText("PAGE_SELECT"));
    SetDlgItemText(SetupFunctions::kSetLabel, GetText("SET_SWITCH"));
    SetDlgItemText(SetupFunctions::kAccessLabel, GetText("ACCESS_LEVEL"));
    SetDlgItemText(SetupFunctions::kCloseButton, GetText("CLOSE_WINDOW"));
}

void CSetupFunctionsDlg::ShowLanguages()
{
    CString names;
    GetLanguageNames(names, '#');
    std::vector<CString> languages;
    // For "A#B" the first pass takes "A" and moves `start` to 2; the second finds no further '#',
    // takes "B" and ends. An empty string gives no language, and names beyond the twelfth are
    // dropped.
    for (int start = 0; !names.IsEmpty() && static_cast<int>(languages.size()) < kMaxLanguages;) {
        const int end = names.Find('#', start);
        languages.push_back(names.Mid(start, end < 0 ? names.GetLength() - start : end - start));
        if (end < 0)
            break;
        start = end + 1;
    }
    m_nLanguages = static_cast<int>(languages.size());
    for (int k = 0; k < kMaxLanguages; ++k) {
        const int id = SetupFunctions::kFirstLanguageButton + k;
        if (k < m_nLanguages) {
            SetDlgItemText(id, languages[static_cast<size_t>(k)]);
            m_functionList.InsertColumn(k + 1, languages[static_cast<size_t>(k)], LVCFMT_LEFT, kLanguageColumnWidth);
        } else {
            SetDlgItemText(id, "---");
            GetDlgItem(id)->EnableWindow(FALSE);
        }
    }
}

void CSetupFunctionsDlg::FillChoices()
{
    if (m_pModules != nullptr) {
        for (POSITION pos = m_pModules->GetHeadPosition(); pos != nullptr;) {
            const CModule* module = m_pModules->GetNext(pos);
            // Modules at address 100 and above are not offered for a new function.
            if (module != nullptr && module->m_nAddress < 100)
                m_moduleList.AddString(TrimmedLabel(*module));
        }
    }
    for (const char* access : kAccessTexts)
        m_accessList.AddString(GetText(access));
    m_accessList.SetCurSel(0);
    m_pageList.InsertString(0, GetText("FALSE"));
    for (int page = 1; page <= kPages; ++page) {
        CString number;
        number.Format("%d", page);
        m_pageList.AddString(number);
    }
    m_pageList.SetCurSel(0);
}

void CSetupFunctionsDlg::FillFunctionList()
{
    m_functionList.DeleteAllItems();
    // Each function goes in as the first row, so the rows end in position order; the record
    // keeps the one read last (position 0).
    for (int position = MDB_GetNumberOfFunctions() - 1; position >= 0; --position) {
        _MacroFN_ function{};
        if (!MDB_GetFunction(position, &function))
            continue;
        // Both callers go on to EnterNewFunctionState, which clears this record again.
        m_function = function;
        InsertRow(0, ModuleLabel(function.ModuleType, function.ModuleID), function);
    }
}

// The label is passed in because OnAdd uses the text chosen in the module list, while
// FillFunctionList builds it from type and address.
void CSetupFunctionsDlg::InsertRow(int row, const CString& label, const _MacroFN_& function)
{
    const int inserted = m_functionList.InsertItem(row, label);
    for (int k = 0; k < m_nLanguages; ++k)
        m_functionList.SetItemText(inserted, k + 1, FunctionName(function, k));
}

LRESULT CSetupFunctionsDlg::OnShowTableAgain(WPARAM wParam, LPARAM /*lParam*/)
{
    ShowTableAgain("reading", static_cast<int>(wParam));
    return 0;
}

// Reloading the whole list also removes a row that OnAdd inserted before its write was refused.
// The position serves only the log line.
void CSetupFunctionsDlg::ShowTableAgain(const char* operation, int position)
{
    TARVOS_CTRL_LOG("CSetupFunctionsDlg", kTarvosWarning, "%s of user function %d failed; the list shows the table",
                    operation, position);
    FillFunctionList();
    EnterNewFunctionState();
}

// --- states --------------------------------------------------------------------------------------

void CSetupFunctionsDlg::OnItemChanged(NMHDR* header, LRESULT* result)
{
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
    *result = 0;
    // Only the change from not selected to selected loads a record. Losing the selection is
    // ignored, which lets EnterNewFunctionState deselect a row without a reload.
    const bool selected = (change->uNewState & LVIS_SELECTED) != 0 && (change->uOldState & LVIS_SELECTED) == 0;
    if ((change->uChanged & LVIF_STATE) != 0 && selected && change->iItem >= 0)
        OnRowSelected(change->iItem);
}

void CSetupFunctionsDlg::OnListClick(NMHDR* header, LRESULT* result)
{
    *result = 0;
    // A click beside the rows leaves no function chosen.
    if (reinterpret_cast<const NMITEMACTIVATE*>(header)->iItem < 0)
        EnterNewFunctionState();
}

void CSetupFunctionsDlg::OnRowSelected(int row)
{
    // The row number is the table position. Reading into a local first keeps m_function intact
    // when the read fails.
    _MacroFN_ function{};
    if (!MDB_GetFunction(row, &function)) {
        // Not from inside the list's own report: the list is made again once it returned.
        PostMessage(kShowTableAgainMessage, static_cast<WPARAM>(row), 0);
        return;
    }
    m_function = function;
    for (int k = 0; k < kMaxLanguages; ++k)
        m_names[k] = FunctionName(m_function, k);
    const CString label = ModuleLabel(m_function.ModuleType, m_function.ModuleID);
    // This choice must be made before BuildSpecialFunctions, which takes the module from it.
    m_moduleList.SetCurSel(label.IsEmpty() ? -1 : m_moduleList.FindStringExact(-1, label));
    EnableMoveButtons(row);
    m_deleteButton.EnableWindow(TRUE);
    // Only the names of a stored function are edited.
    EnableDefinition(FALSE);
    // Entries 1, 2 and 3 of the special list are stored as PageID 100, 110 and 120: 110 gives (110
    // - 100) / 10 + 1 = 2. BuildSpecialFunctions refills the list and chooses entry 0, so the
    // stored entry is chosen after it. The definition is locked earlier because
    // BuildSpecialFunctions unlocks the set field while the module list is enabled.
    if (m_function.PageID >= kFirstSpecialPage) {
        m_pageList.SetCurSel(0);
        BuildSpecialFunctions();
        m_specialList.SetCurSel((m_function.PageID - kFirstSpecialPage) / 10 + 1);
    } else {
        m_pageList.SetCurSel(m_function.PageID);
        BuildSpecialFunctions();
    }
    CString set;
    // Set 0 means no set switch and shows as an empty field; OnAdd turns an empty field back into
    // 0.
    if (m_function.Set != 0)
        set.Format("%d", m_function.Set);
    m_setEdit.SetWindowText(set);
    m_accessList.SetCurSel(m_function.Option1);
    m_addButton.EnableWindow(FALSE);
    m_newButton.EnableWindow(TRUE);
    // Comes after m_function and m_names are loaded: filling the name field can raise
    // OnNameChanged, which must find text and record equal so that nothing is stored.
    ShowLanguageName();
}

void CSetupFunctionsDlg::OnNew()
{
    EnterNewFunctionState();
}

void CSetupFunctionsDlg::EnterNewFunctionState()
{
    EnableDefinition(TRUE);
    for (CString& name : m_names)
        name.Empty();
    // A new function starts from an empty record: nothing of the function shown before carries over.
    m_function = _MacroFN_{};
    m_moduleList.SetCurSel(-1);
    // The list stays empty until a module is chosen, since its entries depend on the module's
    // type.
    m_specialList.ResetContent();
    m_pageList.SetCurSel(0);
    m_setEdit.SetWindowText("");
    m_accessList.SetCurSel(0);
    // The row is deselected before ShowLanguageName and UpdateAddButton run, as both take a
    // selected row to mean that a stored function is shown.
    const int row = SelectedRow();
    if (row >= 0)
        m_functionList.SetItemState(row, 0, LVIS_SELECTED | LVIS_FOCUSED);
    ChooseLanguage(0);
    for (CButton* button : {&m_newButton, &m_deleteButton, &m_upButton, &m_downButton})
        button->EnableWindow(FALSE);
    ShowLanguageName();
    UpdateAddButton();
}

void CSetupFunctionsDlg::EnableDefinition(BOOL enable)
{
    for (CWnd* control :
         std::initializer_list<CWnd*>{&m_moduleList, &m_specialList, &m_pageList, &m_setEdit, &m_accessList})
        control->EnableWindow(enable);
}

void CSetupFunctionsDlg::EnableMoveButtons(int row)
{
    // With three rows, row 0 enables only Down, row 2 only Up and row 1 both.
    m_upButton.EnableWindow(row > 0);
    m_downButton.EnableWindow(row < m_functionList.GetItemCount() - 1);
}

// --- names ---------------------------------------------------------------------------------------

void CSetupFunctionsDlg::OnLanguage(UINT id)
{
    ChooseLanguage(static_cast<int>(id) - SetupFunctions::kFirstLanguageButton);
    ShowLanguageName();
}

void CSetupFunctionsDlg::ChooseLanguage(int language)
{
    // The value indexes m_names and the record's name fields, so it is held within 0 to 11.
    m_nLanguage = std::clamp(language, 0, kMaxLanguages - 1);
    CheckRadioButton(SetupFunctions::kFirstLanguageButton, SetupFunctions::kLastLanguageButton,
                     SetupFunctions::kFirstLanguageButton + m_nLanguage);
}

void CSetupFunctionsDlg::ShowLanguageName()
{
    m_nameEdit.SetWindowText(m_names[m_nLanguage]);
    m_nameEdit.SetFocus();
    // For a new function the whole text is selected, so that typing replaces it.
    if (SelectedRow() < 0)
        m_nameEdit.SetSel(0, -1);
}

void CSetupFunctionsDlg::OnNameChanged()
{
    if (m_nameEdit.GetSafeHwnd() == nullptr)
        return;  // the field's first text, before the dialog took its controls
    CString text;
    m_nameEdit.GetWindowText(text);
    const int k = m_nLanguage;
    // m_names keeps the text as typed, the record only what fits its field.
    m_names[k] = text;
    // Comparing the stored form avoids needless writes, both when ShowLanguageName fills the field
    // and when typing goes on past the end of a full field.
    if (StoredFunctionName(text) == FunctionName(m_function, k))
        return;
    // With a row selected the change is written at once; without one it waits in m_function for
    // OnAdd.
    SetFunctionName(m_function, k, text);
    UpdateAddButton();
    const int row = SelectedRow();
    if (row < 0)
        return;
    // MDB_AddFunction replaces the stored function in one transaction: a refused write keeps it.
    if (!MDB_AddFunction(row, &m_function)) {
        ShowTableAgain("renaming", row);
        return;
    }
    if (k < m_nLanguages)
        m_functionList.SetItemText(row, k + 1, FunctionName(m_function, k));
}

void CSetupFunctionsDlg::UpdateAddButton()
{
    const bool named =
        std::any_of(std::begin(m_names), std::end(m_names), [](const CString& n) { return !n.IsEmpty(); });
    // A selected row blocks adding, since the fields then belong to a function already stored.
    m_addButton.EnableWindow(named && m_moduleList.GetCurSel() >= 0 && SelectedRow() < 0);
}

// --- module and page ------------------------------------------------------------------------------

CString CSetupFunctionsDlg::ChosenModuleName() const
{
    CString name;
    const int index = m_moduleList.GetCurSel();
    if (index >= 0)
        m_moduleList.GetLBText(index, name);
    return name;
}

const CModule* CSetupFunctionsDlg::FindModule(const CString& name) const
{
    if (m_pModules == nullptr || name.IsEmpty())
        return nullptr;
    for (POSITION pos = m_pModules->GetHeadPosition(); pos != nullptr;) {
        const CModule* module = m_pModules->GetNext(pos);
        // Of several modules with equal trimmed names, the first in the list is taken.
        if (module != nullptr && TrimmedLabel(*module) == name)
            return module;
    }
    return nullptr;
}

void CSetupFunctionsDlg::OnModuleChosen()
{
    // Choosing a combo box entry in code sends no CBN_SELCHANGE, so the page lock has to be
    // updated by a direct call afterwards.
    BuildSpecialFunctions();
    // "NOTHING" is chosen now, which frees the page choice again.
    ApplySpecialChoice();
}

void CSetupFunctionsDlg::BuildSpecialFunctions()
{
    m_specialList.ResetContent();
    const CModule* module = FindModule(ChosenModuleName());
    m_specialList.AddString(GetText("NOTHING"));
    // The module list is enabled only while a new function is defined, so the set field of a
    // stored function stays locked.
    if (m_moduleList.IsWindowEnabled())
        m_setEdit.EnableWindow(TRUE);
    const CModuleTypeFacts& facts = GetModuleTypeFacts(module != nullptr ? module->m_nModuleType : ModuleType_Unknown);
    // The order of the entries is part of what is stored, because OnAdd saves the index as PageID.
    // "SETTINGS" is 100 for both kinds, the entry after it 110 and "SPECTRUM" 120; an entry
    // inserted between them would change the meaning of stored functions.
    if (facts.specialFunctions == ESpecialFunctions::kBalancer) {
        m_specialList.AddString(GetText("SETTINGS"));
        m_specialList.AddString(GetText("MENU_PREBALANCING", "ZUV_PREBAL"));
        m_specialList.AddString(GetText("SPECTRUM"));
    } else if (facts.specialFunctions == ESpecialFunctions::kEmission) {
        m_specialList.AddString(GetText("SETTINGS"));
        m_specialList.AddString(GetText("AE_SETUP"));
    }
    // A gauging module switches no sets.
    if (!facts.switchesSets)
        m_setEdit.EnableWindow(FALSE);
    m_specialList.SetCurSel(0);
    UpdateAddButton();
}

void CSetupFunctionsDlg::OnSpecialChosen()
{
    ApplySpecialChoice();
}

void CSetupFunctionsDlg::ApplySpecialChoice()
{
    // An empty list reports -1 and counts as no special function, like entry 0.
    const bool special = m_specialList.GetCurSel() > 0;
    if (special)
        m_pageList.SetCurSel(0);
    m_pageList.EnableWindow(!special);
}

// --- add, delete, move ------------------------------------------------------------------------------

void CSetupFunctionsDlg::OnAdd()
{
    const CString label = ChosenModuleName();
    if (const CModule* module = FindModule(label)) {
        m_function.ModuleID = module->m_nAddress;
        m_function.ModuleType = static_cast<_ModuleType_>(module->m_nModuleType);
    }
    // Names left empty take the second language's name, else the first name given.
    CString fallback = m_names[1];
    // If only the third of four installed languages has a name, "Start", the loop stops there and
    // languages 0, 1 and 3 take "Start" below.
    for (int k = 0; fallback.IsEmpty() && k < m_nLanguages; ++k)
        fallback = m_names[k];
    for (int k = 0; k < m_nLanguages; ++k) {
        if (m_names[k].IsEmpty())
            m_names[k] = fallback;
    }
    for (int k = 0; k < kMaxLanguages; ++k)
        SetFunctionName(m_function, k, m_names[k]);
    // A locked page list means that a special function is chosen, since ApplySpecialChoice
    // disables it just then. Special entry 2 is stored as 2 * 10 + 90 = 110. The max turns the -1
    // of an empty choice into 0, no page switch.
    if (m_pageList.IsWindowEnabled()) {
        m_function.PageID = std::max(0, m_pageList.GetCurSel());
    } else if (const int special = m_specialList.GetCurSel(); special > 0) {
        m_function.PageID = special * 10 + 90;  // 100, 110, 120
    }
    CString set;
    m_setEdit.GetWindowText(set);
    m_function.Set = set.IsEmpty() ? 0 : std::atoi(set.GetString());
    m_function.Option1 = std::max(0, m_accessList.GetCurSel());
    // The item count is the first free position, so the record is appended: after rows 0 to 2 the
    // new one gets 3.
    const int row = m_functionList.GetItemCount();
    InsertRow(row, label, m_function);
    if (!MDB_AddFunction(row, &m_function)) {
        ShowTableAgain("adding", row);
        return;
    }
    EnterNewFunctionState();
}

void CSetupFunctionsDlg::OnDelete()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    // The table first, in one transaction: a refused delete leaves every function stored.
    if (!MDB_RemoveFunction(row)) {
        ShowTableAgain("deleting", row);
        return;
    }
    m_functionList.DeleteItem(row);
    // With three rows, deleting row 0 chooses min(0, 1) = 0, the former row 1; deleting row 2
    // chooses min(2, 1) = 1.
    const int count = m_functionList.GetItemCount();
    if (count == 0) {
        EnterNewFunctionState();
        return;
    }
    // The following function is chosen, the previous one when the last was deleted.
    SelectRow(std::min(row, count - 1));
}

void CSetupFunctionsDlg::OnUp()
{
    Move(-1);
}

void CSetupFunctionsDlg::OnDown()
{
    Move(1);
}

void CSetupFunctionsDlg::Move(int step)
{
    const int row = SelectedRow();
    // Without a selection `row` is -1 and a step down gives neighbour 0, which can be a valid row;
    // hence the separate test of `row`.
    const int neighbour = row + step;
    if (row < 0 || neighbour < 0 || neighbour >= m_functionList.GetItemCount())
        return;
    // Both positions change in one transaction: a refused move leaves both functions where they were.
    if (!MDB_SwapFunctions(row, neighbour)) {
        ShowTableAgain("moving", row);
        return;
    }
    std::vector<CString> cells;
    for (int column = 0; column <= std::min(m_nLanguages, kMaxLanguages); ++column)
        cells.push_back(m_functionList.GetItemText(row, column));
    m_functionList.DeleteItem(row);
    // Inserting at `neighbour` fits both directions. Moving row 2 down, the old row 3 becomes row
    // 2 after the delete, and position 3 lies behind it; moving row 2 up, row 1 keeps its place
    // and position 1 lies before it.
    const int inserted = m_functionList.InsertItem(neighbour, cells[0]);
    for (size_t column = 1; column < cells.size(); ++column)
        m_functionList.SetItemText(inserted, static_cast<int>(column), cells[column]);
    // Selecting the row makes OnRowSelected read that position from the table, so the swap has to
    // be stored before.
    SelectRow(inserted);
    EnableMoveButtons(inserted);
    m_specialList.EnableWindow(TRUE);
}

int CSetupFunctionsDlg::SelectedRow() const
{
    // The result is -1 when no row is selected, which the handlers take as the new-function state.
    return m_functionList.GetNextItem(-1, LVNI_SELECTED);
}

void CSetupFunctionsDlg::SelectRow(int row)
{
    // Setting the state in code raises the same item change as a click, so OnRowSelected loads the
    // record without a call from here.
    m_functionList.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_functionList.EnsureVisible(row, FALSE);
}
