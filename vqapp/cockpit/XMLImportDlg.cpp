/*
 * Builds and runs the series start-up import window. RegisterTemplate must run before a window is
 * made, because it stores both the layout and the check-box strip that OnInitDialog loads by
 * number. OnInitDialog then creates the tree entries, and SetAvailableParts and AddModule work on
 * those handles, so both need the window first. Ticks live only in the tree's state indexes; the
 * queries read them back from there when asked. The two buttons just pass 1 or 0 to the owner's
 * handler.
 */
#include "vqapp/cockpit/XMLImportDlg.h"

#include "platform/ui/UiServices.h"
#include "vqapp/cockpit/CockpitLog.h"
#include "vqdll/lexicon/Lexicon.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr int kImportBoxSize = 16;               // pixels of one picture
constexpr uint32_t kImportBoxWhite = 0xFFFFFFu;  // see-through
constexpr uint32_t kImportBoxBlack = 0x000000u;
constexpr uint32_t kImportBoxGrey = 0x808080u;

// Draws into picture `index` of the check-box strip.
class ImportBoxCanvas {
public:
    // Picture `index` starts at column index * 16 of the strip, so picture 3 covers columns 48 to
    // 63.
    ImportBoxCanvas(platform::ImageData& strip, int index) : m_strip(strip), m_left(index * kImportBoxSize) {}

    void Set(int x, int y, uint32_t colour)
    {
        // Clipping to the picture's own square matters because the pictures lie side by side: x =
        // 16 would land in the next one.
        if (x < 0 || y < 0 || x >= kImportBoxSize || y >= kImportBoxSize)
            return;
        // Rows run across the whole strip, not one picture. With a width of 80, point (4, 6) of
        // picture 2 is pixel 6 * 80 + 32 + 4 = 516.
        m_strip.pixels[static_cast<size_t>(y) * static_cast<size_t>(m_strip.width) + static_cast<size_t>(m_left + x)] =
            colour;
    }
    // The box's frame from (1, 1) to (13, 13); `dotted` leaves every other pixel out.
    void Frame(bool dotted)
    {
        for (int i = 1; i <= 13; ++i) {
            // The odd positions 1, 3 to 13 stay, so all four corners are drawn.
            if (dotted && i % 2 == 0)
                continue;
            Set(i, 1, kImportBoxBlack);
            Set(i, 13, kImportBoxBlack);
            Set(1, i, kImportBoxBlack);
            Set(13, i, kImportBoxBlack);
        }
    }
    // A tick three pixels thick: down from (4, 6) to (6, 8), then up to (10, 4).
    void Tick(uint32_t colour)
    {
        // Each pass draws the same stroke one pixel lower. The lowest point is (6, 10) at t = 2,
        // so the tick stays inside the frame.
        for (int t = 0; t < 3; ++t) {
            for (int i = 0; i <= 2; ++i)
                Set(4 + i, 6 + i + t, colour);
            for (int i = 1; i <= 4; ++i)
                Set(6 + i, 8 - i + t, colour);
        }
    }

private:
    platform::ImageData& m_strip;
    int m_left;  // pixels
};

// Bitmap 180: picture 0 empty (index 0 shows none), 1 an empty box, 2 a black tick, 3 a grey
// tick, 4 a dotted box.
void RegisterImportBoxPictures()
{
    platform::ImageData strip;
    strip.width = kImportBoxSize * 5;
    strip.height = kImportBoxSize;
    // The fill is the colour that the image list masks out, so whatever is not drawn on, including
    // all of picture 0, shows the tree's background.
    strip.pixels.assign(static_cast<size_t>(strip.width) * static_cast<size_t>(strip.height), kImportBoxWhite);
    ImportBoxCanvas(strip, 1).Frame(false);
    ImportBoxCanvas ticked(strip, 2);
    ticked.Frame(false);
    ticked.Tick(kImportBoxBlack);
    ImportBoxCanvas partly(strip, 3);
    partly.Frame(false);
    partly.Tick(kImportBoxGrey);
    ImportBoxCanvas(strip, 4).Frame(true);
    platform::RegisterBitmapResource(CXMLImportDlg::kStateBitmapId, strip);
}

}  // namespace

CXMLImportDlg::CXMLImportDlg() : CDialog(kTemplateId, nullptr) {}

CXMLImportDlg::~CXMLImportDlg()
{
    // The window goes while m_tree and m_stateImages still exist; members are destroyed only after
    // this body.
    if (GetSafeHwnd())
        DestroyWindow();
}

void CXMLImportDlg::RegisterTemplate()
{
    using platform::DialogItem;
    platform::DialogTemplate shape;
    shape.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    shape.cx = 197;
    shape.cy = 186;
    shape.fontName = "MS Sans Serif";
    shape.fontPoints = 8;
    shape.items = {
        DialogItem::DefPushButton("Import", IDOK, 39, 165, 50, 14),
        DialogItem::PushButton("Cancel", IDCANCEL, 107, 165, 50, 14),
        DialogItem::Control("", kTree, WC_TREEVIEW,
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES |
                                TVS_LINESATROOT | TVS_CHECKBOXES | TVS_NOTOOLTIPS,
                            7, 39, 183, 120),
        DialogItem::CText("", kHeader1, 7, 11, 183, 8),
        DialogItem::CText("", kHeader2, 7, 20, 183, 8),
    };
    platform::RegisterDialogTemplate(kTemplateId, shape);
    RegisterImportBoxPictures();
}

BOOL CXMLImportDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CenterWindow();
    SetWindowText(GetText("IMPORT_SERIES_STARTUP").GetString());
    SetDlgItemText(IDOK, GetText("IMPORT").GetString());
    SetDlgItemText(IDCANCEL, GetText("MENU_CANCEL").GetString());
    SetDlgItemText(kHeader1, GetText("IMPORT_HEADER1").GetString());
    SetDlgItemText(kHeader2, GetText("IMPORT_HEADER2").GetString());

    // A missing bitmap is only logged; the window still opens and the state indexes go on carrying
    // the choice.
    if (!m_stateImages.Create(kStateBitmapId, 16, 0, RGB(255, 255, 255)))
        COCKPIT_LOG(LOGLEVEL_ERROR, "the check-box pictures (bitmap %u) are missing", kStateBitmapId);
    // The tree control must be attached to m_tree before the image list and the entries are set
    // through it.
    m_tree.SubclassDlgItem(kTree, this);
    m_tree.SetImageList(&m_stateImages, TVSIL_STATE);

    m_rootItem = m_tree.InsertItem(GetText("Falcon").GetString());
    m_settingsItem = m_tree.InsertItem(GetText("PC_SETTINGS").GetString(), m_rootItem);
    m_functionsItem = m_tree.InsertItem(GetText("PC_FUNCTIONS").GetString(), m_rootItem);
    m_viewsItem = m_tree.InsertItem(GetText("PC_VIEWS").GetString(), m_rootItem);
    m_modulesItem = m_tree.InsertItem(GetText("MODULE_CONFIGURATION").GetString(), m_rootItem);
    m_tree.Expand(m_rootItem, TVE_EXPAND);
    return TRUE;
}

void CXMLImportDlg::SetAvailableParts(int settings, int functions, int views, int modules)
{
    // Any nonzero flag makes the part tickable. A call also resets earlier ticks on these four
    // entries to unticked.
    const auto show = [this](HTREEITEM item, int available) {
        m_tree.SetStateIndex(item, available ? CTreeCtrlEx::kUnticked : CTreeCtrlEx::kLocked);
    };
    show(m_settingsItem, settings);
    show(m_functionsItem, functions);
    show(m_viewsItem, views);
    show(m_modulesItem, modules);
}

void CXMLImportDlg::AddModule(const char* label, int sameType)
{
    const HTREEITEM item = m_tree.InsertItem(label ? label : "", m_modulesItem);
    // An entry of the same type keeps the state it got on insertion.
    if (!sameType)
        m_tree.SetStateIndex(item, CTreeCtrlEx::kLocked);
    // The parent is worked out again after each entry and replaces what SetAvailableParts gave it.
    // If the first module is unavailable the parent is locked; a second, available one turns it
    // back to unticked.
    m_tree.SetStateIndex(m_modulesItem,
                         m_tree.AllChildrenUnavailable(m_modulesItem) ? CTreeCtrlEx::kLocked : CTreeCtrlEx::kUnticked);
    m_tree.Expand(m_modulesItem, TVE_EXPAND);
}

BOOL CXMLImportDlg::IsTicked(HTREEITEM item) const
{
    // A partly ticked entry counts too, so IsModulesTicked is true when just some modules are
    // chosen; GetSelectedModules tells which.
    const UINT index = m_tree.GetStateIndex(item);
    return index == CTreeCtrlEx::kTicked || index == CTreeCtrlEx::kPartlyTicked;
}

void CXMLImportDlg::GetSelectedModules(long& count, short* addresses, long room) const
{
    count = 0;
    for (HTREEITEM item = m_tree.GetChildItem(m_modulesItem); item; item = m_tree.GetNextSiblingItem(item)) {
        if (m_tree.GetStateIndex(item) != CTreeCtrlEx::kTicked)
            continue;
        const CString label = m_tree.GetItemText(item);
        // The loop goes on when the array is full or null, so each module left out gets its own
        // log line.
        if (count >= room || !addresses) {
            COCKPIT_LOG(LOGLEVEL_WARNING, "XML-import: module %s left out, room for %ld modules only",
                        label.GetString(), room);
            continue;
        }
        const std::string text = label.GetString();
        // A label ending in "07" gives address 7. A label shorter than two characters is used
        // whole, and an ending that does not start with a number gives 0.
        const std::string digits = text.size() >= 2 ? text.substr(text.size() - 2) : text;
        addresses[count++] = static_cast<short>(std::atoi(digits.c_str()));
    }
}

void CXMLImportDlg::OnOK()
{
    // The base class version is not called, as it would end the dialog. Without a handler the
    // button does nothing.
    if (m_closed)
        m_closed(1);
}

void CXMLImportDlg::OnCancel()
{
    if (m_closed)
        m_closed(0);
}
