/*
 * Draws the adapter pictures in code and keeps a record on the heap for each combo item. The
 * pictures become one strip, which InitPictures cuts into an image list and lends to the window.
 * AddItem stores the address of a record as the item's data, and the lookups by index go back from
 * that data to the record. The records and the image list belong to this object, so the window's
 * references to them have to go before they do.
 */
#include "proxy/relaysetup/pages/ModuleIPComboBox.h"

#include "platform/ui/AfxGdi.h"
#include "platform/ui/PictureCanvas.h"

namespace {

using platform::CPictureCanvas;

// Pixels of this colour become transparent when the strip is added to the image list. Its red and
// blue parts are equal, so it reads the same as 0x00RRGGBB and as a Windows COLORREF. No picture
// may use it as a visible colour.
constexpr uint32_t kModuleIPMask = 0xFF00FF;  // see-through
constexpr uint32_t kModuleIPDark = 0x303030;
constexpr uint32_t kModuleIPWhite = 0xFFFFFF;

// One colour per kind, in the order of CModuleIPComboBox::ItemKind.
constexpr uint32_t kModuleIPColours[CModuleIPComboBox::kItemKinds] = {
    0x909090,  // the prompt: a grey adapter
    0xD02020,  // no adapters: a red cross
    0x20A040,  // an adapter the search found: green
    0x00A0A0,  // the connection's own address: the colour of IP connections in the tree
    0xE08000,  // manual configuration: an orange pencil
};

// An adapter: a box with its network socket and a lamp of the colour.
void DrawAdapter(CPictureCanvas& canvas, int left, uint32_t colour)
{
    // The fill comes before the frame of the same size, which it would otherwise paint over.
    canvas.Fill(left + 1, 4, 14, 9, colour);
    canvas.Frame(left + 1, 4, 14, 9, kModuleIPDark);
    canvas.Fill(left + 3, 7, 5, 4, kModuleIPDark);
    canvas.Fill(left + 11, 6, 2, 2, kModuleIPWhite);
}

void DrawNoAdapters(CPictureCanvas& canvas, int left, uint32_t colour)
{
    canvas.Frame(left + 1, 4, 14, 9, kModuleIPDark);
    canvas.Line(left + 3, 2, left + 12, 13, colour, 2);
    canvas.Line(left + 12, 2, left + 3, 13, colour, 2);
}

void DrawManual(CPictureCanvas& canvas, int left, uint32_t colour)
{
    canvas.Line(left + 3, 12, left + 12, 3, colour, 3);
    canvas.Fill(left + 2, 13, 2, 2, kModuleIPDark);
    canvas.Fill(left + 1, 14, 14, 1, kModuleIPDark);
}

// The strip of the five pictures, in the order of the kinds.
platform::ImageData ModuleIPPictures()
{
    // The strip is 5 * 16 = 80 pixels wide and 16 high. The picture of a kind starts at kind * 16,
    // so kManual (4) starts at 64, and the enum's order must match the colour table.
    const int size = CModuleIPComboBox::kPictureSize;
    CPictureCanvas canvas(size * CModuleIPComboBox::kItemKinds, size, kModuleIPMask);
    for (int kind = 0; kind < CModuleIPComboBox::kItemKinds; ++kind) {
        const int left = kind * size;
        const uint32_t colour = kModuleIPColours[kind];
        switch (kind) {
        case CModuleIPComboBox::kNoAdapters:
            DrawNoAdapters(canvas, left, colour);
            break;
        case CModuleIPComboBox::kManual:
            DrawManual(canvas, left, colour);
            break;
        // The prompt, a found adapter and the connection's own address share one shape and differ
        // only in colour.
        default:
            DrawAdapter(canvas, left, colour);
            break;
        }
    }
    return canvas.Take();
}

}  // namespace

CModuleIPComboBox::CModuleIPComboBox() = default;

CModuleIPComboBox::~CModuleIPComboBox()
{
    // The window must not keep borrowing the pictures that go with this object.
    if (GetSafeHwnd() != nullptr)
        SendMessage(CBEM_SETIMAGELIST, 0, 0);
}

uint32_t CModuleIPComboBox::PictureColour(ItemKind kind)
{
    // A value outside the enum's kinds, kItemKinds included, gets the prompt's grey, so the table
    // is not read past its end.
    return kind >= 0 && kind < kItemKinds ? kModuleIPColours[kind] : kModuleIPColours[kPrompt];
}

bool CModuleIPComboBox::InitPictures()
{
    if (GetSafeHwnd() == nullptr)
        return false;
    // The list is built once; a later call only lends it again.
    if (m_Pictures.GetSafeHandle() == nullptr) {
        const platform::ImageData strip = ModuleIPPictures();
        CBitmap bitmap;
        // The order counts: the list must exist before anything is added, and the bitmap must hold
        // the strip. Adding the 80 pixel strip to a list of 16 pixel images yields the five
        // pictures.
        if (!m_Pictures.Create(kPictureSize, kPictureSize, ILC_COLOR32 | ILC_MASK, kItemKinds, 0) ||
            !bitmap.CreateBitmap(strip.width, strip.height, 1, 32, strip.pixels.data()) ||
            ImageList_AddMasked(m_Pictures.GetSafeHandle(), reinterpret_cast<HBITMAP>(bitmap.GetSafeHandle()),
                                kModuleIPMask) < 0) {
            // Drops a half-built list, so that the next call builds it anew and does not lend it
            // without pictures.
            m_Pictures.DeleteImageList();
            return false;
        }
    }
    return SetImageList(&m_Pictures);
}

void CModuleIPComboBox::RemoveAll()
{
    // The items go first, because their data point at the records freed on the next line.
    DeleteAllComboItems(this);
    m_ItemData.clear();
}

int CModuleIPComboBox::AddItem(ItemKind kind, const CString& text, const Base::CIPAddress* address)
{
    // The record has its own allocation, so the pointer kept as item data stays good when
    // m_ItemData grows. If the insert fails, the local pointer frees the record on return.
    auto item = std::make_unique<Item>();
    item->kind = kind;
    if (address != nullptr)
        item->address = std::make_unique<Base::CIPAddress>(*address);
    const int index = InsertComboItem(this, kind, text, reinterpret_cast<DWORD_PTR>(item.get()));
    if (index >= 0)
        m_ItemData.push_back(std::move(item));
    return index;
}

void CModuleIPComboBox::Select(int index)
{
    // Keeps a selection made by code from being reported as the user's choice. Notifications are
    // on afterwards, whatever they were before.
    EnableNotify(0);
    SetCurSel(index);
    EnableNotify(1);
}

CModuleIPComboBox::Item* CModuleIPComboBox::ItemAt(int index)
{
    // The data is only compared with the records owned here and not followed as a pointer. A value
    // that matches none, as for a bad index, gives null.
    const DWORD_PTR data = GetComboItemData(this, index);
    for (const auto& item : m_ItemData)
        if (reinterpret_cast<DWORD_PTR>(item.get()) == data)
            return item.get();
    return nullptr;
}

CModuleIPComboBox::ItemKind CModuleIPComboBox::GetItemKind(int index)
{
    const Item* item = ItemAt(index);
    return item != nullptr ? item->kind : kPrompt;
}

const Base::CIPAddress* CModuleIPComboBox::GetItemAddress(int index)
{
    const Item* item = ItemAt(index);
    // The address belongs to the record, so the pointer is good only until RemoveAll or the end of
    // the box.
    return item != nullptr ? item->address.get() : nullptr;
}
