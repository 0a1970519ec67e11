/*
 * Runs a child dialog in which the user picks an instance, a page type and a page, and reports the
 * choice to the parent window by a posted message. The lists come from the container control,
 * which is asked only once it is created. Each input handler stores its mode or flag and then runs
 * a chain of Refresh steps that read the controls and the results of earlier steps, so their order
 * matters. The chain ends in m_chosenPage, which also decides the icon shown. Combo rows carry raw
 * pointers into the record lists held by the dialog, so those lists must outlive the rows.
 */
#include "vqdlm/m_q5page/q5page/AxDialog.h"

#include "platform/core/MessageBox.h"
#include "platform/ui/DcDib.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/UserApi.h"
#include "vqdlm/m_q5page/q5page/VXSCtrl.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/PageMessages.h"

#include <cstdlib>

namespace {

// Without WS_VISIBLE the dialog stays hidden until it is shown explicitly. DS_CONTROL and
// WS_EX_CONTROLPARENT let the Tab key move through its controls as part of the surrounding window.
// Positions and sizes are dialog units, not pixels.
platform::DialogTemplate ChooserTemplate()
{
    using platform::DialogItem;
    platform::DialogTemplate t;
    t.style = WS_CHILD | DS_SETFONT | DS_CONTROL;
    t.exStyle = WS_EX_CONTROLPARENT;
    t.cx = 260;
    t.cy = 158;
    t.fontName = "MS Shell Dlg";
    t.fontPoints = 8;
    // WS_GROUP on the first radio button opens the group in which the automatic radio buttons
    // clear one another. IDC_EDT_PAGE and IDC_CMB_PAGE share the same place on purpose;
    // RefreshSelectors shows one and hides the other. A combo box's height includes its dropped
    // list.
    t.items = {
        DialogItem::Control("", CAxDialog::IDC_ICON_PAGE, WC_STATIC, WS_CHILD | WS_VISIBLE | SS_ICON, 12, 12, 20, 20),
        DialogItem::AutoRadioButton("Show Root Page", CAxDialog::IDC_RADIO_ROOT, 48, 18, 156, 10, WS_GROUP),
        DialogItem::AutoRadioButton("Automatic Page", CAxDialog::IDC_RADIO_AUTO, 48, 30, 156, 10),
        DialogItem::AutoRadioButton("Select A Page", CAxDialog::IDC_RADIO_USER, 48, 42, 156, 10),
        DialogItem::RText("Application:", CAxDialog::IDC_STC_TEXT_1, 18, 62, 78, 8),
        DialogItem::ComboBox(CAxDialog::IDC_CMB_INST, 102, 60, 146, 102, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
        DialogItem::RText("Page Type:", CAxDialog::IDC_STC_TEXT_2, 18, 80, 78, 8),
        DialogItem::ComboBox(CAxDialog::IDC_CMB_TYPE, 102, 78, 146, 108, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
        DialogItem::RText("Select Page:", CAxDialog::IDC_STC_TEXT_3, 18, 98, 78, 8),
        DialogItem::EditText(CAxDialog::IDC_EDT_PAGE, 102, 96, 144, 12, ES_NUMBER | ES_AUTOHSCROLL | WS_TABSTOP),
        DialogItem::ComboBox(CAxDialog::IDC_CMB_PAGE, 102, 96, 146, 109, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
        DialogItem::AutoCheckBox("Select by Number", CAxDialog::IDC_CHK_BYNR, 102, 114, 144, 10, WS_TABSTOP),
        DialogItem::PushButton("Apply", CAxDialog::IDC_BTN_APPLY, 198, 132, 50, 14, WS_TABSTOP),
    };
    return t;
}

// A plain 32 x 32 picture for the mode icons: a frame and a mark in the mode's colour.
platform::ImageData ModeIcon(uint32_t colour)
{
    platform::ImageData image;
    image.width = 32;
    image.height = 32;
    image.pixels.assign(32 * 32, 0xFFFFFFu);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // The frame is two pixels wide (columns and rows 0, 1, 30 and 31), the mark a 16 x 16
            // square from 8 to 23. Pixels are stored row by row, so x = 8, y = 8 is index 264.
            const bool frame = x < 2 || y < 2 || x > 29 || y > 29;
            const bool mark = x >= 8 && x < 24 && y >= 8 && y < 24;
            if (frame)
                image.pixels[static_cast<size_t>(y * 32 + x)] = 0x404040u;
            else if (mark)
                image.pixels[static_cast<size_t>(y * 32 + x)] = colour;
        }
    }
    return image;
}

// Sets a control's text to the language text of `key` when there is one that differs.
void SetTextFromKey(CWnd* dialog, int id, const char* key)
{
    const CString text = GetText(key);
    // A lookup that gives back the key itself counts as "no text", and the control keeps the
    // wording of the template.
    if (text == key)
        return;
    CString shown;
    dialog->GetDlgItemText(id, shown);
    if (shown != text)
        dialog->SetDlgItemText(id, text);
}

// Lists each record of `list` in `combo` by its combo-box name, the record as the item's data.
template <class List>
void ListRecords(CComboBox& combo, const List& list)
{
    for (int i = 0; i < list.GetCount(); ++i) {
        // The data goes to the row AddString reports rather than to row i, which stays right even
        // if a combo box sorts its rows. Only the pointer is stored; the record still belongs to
        // the list.
        const int index = combo.AddString(list.GetAt(i)->GetCmbName());
        combo.SetItemDataPtr(index, list.GetAt(i));
    }
}

// Lists the records anew, keeping the selected row where it still exists (else the first).
template <class List>
void RelistRecords(CComboBox& combo, const List& list)
{
    // The row number must be read before ResetContent clears the selection. The selection is kept
    // by position, not by record: row 4 of a list that now has three rows becomes row 0, and so
    // does -1 for no selection. With an empty list nothing can be selected, so GetCurSel stays
    // negative and callers have to check for it.
    const int selected = combo.GetCurSel();
    combo.ResetContent();
    ListRecords(combo, list);
    combo.SetCurSel(selected >= 0 && selected < combo.GetCount() ? selected : 0);
}

}  // namespace

BEGIN_MESSAGE_MAP(CAxDialog, CDialog)
ON_MESSAGE(WM_CONFIGWINDOW, OnConfigWindow)
ON_BN_CLICKED(IDC_RADIO_ROOT, OnRadioRoot)
ON_BN_CLICKED(IDC_RADIO_AUTO, OnRadioAuto)
ON_BN_CLICKED(IDC_RADIO_USER, OnRadioUser)
ON_CBN_SELCHANGE(IDC_CMB_INST, OnUpperSelectionChanged)
ON_CBN_SELCHANGE(IDC_CMB_TYPE, OnUpperSelectionChanged)
ON_CBN_SELCHANGE(IDC_CMB_PAGE, OnPageSelectionChanged)
ON_EN_CHANGE(IDC_EDT_PAGE, OnNumberChanged)
ON_BN_CLICKED(IDC_CHK_BYNR, OnSelectByNumber)
ON_BN_CLICKED(IDC_BTN_APPLY, OnApply)
END_MESSAGE_MAP()

CAxDialog::CAxDialog(CVXSCtrl* container, UINT notifyMessage)
    : CDialog(IDD), m_pContainer(container), m_nNotifyMessage(notifyMessage)
{
}

CAxDialog::~CAxDialog()
{
    // The window goes first, while the member controls attached to it still exist and before the
    // icon it may be showing is destroyed. Only an icon loaded from a file is owned here; the mode
    // icons are not destroyed.
    if (GetSafeHwnd() != nullptr && ::IsWindow(m_hWnd))
        DestroyWindow();
    if (m_hPageIcon != nullptr)
        DestroyIcon(m_hPageIcon);
}

void CAxDialog::RegisterResources()
{
    platform::RegisterDialogTemplate(IDD, ChooserTemplate());
    platform::RegisterIconResource(kIconSelect, ModeIcon(0x0080FFu));
    platform::RegisterIconResource(kIconRoot, ModeIcon(0x008000u));
    platform::RegisterIconResource(kIconAutomatic, ModeIcon(0x0000C0u));
}

BOOL CAxDialog::Create(CWnd* parent)
{
    // Registering the template here as well lets Create work without an earlier RegisterResources;
    // the mode icons are registered by that method, not here.
    platform::RegisterDialogTemplate(IDD, ChooserTemplate());
    return CDialog::Create(IDD, parent);
}

void CAxDialog::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_ICON_PAGE, m_icon);
    DDX_Control(dx, IDC_CMB_INST, m_cmbInst);
    DDX_Control(dx, IDC_CMB_TYPE, m_cmbType);
    DDX_Control(dx, IDC_CMB_PAGE, m_cmbPage);
    DDX_Control(dx, IDC_EDT_PAGE, m_edtPage);
    DDX_Control(dx, IDC_CHK_BYNR, m_chkByNumber);
    DDX_Control(dx, IDC_BTN_APPLY, m_btnApply);
}

BOOL CAxDialog::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches the member controls; FullRefresh uses them
    // and so has to come after it.
    CDialog::OnInitDialog();
    FullRefresh();
    if (CWnd* root = GetDlgItem(IDC_RADIO_ROOT))
        root->ShowWindow(SW_HIDE);
    // With its radio button hidden, root mode could not be seen as the current choice, so it is
    // turned into automatic mode before the buttons are checked.
    if (m_mode == kModeRoot)
        m_mode = kModeAutomatic;
    CheckDlgButton(IDC_RADIO_ROOT, m_mode == kModeRoot ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_RADIO_AUTO, m_mode == kModeAutomatic ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_RADIO_USER, m_mode == kModeSelect ? BST_CHECKED : BST_UNCHECKED);
    m_chkByNumber.SetCheck(m_bSelectByNumber ? BST_CHECKED : BST_UNCHECKED);
    // FullRefresh ran with the mode as it was before the change above, so everything that depends
    // on the mode is worked out again.
    RefreshAfterMode();
    return TRUE;
}

int CAxDialog::IsControlCreated() const
{
    // Guards the container queries in this dialog: a null container or one not yet created leaves
    // the lists and page details unqueried.
    return m_pContainer != nullptr && m_pContainer->IsCreated();
}

void CAxDialog::SetLanguageTexts()
{
    SetTextFromKey(this, IDC_RADIO_ROOT, "Q5_PAGE_ROOT");
    SetTextFromKey(this, IDC_RADIO_AUTO, "Q5_PAGE_AUTO");
    SetTextFromKey(this, IDC_RADIO_USER, "Q5_PAGE_USER");
    SetTextFromKey(this, IDC_STC_TEXT_1, "Q5_STC_TEXT_1");
    SetTextFromKey(this, IDC_STC_TEXT_2, "Q5_STC_TEXT_2");
    SetTextFromKey(this, IDC_STC_TEXT_3, "Q5_STC_TEXT_3");
}

void CAxDialog::FullRefresh()
{
    // When a query is not made or fails, the combo box keeps its present rows. Both upper lists
    // have to be filled before the refresh steps below, because the page list depends on the rows
    // selected in them.
    SetLanguageTexts();
    if (IsControlCreated() && m_pContainer->QueryInstInfoContainer(m_instances))
        RelistRecords(m_cmbInst, m_instances.GetList());
    if (IsControlCreated() && m_pContainer->QueryTypeInfoContainer(m_types))
        RelistRecords(m_cmbType, m_types.GetList());
    SetTextFromKey(this, IDC_CHK_BYNR, "Q5_BTN_PAGE_BYNR");
    SetTextFromKey(this, IDC_BTN_APPLY, "Q5_BTN_APPLY");
    RefreshSelectors();
    RefreshPageList();
    RefreshNumberEdit();
    RefreshChosenPage();
    RefreshIcon();
    RefreshApply();
}

void CAxDialog::RefreshSelectors()
{
    const bool select = m_mode == kModeSelect;
    m_cmbType.EnableWindow(select);
    m_chkByNumber.EnableWindow(select);
    // Outside select mode both page fields are disabled but not hidden, so the one last shown
    // stays visible in grey.
    if (!select) {
        m_cmbPage.EnableWindow(FALSE);
        m_edtPage.EnableWindow(FALSE);
    } else if (m_bSelectByNumber) {
        m_cmbPage.ShowWindow(SW_HIDE);
        m_edtPage.ShowWindow(SW_SHOW);
        m_edtPage.EnableWindow(TRUE);
    } else {
        m_edtPage.ShowWindow(SW_HIDE);
        m_cmbPage.ShowWindow(SW_SHOW);
        m_cmbPage.EnableWindow(TRUE);
    }
    // The instance matters in every mode: RefreshChosenPage takes the instance and function IDs
    // from this list for root and automatic pages too.
    m_cmbInst.EnableWindow(TRUE);
}

void CAxDialog::RefreshPageList()
{
    // The old rows are removed before the query refills m_pages, so no row is left pointing at a
    // record the query may have replaced.
    m_cmbPage.ResetContent();
    const int instance = m_cmbInst.GetCurSel();
    const int type = m_cmbType.GetCurSel();
    if (instance >= 0 && type >= 0 && IsControlCreated() &&
        m_pContainer->QueryPageInfoContainer(m_pages,
                                             static_cast<const CVXSCtrlInstInfo*>(m_cmbInst.GetItemDataPtr(instance)),
                                             static_cast<const CVXSCtrlTypeInfo*>(m_cmbType.GetItemDataPtr(type)))) {
        ListRecords(m_cmbPage, m_pages.GetList());
    }
    // This placeholder row gets no item data, so SelectedPageRecord returns null for it. The
    // number field then shows -1, and Apply is disabled while pages are picked from the list.
    if (m_cmbPage.GetCount() == 0)
        m_cmbPage.AddString("No data available");
    m_cmbPage.SetCurSel(0);
}

const CVXSCtrlPageInfo* CAxDialog::SelectedPageRecord() const
{
    const int selected = m_cmbPage.GetCurSel();
    if (selected < 0)
        return nullptr;
    return static_cast<const CVXSCtrlPageInfo*>(m_cmbPage.GetItemDataPtr(selected));
}

void CAxDialog::RefreshNumberEdit()
{
    CString text = "-1";
    if (const CVXSCtrlPageInfo* page = SelectedPageRecord())
        text.Format("%d", page->m_nPageNr);
    // Setting the text of an edit control raises EN_CHANGE, so OnNumberChanged runs inside this
    // call.
    m_edtPage.SetWindowText(text);
}

// Rebuilds m_chosenPage from the mode and the controls. Instance and function fall back to 1 when
// no instance record is selected, and the container's answer or the listed record then replaces
// the whole entry. In select mode by list, without a page record, the previous page number stays.
void CAxDialog::RefreshChosenPage()
{
    int instance = 1;
    int function = 1;
    const int selected = m_cmbInst.GetCurSel();
    if (selected >= 0) {
        if (const auto* record = static_cast<const CVXSCtrlInstInfo*>(m_cmbInst.GetItemDataPtr(selected))) {
            instance = record->GetInstID();
            function = record->GetFuncID();
        }
    }
    m_chosenPage.m_nInstID = instance;
    m_chosenPage.m_nFuncID = function;
    switch (m_mode) {
    case kModeRoot:
        m_chosenPage.m_nPageNr = CVXSCtrlPageInfo::kRootPage;
        if (IsControlCreated()) {
            const CVXSCtrlPageInfo page = m_pContainer->QueryPageInfo(instance, function, CVXSCtrlPageInfo::kRootPage);
            m_chosenPage = page;
            m_chosenPage.m_strName = page.m_strName;
            m_chosenPage.m_strIconFile = page.m_strIconFile;
        }
        break;
    case kModeAutomatic:
        m_chosenPage.m_nPageNr = CVXSCtrlPageInfo::kAutomaticPage;
        if (IsControlCreated())
            m_chosenPage = m_pContainer->QueryPageInfo(instance, function, CVXSCtrlPageInfo::kAutomaticPage);
        break;
    case kModeSelect:
        if (m_bSelectByNumber) {
            CString text;
            m_edtPage.GetWindowText(text);
            // An empty field gives kChosenPage, since strtol would turn it into 0, which could not
            // be told from a typed 0. The "-1" written by RefreshNumberEdit parses to -1, although
            // ES_NUMBER lets the user type digits only.
            const int page =
                text.IsEmpty() ? CVXSCtrlPageInfo::kChosenPage : static_cast<int>(std::strtol(text, nullptr, 10));
            m_chosenPage.m_nPageNr = page;
            if (IsControlCreated()) {
                const CVXSCtrlPageInfo info = m_pContainer->QueryPageInfo(instance, function, page);
                m_chosenPage = info;
                m_chosenPage.m_strName = info.m_strName;
                m_chosenPage.m_strIconFile = info.m_strIconFile;
            }
        } else if (const CVXSCtrlPageInfo* record = SelectedPageRecord()) {
            m_chosenPage = *record;
            m_chosenPage.m_strName = record->m_strName;
            m_chosenPage.m_strIconFile = record->m_strIconFile;
        }
        break;
    }
}

void CAxDialog::RefreshIcon()
{
    // The chosen page's own icon when its file holds one, else the icon of the mode.
    const CString& file = m_chosenPage.m_strIconFile;
    // An icon already loaded from the same file is reused. Without one this branch is taken each
    // time, so a change of mode also changes the mode icon.
    if (m_hPageIcon == nullptr || file != m_strPageIconFile) {
        const HICON loaded = file.IsEmpty()
                                 ? nullptr
                                 : static_cast<HICON>(LoadImage(nullptr, file.GetString(), IMAGE_ICON, kPageIconSide,
                                                                kPageIconSide, LR_LOADFROMFILE));
        const HICON previous = m_hPageIcon;
        m_hPageIcon = loaded;
        m_strPageIconFile = file;
        if (m_hPageIcon != nullptr) {
            m_icon.SetIcon(m_hPageIcon);
        } else {
            const UINT mode = m_mode == kModeRoot ? kIconRoot : m_mode == kModeAutomatic ? kIconAutomatic : kIconSelect;
            m_icon.SetIcon(platform::LoadIconResource(mode));
        }
        // The old icon is destroyed only after the control has been given its replacement, as the
        // control would otherwise hold a dead handle.
        if (previous != nullptr)
            DestroyIcon(previous);
        return;
    }
    m_icon.SetIcon(m_hPageIcon);
}

void CAxDialog::RefreshApply()
{
    BOOL enable = FALSE;
    if (m_bSelectByNumber) {
        CString text;
        m_edtPage.GetWindowText(text);
        enable = !text.IsEmpty();
    } else {
        enable = SelectedPageRecord() != nullptr;
    }
    m_btnApply.EnableWindow(enable);
}

void CAxDialog::RefreshAfterMode()
{
    // Each step feeds the next: the list gives the number, list or number gives the chosen page,
    // and that gives the icon. Rebuilding the list selects its first row, so a mode change
    // discards the page picked or the number typed before.
    RefreshSelectors();
    RefreshPageList();
    RefreshNumberEdit();
    RefreshChosenPage();
    RefreshIcon();
    RefreshApply();
}

LRESULT CAxDialog::OnConfigWindow(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    FullRefresh();
    return 0;
}

void CAxDialog::OnRadioRoot()
{
    m_mode = kModeRoot;
    RefreshAfterMode();
}

void CAxDialog::OnRadioAuto()
{
    m_mode = kModeAutomatic;
    RefreshAfterMode();
}

void CAxDialog::OnRadioUser()
{
    m_mode = kModeSelect;
    RefreshAfterMode();
}

void CAxDialog::OnUpperSelectionChanged()
{
    RefreshPageList();
    RefreshNumberEdit();
    RefreshChosenPage();
    RefreshIcon();
    RefreshApply();
}

void CAxDialog::OnPageSelectionChanged()
{
    // The page list is not rebuilt here, because that would move the selection the user has just
    // made back to the first row.
    RefreshNumberEdit();
    RefreshChosenPage();
    RefreshIcon();
    RefreshApply();
}

void CAxDialog::OnNumberChanged()
{
    // Text changes made by RefreshNumberEdit arrive here too and are ignored while pages are
    // picked from the list. This handler must not call RefreshNumberEdit itself, which would
    // overwrite the user's typing and raise the notification again.
    if (!m_bSelectByNumber)
        return;
    RefreshChosenPage();
    RefreshIcon();
    RefreshApply();
}

void CAxDialog::OnSelectByNumber()
{
    m_bSelectByNumber = m_chkByNumber.GetCheck() == BST_CHECKED ? 1 : 0;
    RefreshSelectors();
}

void CAxDialog::OnApply()
{
    // Works the page out once more, so that what is reported matches the controls at the moment of
    // the click.
    RefreshChosenPage();
    if (m_chosenPage.m_nInstID < 0 || m_chosenPage.m_nFuncID < 0) {
        AfxMessageBox("Please make a selection...", MB_OK);
        return;
    }
    // The message is posted, so the parent handles it after this method has returned. It carries
    // the dialog's own address, so the dialog must still exist by then.
    if (CWnd* parent = GetParent())
        parent->PostMessage(m_nNotifyMessage, reinterpret_cast<WPARAM>(this), 1);
}
