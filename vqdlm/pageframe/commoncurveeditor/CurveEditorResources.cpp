/*
 * Builds the editor's bitmaps and context menu from shapes and tables in code and registers each
 * under a fixed id. RegisterResources runs the steps, and the windows later load the resources by
 * those ids, so it has to run before the first of them is created. MakeEnvelopeWindow is the way
 * to a page window for callers that know only CWnd.
 */
#include "vqdlm/pageframe/commoncurveeditor/CurveEditorResources.h"

#include "vqdlm/pageframe/commoncurveeditor/EnvelopeWnd.h"
#include "vqdlm/pageframe/commoncurveeditor/PreviewGraph.h"
#include "vqdlm/pageframe/PreviewPicture.h"

#include "platform/ui/Menu.h"
#include "platform/ui/UiServices.h"
#include "vqlib/vqgui/timegraph/GraphCursors.h"

#include <cstdint>

namespace CurveEditor {

namespace {

constexpr int kPreviewWidth = 290;
constexpr int kPreviewHeight = 210;

// The wizard's picture of the page: the page background, the black large graph with a blue
// band, and the row of five small black previews.
void RegisterPreview()
{
    using namespace PageFrame::Picture;
    // The five previews start 29 pixels apart, at 40, 69, 98, 127 and 156.
    const PageFrame::CPictureShape preview[] = {
        Box(10, 10, 280, 169, 0x000000u),   Box(30, 80, 270, 110, 0x004080u),  Box(40, 175, 67, 200, 0x000000u),
        Box(69, 175, 96, 200, 0x000000u),   Box(98, 175, 125, 200, 0x000000u), Box(127, 175, 154, 200, 0x000000u),
        Box(156, 175, 183, 200, 0x000000u),
    };
    PageFrame::RegisterPicture(kPreviewBitmap, kPreviewWidth, kPreviewHeight, PageFrame::kPreviewBackground, preview);
}

// Four 16 x 16 symbols on magenta: offset (double arrow), upper limit (bar at the top), lower
// limit (bar at the bottom), zoom (square lens).
void RegisterToolbarImages()
{
    using namespace PageFrame::Picture;
    // Symbol i fills the columns from 16 * i to 16 * i + 15. The order is that of the edit
    // window's buttons, where button i takes image i.
    const PageFrame::CPictureShape images[] = {
        Box(2, 7, 14, 9, 0x000000u),
        Box(16 + 2, 2, 16 + 14, 5, 0x000000u),
        Box(32 + 2, 11, 32 + 14, 14, 0x000000u),
        Box(48 + 3, 3, 48 + 10, 10, 0x000000u),
        Box(48 + 10, 10, 48 + 14, 14, 0x000000u),
    };
    // The magenta must stay equal to the mask colour the edit window gives its image list, or the
    // background of the symbols would show.
    PageFrame::RegisterPicture(kToolbarBitmap, 64, 16, 0xFF00FFu, images);
}

void RegisterContextMenu()
{
    using Item = platform::MenuTemplateItem;
    auto command = [](UINT id, const char* text) { return Item{MF_STRING, id, text, {}}; };
    const Item separator{MF_SEPARATOR, 0, "", {}};
    // The popup is the resource's single top-level entry, so the menu to be tracked is its submenu
    // 0, not the loaded menu itself.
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
    // The caller takes over the new object; no pointer to it is kept here.
    return new CEnvelopeWnd(deviceType);
}

}  // namespace CurveEditor
