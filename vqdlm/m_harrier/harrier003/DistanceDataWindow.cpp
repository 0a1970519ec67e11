/*
 * Joins two sources on one page: the Harrier module's reports and data blocks, and the axis
 * position from an OPC item. Both feed m_store, which pairs them, and the paint timer lets the
 * graph draw the result. Module state reports start and stop the measurement, while configuration
 * and set reports supply the data rate, the limits and the labels. The channel chosen in
 * OnDistanceConfig decides which data blocks, rate and limits count. At each start the store has
 * to run before the current axis position is fed in, because it refuses positions while stopped.
 */
#include "vqdlm/m_harrier/harrier003/DistanceDataWindow.h"

#include "vqdll/journal/LogMacros.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdll/plantdata/OpcDatabase.h"
#include "vqlib/vqbas/PageMessages.h"
#include "vqlib/vqprt/harrier/ModuleStateResponse.h"

namespace {

// The one group of every axis item: 100 ms, data callbacks.
constexpr DWORD kDistanceOpcRateMs = 100;
constexpr const char* kDistanceItemName = "CDistanceDataWindow::CCurrentAxisPosition";
// The same name is given to each AddRef and Release, on the connection as well as on the machine
// database.
constexpr const char* kDistanceOpcOwner = "CDistanceDataWindow";

// Called while the window is being constructed, because the axis item's base class needs its group
// at that point.
COPCGroup* DistanceOpcGroup()
{
    return &COPCConnection::CreateInstance().CreateGroup(kDistanceOpcRateMs, COPCGroup::OPCAsync);
}

// The ProgID of the OPC server the machine database marks as selected.
CString DistanceSelectedOpcServer()
{
    COpcDatabase& database = COpcDatabase::GetInstance();
    // The database is held only while it is read; the ProgID is copied into a local string before
    // the release.
    database.AddRef(kDistanceOpcOwner);
    const CString progId = database.GetSelectedOpcServer();
    database.Release(kDistanceOpcOwner);
    return progId;
}

}  // namespace

CDistanceOpcReference::CDistanceOpcReference() : m_connection(COPCConnection::CreateInstance())
{
    m_connection.AddRef(kDistanceOpcOwner);
}

CDistanceOpcReference::~CDistanceOpcReference()
{
    // A count of 1 means that this is the last holder, so the shared connection is closed. The
    // test must come before Release, which gives up the very reference being counted.
    if (m_connection.GetRefCount() == 1 && m_connection.IsConnected())
        m_connection.Disconnect();
    m_connection.Release(kDistanceOpcOwner);
}

// Entries here are found before those of the base class, so the grid and navigation messages end
// in OnNoTimeGraph and do not reach the base's handlers.
BEGIN_MESSAGE_MAP(CDistanceDataWindow, CHarrierPageWindow)
ON_WM_TIMER()
ON_MESSAGE(WM_CONFIGWINDOW, OnDistanceConfig)
ON_MESSAGE(WM_SETCOLOR, OnDistanceColors)
ON_MESSAGE(WM_SETVIEWTEXT, OnAxisPath)
ON_MESSAGE(WM_SHOWGRID, OnNoTimeGraph)
ON_MESSAGE(WM_GRAPHNAVIGATE, OnNoTimeGraph)
END_MESSAGE_MAP()

CDistanceDataWindow::CDistanceDataWindow()
    : CHarrierPageWindow("dist"), CCurrentAxisPosition(DistanceOpcGroup(), kDistanceItemName), m_store(Log()),
      m_distanceGraph(&m_store, Log())
{
}

CDistanceDataWindow::~CDistanceDataWindow()
{
    // The strip lives inside the graph, which goes before the page base: close it first.
    OnModuleAction(7, 4);
    // The timers belong to the window handle, so there is nothing to kill once it is gone or was
    // never created.
    if (GetSafeHwnd() != nullptr) {
        KillTimer(kPaintTimer);
        KillTimer(kPollTimer);
    }
}

// --- Window ----------------------------------------------------------------------------------------

BOOL CDistanceDataWindow::CreateGraph(const CRect& area)
{
    return m_distanceGraph.Create(nullptr, "", WS_CHILD | WS_VISIBLE, area, this, kGraphID);
}

void CDistanceDataWindow::SetUpGraph()
{
    // Shows the bare word until ApplyActiveSet adds the number of the active set.
    m_distanceGraph.SetSetText(GetText("SET"));
    // Caller-thread mode: the item's callbacks come on this thread. A failed connection leaves
    // the page without positions; the client logs it.
    COPCConnection& connection = Connection();
    // The connection is shared, so another holder may have opened it already; it is then used as
    // it is.
    if (!connection.IsConnected())
        connection.Connect(DistanceSelectedOpcServer(), 0);
}

LRESULT CDistanceDataWindow::OnInitWindow(WPARAM wParam, LPARAM lParam)
{
    CHarrierPageWindow::OnInitWindow(wParam, lParam);
    // The base class has to do its part first. With module ID 0 no module is attached and there is
    // nothing to query.
    if (GetAttachedModuleID() != 0)
        QueryAEConfiguration();
    return 1;
}

LRESULT CDistanceDataWindow::OnNoTimeGraph(WPARAM, LPARAM)
{
    // Grid and time navigation belong to the time graph pages; this graph zooms by mouse.
    return 0;
}

// Unpacks one settings word: distance from bit 8 up, bit 7 new pass numbering, bits 5 and 4 passes
// to keep, bit 3 direction sign, bits 2 to 0 channel. For example 0x6490 means distance 100, a new
// number for each direction, two passes kept, positive sign and channel 0 (AE).
LRESULT CDistanceDataWindow::OnDistanceConfig(WPARAM, LPARAM lParam)
{
    const unsigned word = static_cast<unsigned>(lParam);
    m_distanceGraph.SetDistance(static_cast<double>(word >> 8));
    const int sign = (word & 0x08u) != 0 ? -1 : 1;
    if (sign != m_distanceGraph.m_DirectionSign) {
        m_distanceGraph.m_DirectionSign = sign;
        // The sign is stored in either case; resetting and relabelling wait for a graph window to
        // exist.
        if (m_distanceGraph.GetSafeHwnd() != nullptr) {
            m_distanceGraph.Reset();
            m_distanceGraph.RedrawPositionLabels();
        }
    }
    // Handed to the store only by Start, so a running measurement keeps the numbering it began
    // with.
    m_changeOnNewDirection = (word & 0x80u) != 0 ? 1 : 0;
    m_distanceGraph.m_PassesToKeep = (word & 0x20u) != 0 ? -1 : static_cast<int>((word >> 4) & 1u) + 1;
    // The channel number is the index into this table. The ID tells the four Profibus channels
    // apart, with ID 0 labelled P1.
    static const struct {
        int type;
        BYTE id;
        const char* textKey;  // nullptr: the text itself
        const char* text;
    } kChannels[] = {
        {Harrier::eAE, 0, "AE_CHANNEL", nullptr}, {Harrier::eCrash, 0, "CRASH_CHANNEL", nullptr},
        {Harrier::eVoltage, 0, nullptr, "U"},     {Harrier::eProfibus, 0, nullptr, "P1"},
        {Harrier::eProfibus, 1, nullptr, "P2"},   {Harrier::eProfibus, 2, nullptr, "P3"},
        {Harrier::eProfibus, 3, nullptr, "P4"},
    };
    const unsigned channel = word & 7u;
    // Seven rows cover 0 to 6, but three bits can also hold 7. In that case the previous channel
    // stays, while the distance, sign and pass settings above are already in force.
    if (channel >= 7) {
        LOG_ASSERT(Log(), channel < 7, "impossible");
        return 1;
    }
    const auto& c = kChannels[channel];
    m_dataBlockID = c.id;
    m_dataBlockType = c.type;
    m_distanceGraph.SetChannelText(c.textKey != nullptr ? GetText(c.textKey) : CString(c.text));
    return 1;
}

// wParam must be the number of colours, 2, and lParam the address of both values. They are copied,
// and the header is redrawn only if one of them differs.
LRESULT CDistanceDataWindow::OnDistanceColors(WPARAM wParam, LPARAM lParam)
{
    if (wParam != 2 || lParam == 0) {
        LOG_ASSERT(Log(), wParam == 2 && lParam != 0, "invalid color attributes!");
        return 1;
    }
    const COLORREF* colors = reinterpret_cast<const COLORREF*>(lParam);
    if (colors[0] != m_distanceGraph.m_FirstColor || colors[1] != m_distanceGraph.m_SecondColor) {
        m_distanceGraph.m_FirstColor = colors[0];
        m_distanceGraph.m_SecondColor = colors[1];
        m_distanceGraph.RedrawHeader();
    }
    return 1;
}

LRESULT CDistanceDataWindow::OnAxisPath(WPARAM, LPARAM lParam)
{
    const CString* path = reinterpret_cast<const CString*>(lParam);
    // A missing or empty path leaves the present link as it is. VT_R8 asks for a double, the type
    // the change callback takes.
    if (path != nullptr && !path->IsEmpty())
        EnableOpcLink(path->GetString(), VT_R8);
    return 1;
}

void CDistanceDataWindow::OnTimer(UINT_PTR id)
{
    if (id == kPaintTimer) {
        // Painting has its own timer, so the drawing rate does not depend on how often blocks or
        // positions arrive.
        m_distanceGraph.Paint();
        return;
    }
    if (id != kPollTimer)
        return;
    // The item reports changes only: while the axis stands the poll keeps the pairing going.
    if (m_positionChanged == 0 && m_store.IsStarted()) {
        double position = 0.0;
        FILETIME stamp{};
        if (GetCurrentAxisPosition(position, &stamp))
            m_store.AddOPCData(position, stamp);
    }
    // Cleared at each poll, so the flag tells whether a change came since the previous one. A poll
    // adds a position only after a full period without a change.
    m_positionChanged = 0;
}

// --- The module's reports ----------------------------------------------------------------------------

BYTE CDistanceDataWindow::RateOfChannel(const Harrier::CAEConfiguration& c) const
{
    // Picks the rate that belongs to the configured channel; 255 stands for "no rate" and makes
    // ApplyConfiguration leave everything as it is.
    switch (m_dataBlockType) {
    case Harrier::eAE:
        return c.GetMaxAEDatarate();
    case Harrier::eCrash:
        return c.GetMaxCrashDatarate();
    case Harrier::eVoltage:
        return c.GetMaxVoltageDatarate();
    case Harrier::eProfibus:
        switch (m_dataBlockID) {
        case 0:
            return c.GetMaxProfibus1Datarate();
        case 1:
            return c.GetMaxProfibus2Datarate();
        case 2:
            return c.GetMaxProfibus3Datarate();
        case 3:
            return c.GetMaxProfibus4Datarate();
        default:
            return 255;
        }
    default:
        return 255;
    }
}

void CDistanceDataWindow::ApplyConfiguration(const Harrier::CAEConfiguration& configuration)
{
    const BYTE rate = RateOfChannel(configuration);
    // A repeated report with the same rate must not get further, as the lines below clear the
    // graph and restart the store.
    if (rate == 255 || rate == m_dataRate)
        return;
    m_dataRate = rate;
    m_distanceGraph.Reset();
    ResetDataBlocks();
    if (m_measuring) {
        // Start refuses while a measurement runs, so Stop has to come first. Start also drops the
        // cursor and the waiting positions, hence the new seed afterwards.
        m_store.Stop();
        m_store.Start(m_dataRate, m_dataBlockType, m_dataBlockID, m_changeOnNewDirection);
        SeedWithAxisPosition();
    }
}

void CDistanceDataWindow::RedrawVisibleDistance()
{
    const double left = m_distanceGraph.GetLeftPosition();
    m_distanceGraph.DrawRange(nullptr, left, left + m_distanceGraph.GetDistance());
}

// Appends only, so the caller empties the list beforehand. The label is the limit's ID plus one:
// ID 0 is shown as 1.
void CDistanceDataWindow::AddLimitsOf(const Harrier::CSignalSource& source)
{
    const Base::CAKArray<Harrier::CLimit>& limits = source.GetLimitArray();
    for (INT_PTR i = 0; i < limits.GetSize(); ++i) {
        CDistanceGraph::CLimit limit;
        limit.m_Level = limits[i].GetLimit();
        limit.m_LabelNumber = limits[i].GetID() + 1;
        m_distanceGraph.m_Limits.Add(limit);
    }
}

// The set number and the limits come from m_activeSet and only the name from params, so a null
// params still updates all but the name.
void CDistanceDataWindow::ApplyActiveSet(const Harrier::CSetParams* params)
{
    CString setText;
    setText.Format("%s %d", GetText("SET").GetString(), static_cast<int>(m_activeSet.GetSet()));
    m_distanceGraph.SetSetText(setText);
    if (params != nullptr && params->GetSetName() != m_distanceGraph.m_SetName) {
        m_distanceGraph.m_SetName = params->GetSetName();
        m_distanceGraph.RedrawHeader();
    }
    // The visible range is drawn once with the list empty and again below when the new limits are
    // in.
    m_distanceGraph.m_Limits.RemoveAll();
    RedrawVisibleDistance();
    switch (m_dataBlockType) {
    case Harrier::eAE:
        if (m_activeSet.GetAE() != nullptr)
            AddLimitsOf(*m_activeSet.GetAE());
        break;
    case Harrier::eCrash:
        // The crash limit is a single value kept with the AE source, so this channel also depends
        // on GetAE().
        if (m_activeSet.GetAE() != nullptr) {
            CDistanceGraph::CLimit crash;
            crash.m_Level = m_activeSet.GetAE()->GetCrashLimit();
            crash.m_LabelNumber = 11;
            m_distanceGraph.m_Limits.Add(crash);
        }
        break;
    case Harrier::eProfibus: {
        const Base::CAKArray<Harrier::CProfibus>& channels = m_activeSet.GetProfibusArray();
        // The channel ID serves as index. If the set has two Profibus entries, the channel with ID
        // 2 shows no limits.
        if (m_dataBlockID < channels.GetSize())
            AddLimitsOf(channels[m_dataBlockID]);
        break;
    }
    case Harrier::eVoltage:
        if (m_activeSet.GetVoltage() != nullptr)
            AddLimitsOf(*m_activeSet.GetVoltage());
        break;
    default:
        LOG_ASSERT(Log(), false, "impossible");
        break;
    }
    RedrawVisibleDistance();
    m_distanceGraph.RedrawLimitLabels();
}

void CDistanceDataWindow::OnModuleState(int reason, const Harrier::CModuleStateResponse* state)
{
    // Until the first answer of the chain the module's own reports are not taken.
    if (reason == eIndication && !IsStartupDone()) {
        // Calls the handler of CHarrier directly and so passes over the page window's own
        // handling. Answers to queries, and indications after the start-up, take the normal way
        // below.
        Harrier::CHarrier::OnModuleState(reason, state);
        return;
    }
    CHarrierPageWindow::OnModuleState(reason, state);
}

// Gives graph and store a starting point without waiting for the axis to move. If no position can
// be read, the next one reported or polled becomes the anchor.
void CDistanceDataWindow::SeedWithAxisPosition()
{
    double position = 0.0;
    FILETIME stamp{};
    if (!GetCurrentAxisPosition(position, &stamp))
        return;
    m_distanceGraph.SetStartPosition(position);
    if (m_store.IsStarted())
        m_store.AddOPCData(position, stamp);
}

void CDistanceDataWindow::ApplyModuleState(const Harrier::CModuleStateResponse& state)
{
    switch (state.GetModuleState()) {
    case Harrier::CModuleStateRequest::eAEStarted:
        // The module may report the same state repeatedly; only the change starts a measurement,
        // so a second report does not clear the curve.
        if (!m_measuring) {
            m_distanceGraph.m_ZoomAllowed = 0;
            m_measuring = 1;
            m_positionChanged = 0;
            SetTimer(kPaintTimer, kPaintPeriodMs);
            SetTimer(kPollTimer, kPollPeriodMs);
            // The order matters: the graph is emptied, then the store starts, and only then can
            // the seed be accepted.
            m_distanceGraph.Reset();
            m_store.Start(m_dataRate, m_dataBlockType, m_dataBlockID, m_changeOnNewDirection);
            SeedWithAxisPosition();
        }
        break;
    case Harrier::CModuleStateRequest::eAEStopped:
        if (m_measuring) {
            m_measuring = 0;
            KillTimer(kPaintTimer);
            KillTimer(kPollTimer);
            // A last position is added while the store still runs, so samples waiting since the
            // previous one can be paired up to it. After Stop it would be refused.
            double position = 0.0;
            FILETIME stamp{};
            if (GetCurrentAxisPosition(position, &stamp) && m_store.IsStarted())
                m_store.AddOPCData(position, stamp);
            m_store.Stop();
            m_distanceGraph.m_ZoomAllowed = 1;
        }
        break;
    default:
        if (Log() != nullptr)
            Log()->LogAssert(LOGLEVEL_ERROR, "GetModuleState()", "unknown module state");
        break;
    }
    // AE and crash share the AE sensor's failure flag. For Profibus channels the alarm state is
    // left unchanged.
    if (m_dataBlockType == Harrier::eAE || m_dataBlockType == Harrier::eCrash)
        m_distanceGraph.SetAlarmState(state.GetAESensorFailure());
    else if (m_dataBlockType == Harrier::eVoltage)
        m_distanceGraph.SetAlarmState(state.GetVoltageSensorFailure());
}

void CDistanceDataWindow::OnDataBlock(const Harrier::CDataBlock* block)
{
    if (block == nullptr || block->GetType() != m_dataBlockType || block->GetID() != m_dataBlockID)
        return;
    // The page's channel may have been reconfigured since the store started. Blocks of the new
    // channel are then held back until the next Start, so one measurement does not mix two
    // channels.
    if (!m_store.IsStarted() || m_store.GetDataBlockType() != m_dataBlockType ||
        m_store.GetDataBlockID() != m_dataBlockID)
        return;
    m_store.AddDMSamples(block->GetData(), static_cast<INT_PTR>(block->GetLength()));
}

// --- The axis position -------------------------------------------------------------------------------

void CDistanceDataWindow::OnCurrentAxisPositionItemChanged(const double& value, const CString& text,
                                                           const FILETIME& timeStamp, WORD quality)
{
    CCurrentAxisPosition::OnCurrentAxisPositionItemChanged(value, text, timeStamp, quality);
    // Tells the poll timer that the store already has a fresh position for this period.
    m_positionChanged = 1;
    if (m_measuring)
        m_store.AddOPCData(value, timeStamp);
    else if (m_store.GetNumberValues() == 0)
        m_distanceGraph.SetStartPosition(value);
    // The footer is redrawn only for a new position, not for each callback.
    if (value != m_distanceGraph.m_AxisPosition) {
        m_distanceGraph.m_AxisPosition = value;
        m_distanceGraph.RedrawFooter();
    }
}

void CDistanceDataWindow::OnCurrentAxisPositionItemFailure()
{
    // The failure is only logged here; the measurement state and the stored passes are not
    // touched.
    CCurrentAxisPosition::OnCurrentAxisPositionItemFailure();
    LOG_MSG(Log(), LOGLEVEL_ERROR, "Item failure!");
}
