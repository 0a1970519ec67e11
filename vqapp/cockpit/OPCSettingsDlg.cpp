/*
 * Runs a settings page that edits a server name, the item path and type of one link at a time, and
 * a check box that takes effect at once. m_strItemName names the link whose values are on screen;
 * while the item list changes, it still holds the old link, so that SaveSettings can store it
 * before the new one is loaded. m_nMark, 1 to 5, says which field Up and Down act on; focus
 * changes and Jump set it, and ShowMarker displays it. RegisterTemplate has to run before the
 * dialog is created.
 */
#include "vqapp/cockpit/OPCSettingsDlg.h"

#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Static.h"
#include "platform/ui/UiServices.h"
#include "vqapp/cockpit/OpcItemVarTypes.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdll/plantdata/OpcDatabase.h"

namespace {

constexpr int kOpcServerLabel = 1169;
constexpr int kOpcItemDefinitionLabel = 1170;
constexpr int kOpcItemLabel = 1171;
constexpr int kOpcItemTypeLabel = 1172;
constexpr int kOpcFocusBase = 1159;   // a field's control id less this is its mark
constexpr int kOpcMarkerBase = 1066;  // marker of mark k: 1066 + k
constexpr int kOpcMarkerSide = 16;
constexpr COLORREF kOpcMarkerInk = RGB(0, 0, 160);
constexpr COLORREF kOpcMarkerClear = RGB(255, 0, 255);

struct OpcLabelText {
    int id;
    const char* key;
};
constexpr OpcLabelText kOpcLabelTexts[] = {
    {kOpcServerLabel, "OPC_SERVER_NAME"}, {kOpcItemDefinitionLabel, "OPC_ITEM_DEFINITION"}, {kOpcItemLabel, "OPC_ITEM"},
    {kOpcItemTypeLabel, "OPC_ITEM_TYPE"}, {COPCSettingsDlg::kMapAccNc, "MAP_ACC_NC"},
};

// The field marker: a solid triangle pointing right, the rest see-through.
platform::ImageData OpcMarkerPicture()
{
    platform::ImageData image;
    image.width = kOpcMarkerSide;
    image.height = kOpcMarkerSide;
    image.pixels.resize(static_cast<size_t>(kOpcMarkerSide * kOpcMarkerSide));
    const auto pixel = [](COLORREF c) {
        return 0xFF000000u | (static_cast<uint32_t>(GetRValue(c)) << 16) | (static_cast<uint32_t>(GetGValue(c)) << 8) |
               GetBValue(c);
    };
    const int half = kOpcMarkerSide / 2;
    for (int y = 0; y < kOpcMarkerSide; ++y) {
        // The two halves mirror each other: y = 0 and y = 15 give 2, which leaves the row empty
        // because ink starts at x = 2, while y = 7 and y = 8 give 16, the full width.
        const int reach = 2 * (y < half ? y : kOpcMarkerSide - 1 - y) + 2;  // the row's width from the left
        for (int x = 0; x < kOpcMarkerSide; ++x)
            image.pixels[static_cast<size_t>(y * kOpcMarkerSide + x)] =
                pixel(x >= 2 && x < reach ? kOpcMarkerInk : kOpcMarkerClear);
    }
    return image;
}

}  // namespace

COPCSettingsDlg::COPCSettingsDlg(CWnd* parent) : CDialog(kTemplateId, parent), m_opc(COpcDatabase::GetInstance())
{
    m_opc.AddRef("COPCSettingsDlg()");
}

COPCSettingsDlg::~COPCSettingsDlg()
{
    // The window goes first, while the members and the database reference still exist; Release
    // then balances the constructor's AddRef.
    if (::IsWindow(m_hWnd))
        DestroyWindow();
    m_opc.Release("~COPCSettingsDlg()");
}

void COPCSettingsDlg::RegisterTemplate()
{
    using platform::DialogItem;
    platform::DialogTemplate page;
    page.style = WS_CHILD | DS_CONTROL | DS_SETFONT;
    page.cx = 250;
    page.cy = 150;
    page.fontName = "MS Sans Serif";
    const auto marker = [](int mark, int x, int y) {
        return DialogItem::Control("", kOpcMarkerBase + mark, WC_STATIC, WS_CHILD | SS_ICON, x, y, 21, 20).Hidden();
    };
    page.items = {
        marker(1, 3, 10),
        DialogItem::LText("", kOpcServerLabel, 32, 16, 76, 8),
        DialogItem::EditText(kServerName, 88, 13, 152, 14, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
        marker(2, 3, 41),
        DialogItem::LText("", kOpcItemDefinitionLabel, 32, 47, 76, 8),
        DialogItem::ComboBox(kItemList, 88, 45, 152, 118, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP),
        DialogItem::LText("", kOpcItemLabel, 88, 65, 76, 8),
        DialogItem::EditText(kItemPath, 88, 74, 152, 14, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
        marker(3, 60, 71),
        DialogItem::LText("", kOpcItemTypeLabel, 88, 93, 76, 8),
        DialogItem::ComboBox(kTypeList, 88, 102, 152, 118, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP),
        marker(4, 60, 98),
        DialogItem::AutoCheckBox("", kMapAccNc, 32, 130, 199, 10, WS_TABSTOP),
        marker(5, 3, 124),
    };
    platform::RegisterDialogTemplate(kTemplateId, page);
    platform::RegisterIconResource(kMarkerIcon, OpcMarkerPicture(), kOpcMarkerClear);
}

void COPCSettingsDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, kServerName, m_strServerName);
    DDX_Control(dx, kItemList, m_comboItem);
    DDX_Text(dx, kItemPath, m_strItemPath);
    DDX_Control(dx, kTypeList, m_comboType);
}

BOOL COPCSettingsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (const OpcLabelText& label : kOpcLabelTexts)
        SetDlgItemText(label.id, GetText(label.key).GetString());
    HICON marker = LoadIcon(nullptr, MAKEINTRESOURCE(kMarkerIcon));
    for (int mark = 1; mark <= kMarks; ++mark)
        SendDlgItemMessage(kOpcMarkerBase + mark, STM_SETICON, reinterpret_cast<WPARAM>(marker), 0);
    Jump(1);
    m_strServerName = m_opc.GetSelectedOpcServer();
    UpdateData(FALSE);
    Base::CStringArray names;
    m_opc.GetOpcLinkItemNames(names);
    for (INT_PTR i = 0; i < names.GetSize(); ++i)
        m_comboItem.AddString(names[i].GetString());
    if (m_comboItem.GetCount() > 0) {
        // The list sorts its entries, so index 0 is the first name in sort order, not necessarily
        // names[0]. m_strItemName must match it before the types and the description are loaded.
        m_comboItem.SetCurSel(0);
        m_strItemName = SelectedText(m_comboItem);
    }
    FillTypeList(m_strItemName);
    if (m_comboType.GetCount() > 0)
        m_comboType.SetCurSel(0);
    CheckDlgButton(kMapAccNc, m_opc.AccNcMappingsActivated() != 0 ? BST_CHECKED : BST_UNCHECKED);
    LoadLinkDescription();
    return TRUE;
}

CString COPCSettingsDlg::SelectedText(const CComboBox& list) const
{
    CString text;
    const int selection = list.GetCurSel();
    if (selection >= 0)
        list.GetLBText(selection, text);
    return text;
}

// Rebuilds the type list for one link and leaves it without a selection, which the caller must
// set. A link unknown to OpcItemVarTypes gets an empty list.
void COPCSettingsDlg::FillTypeList(const CString& itemName)
{
    m_comboType.ResetContent();
    for (const VARTYPE type : OpcItemVarTypes(itemName)) {
        CString name;
        COpcDatabase::Vartype2String(type, name);
        m_comboType.AddString(name.GetString());
    }
}

int COPCSettingsDlg::LoadLinkDescription()
{
    int result = 0;
    if (m_comboItem.GetCurSel() >= 0) {
        const CString item = SelectedText(m_comboItem);
        // Fetches the typed server name first, because the UpdateData(FALSE) below writes both
        // edits and would otherwise put back an older name.
        UpdateData(TRUE);
        CString typeText;
        result = m_opc.GetOpcLinkDescription(m_opc.GetSelectedConnectionName().GetString(), item.GetString(),
                                             m_strItemPath, typeText);
        // A link without a path shows no type. A type name that the list lacks also clears the
        // selection, since FindString then returns -1.
        m_comboType.SetCurSel(m_strItemPath.IsEmpty() ? -1 : m_comboType.FindString(-1, typeText.GetString()));
    }
    UpdateData(FALSE);
    return result;
}

// Compares the page with what is stored for m_strItemName, not for the list's selection, because
// OnItemDefinitionChanged calls this after the list has already moved. One difference in server,
// path or type is enough to write all three; a failed server write stops before the link is
// touched.
int COPCSettingsDlg::SaveSettings()
{
    UpdateData(TRUE);
    const CString connection = m_opc.GetSelectedConnectionName();
    CString storedPath;
    CString storedType;
    m_opc.GetOpcLinkDescription(connection.GetString(), m_strItemName.GetString(), storedPath, storedType);
    const CString storedServer = m_opc.GetSelectedOpcServer();
    const CString type = SelectedText(m_comboType);
    if (storedServer == m_strServerName && storedPath == m_strItemPath && storedType == type)
        return 0;
    if (!m_opc.SetOpcServer(connection.GetString(), m_strServerName.GetString()))
        return 0;
    return m_opc.SetOpcLinkDescription(connection.GetString(), m_strItemName.GetString(), m_strItemPath.GetString(),
                                       type.GetString()) != 0
               ? 1
               : 0;
}

// Saves while m_strItemName, the path edit and the type list still belong to the previous link,
// and only then switches to the new one. Refilling the types first would drop the old link's type
// before it was compared and stored.
void COPCSettingsDlg::OnItemDefinitionChanged()
{
    SaveSettings();
    if (m_comboItem.GetCurSel() >= 0) {
        m_strItemName = SelectedText(m_comboItem);
        FillTypeList(m_strItemName);
    }
    LoadLinkDescription();
}

void COPCSettingsDlg::OnItemTypeChanged()
{
    m_strItemName = SelectedText(m_comboItem);
    SaveSettings();
}

void COPCSettingsDlg::OnMapAccNcClicked()
{
    const bool ticked = IsDlgButtonChecked(kMapAccNc) == BST_CHECKED;
    const bool active = m_opc.AccNcMappingsActivated() != 0;
    if (ticked && !active)
        m_opc.ActivateAccNcMappings(1);
    else if (!ticked && active)
        m_opc.ActivateAccNcMappings(0);
}

void COPCSettingsDlg::OnFieldFocus(int controlId)
{
    // Ids 1160 to 1163 map to marks 1 to 4; the item path, 1162, gives 3. The check box, 1153,
    // lies outside this run, so mark 5 is reached through Jump.
    m_nMark = controlId - kOpcFocusBase;
    ShowMarker();
}

// Steps round the five marks: forward from 5 gives 1, backward from 1 gives 5. It moves only the
// marker, not the keyboard focus.
void COPCSettingsDlg::Jump(int direction)
{
    if (direction == 1)
        m_nMark = m_nMark >= kMarks ? 1 : m_nMark + 1;
    else
        m_nMark = m_nMark <= 1 ? kMarks : m_nMark - 1;
    ShowMarker();
}

void COPCSettingsDlg::ShowMarker()
{
    for (int mark = 1; mark <= kMarks; ++mark) {
        if (CWnd* marker = GetDlgItem(kOpcMarkerBase + mark))
            marker->ShowWindow(mark == m_nMark ? SW_SHOW : SW_HIDE);
    }
}

void COPCSettingsDlg::FocusAndSelect(int editId)
{
    if (CWnd* edit = GetDlgItem(editId)) {
        edit->SetFocus();
        edit->SendMessage(EM_SETSEL, 0, -1);
    }
}

// Moves the item selection with wrap-around: with 3 entries, step -1 from index 0 gives (0 - 1 +
// 3) % 3 = 2, as adding count keeps the remainder from going negative. SetCurSel sends no
// CBN_SELCHANGE, so the handler is called here.
void COPCSettingsDlg::StepItem(int step)
{
    const int count = m_comboItem.GetCount();
    const int selection = m_comboItem.GetCurSel();
    if (selection >= 0 && count > 0)
        m_comboItem.SetCurSel((selection + step + count) % count);
    OnItemDefinitionChanged();
}

// Wraps like StepItem but stores nothing: the new type stays in the list until SaveSettings runs.
// Without a selection, as for a link with no path, the list is left alone.
void COPCSettingsDlg::StepType(int step)
{
    const int count = m_comboType.GetCount();
    const int selection = m_comboType.GetCurSel();
    if (selection >= 0 && count > 0)
        m_comboType.SetCurSel((selection + step + count) % count);
}

void COPCSettingsDlg::Up()
{
    switch (m_nMark) {
    case 1:
        FocusAndSelect(kServerName);
        break;
    case 2:
        StepItem(1);
        break;
    case 3:
        FocusAndSelect(kItemPath);
        break;
    case 4:
        StepType(1);
        break;
    case 5:
        // CheckDlgButton raises no BN_CLICKED, so the click handler is called by hand to apply the
        // new state.
        CheckDlgButton(kMapAccNc, IsDlgButtonChecked(kMapAccNc) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
        OnMapAccNcClicked();
        break;
    default:
        break;
    }
}

void COPCSettingsDlg::Down()
{
    switch (m_nMark) {
    case 2:
        StepItem(-1);
        break;
    case 4:
        StepType(-1);
        break;
    default:
        Up();
        break;  // the edits and the check box answer both keys alike
    }
}

BOOL COPCSettingsDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if ((code == EN_SETFOCUS || code == CBN_SETFOCUS) && id >= kOpcFocusBase && id <= kTypeList) {
        OnFieldFocus(id);
        return TRUE;
    }
    if (code == CBN_SELCHANGE && id == kItemList) {
        OnItemDefinitionChanged();
        return TRUE;
    }
    if (code == CBN_SELCHANGE && id == kTypeList) {
        OnItemTypeChanged();
        return TRUE;
    }
    if (code == BN_CLICKED && id == kMapAccNc) {
        OnMapAccNcClicked();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL COPCSettingsDlg::PreTranslateMessage(MSG* msg)
{
    if (msg->message != WM_KEYDOWN && msg->message != WM_KEYUP)
        return CDialog::PreTranslateMessage(msg);
    const bool down = msg->message == WM_KEYDOWN;
    switch (msg->wParam) {
    case VK_F1:
        if (!down)
            break;
        // F1 goes to the previous field: 1158 + mark is the id just before the marked one, so mark
        // 3 gives 1161, the item list. Mark 1 wraps to the type list. The focus change reaches
        // OnFieldFocus, which moves the mark.
        if (CWnd* field = GetDlgItem(m_nMark == 1 ? kTypeList : 1158 + m_nMark))
            field->SetFocus();
        return TRUE;
    case VK_F2:
        if (!down)
            break;
        // F2 goes to the next field: marks 1 to 3 give 1161 to 1163, and marks 4 and 5 lead back
        // to the server name.
        if (CWnd* field = GetDlgItem(m_nMark >= 1 && m_nMark <= 3 ? kServerName + m_nMark : kServerName))
            field->SetFocus();
        return TRUE;
    case VK_RETURN:
    case VK_ESCAPE:
        return TRUE;  // the page never closes itself
    case VK_F3:
    case VK_F4:
    case VK_F5:
    case VK_F6:
    case VK_F7:
    case VK_F8:
        // F3 to F8 go to the main window on press and on release, and count as handled here
        // whatever it returns.
        if (CWnd* main = AfxGetMainWnd())
            main->PreTranslateMessage(msg);
        return TRUE;
    default:
        break;
    }
    return CDialog::PreTranslateMessage(msg);
}
