// The tiles of the ten module classes rendered offscreen: each tile is written to a PNG file and its
// pixels checked: the online colour in the top rows (the offline colour once offline), darker
// rows below, the light and dark edges, the selection bar when selected and label pixels.
#include "TarvosTestSupport.h"

#include "platform/ui/UiServices.h"
#include "vqapp/tarvos/modules/ModuleAE.h"
#include "vqapp/tarvos/modules/ModuleDA.h"
#include "vqapp/tarvos/modules/ModuleDUZ.h"
#include "vqapp/tarvos/modules/ModuleGaging.h"
#include "vqapp/tarvos/modules/ModuleHarrier.h"
#include "vqapp/tarvos/modules/ModulePBA.h"
#include "vqapp/tarvos/modules/ModulePalomir.h"
#include "vqapp/tarvos/modules/ModuleQ5.h"
#include "vqapp/tarvos/modules/ModuleTemp.h"
#include "vqapp/tarvos/modules/ModuleZUV.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>

namespace {

using tarvostest::CTestControl;

// A name and a factory: each test gets a fresh module on its own control, and the name also goes
// into the test listing and the PNG's file name.
struct TileKind {
    const char* name;
    std::function<CModule*(CWnd*)> make;
};

// Names the kind in test listings.
void PrintTo(const TileKind& kind, std::ostream* out)
{
    *out << kind.name;
}

class ModuleTiles : public ::testing::TestWithParam<TileKind> {};

COLORREF Pixel(const platform::ImageData& image, int x, int y)
{
    return image.Pixel(x, y);
}

TEST_P(ModuleTiles, ATileShowsItsStateSelectionAndLabel)
{
    CTestControl control;
    // Declared after the control and so destroyed before it, which keeps the parent window alive
    // as long as the tile.
    std::unique_ptr<CModule> module(GetParam().make(&control));
    // The pixel positions below belong to this size: columns run from 0 to 64 and rows from 0 to
    // 18.
    module->MoveWindow(0, 0, 65, 19, FALSE);
    module->ShowWindow(SW_SHOW);
    // Redraws the tile in its present state and renders it twice, once to a file that need only
    // exist with some content and once to memory for the pixel checks. Without the invalidation
    // and the pump the previous state could still be shown.
    const auto render = [&](const char* state) {
        module->Invalidate(FALSE);
        tarvostest::Pump();
        const std::filesystem::path png =
            std::filesystem::temp_directory_path() / (std::string("tile_") + GetParam().name + "_" + state + ".png");
        EXPECT_TRUE(platform::RenderWindowToPng(module.get(), png.string()));
        EXPECT_TRUE(std::filesystem::file_size(png) > 0);
        std::filesystem::remove(png);
        platform::ImageData image;
        EXPECT_TRUE(platform::RenderWindowToImageData(module.get(), image));
        return image;
    };
    module->m_bOnline = 1;
    platform::ImageData image = render("online");
    ASSERT_EQ(image.width, 65);
    ASSERT_EQ(image.height, 19);
    // Column 62 lies right of the area searched for the label and left of the edge at 64, so
    // neither disturbs the background colour.
    EXPECT_EQ(Pixel(image, 62, 3), module->m_clrOnline) << "top third in the colour";
    EXPECT_EQ(Pixel(image, 0, 10), RGB(0xC0, 0xC0, 0xC0)) << "light left edge";
    EXPECT_EQ(Pixel(image, 64, 10), RGB(0x80, 0x80, 0x80)) << "dark right edge";
    const COLORREF lower = Pixel(image, 62, 15);
    // The green part stands for the brightness, so each online colour must have some green in it.
    EXPECT_LT(GetGValue(lower), GetGValue(module->m_clrOnline)) << "rows below get darker";
    int label = 0;
    // Counted before the tile is selected and within columns 4 to 59, which leaves out the black
    // selection marks at columns 3 and 61.
    for (int x = 4; x < 60; ++x) {
        for (int y = 2; y < 17; ++y)
            label += Pixel(image, x, y) == RGB(0, 0, 0) ? 1 : 0;
    }
    EXPECT_GT(label, 5) << "the label is drawn in black";

    // The flag is set directly, without a watchdog; the next rendering has to pick it up.
    module->m_bOnline = 0;
    image = render("offline");
    EXPECT_EQ(Pixel(image, 62, 3), module->m_clrOffline);

    module->SetSelected(1, 0);
    image = render("selected");
    EXPECT_EQ(Pixel(image, 3, 10), RGB(0, 0, 0)) << "the selection bar";
    EXPECT_EQ(Pixel(image, 61, 10), RGB(0, 0, 0));
}

// The names must be unique and consist of letters, digits or underscores, as GoogleTest requires
// of the parameter names made from them below.
const TileKind kKinds[] = {
    {"zuv", [](CWnd* c) { return new CModuleZUV(c, 5, "   M:05"); }},
    {"duz", [](CWnd* c) { return new CModuleDUZ(c, 6, "   H:06"); }},
    {"pba", [](CWnd* c) { return new CPBAModule(c, 4, "   P:04"); }},
    {"palomir", [](CWnd* c) { return new CModulePalomir(c, 3, "   S:03"); }},
    {"da", [](CWnd* c) { return new CModuleDA(c, 7, "  DA:07"); }},
    {"ae", [](CWnd* c) { return new CModuleAE(c, 12, "  AE:12"); }},
    {"harrier", [](CWnd* c) { return new CModuleHarrier(c, 14, "  VQ:14"); }},
    {"temp", [](CWnd* c) { return new CModuleTemp(c, 8, "   T:08"); }},
    {"gaging", [](CWnd* c) { return new CModuleGaging(c, 9, "   G:09"); }},
    {"q5", [](CWnd* c) { return new CQ5Module(c, "     Q5"); }},
};

INSTANTIATE_TEST_SUITE_P(Kinds, ModuleTiles, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<TileKind>& info) { return std::string(info.param.name); });

}  // namespace
