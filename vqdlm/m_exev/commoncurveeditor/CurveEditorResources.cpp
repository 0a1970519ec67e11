/*
 * Draws two small pictures in memory, builds the envelope context menu and registers them with the
 * platform, together with the graph's pointer cursors. RegisterResources is the one entry to this
 * work: it runs the three local helpers in turn, and nothing is kept here between calls.
 * MakeEnvelopeWindow stands apart from it and creates the editor window for a given device type.
 * The page row of curveeditor refers to both, to the second through a small wrapper that fixes the
 * device type.
 */
#include "vqdlm/m_exev/commoncurveeditor/CurveEditorResources.h"

#include "vqdlm/m_exev/commoncurveeditor/EnvelopeWnd.h"
#include "vqdlm/m_exev/commoncurveeditor/PreviewGraph.h"

#include "platform/ui/Menu.h"
#include "platform/ui/UiServices.h"
#include "vqlib/vqgui/timegraph/GraphCursors.h"

#include <algorithm>
#include <cstdint>

namespace CurveEditor {

namespace {

constexpr int kPreviewWidth = 290;
constexpr int kPreviewHeight = 210;

// Right and bottom are exclusive and the box is clipped to the image, so a box partly outside is
// cut instead of writing past the pixel vector. An empty or reversed box draws nothing.
void Fill(platform::ImageData& image, int left, int top, int right, int bottom, uint32_t color)
{
    for (int y = std::max(top, 0); y < std::min(bottom, image.height); ++y) {
        for (int x = std::max(left, 0); x < std::min(right, image.width); ++x)
            image.pixels[static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)] = color;
    }
}

// The wizard's picture of the page: the page background, the black large graph with a blue
// band, and the row of five small black previews.
void RegisterPreview()
{
    platform::ImageData preview;
    preview.width = kPreviewWidth;
    preview.height = kPreviewHeight;
    // Pixels are packed with red in the high byte and blue in the low one, so 0x004080 below is
    // the dark blue band.
    preview.pixels.assign(static_cast<size_t>(kPreviewWidth) * kPreviewHeight, 0xECE9D8u);
    Fill(preview, 10, 10, 280, 169, 0x000000u);
    Fill(preview, 30, 80, 270, 110, 0x004080u);
    // Boxes 27 wide at a step of 29 leave gaps of 2 pixels: the first covers columns 40 to 66, the
    // last 156 to 182.
    for (int i = 0; i < 5; ++i)
        Fill(preview, 40 + i * 29, 175, 40 + i * 29 + 27, 200, 0x000000u);
    platform::RegisterBitmapResource(kPreviewBitmap, preview);
}

// Four 16 x 16 symbols on magenta: offset (double arrow), upper limit (bar at the top), lower
// limit (bar at the bottom), zoom (square lens).
void RegisterToolbarImages()
{
    platform::ImageData images;
    images.width = 64;
    images.height = 16;
    images.pixels.assign(64u * 16u, 0xFF00FFu);
    // Symbol n starts at column 16 * n, hence the 16, 32 and 48 in the boxes below. A box that
    // crossed its cell's edge would show up in the neighbouring symbol.
    Fill(images, 2, 7, 14, 9, 0x000000u);
    Fill(images, 16 + 2, 2, 16 + 14, 5, 0x000000u);
    Fill(images, 32 + 2, 11, 32 + 14, 14, 0x000000u);
    Fill(images, 48 + 3, 3, 48 + 10, 10, 0x000000u);
    Fill(images, 48 + 10, 10, 48 + 14, 14, 0x000000u);
    platform::RegisterBitmapResource(kToolbarBitmap, images);
}

void RegisterContextMenu()
{
    using Item = platform::MenuTemplateItem;
    auto command = [](UINT id, const char* text) { return Item{MF_STRING, id, text, {}}; };
    const Item separator{MF_SEPARATOR, 0, "", {}};
    Item popup{MF_POPUP, 0, "Envelope", {}};
    popup.entries = {command(CPreviewGraph::kSave, "Save"),
                     command(CPreviewGraph::kUndo, "Undo"),
                     command(CPreviewGraph::kActive, "Active"),
                     separator,
                     command(CPreviewGraph::kSaveToFile, "SaveToFile ..."),
                     command(CPreviewGraph::kLoadFromFile, "LoadFromFile ..."),
                     separator,
                     command(CPreviewGraph::kCopy, "Copy"),
                     command(CPreviewGraph::kPaste, "Paste"),
                     separator,
                     command(CPreviewGraph::kDelete, "Delete")};
    // The menu has a single top entry, the popup; the commands sit one level below it.
    platform::RegisterMenuResource(CPreviewGraph::kMenuResource, {popup});
}

}  // namespace

void RegisterResources()
{
    RegisterPreview();
    RegisterToolbarImages();
    RegisterContextMenu();
    TimeGraph::RegisterGraphCursors(12001, 12002, 12003, 12004);
}

CWnd* MakeEnvelopeWindow(int deviceType)
{
    return new CEnvelopeWnd(deviceType);
}

}  // namespace CurveEditor
