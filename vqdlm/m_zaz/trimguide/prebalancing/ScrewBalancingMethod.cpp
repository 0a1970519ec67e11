/*
 * Corrects one plane with screws taken from a configured table. Construction copies the table,
 * starts with its middle screw as test screw and lets the NC's test weight choose another.
 * SetDisplayMode prepares the result list for a mode, so it has to run before KeyPressed, which
 * steps through test screws or empties the plane. SetUA passes a correction to the inherited
 * search, which leaves the chosen screws in m_ResultScrews and the vector they realise in m_UA.
 * Paint and GetNotificationWeights read that same list, so both report what was last set.
 */
#include "vqdlm/m_zaz/trimguide/prebalancing/ScrewBalancingMethod.h"

#include "vqdlm/m_zaz/trimguide/prebalancing/PreBalKeyActions.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/PrebalancingLog.h"
#include "vqdll/ncbridge/OPCConnection.h"
#include "vqdll/ncbridge/PreBalItems.h"
#include "vqdll/plantdata/OpcDatabase.h"

#include <memory>

namespace Trimguide {

namespace {

constexpr DWORD kScrewTestWeightRate = 100;  // ms, the group of the one read
constexpr const char* kScrewTestWeightLink = "trimpageInterfaceFromNcTestWeight";
constexpr const char* kScrewMethodOwner = "CScrewBalancingMethod";
// A screw whose weight is this close below the NC's test weight is taken for it (grams).
constexpr double kScrewWeightTolerance = 0.00001;

// Keeps the configured order, on which two later steps depend: the test screw is the first one
// heavy enough, and the capacity in SearchScrews takes the last one as the heaviest.
std::vector<PreBalDB::CScrew> TableOf(const PreBalDB::CScrewCompensationTableEntry& entry)
{
    const PreBalDB::CScrewArray screws = entry.GetScrewTable();
    std::vector<PreBalDB::CScrew> table;
    for (int i = 0; i < static_cast<int>(screws.GetSize()); ++i)
        table.push_back(screws[i]);
    return table;
}

}  // namespace

// The base classes are built before the members, so m_ScrewTable is already filled when the test
// screw index is derived from it. A table of seven screws starts at index 3, an empty one at -1.
CScrewBalancingMethod::CScrewBalancingMethod(const PreBalDB::CScrewCompensationTableEntry& entry, int planeIndex,
                                             UINT numberOfSamples)
    : CPlaneBalancingMethod(planeIndex, numberOfSamples),
      CScrewBalancingView(entry.GetRadius(), static_cast<int>(entry.GetNumberOfHoles()),
                          static_cast<int>(entry.GetScalingDirection())),
      CScrewCompensation(TableOf(entry), entry.GetRadius(), entry.GetNumberOfScrews(),
                         static_cast<int>(entry.GetNumberOfHoles()), planeIndex),
      m_ReferenceWeightOfEntry(entry.GetReferenceWeight()),
      m_TestScrewIndex(m_ScrewTable.empty() ? -1 : static_cast<int>(m_ScrewTable.size() / 2))
{
    TakeTestWeightFromNC();
    PB_LOG(PB_LEVEL_FLOW, "ScrewTable: %s", entry.GetScrewTableName().c_str());
    for (std::size_t i = 0; i < m_ScrewTable.size(); ++i)
        PB_LOG(PB_LEVEL_FLOW, "Screw %2d: %sg", static_cast<int>(i), m_ScrewTable[i].GetWeightAsString().c_str());
}

CScrewBalancingMethod::~CScrewBalancingMethod() = default;

void CScrewBalancingMethod::TakeTestWeightFromNC()
{
    // A fresh connection nobody references goes at the end of its next call: hold it first.
    COPCConnection& connection = COPCConnection::CreateInstance();
    connection.AddRef(kScrewMethodOwner);
    if (connection.IsConnected()) {
        // The item takes its path and type from the link table: hold it while the item is
        // made and read.
        COpcDatabase& links = COpcDatabase::GetInstance();
        links.AddRef(kScrewMethodOwner);
        if (!links.GetOpcLinkItem(kScrewTestWeightLink).IsEmpty()) {
            auto item = std::make_unique<CPreBalInterfaceFromNcTestWeight>(
                &connection.CreateGroup(kScrewTestWeightRate, COPCGroup::OPCAsync),
                "CScrewBalancingMethod::trimpageInterfaceFromNcTestWeight");
            double testWeight = 0;  // grams
            // Without a screw table there is no screw to choose: the index stays -1.
            if (item->GetValueFromNC(testWeight) && !m_ScrewTable.empty()) {
                // Starts from the last screw, which stays chosen when the test weight exceeds the
                // whole table. With screws of 1, 2 and 3 g, a test weight of 2.5 g gives index 2,
                // and so does 5 g; 2.000005 g still gives index 1 because of the tolerance.
                std::size_t index = m_ScrewTable.size() - 1;
                for (std::size_t i = 0; i < m_ScrewTable.size(); ++i) {
                    if (m_ScrewTable[i].GetWeight() + kScrewWeightTolerance >= testWeight) {
                        index = i;
                        break;
                    }
                }
                m_TestScrewIndex = static_cast<int>(index);
                PB_LOG(PB_LEVEL_FLOW, "Setting OPC TestWeight: %d/%sg", m_TestScrewIndex,
                       m_ScrewTable[index].GetWeightAsString().c_str());
            }
            // The item leaves its group (and the group goes with its last item).
            item.reset();
        }
        links.Release(kScrewTestWeightLink);
    }
    connection.Release(kScrewMethodOwner);
}

// Modes other than neutral position and test unbalance leave the screws alone, so a computed
// correction survives a change to the measured values and back.
void CScrewBalancingMethod::SetDisplayMode(int mode)
{
    PB_LOG(PB_LEVEL_FLOW, "CScrewBalancingMethod::SetDisplayMode( Mode=%s) called", DisplayModeToString(mode));
    m_MovingAverage.Reset();
    m_DisplayMode = mode;
    if (mode == eNeutralPosition) {
        m_ResultScrews.clear();
        m_UA.Null();
    } else if (mode == eTestUnbalance) {
        // ShowTestScrew needs exactly one result screw. It is placed in hole 1, and its weight and
        // name are filled in from the table.
        m_ResultScrews.assign(1, CScrew{1, 0.0, ""});
        ShowTestScrew();
    }
}

void CScrewBalancingMethod::ShowTestScrew()
{
    // Without a screw table there is no test screw: the result keeps an empty screw.
    if (m_TestScrewIndex < 0 || m_ResultScrews.size() != 1) {
        PB_CHECK(m_ResultScrews.size() == 1, "more than one screw in testmode");
        return;
    }
    const PreBalDB::CScrew& screw = m_ScrewTable[static_cast<std::size_t>(m_TestScrewIndex)];
    m_ResultScrews[0].m_Weight = screw.GetWeight();
    m_ResultScrews[0].m_Name = screw.GetScrewName();
    // From here on the test screw's weight is the number of grams per unit of UA that SetUA uses.
    // With a 5 g test screw, a UA of (0.6, 0) asks for 3 g in the direction of hole 1.
    m_ReferenceWeightOfEntry = screw.GetWeight();
}

int CScrewBalancingMethod::GetNeutralPositionMenu(int)
{
    PB_CHECK_FALSE("impossible");
    return 0;
}

// m_UA receives what the screws realise, which can differ from the UA asked for, and GetUA returns
// that value.
bool CScrewBalancingMethod::SetUA(const math::matrix<double>& UA, double* pPerCent, int)
{
    PB_LOG(PB_LEVEL_FLOW, "CScrewBalancingMethod::SetUA(rUA, pPerCentCompensationDifference) called");
    // UA2Screws appends to the list, so screws of an earlier correction have to go first.
    m_ResultScrews.clear();
    // The search places two or three screws whenever it finds a combination, so a zero correction
    // is answered here with no screws at all.
    if (UA(0, 0) == 0.0 && UA(1, 0) == 0.0) {
        m_UA = UA;
        if (pPerCent)
            *pPerCent = 0.0;
        return true;
    }
    return UA2Screws(UA, m_ResultScrews, m_ReferenceWeightOfEntry, pPerCent, m_UA);
}

int CScrewBalancingMethod::KeyPressed(int keyAction, int)
{
    PB_LOG(PB_LEVEL_FLOW, "CScrewBalancingMethod::KeyPressed(keyAction=%s) called",
           PreBal::KeyActionToString(keyAction));
    if (m_DisplayMode == eTestUnbalance) {
        const int count = static_cast<int>(m_ScrewTable.size());
        if (count > 0 && (keyAction == PreBal::eIncrement || keyAction == PreBal::eDecrement)) {
            // Steps round the table in both directions without a negative operand for the modulo.
            // With five screws, a decrement at index 0 gives (0 + 4) % 5 = 4, and an increment at
            // index 4 gives 0.
            m_TestScrewIndex = (m_TestScrewIndex + (keyAction == PreBal::eIncrement ? 1 : count - 1)) % count;
            ShowTestScrew();
        }
    } else if (m_DisplayMode == eUACompensation) {
        if (keyAction == PreBal::eNeutralPosition) {
            // Taking the screws out also clears the realised vector, so that GetUA agrees with the
            // empty plane.
            m_ResultScrews.clear();
            m_UA.Null();
        }
    } else {
        PB_CHECK_FALSE("impossible");
    }
    return 1;
}

void CScrewBalancingMethod::GetNotificationWeights(CtrimpageNotification& notification)
{
    int* angles = m_PlaneIndex == 0 ? notification.m_Plane1Angle : notification.m_Plane2Angle;
    int* weights = m_PlaneIndex == 0 ? notification.m_Plane1Weight : notification.m_Plane2Weight;
    if (m_NumberOfHoles < 1)
        return;
    // Three slots are written each time, and those without a filled screw get angle -1 and weight
    // 0, so no values of an earlier notification remain in them.
    for (std::size_t n = 0; n < 3; ++n) {
        if (n < m_ResultScrews.size() && m_ResultScrews[n].m_Hole != 0) {
            // Hole 1 lies at 0 degrees, so hole 10 of 36 gives 90. Adding 0.5 before the cast
            // rounds to whole degrees, and weights go out in hundredths of a gram: 1.25 g becomes
            // 125.
            angles[n] = static_cast<int>((m_ResultScrews[n].m_Hole - 1) * 360.0 / m_NumberOfHoles + 0.5);
            weights[n] = static_cast<int>(m_ResultScrews[n].m_Weight * 100 + 0.5);
        } else {
            angles[n] = -1;
            weights[n] = 0;
        }
    }
}

void CScrewBalancingMethod::SetRotationDirection(int direction)
{
    // The method and the view each keep a direction of their own, so both have to be set together.
    CPlaneBalancingMethod::SetRotationDirection(direction);
    m_ViewRotationDirection = direction;
}

void CScrewBalancingMethod::Paint(CDC* pDC, const CRect& rect, bool redrawAll)
{
    if (m_DisplayMode == eEmpty || pDC == nullptr)
        return;
    // The view draws from its own list, which has to be refreshed before either of the Paint calls
    // below.
    m_ViewScrews = m_ResultScrews;
    if (m_DisplayMode == eMeasurementValues) {
        const CMeasuredValues values = MeasuredValues();
        CScrewBalancingView::Paint(pDC, rect, &values, redrawAll, m_AveragingState);
        return;
    }
    CScrewBalancingView::Paint(pDC, rect, nullptr, CheckRedrawAll(redrawAll), m_AveragingState);
    if (m_DisplayMode == eInactive)
        PaintInactive(pDC, rect);
}

}  // namespace Trimguide
