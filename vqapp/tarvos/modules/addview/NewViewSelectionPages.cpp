// The view-selection page and the information page of the add-view wizard.
#include "platform/core/FileFind.h"
#include "platform/core/FileNames.h"
#include "platform/core/FileSystem.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/Static.h"
#include "vqapp/tarvos/modules/addview/AddViewWizard.h"
#include "vqapp/tarvos/modules/addview/NewViewPages.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/LibraryProcs.h"
#include "vqlib/vqbas/PagePlugin.h"
#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqbas/util/ZRPath.h"

// --- CNewViewPPG1 --------------------------------------------------------------------------------

namespace {

// The page of `name` installed in the ctrl folder: the file "<name>.dll" as the system names it,
// looked for as the system's own file system would, without regard to case (the configuration
// store lists "EMITBASIC1" for the file emitbasic1). Returns the name spelt as the installed
// file is, so that the page is loaded (and stored in its view records) by a name that finds it;
// empty when no such file is there.
CString SelectionInstalledPage(const std::string& ctrl, const CString& name)
{
    const std::string file = platform::MapSystemFileName(std::string(name.GetString()) + ".dll");
    if (CZRPath::FileExists((ctrl + "/" + file).c_str()))
        return name;
    CFileFind finder;
    BOOL more = finder.FindFile((ctrl + "/*").c_str());
    while (more) {
        more = finder.FindNextFile();
        if (!finder.IsDirectory() && platform::NamesEqualNoCase(finder.GetFileName().GetString(), file))
            return finder.GetFileTitle();
    }
    return CString();
}

}  // namespace

BEGIN_MESSAGE_MAP(CNewViewPPG1, CNewViewPage)
ON_LBN_SELCHANGE(CNewViewPPG1::kPageListId, OnSelectionChanged)
END_MESSAGE_MAP()

platform::DialogTemplate CNewViewPPG1::MakeTemplate() const
{
    using platform::DialogItem;
    platform::DialogTemplate page = PageTemplate();
    page.items.push_back(DialogItem::LText("", kLabelId, 7, 4, 116, 8));
    page.items.push_back(
        DialogItem::ListBox(kPageListId, 6, 15, 107, 157, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP));
    page.items.push_back(DialogItem::GroupBox("", kPreviewFrameId, 128, 11, 168, 161));
    return page;
}

BOOL CNewViewPPG1::OnInitDialog()
{
    CNewViewPage::OnInitDialog();
    m_list.SubclassDlgItem(kPageListId, this);
    SetButtonTexts();
    SetDlgItemText(kLabelId, GetText("AVAILABLE_VIEWS"));
    SetDlgItemText(kPreviewFrameId, GetText("PREVIEW"));

    // The preview, centred on its frame.
    CRect frame;
    if (CWnd* box = GetDlgItem(kPreviewFrameId)) {
        box->GetWindowRect(&frame);
        ScreenToClient(&frame);
    }
    const int left = frame.left + (frame.Width() - CBitmapViewer::kWidth) / 2;
    const int top = frame.top + (frame.Height() - CBitmapViewer::kHeight) / 2;
    m_preview.Create(nullptr, "", WS_CHILD | WS_VISIBLE,
                     CRect(left, top, left + CBitmapViewer::kWidth, top + CBitmapViewer::kHeight), this, kPreviewId,
                     nullptr);
    FillPageList();
    return TRUE;
}

void CNewViewPPG1::FillPageList()
{
    m_pageNames.clear();
    CStringList names;
    CAddViewWizard::ReadPageNames(m_strModuleType, m_pWizard->GetModuleDisplayName(), m_nAccessLevel, names);
    const std::string ctrl = GetControlDirectory().GetString();
    for (POSITION pos = names.GetHeadPosition(); pos != nullptr;) {
        const CString name = SelectionInstalledPage(ctrl, names.GetNext(pos));
        if (name.IsEmpty())
            continue;  // not installed: not offered
        m_pageNames.push_back(name);
        CString key = name;
        key.MakeUpper();
        m_list.AddString(GetText(key));
        HMODULE library = nullptr;
        FARPROC preview = nullptr;
        const CString libraryName = name + ".dll";
        const BOOL bound = LoadLibraryWithProcs(&library, libraryName, 1, &preview, PagePlugin::kGetPreviewBitmap);
        CBitmap* bitmap = bound ? PagePlugin::As<PagePlugin::GetPreviewBitmapProc>(preview)() : nullptr;
        m_preview.AddBitmap(library, bitmap);
    }
    const CString preselected = CAddViewWizard::DefaultPage(m_strModuleType);
    for (size_t i = 0; i < m_pageNames.size(); ++i) {
        if (!preselected.IsEmpty() && m_pageNames[i].CompareNoCase(preselected) == 0) {
            m_list.SetCurSel(static_cast<int>(i));
            m_preview.SelectBitmap(static_cast<int>(i));
            break;
        }
    }
}

void CNewViewPPG1::OnSelectionChanged()
{
    m_preview.SelectBitmap(m_list.GetCurSel());
    UpdateButtons();
}

void CNewViewPPG1::UpdateButtons()
{
    // Next only with a page chosen: without one there is no library to make the view from.
    SetWizardButtons(m_list.GetSafeHwnd() != nullptr && m_list.GetCurSel() >= 0 ? PSWIZB_NEXT : 0);
}

BOOL CNewViewPPG1::OnSetActive()
{
    UpdateButtons();
    return TRUE;
}

LRESULT CNewViewPPG1::OnWizardNext()
{
    const int selected = m_list.GetSafeHwnd() != nullptr ? m_list.GetCurSel() : -1;
    if (selected < 0 || static_cast<size_t>(selected) >= m_pageNames.size())
        return -1;
    m_pWizard->m_strSelectedPage = m_pageNames[static_cast<size_t>(selected)];
    m_pWizard->ReplaceFollowingPages(m_pWizard->m_strSelectedPage);
    return 0;
}

// --- CNewViewPPG2 --------------------------------------------------------------------------------

namespace {

constexpr int kInformationPictureWidth = 133;  // pixels of the 89 x 148 dialog-unit picture at the page's font
constexpr int kInformationPictureHeight = 240;

// The information page's picture: a panel shading from the tile green to white.
void DrawInformationPicture(CWnd* page, CBitmap& picture)
{
    CClientDC screen(page);
    CDC memory;
    memory.CreateCompatibleDC(&screen);
    picture.DeleteObject();
    picture.CreateCompatibleBitmap(&screen, kInformationPictureWidth, kInformationPictureHeight);
    CBitmap* old = memory.SelectObject(&picture);
    for (int y = 0; y < kInformationPictureHeight; ++y) {
        const int t = y * 255 / (kInformationPictureHeight - 1);
        const COLORREF row =
            RGB(0xAA + (0xFF - 0xAA) * t / 255, 0xF4 + (0xFF - 0xF4) * t / 255, 0x66 + (0xFF - 0x66) * t / 255);
        memory.FillSolidRect(0, y, kInformationPictureWidth, 1, row);
    }
    memory.SelectObject(old);
}

}  // namespace

platform::DialogTemplate CNewViewPPG2::MakeTemplate() const
{
    using platform::DialogItem;
    platform::DialogTemplate page = PageTemplate();
    page.items.push_back(DialogItem::Control("", kPictureId, WC_STATIC, SS_BITMAP | WS_VISIBLE, 7, 8, 89, 148));
    for (int i = 0; i < 5; ++i)
        page.items.push_back(DialogItem::LText("", kFirstTextId + i, 110, 12 + 30 * i, 186, 26));
    return page;
}

BOOL CNewViewPPG2::OnInitDialog()
{
    CNewViewPage::OnInitDialog();
    static const char* const kTexts[] = {"WIZARD_INFO1", "WIZARD_INFO2", "WIZARD_INFO3", "WIZARD_INFO4",
                                         "WIZARD_INFO5"};
    for (int i = 0; i < 5; ++i)
        SetDlgItemText(kFirstTextId + i, GetText(kTexts[i]));
    DrawInformationPicture(this, m_picture);
    SendDlgItemMessage(kPictureId, STM_SETIMAGE, IMAGE_BITMAP,
                       reinterpret_cast<LPARAM>(static_cast<HBITMAP>(m_picture)));
    return TRUE;
}

BOOL CNewViewPPG2::OnSetActive()
{
    SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    return TRUE;
}
