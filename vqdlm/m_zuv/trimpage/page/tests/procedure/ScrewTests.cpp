// Screw correction in the procedure: the one-plane calibration with a test screw at hole 1, the
// stored UA, the correction screws shown with their weights and hole numbers, and the two-plane
// test screws of run 21 when the spindle is already at rest.
#include "ProcedureTestSupport.h"

#include "vqdlm/m_zuv/trimpage/procedure/ProcedureRules.h"
#include "vqdll/lexicon/Lexicon.h"
#include "platform/testing/MessageBoxAnswer.h"

#include <gtest/gtest.h>

namespace screwtests {

using namespace Trimpage;
using namespace trimpagetest;

namespace {

class ScrewTest : public testing::Test {
protected:
    void SetUp() override { ResetDatabase(); }
};

TEST_F(ScrewTest, OnePlaneCalibrationWithScrews)
{
    ProcedurePage p(false);
    StoreScrewTable(p.Machine(), "T1", {1.0, 2.0, 3.0, 4.0, 5.0});
    p.Start(true);
    CPreBalTestWindow& page = p.Page();
    ASSERT_TRUE(page.EditableSet().SelectScrewTable("T1"));
    const double reference = page.Set().GetScrewWeight();
    const cd u(3.0, 4.0);
    const cd alpha(-6.0, 4.5);
    p.Command(17);
    ASSERT_EQ(p.Step(), 5);
    EXPECT_TRUE(page.Views().ScrewDisplay1().IsWindowVisible());
    p.Speed(1000);
    p.Command(15);
    p.Measure(u);
    p.Command(1);
    page.EditableViews().PositionGrid1().SetItemText(2, 2, "x");
    p.Speed(0);
    ASSERT_EQ(p.Step(), 9);
    // One test screw of the selected weight in hole 1; the second column is left alone.
    EXPECT_EQ(page.Views().PositionGrid1().GetItemText(1, 1), PreBalProcedure::ScrewWeightText(reference));
    EXPECT_EQ(page.Views().PositionGrid1().GetItemText(2, 1), CString("1"));
    EXPECT_EQ(page.Views().PositionGrid1().GetItemText(2, 2), CString("x"));
    p.Speed(1000);
    ASSERT_EQ(p.Step(), 12);
    // The test screw's vector is the unit of the compensation.
    p.Measure(u + alpha);
    p.Command(15);
    ASSERT_EQ(p.Step(), 18);
    const cd ua = -u / alpha;
    ExpectCalibratedUa(ReadStored(p.Machine(), false), {ua});
    p.Speed(0);
    ASSERT_EQ(p.Step(), 19);
    // The correction: the search's two screws with their weights and hole numbers.
    math::matrix<double> angles;
    math::matrix<double> weights;
    ASSERT_TRUE(page.Correction().ScrewSearch().GetResult(angles, weights));
    const int holes = static_cast<int>(page.Set().Data().m_Holes1.GetValue());
    cd correction(0, 0);
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(angles(i, 0), -1.0);
        EXPECT_EQ(page.Views().PositionGrid1().GetItemText(1, i + 1), PreBalProcedure::ScrewWeightText(weights(i, 0)));
        CString hole;
        hole.Format("%d", PreBalProcedure::HoleNumber(holes, angles(i, 0)));
        EXPECT_EQ(page.Views().PositionGrid1().GetItemText(2, i + 1), hole);
        correction += std::polar(weights(i, 0) / reference, angles(i, 0));
    }
    // The screws reduce the unbalance of the wheel.
    EXPECT_LT(std::abs(u + alpha * correction), std::abs(u));
}

TEST_F(ScrewTest, TwoPlaneTestScrewsShownWhenTheSpindleIsAtRest)
{
    ProcedurePage p(true);
    StoreScrewTable(p.Machine(), "T1", {1.0, 2.0, 3.0});
    p.Start(true);
    CPreBalTestWindow& page = p.Page();
    p.Command(17);
    p.Speed(1000);
    p.Command(15);
    p.Speed(0);
    p.Measure(cd(1, 1), cd(2, 2));
    p.Command(1);
    ASSERT_EQ(p.Step(), 9);
    EXPECT_EQ(page.Views().PositionGrid1().GetItemText(2, 1), CString("1"));
    EXPECT_EQ(page.Views().PositionGrid2().GetItemText(1, 1), CString("--"));
    EXPECT_EQ(page.Views().PositionGrid2().GetItemText(2, 1), CString("--"));
}

TEST_F(ScrewTest, TwoPlaneCalibrationWithScrews)
{
    ProcedurePage p(true);
    StoreScrewTable(p.Machine(), "T1", {1.0, 2.0, 3.0, 4.0});
    p.Start(true);
    CPreBalTestWindow& page = p.Page();
    ASSERT_TRUE(page.EditableSet().SelectScrewTable("T1"));
    const Wheel wheel{{cd(3.0, -1.2), cd(-0.8, 2.1)}, {{cd(4.0, 1.0), cd(0.8, -0.6)}, {cd(-0.4, 1.2), cd(3.0, -2.2)}}};
    const cd none(0, 0);
    const cd one(1, 0);  // a test screw of the reference weight in hole 1
    p.Command(17);
    p.Speed(1000);
    p.Command(15);
    p.Measure(wheel.Sensor(0, none, none), wheel.Sensor(1, none, none));
    p.Speed(0);
    p.Command(1);
    ASSERT_EQ(p.Step(), 9);
    p.Speed(1000);
    ASSERT_EQ(p.Step(), 12);
    p.Measure(wheel.Sensor(0, one, none), wheel.Sensor(1, one, none));
    p.Command(15);
    ASSERT_EQ(p.Step(), 13);
    p.Speed(0);
    ASSERT_EQ(p.Step(), 14);
    EXPECT_EQ(page.Views().PositionGrid2().GetItemText(2, 1), CString("1"));
    p.Speed(1000);
    ASSERT_EQ(p.Step(), 17);
    p.Measure(wheel.Sensor(0, one, one), wheel.Sensor(1, one, one));
    p.Command(15);
    ASSERT_EQ(p.Step(), 18);
    ExpectCalibratedUa(ReadStored(p.Machine(), true), wheel.BalancingUa());
    // The correction screws: plane 2's shown mirrored, as its display sees the ring.
    p.Speed(0);
    ASSERT_EQ(p.Step(), 19);
    math::matrix<double> angles;
    math::matrix<double> weights;
    page.Set().GetScrewResults(angles, weights);
    ASSERT_EQ(angles.RowNo(), 4u);
    const int holes1 = static_cast<int>(page.Set().Data().m_Holes1.GetValue());
    const int holes2 = static_cast<int>(page.Set().Data().m_Holes2.GetValue());
    for (int i = 0; i < 2; ++i) {
        CString hole;
        hole.Format("%d", PreBalProcedure::HoleNumber(holes1, angles(i, 0)));
        EXPECT_EQ(page.Views().PositionGrid1().GetItemText(2, i + 1), hole);
        hole.Format("%d", PreBalProcedure::HoleNumber(holes2, PreBalProcedure::MirroredScrewAngle(angles(i + 2, 0))));
        EXPECT_EQ(page.Views().PositionGrid2().GetItemText(2, i + 1), hole);
        EXPECT_EQ(page.Views().PositionGrid2().GetItemText(1, i + 1),
                  PreBalProcedure::ScrewWeightText(weights(i + 2, 0)));
    }
}

TEST_F(ScrewTest, TheScrewTableEditorStoresOnlyTablesWithScrews)
{
    platform::ScopedMessageBoxAnswer answers(IDOK);
    ProcedurePage p(false);
    StoreScrewTable(p.Machine(), "T1", {1.0, 2.0});
    p.Start(true);
    CPreBalTestWindow& page = p.Page();
    ASSERT_TRUE(page.EditableSet().SelectScrewTable("T1"));
    p.Command(24);  // Edit screw table
    ASSERT_EQ(p.Step(), 2);
    EXPECT_EQ(p.LastMenu(), 10);
    EXPECT_TRUE(page.Views().ScrewTableAdmin().IsWindowVisible());
    EXPECT_FALSE(page.Views().SetNameGrid().IsWindowVisible());
    CStringList shown;
    page.Views().ScrewTableAdmin().GetScrewWeights(shown);
    EXPECT_EQ(shown.GetCount(), 2);
    // A table without screws is refused with a message; the editor closes.
    page.EditableViews().ScrewTableAdmin().SetTableName("Empty");
    page.EditableViews().ScrewTableAdmin().SetScrewWeights(CStringList());
    p.Command(15);
    ASSERT_EQ(answers.Count(), 1u);
    EXPECT_EQ(answers.Boxes()[0].text, std::string(::GetText("PB_NO_SCREW_ENTRIES_TEXT").GetString()));
    EXPECT_EQ(p.Step(), 1);
    EXPECT_EQ(p.LastMenu(), 9);
    EXPECT_FALSE(page.Views().ScrewTableAdmin().IsWindowVisible());
    EXPECT_TRUE(page.Views().SetNameGrid().IsWindowVisible());
    EXPECT_LT(page.Set().GetScrewTableNames().Find("Empty"), 0);
    // A table with screws is stored under its name.
    p.Command(24);
    page.EditableViews().ScrewTableAdmin().SetTableName("Quote's");
    CStringList weights;
    weights.AddTail("1.5");
    weights.AddTail("3");
    page.EditableViews().ScrewTableAdmin().SetScrewWeights(weights);
    p.Command(15);
    EXPECT_EQ(answers.Count(), 1u);
    EXPECT_EQ(p.Step(), 1);
    EXPECT_GE(page.Set().GetScrewTableNames().Find("Quote's"), 0);
    // Back leaves the editor without storing.
    p.Command(24);
    ASSERT_EQ(p.Step(), 2);
    p.Command(0);
    EXPECT_EQ(p.Step(), 1);
}

}  // namespace

}  // namespace screwtests
