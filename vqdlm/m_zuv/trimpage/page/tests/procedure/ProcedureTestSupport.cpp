// Support of the procedure tests: the control stand-in, the page made directly and the data sets
// read back from the database file.
#include "ProcedureTestSupport.h"

#include "../ModuleAnswers.h"

#include "platform/testing/ui/UiTestKit.h"
#include "vqdll/plantdata/prebaldb/PreBalDatabase.h"
#include "vqlib/vqbas/testing/OdbcTestInstall.h"

#include <gtest/gtest.h>

#include <numbers>

namespace trimpagetest {

namespace {

[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("trimpage_procedure_tests");

const kvtest::OdbcTestInstallation& Install()
{
    // Built on the first call and shared from then on, so ResetDatabase and the page constructor
    // can come in either order.
    static const kvtest::OdbcTestInstallation installation;
    return installation;
}

math::matrix<double> Vec(cd v)
{
    math::matrix<double> m(2, 1);
    m(0, 0) = v.real();
    m(1, 0) = v.imag();
    return m;
}

}  // namespace

cd Masses(int a1, int a2)
{
    const double k = std::numbers::pi / 180.0;
    // Example: 0 and 120 degrees add up to a vector of length 1 at 60 degrees, while opposite
    // positions cancel out to rounding.
    return std::polar(1.0, a1 * k) + std::polar(1.0, a2 * k);
}

void ResetDatabase()
{
    // SQLite takes a zero-length file as an empty database. A failed assertion leaves just this
    // function, so a caller outside SetUp would run on.
    ASSERT_TRUE(kvtest::WriteFile(Install().DbFile("PBConfig"), ""));
}

void StoreScrewTable(const std::string& machine, const std::string& name, const std::vector<double>& weights)
{
    PreBalDB::CPreBalDatabase db(machine);
    // Must stay a reference: WriteScrewTable gets no table argument, so the screws have to be
    // changed in the entry that db itself holds.
    PreBalDB::CScrewTableEntry& table = db.ReadScrewTable(name);
    PreBalDB::CScrewArray screws;
    for (const double w : weights)
        screws.Add(PreBalDB::CScrew(w));
    table.SetScrewArray(screws);
    ASSERT_NE(db.WriteScrewTable(), 0);
}

CControlStandIn::CControlStandIn()
{
    // Visible because IsWindowVisible on a child is true only when its parents are visible too,
    // and tests check that.
    CreateEx(0, AfxRegisterWndClass(0), "Control", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 800, 900, nullptr,
             nullptr);
}

CControlStandIn::~CControlStandIn()
{
    // Done here, while this class's WindowProc and its vectors still exist for messages sent
    // during destruction.
    if (::IsWindow(m_hWnd))
        DestroyWindow();
}

LRESULT CControlStandIn::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == Trimpage::trimpage::kMsgSetPrebalMenu)
        menus.push_back(static_cast<int>(wParam));
    else if (message == Trimpage::trimpage::kMsgEnableButtons)
        keys.push_back(static_cast<uint64_t>(wParam));
    return CWnd::WindowProc(message, wParam, lParam);
}

ProcedurePage::ProcedurePage(bool twoPlanes, int height)
    : m_page(std::make_unique<CPreBalTestWindow>()), m_twoPlanes(twoPlanes)
{
    Install();
    Trimpage::RegisterInputDialogTemplates();  // the library does it when it loads
    m_page->Create(nullptr, "trimpage", WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, height), &m_control, 1);
}

ProcedurePage::~ProcedurePage()
{
    // The child page goes before its parent control, whatever the order of the members.
    m_page.reset();
}

std::string ProcedurePage::Machine() const
{
    // Must match the number and addresses that Start answers with, since tests store and read
    // database entries under this name.
    return m_twoPlanes ? "275000-11 + 275000-12" : "275000-11";
}

void ProcedurePage::Start(bool screws, int scaling1, int scaling2)
{
    CPreBalTestWindow& page = *m_page;
    Trimpage::CPreBalModuleLink& link = page.EditableLink();
    link.SetAddresses(1, m_twoPlanes ? 2 : 0);
    AnswerAll(link, Trimpage::CPreBalModuleLink::Plane::kMaster, 0x275000, 11);
    if (m_twoPlanes)
        AnswerAll(link, Trimpage::CPreBalModuleLink::Plane::kSlave, 0x275000, 12);
    page.HandleProcedureEvent(30);
    // Written after event 30, so nothing that event loads into the set can replace these choices.
    // They are changed in memory here, without a store call.
    Trimpage::CPreBalSetData& data = page.EditableSet().Data();
    data.m_CompMethod1.SetValue(screws ? 1 : 0);
    data.m_CompMethod2.SetValue(screws ? 1 : 0);
    data.m_ScalingDir1.SetValue(static_cast<uint32_t>(scaling1));
    data.m_ScalingDir2.SetValue(static_cast<uint32_t>(scaling2));
}

void ProcedurePage::Command(int command)
{
    // SendMessage returns after the page has handled the command, so a test can check the step at
    // once.
    m_page->SendMessage(Trimpage::trimpage::kMsgPrebalCommand, static_cast<WPARAM>(command), 0);
}

void ProcedurePage::Speed(int rpm)
{
    m_page->TakeSpeed(rpm);
}

void ProcedurePage::Measure(cd master, cd slave)
{
    CPreBalTestWindow& page = *m_page;
    // The single-plane mathematics takes the module's raw vectors, 32 times the averaged ones.
    if (!m_twoPlanes)
        for (int i = 0; i < 32; ++i)
            page.EditableCorrection().SinglePlaneMath().AddSample(Vec(32.0 * master));
    Trimpage::CPreBalDetection& detection = page.EditableDetection();
    for (int i = 0; i < 32; ++i) {
        detection.CountVector(true, 0, 0);
        detection.CountVector(false, 0, 0);
    }
    // The means follow the zero vectors that raise the count, and event 5 comes last so that the
    // page finds both in place.
    detection.TakeMean(true, master.real(), master.imag());
    detection.TakeMean(false, slave.real(), slave.imag());
    page.HandleProcedureEvent(5);
}

void ProcedurePage::SelectTab(int tab)
{
    m_page->SetCurrentTab(tab);
    // SetCurSel sends no selection notification, so the handler is called by hand afterwards.
    m_page->EditableViews().TabCtrl().SetCurSel(tab);
    m_page->OnTabSelected();
}

cd ProcedurePage::ShownMasses(int plane) const
{
    const Trimpage::CAngleDisplay& display =
        plane == 1 ? m_page->Views().AngleDisplay1() : m_page->Views().AngleDisplay2();
    return Masses(display.GetAngle1(), display.GetAngle2());
}

std::vector<cd> Wheel::BalancingUa() const
{
    // The determinant must not be zero. Example: alpha with 2 and 4 on its diagonal and U = (2, 4)
    // gives det 8 and a UA of -1 for both planes.
    const cd det = alpha[0][0] * alpha[1][1] - alpha[0][1] * alpha[1][0];
    return {(-U[0] * alpha[1][1] + U[1] * alpha[0][1]) / det, (-U[1] * alpha[0][0] + U[0] * alpha[1][0]) / det};
}

void ExpectCalibratedUa(const StoredSet& stored, const std::vector<cd>& ua, double tolerance)
{
    EXPECT_TRUE(stored.calibrated);
    // Fatal, because the loop below indexes two rows for each plane: rows 0 and 1 for plane 1,
    // rows 2 and 3 for plane 2.
    ASSERT_EQ(stored.ua.RowNo(), 2 * ua.size());
    for (std::size_t plane = 0; plane < ua.size(); ++plane) {
        EXPECT_NEAR(stored.ua(2 * plane, 0), ua[plane].real(), tolerance) << "plane " << plane + 1;
        EXPECT_NEAR(stored.ua(2 * plane + 1, 0), ua[plane].imag(), tolerance) << "plane " << plane + 1;
    }
}

StoredSet ReadStored(const std::string& machine, bool twoPlanes)
{
    StoredSet stored;
    // A separate set rather than the page's own, so values changed in the page's memory but not
    // stored do not show up here.
    Trimpage::CPreBalSet set(nullptr);
    set.Open(machine.c_str(), twoPlanes, 0, 0);
    stored.calibrated = set.Data().m_Calibrated.GetValue() == 1;
    set.GetUA(stored.ua);
    set.GetInvA(stored.invA);
    stored.calibratedRpm = set.GetCalibratedRPM();
    return stored;
}

}  // namespace trimpagetest
