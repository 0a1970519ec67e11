/*
 * Lets the operator pick one page library as the view for a module and shows a preview of each
 * page on offer. The caller sets module and access level first, since DoModal builds the template
 * and OnInitDialog then fills the list from them. The candidate names come from a built-in table
 * at the service level and from the configuration store otherwise, and those without an installed
 * library drop out. Page names, list rows and previews share one index, which the selection
 * handler and OnOK rely on. OnOK leaves the chosen name in a member for the caller.
 */
#include "vqapp/tarvos/modules/AddViewWizard.h"

#include "platform/core/FileNames.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/LibraryProcs.h"
#include "vqlib/vqbas/PagePlugin.h"
#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"
#include "vqlib/vqbas/util/ZRPath.h"
#include "vqlib/vqbas/util/ZRString.h"

namespace {

// Compared for equality, not as a threshold: any other level, higher or lower, reads the
// configuration store.
constexpr int kServiceLevel = 0x05000000;

// The default page is found by name among the pages offered, so it has no effect unless it is also
// in the list and installed.
struct TypeRow {
    const char* type;
    const char* builtIn;      // the pages offered at the service level
    const char* defaultPage;  // preselected; "" none
};

const TypeRow kTypes[] = {
    {"ZUV", "vectortrim; mechview1; mechview2; mechview3; label; ncview1; checkup; checkdual; checkquad", "mechview1"},
    {"AE", "emitbasic1; envview1; label; ncview1; checkup; checkdual; checkquad", "emitbasic1"},
    {"TMP", "label; ncview1; checkup; checkdual; checkquad;", ""},
    {"DUZ", "vectortrim; hydroview1; mechview2; mechview3; label; ncview1; checkup; checkdual; checkquad", "hydroview1"},
    {"VUVERI", "measureview; label; ncview1", "measureview"},
    {"DA", "acqview1; label; ncview1", "acqview1"},
    {"HARRIER", "harrier001; harrier002; label; ncview1; checkup; checkdual; checkquad", "harrier001"},
    {"PALOMIR", "palomirview; label; ncview1", "palomirview"},
    {"ZAZ", "planebal1; planebal2; label; ncview1; vectorplot; checkup; checkdual; checkquad", "planebal1"},
    {"Q5", "q5page; label; ncview1", "q5page"},
};

// Exact comparison with the type key; the result points into the static table, null for an unknown
// type.
const TypeRow* FindType(const CString& typeKey)
{
    for (const TypeRow& row : kTypes) {
        if (typeKey == row.type)
            return &row;
    }
    return nullptr;
}

// The dialog: the view-selection step with the finish and cancel buttons below it.
platform::DialogTemplate MakeTemplate()
{
    using platform::DialogItem;
    platform::DialogTemplate dialog;
    dialog.caption = "Korvel Cockpit";
    dialog.cx = 306;
    dialog.cy = 200;
    dialog.fontName = "MS Sans Serif";
    // The empty texts here and below are filled in by OnInitDialog.
    dialog.items.push_back(DialogItem::LText("", CAddViewWizard::kLabelId, 7, 4, 116, 8));
    // LBS_NOTIFY is needed for the selection message that switches the preview. LBS_SORT must stay
    // out: sorted rows would no longer match the order of m_pageNames and the previews.
    dialog.items.push_back(DialogItem::ListBox(CAddViewWizard::kPageListId, 6, 15, 107, 157,
                                               LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP));
    dialog.items.push_back(DialogItem::GroupBox("", CAddViewWizard::kPreviewFrameId, 128, 11, 168, 161));
    dialog.items.push_back(DialogItem::DefPushButton("", IDOK, 184, 180, 54, 14));
    dialog.items.push_back(DialogItem::PushButton("", IDCANCEL, 244, 180, 54, 14));
    return dialog;
}

}  // namespace

BEGIN_MESSAGE_MAP(CAddViewWizard, CDialog)
    ON_LBN_SELCHANGE(CAddViewWizard::kPageListId, OnSelectionChanged)
END_MESSAGE_MAP()

CAddViewWizard::CAddViewWizard() = default;

void CAddViewWizard::SetModule(const char* typeKey, const char* displayName)
{
    m_strTypeKey = typeKey != nullptr ? typeKey : "";
    m_strDisplayName = displayName != nullptr ? displayName : "";
}

void CAddViewWizard::SetAccessLevel(int accessLevel)
{
    m_nAccessLevel = accessLevel;
}

INT_PTR CAddViewWizard::DoModal()
{
    InitModalIndirect(MakeTemplate(), m_pParentWnd);
    return CDialog::DoModal();
}

// Leaves the list empty for an unknown type at the service level, and at other levels for a store
// that does not open or has no entry.
void CAddViewWizard::ReadPageNames(const CString& typeKey, const CString& displayName, int accessLevel,
                                   CStringList& names)
{
    CString list;
    if (accessLevel == kServiceLevel) {
        // Outside the service level a display name with "LA" anywhere in it gets no pages at all;
        // the store is not even opened.
        if (const TypeRow* row = FindType(typeKey))
            list = row->builtIn;
    } else if (displayName.Find("LA") < 0) {
        CVQXMLConfig store;
        if (store.Open())
            list = store.GetString("system_4700\\dll\\" + typeKey, "value", "");
    }
    // Both separators are accepted: "mechview1, label" becomes "mechview1; label" and yields two
    // names.
    list = ReplaceString(list, ",", ";");
    SplitToList(list, ";", names);  // trimmed, empty names dropped
}

// Empty both for an unknown type and for a type without a default, such as TMP; the caller then
// preselects nothing.
CString CAddViewWizard::DefaultPage(const CString& typeKey)
{
    const TypeRow* row = FindType(typeKey);
    return row != nullptr ? CString(row->defaultPage) : CString();
}

BOOL CAddViewWizard::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Ties m_list to the list box of the template; FillPageList adds its rows through it, so this
    // comes first.
    m_list.SubclassDlgItem(kPageListId, this);
    SetDlgItemText(IDOK, GetText("WIZARD_FINISHED"));
    SetDlgItemText(IDCANCEL, GetText("WIZARD_CANCEL"));
    SetDlgItemText(kLabelId, GetText("AVAILABLE_VIEWS"));
    SetDlgItemText(kPreviewFrameId, GetText("PREVIEW"));

    // The preview, centred on its frame.
    CRect frame;
    if (CWnd* box = GetDlgItem(kPreviewFrameId)) {
        box->GetWindowRect(&frame);
        // The frame is read in screen coordinates, while a child window is placed in the dialog's
        // client coordinates.
        ScreenToClient(&frame);
    }
    const int left = frame.left + (frame.Width() - CBitmapViewer::kWidth) / 2;
    const int top = frame.top + (frame.Height() - CBitmapViewer::kHeight) / 2;
    m_preview.Create(nullptr, "", WS_CHILD | WS_VISIBLE,
                     CRect(left, top, left + CBitmapViewer::kWidth, top + CBitmapViewer::kHeight), this, kPreviewId,
                     nullptr);
    // Comes after the preview window is created, because it adds a bitmap for each page and may
    // select one.
    FillPageList();
    return TRUE;
}

void CAddViewWizard::FillPageList()
{
    CStringList names;
    ReadPageNames(m_strTypeKey, m_strDisplayName, m_nAccessLevel, names);
    const std::string ctrl = GetControlDirectory().GetString();
    for (POSITION pos = names.GetHeadPosition(); pos != nullptr;) {
        const CString name = names.GetNext(pos);
        const std::string file = platform::MapSystemFileName(ctrl + "/" + name.GetString() + ".dll");
        // Skipped before anything is added, so that name, row and preview stay in step.
        if (!CZRPath::FileExists(file.c_str()))
            continue;  // not installed: not offered
        m_pageNames.push_back(name);
        CString key = name;
        key.MakeUpper();
        // The shown text is looked up under the upper-case name, "MECHVIEW1" for mechview1.
        m_list.AddString(GetText(key));
        HMODULE library = nullptr;
        FARPROC preview = nullptr;
        const CString libraryName = name + ".dll";
        const BOOL bound = LoadLibraryWithProcs(&library, libraryName, 1, &preview, PagePlugin::kGetPreviewBitmap);
        CBitmap* bitmap = bound ? PagePlugin::As<PagePlugin::GetPreviewBitmapProc>(preview)() : nullptr;
        // Also called when the library gave no preview function, with a null bitmap: leaving the
        // call out would shift the previews of all later pages against their rows.
        m_preview.AddBitmap(library, bitmap);
    }
    const CString preselected = DefaultPage(m_strTypeKey);
    for (size_t i = 0; i < m_pageNames.size(); ++i) {
        if (!preselected.IsEmpty() && m_pageNames[i].CompareNoCase(preselected) == 0) {
            // SetCurSel sends no selection message, so the preview has to be switched here as
            // well.
            m_list.SetCurSel(static_cast<int>(i));
            m_preview.SelectBitmap(static_cast<int>(i));
            break;
        }
    }
}

void CAddViewWizard::OnSelectionChanged()
{
    m_preview.SelectBitmap(m_list.GetCurSel());
}

void CAddViewWizard::OnOK()
{
    // Read before the base class ends the dialog. Without a list window, or with no row selected,
    // the index is -1 and m_strSelectedPage keeps its former value.
    const int selected = m_list.GetSafeHwnd() != nullptr ? m_list.GetCurSel() : -1;
    if (selected >= 0 && static_cast<size_t>(selected) < m_pageNames.size())
        m_strSelectedPage = m_pageNames[static_cast<size_t>(selected)];
    m_nColorCount = 0;
    CDialog::OnOK();
}
