/*
 * Builds the set-up dialog for user functions in memory: a list of dialog items placed in dialog
 * units, and button pictures painted pixel by pixel. SetupIconPicture picks the shapes for an icon
 * id and draws them on a fresh SetupIconCanvas, whose Fill and Arrow calls end in the clipped Set.
 * MakeTemplate and MakeIcon hand out new objects and register nothing. RegisterResources puts the
 * results into the platform registries under the ids of the header, and has to run before a dialog
 * is created from the template id.
 */
#include "vqapp/tarvos/SetupFunctionsResources.h"

#include "platform/ui/Edit.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/ListCtrl.h"

#include <algorithm>
#include <cstdint>

namespace SetupFunctions {

namespace {

using platform::DialogItem;

// Pixels as ImageData holds them (0x00RRGGBB).
constexpr uint32_t kSetupIconBlue = 0x000080u;
constexpr uint32_t kSetupIconGreen = 0x008000u;
constexpr uint32_t kSetupIconRed = 0xC00000u;
constexpr uint32_t kSetupIconWhite = 0xFFFFFFu;
constexpr uint32_t kSetupIconBlack = 0x000000u;

// COLORREF keeps red in its lowest byte and ImageData keeps blue there, so the two swap places:
// RGB(212, 208, 200) is 0x00C8D0D4 as a COLORREF and becomes 0x00D4D0C8.
uint32_t SetupIconPixel(COLORREF colour)
{
    return (static_cast<uint32_t>(GetRValue(colour)) << 16) | (static_cast<uint32_t>(GetGValue(colour)) << 8) |
           GetBValue(colour);
}

// A square picture on the button face colour, drawn with filled rectangles and pixels.
class SetupIconCanvas {
public:
    SetupIconCanvas()
    {
        m_image.width = kIconSize;
        m_image.height = kIconSize;
        // The whole square starts in the button face colour, so pixels no shape touches look like
        // the button behind them.
        m_image.pixels.assign(static_cast<size_t>(kIconSize) * kIconSize, SetupIconPixel(::GetSysColor(COLOR_3DFACE)));
    }
    void Set(int x, int y, uint32_t rgb)
    {
        // Points outside the square are dropped, so shapes may reach over the edge without writing
        // outside the pixel vector.
        if (x >= 0 && y >= 0 && x < kIconSize && y < kIconSize)
            m_image.pixels[static_cast<size_t>(y) * kIconSize + static_cast<size_t>(x)] = rgb;
    }
    // Columns left..right and rows top..bottom, both inclusive.
    void Fill(int left, int top, int right, int bottom, uint32_t rgb)
    {
        // Later fills overwrite earlier ones, and a range whose end lies before its start draws
        // nothing; callers must pass the bounds in order.
        for (int y = top; y <= bottom; ++y) {
            for (int x = left; x <= right; ++x)
                Set(x, y, rgb);
        }
    }
    // An arrow along the middle columns with its tip at row `tip`; its head and stem lie below
    // the tip for `away` +1 (an up arrow), above it for -1 (a down arrow).
    void Arrow(int tip, int away, uint32_t rgb)
    {
        constexpr int kMiddle = kIconSize / 2;
        // The head grows by one column on each side per row: columns 11..12 at the tip, 3..20 at r
        // = 8.
        for (int r = 0; r < 9; ++r)
            Fill(kMiddle - 1 - r, tip + away * r, kMiddle + r, tip + away * r, rgb);
        const int stemStart = tip + away * 9;
        const int stemEnd = tip + away * 17;
        // For a down arrow the stem runs upwards and stemEnd is the smaller row, so min and max
        // restore the order Fill needs. With the tip at row 20 the stem covers rows 3..11.
        Fill(kMiddle - 3, std::min(stemStart, stemEnd), kMiddle + 2, std::max(stemStart, stemEnd), rgb);
    }
    const platform::ImageData& Image() const { return m_image; }

private:
    platform::ImageData m_image;
};

platform::ImageData SetupIconPicture(UINT id)
{
    SetupIconCanvas canvas;
    switch (id) {
    case kUpIcon:
        canvas.Arrow(3, 1, kSetupIconBlue);
        break;
    case kDownIcon:
        // Row 20 mirrors the up arrow's tip at row 3, so both arrows cover rows 3..20.
        canvas.Arrow(kIconSize - 4, -1, kSetupIconBlue);
        break;
    case kAddIcon:
        canvas.Fill(4, 10, 19, 13, kSetupIconGreen);
        canvas.Fill(10, 4, 13, 19, kSetupIconGreen);
        break;
    case kDeleteIcon:
        // Two strokes, each three pixels wide, cross in the middle. The second is centred on
        // column 23 - i, the mirror of i: row 4 gets columns 3..5 and 18..20.
        for (int i = 4; i <= 19; ++i) {
            canvas.Fill(i - 1, i, i + 1, i, kSetupIconRed);
            canvas.Fill(kIconSize - 2 - i, i, kIconSize - i, i, kSetupIconRed);
        }
        break;
    case kNewIcon:
        // A sheet with its top right corner folded.
        canvas.Fill(6, 3, 17, 20, kSetupIconBlack);
        // One pixel smaller on each side, which leaves the black fill visible as the outline.
        canvas.Fill(7, 4, 16, 19, kSetupIconWhite);
        // Cuts the corner back to the face colour in a shrinking triangle, from columns 13..17 in
        // row 3 to column 17 alone in row 7. It must follow the sheet fills, which would cover it,
        // and precede the black fold lines.
        for (int i = 0; i < 5; ++i)
            canvas.Fill(17 - 4 + i, 3 + i, 17, 3 + i, SetupIconPixel(::GetSysColor(COLOR_3DFACE)));
        for (int i = 0; i < 5; ++i)
            canvas.Set(13 + i, 3 + i, kSetupIconBlack);
        canvas.Fill(13, 3, 13, 8, kSetupIconBlack);
        canvas.Fill(13, 8, 17, 8, kSetupIconBlack);
        break;
    default:
        // Leaves without the canvas, so an unknown id gives an empty picture and not a blank
        // square.
        return platform::ImageData{};
    }
    return canvas.Image();
}

// The buttons share one row and size, and only the id and left edge differ. BS_ICON makes the
// button show an image; the picture itself is not attached here.
DialogItem SetupIconButton(int id, int x)
{
    return DialogItem::PushButton("", id, x, 303, 22, 22, BS_ICON | WS_TABSTOP);
}

}  // namespace

platform::DialogTemplate MakeTemplate()
{
    platform::DialogTemplate dialog;
    dialog.caption = "Korvel Cockpit";
    dialog.cx = 214;
    dialog.cy = 333;
    dialog.fontName = "MS Sans Serif";
    dialog.fontPoints = 8;
    auto& items = dialog.items;
    items.push_back(DialogItem::LText("", kNameLabel, 7, 7, 200, 8));
    items.push_back(DialogItem::EditText(kNameEdit, 7, 17, 200, 12, ES_AUTOHSCROLL | WS_TABSTOP));
    // Three columns of four language buttons, the first of them opening the group.
    for (int k = 0; k <= kLastLanguageButton - kFirstLanguageButton; ++k) {
        // Only the first button carries the group and tab stop styles, so the radio buttons form
        // one group. It lasts until the next item with WS_GROUP, the module label below.
        const DWORD style = k == 0 ? WS_GROUP | WS_TABSTOP : 0u;
        // The remainder gives the column and the quotient the row: k = 4 lands in column 1, row 1,
        // at x = 74, y = 45.
        items.push_back(DialogItem::AutoRadioButton("", kFirstLanguageButton + k, 7 + (k % 3) * 67, 34 + (k / 3) * 11,
                                                    64, 10, style));
    }
    constexpr DWORD kDropDown = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
    items.push_back(DialogItem::LText("", kModuleLabel, 7, 82, 98, 8, WS_GROUP));
    // A drop-down's height includes its opened list, so 120 does not overlap the controls below
    // while it is closed.
    items.push_back(DialogItem::ComboBox(kModuleList, 7, 92, 98, 120, kDropDown));
    items.push_back(DialogItem::LText("", kSpecialLabel, 109, 82, 98, 8));
    items.push_back(DialogItem::ComboBox(kSpecialList, 109, 92, 98, 80, kDropDown));
    items.push_back(DialogItem::LText("", kPageLabel, 7, 110, 98, 8));
    items.push_back(DialogItem::ComboBox(kPageList, 7, 120, 98, 120, kDropDown));
    items.push_back(DialogItem::LText("", kSetLabel, 109, 110, 98, 8));
    items.push_back(DialogItem::EditText(kSetEdit, 109, 120, 98, 12, ES_NUMBER | ES_AUTOHSCROLL | WS_TABSTOP));
    items.push_back(DialogItem::LText("", kAccessLabel, 7, 138, 98, 8));
    items.push_back(DialogItem::ComboBox(kAccessList, 7, 148, 98, 60, kDropDown));
    // With LVS_OWNERDRAWFIXED the list does not paint its rows; its owner has to draw them.
    constexpr DWORD kListStyle = LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER |
                                 LVS_OWNERDRAWFIXED | WS_BORDER | WS_TABSTOP | WS_VISIBLE;
    items.push_back(DialogItem::Control("", kFunctionList, WC_LISTVIEW, kListStyle, 7, 168, 200, 128));
    items.push_back(SetupIconButton(kUpButton, 7));
    items.push_back(SetupIconButton(kDownButton, 31));
    items.push_back(SetupIconButton(kNewButton, 59));
    items.push_back(SetupIconButton(kAddButton, 83));
    items.push_back(SetupIconButton(kDeleteButton, 107));
    items.push_back(DialogItem::PushButton("", kCloseButton, 137, 307, 70, 14, WS_TABSTOP));
    return dialog;
}

// Draws anew at each call with the current face colour, whether or not the icon is registered.
platform::ImageData MakeIcon(UINT id)
{
    return SetupIconPicture(id);
}

void RegisterResources()
{
    platform::RegisterDialogTemplate(kTemplateId, MakeTemplate());
    for (UINT id : {kUpIcon, kDownIcon, kAddIcon, kDeleteIcon, kNewIcon}) {
        // The face colour is read when the picture is drawn, so an icon found here keeps its old
        // background after a change of system colours.
        if (platform::LoadIconResource(id) == nullptr)
            platform::RegisterIconResource(id, SetupIconPicture(id));
    }
}

}  // namespace SetupFunctions
