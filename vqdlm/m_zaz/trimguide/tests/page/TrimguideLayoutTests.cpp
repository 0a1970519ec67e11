// The guide page in the operator's language (the installation's language databases) on every panel
// size: a two-plane configuration's tree on the settings tab shows each label whole left of the
// divider, the compensation methods' labels (top-level rows that carry a value) end before it, and
// the chosen methods' texts fit right of it. Texts are measured with the tree's own fonts.
#include "SimModule.h"
#include "SimWren.h"
#include "TestPreBalancer.h"
#include "GuidePageSupport.h"
#include "TrimguideTestSupport.h"

#include "platform/core/MessageBox.h"
#include "platform/testing/TestTree.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/AfxGdi.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "vqdll/plantdata/prebaldb/PreBalDatabase.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/WeightPositionStore.h"
#include "vqdlm/testing/PanelPlaces.h"
#include "vqdlm/testing/SimPageFixture.h"
#include "vqlib/vqgui/PropTree.h"
#include "vqlib/vqgui/proptree/PropTreeItemCombo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace TrimguideLayoutTests {

namespace {

using guidepagetest::kModule, guidepagetest::kPc, guidepagetest::kStateChanged, guidepagetest::kTwoPlaneKey,
    guidepagetest::kWrenTwoPlanes;
constexpr UINT kSettingsStrip = 2004;  // the settings tab's header strip

void StoreTwoPlaneConfiguration()
{
    PreBalDB::CPreBalDatabase db(kTwoPlaneKey);
    auto& config = db.ReadConfiguration("Wheel");
    config.SetIsCalibrated(1);
    config.SetCalibratedRPM(2000);
    config.SetRPMTolerance(50);
    config.SetTargetUnbalance(10);
    config.SetNumberOfSamples(40);
    config.SetCalibrationDateTime(CTime::GetCurrentTime());
    guidepagetest::MakeTwoPlanes(config);
    ASSERT_EQ(db.WriteConfiguration(), 1);
}

// A text's width in a font, pixels.
LONG TextWidth(CFont* font, const CString& text)
{
    CClientDC dc(nullptr);
    const HGDIOBJ previous = font != nullptr ? dc.SelectObject(font->m_hObject) : nullptr;
    const LONG width = dc.GetTextExtent(text).cx;
    if (previous != nullptr)
        dc.SelectObject(previous);
    return width;
}

class TrimguideLayout : public pagetest::CSimPageFixture<simmodule::CSimWren> {
protected:
    TrimguideLayout() : CSimPageFixture(kModule, simmodule::kWrenTypeCode, nullptr) {}

    void SetUp() override
    {
        trimguidetest::Installation();
        trimguidetest::EnsureSystemDatabase();  // the language databases: German texts
        trimguidetest::EmptyDatabase();
        std::filesystem::remove(Trimguide::CWeightPositionStore::GetFilePath());
        ASSERT_NO_FATAL_FAILURE(StoreTwoPlaneConfiguration());
        SetTransmitAddress(kPc);
        ASSERT_NO_FATAL_FAILURE(CSimPageFixture::SetUp());
        host = std::make_unique<pagetest::CPageTestHost>("trimguide.dll", kModule,
                                                         pagetest::InitParameter{kWrenTwoPlanes});
        ASSERT_TRUE(host->Created());
        page = host->Page();
        ASSERT_TRUE(pagetest::PumpUntil([&] { return guidepagetest::HostGot(*host, kStateChanged, 0, 1); }))
            << "the calibrated configuration of " << kTwoPlaneKey << " was not reported";
    }
    void PrepareDevice() override
    {
        trimguidetest::PrepareTestPreBalancer(*device);
        device->SwitchActiveSetItself(2);
        device->SetMeasuredValues(0, 2000, 0, 5, 6);
    }
    void TearDown() override
    {
        CSimPageFixture::TearDown();
        SetTransmitAddress(100);
    }
    PropTree::CPropTree* SettingsTree() const
    {
        CWnd* strip = host->Page()->GetDescendantWindow(kSettingsStrip);
        CWnd* tab = strip != nullptr ? strip->GetParent() : nullptr;
        return tab != nullptr ? dynamic_cast<PropTree::CPropTree*>(tab->GetDlgItem(PropTree::kPropTreeControlId))
                              : nullptr;
    }

    platform::ScopedMessageBoxAnswer quietBoxes;
    // The page library keeps its own tree fonts; this tree makes the same ones here to measure.
    PropTree::CPropTree fonts;
};

// Each label from its row's left edge (16 pixels in on top-level rows, 32 on their children, 16 more
// a level further down, then 5 of inset) to 5 pixels before the divider; headings without a value
// run across the row. A top-level combo's chosen text lies right of the divider.
void ExpectWholeTexts(PropTree::CPropTree& tree, PropTree::CPropTreeItem* first, LONG indent, const std::string& where,
                      int& labels)
{
    CRect client;
    tree.GetClientRect(&client);
    const LONG divider = tree.GetColumn();
    for (PropTree::CPropTreeItem* item = first; item != nullptr; item = item->GetSibling()) {
        const bool topLevel = item->IsRootLevel() != FALSE;
        auto* combo = dynamic_cast<PropTree::CPropTreeItemCombo*>(item);
        const bool heading = topLevel && combo == nullptr;
        if (!heading && !item->GetLabelText().IsEmpty()) {
            CFont* font = topLevel ? PropTree::CPropTree::GetBoldFont() : PropTree::CPropTree::GetNormalFont();
            const LONG right = indent + (topLevel ? 16 : 32) + 5 + TextWidth(font, item->GetLabelText()) + 5;
            EXPECT_LE(right, divider) << where << ": \"" << item->GetLabelText().GetString() << "\"";
            ++labels;
        }
        if (combo != nullptr && topLevel && combo->GetCurSel() >= 0) {
            CString chosen;
            combo->GetLBText(combo->GetCurSel(), chosen);
            EXPECT_LE(divider + 5 + TextWidth(PropTree::CPropTree::GetNormalFont(), chosen) + 5, client.right)
                << where << ": \"" << chosen.GetString() << "\"";
        }
        ExpectWholeTexts(tree, item->GetChild(), topLevel ? indent : indent + 16, where, labels);
    }
}

TEST_F(TrimguideLayout, TheSettingsTreeShowsEveryLabelAndMethodWholeOnEveryPanel)
{
    PropTree::CPropTree* tree = SettingsTree();
    ASSERT_NE(tree, nullptr);
    const std::string folder = kvtest::BuildPath(KV_TRIMGUIDE_ARTIFACT_DIR);
    std::filesystem::create_directories(folder);
    for (const pagetest::PanelPlace& place : pagetest::PanelPlaces()) {
        const std::string where = std::to_string(place.panelWidth) + "x" + std::to_string(place.panelHeight);
        host->Page()->MoveWindow(0, 0, place.pageWidth, place.pageHeight);
        pagetest::Pump();
        (void)host->Picture();  // painted: the divider has followed the labels
        int labels = 0;
        ExpectWholeTexts(*tree, tree->GetRootItem()->GetChild(), 0, where, labels);
        EXPECT_GE(labels, 8) << where << ": the two-plane tree's labels";
        EXPECT_TRUE(platform::RenderWindowToPng(host->PageHandle(), folder + "/trimguide-settings-" + where + ".png"));
    }
}

}  // namespace

}  // namespace TrimguideLayoutTests
