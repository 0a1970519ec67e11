/*
 * Runs the module's initialisation as a chain in which each answer is stored and triggers the next
 * query, until EndInit reports the outcome. Outside that chain, reports of the module state,
 * active set and AE configuration are compared with the kept copies, and the differences go to the
 * device callbacks through CallDevice. Operator actions edit a copy of the kept set or
 * configuration and send it whole; the kept copy itself changes only when a protocol callback
 * brings a record. The rotate mode selects the value that Step changes, and its timer leads back
 * to the AE amplification.
 */
#include "vqlib/vqprt/palomir/Palomir.h"

#include "vqlib/vqprt/palomir/PalomirLog.h"

namespace Palomir {

void CPalomir::CRotateTimer::OnTimer()
{
    m_pPalomir->ResetRotateMode();
}

// The timer only stores the pointer here, so passing this before the other members are constructed
// is fine.
CPalomir::CPalomir() : m_RotateTimer(this) {}

CPalomir::~CPalomir()
{
    // An expiry calls ResetRotateMode on this object, so the timer stops while the members that
    // method uses still exist.
    m_RotateTimer.Stop();
}

void CPalomir::AttachToPalomirModule(HWND hTimerWindow, BYTE moduleAddress)
{
    m_RotateTimer.SetTimer(kRotateTimeout, 1, hTimerWindow);
    CPalomirProtocolEx::AttachToPalomirModule(hTimerWindow, moduleAddress);
}

// The flag is cleared first because all device callbacks share it: a value left from an earlier
// call would hide a missing base call. The check runs after the callback, so an override that
// skips its base has already taken effect when the assertion reports failureText.
template <class Call>
void CPalomir::CallDevice(const char* failureText, Call call)
{
    m_BaseClassCalled = FALSE;
    call();
    if (!m_BaseClassCalled)
        PALOMIR_ASSERT_ID("m_BaseClassCalled", GetLogID(), false, "%s", failureText);
}

// --- Initialisation ------------------------------------------------------------------------------

int CPalomir::Init()
{
    if (m_InitState != eNotInitialized) {
        PALOMIR_LOG_ID(PROTOCOL_LEVEL_ERROR, GetLogID(), "Init is only allowed in Idle State (call Done before)");
        return 0;
    }
    if (!QueryModuleState())
        return 0;
    // Set only once the first query is out; after a failed query the state is still
    // eNotInitialized and Init can be called again without Done.
    m_InitState = eInitializing;
    return 1;
}

void CPalomir::Done()
{
    // The kept copies stay. An answer that is still on its way no longer counts as an
    // initialisation step, so it sends no further query, and OnInitialized is not called.
    m_InitState = eNotInitialized;
}

// On success there is nothing to do: the next query is out, and its answer callback carries the
// sequence on.
void CPalomir::ContinueInit(bool succeeded)
{
    if (!succeeded)
        EndInit(FALSE);
}

// The && sends the next query only after a good answer, and a 0 from that query ends the sequence
// as well. Example: minimum set values arrive with eSuccess, m_MinSetValues is stored and
// QueryMaxSetValues runs; if it returns 0, EndInit(FALSE) follows. A failed answer leaves the kept
// record as it was.
template <class Record>
void CPalomir::ContinueInit(int reason, const Record* pRecord, Record& kept, int (CPalomirProtocol::*next)())
{
    const bool ok = reason == eSuccess && pRecord != nullptr;
    if (ok)
        kept = *pRecord;
    ContinueInit(ok && (this->*next)());
}

void CPalomir::EndInit(BOOL success)
{
    // The state is final before the callback runs, so an override of OnInitialized sees the result
    // in GetInitState and, after a failure, may call Init again at once.
    m_InitState = success ? eInitialized : eNotInitialized;
    CallDevice("OnInitialized BaseClass not called", [&] { OnInitialized(success); });
}

// --- Protocol callbacks --------------------------------------------------------------------------

void CPalomir::OnModuleState(int reason, const CModuleState* pModuleState)
{
    // The qualification matters: this class has a member of the same name for the device
    // callbacks, and the plain name would set that one instead of the protocol's flag.
    CPalomirProtocol::m_BaseClassCalled = TRUE;
    if (IsInitStep(reason)) {
        ContinueInit(reason, pModuleState, m_ModuleState, &CPalomirProtocol::QueryMinSetValues);
        return;
    }
    // Indications also come here while the sequence runs, so a state change can be reported before
    // OnInitialized. An unchanged state is dropped without a callback.
    if (pModuleState == nullptr || *pModuleState == m_ModuleState)
        return;
    m_ModuleState = *pModuleState;
    CallDevice("OnModuleStateChanged BaseClass not called", [&] { OnModuleStateChanged(); });
}

void CPalomir::OnMinSetValues(int reason, const CSet* pMinSetValues)
{
    CPalomirProtocol::m_BaseClassCalled = TRUE;
    // Limits are taken only as answers within the sequence; at other times the stored ones stay in
    // force for Step.
    if (!IsInitStep(reason))
        return;
    ContinueInit(reason, pMinSetValues, m_MinSetValues, &CPalomirProtocol::QueryMaxSetValues);
}

void CPalomir::OnMaxSetValues(int reason, const CSet* pMaxSetValues)
{
    CPalomirProtocol::m_BaseClassCalled = TRUE;
    if (!IsInitStep(reason))
        return;
    ContinueInit(reason, pMaxSetValues, m_MaxSetValues, &CPalomirProtocol::QueryActiveSet);
}

void CPalomir::OnActiveSetRequest(int reason, const CSet* pSet)
{
    // Here the CPalomirProtocolEx implementation runs first, rather than just the flag being set,
    // so that layer gets each active set too, including those of the sequence.
    CPalomirProtocolEx::OnActiveSetRequest(reason, pSet);
    if (IsInitStep(reason)) {
        ContinueInit(reason, pSet, m_ActiveSet, &CPalomirProtocol::QueryMinAEConfiguration);
        return;
    }
    if (pSet == nullptr)
        return;
    // Both comparisons must come before the copy is overwritten, and the callbacks after it, so
    // that the getters already return the new set. Example: kept set 1 with input 0, reported set
    // 2 with input 0, gives OnCurrentSetChanged(2) alone. Changes in other values are stored
    // without a callback from here.
    const bool numberChanged = pSet->GetSetNumber() != m_ActiveSet.GetSetNumber();
    const bool inputChanged = pSet->GetInput() != m_ActiveSet.GetInput();
    m_ActiveSet = *pSet;
    if (numberChanged)
        CallDevice("OnCurrentSetChanged BaseClass not called", [&] { OnCurrentSetChanged(pSet->GetSetNumber()); });
    if (inputChanged)
        CallDevice("OnAssignedSensorChanged BaseClass not called", [&] { OnAssignedSensorChanged(pSet->GetInput()); });
}

void CPalomir::OnQueryMinAEConfiguration(int reason, const CAEConfiguration* pMinAEConfiguration)
{
    CPalomirProtocol::m_BaseClassCalled = TRUE;
    if (!IsInitStep(reason))
        return;
    ContinueInit(reason, pMinAEConfiguration, m_MinAEConfiguration, &CPalomirProtocol::QueryMaxAEConfiguration);
}

void CPalomir::OnQueryMaxAEConfiguration(int reason, const CAEConfiguration* pMaxAEConfiguration)
{
    CPalomirProtocol::m_BaseClassCalled = TRUE;
    if (!IsInitStep(reason))
        return;
    ContinueInit(reason, pMaxAEConfiguration, m_MaxAEConfiguration, &CPalomirProtocol::QueryAEConfiguration);
}

void CPalomir::OnAEConfiguration(int reason, const CAEConfiguration* pAEConfiguration)
{
    CPalomirProtocol::m_BaseClassCalled = TRUE;
    if (IsInitStep(reason)) {
        // The last step: its failure ends the sequence like that of every earlier step.
        const bool ok = reason == eSuccess && pAEConfiguration != nullptr;
        // No query follows this step, so it ends the sequence directly instead of going through
        // ContinueInit. A failed answer keeps the previous configuration.
        if (ok)
            m_AEConfiguration = *pAEConfiguration;
        EndInit(ok ? TRUE : FALSE);
        return;
    }
    if (pAEConfiguration == nullptr)
        return;
    const bool sensorChanged = pAEConfiguration->GetSensor1Active() != m_AEConfiguration.GetSensor1Active() ||
                               pAEConfiguration->GetSensor2Active() != m_AEConfiguration.GetSensor2Active();
    const bool datarateChanged = pAEConfiguration->GetMaxAEDatarate() != m_AEConfiguration.GetMaxAEDatarate() ||
                                 pAEConfiguration->GetMaxCrashDatarate() != m_AEConfiguration.GetMaxCrashDatarate();
    // Stored before the callbacks because OnDataratesChaged has no arguments: an override has to
    // read the new rates through the getters.
    m_AEConfiguration = *pAEConfiguration;
    if (sensorChanged)
        CallDevice("OnSetSensorChanged BaseClass not called", [&] {
            OnSetSensorChanged(m_AEConfiguration.GetSensor1Active(), m_AEConfiguration.GetSensor2Active());
        });
    if (datarateChanged)
        CallDevice("OnDataratesChaged BaseClass not called", [&] { OnDataratesChaged(); });
}

// --- Operator actions ----------------------------------------------------------------------------

void CPalomir::Rotate()
{
    // Stopped first so that the full time-out starts again with each key, and so that the step
    // back to eAEAmplification, which does not call Start, leaves no timer running.
    m_RotateTimer.Stop();
    switch (m_RotateMode) {
    case eAEAmplification:
        m_RotateMode = eAEOffset;
        m_RotateTimer.Start();
        break;
    case eAEOffset:
        m_RotateMode = eCrashAmplification;
        m_RotateTimer.Start();
        break;
    case eCrashAmplification:
        m_RotateMode = eAEAmplification;
        break;
    default:
        PALOMIR_ASSERT_ID("FALSE", GetLogID(), true, "impossible");
        m_RotateMode = eAEAmplification;
        break;
    }
    PALOMIR_LOG_ID(PALOMIR_LEVEL_DEBUG, GetLogID(), "RotateModeChanged( %s)", RotateModeToString(m_RotateMode));
    const int mode = m_RotateMode;
    CallDevice("OnRotateModeChanged BaseClass not called", [&] { OnRotateModeChanged(mode); });
}

void CPalomir::ResetRotateMode()
{
    // The timer is started only for these two modes, so an expiry in any other one is unexpected
    // and changes nothing.
    if (m_RotateMode != eAEOffset && m_RotateMode != eCrashAmplification) {
        PALOMIR_ASSERT_ID("FALSE", GetLogID(), true, "impossible");
        return;
    }
    m_RotateMode = eAEAmplification;
    PALOMIR_LOG_ID(PALOMIR_LEVEL_DEBUG, GetLogID(), "RotateModeChanged( %s) due timer",
                   RotateModeToString(eAEAmplification));
    CallDevice("OnRotateModeChanged BaseClass not called", [&] { OnRotateModeChanged(eAEAmplification); });
}

void CPalomir::Increment()
{
    Step(true);
}

void CPalomir::Decrement()
{
    Step(false);
}

// Works on a copy of the active set; m_ActiveSet follows in OnActiveSetRequest. The time-out is
// renewed only if the timer already runs: in eAEAmplification it must stay off, or its expiry
// would hit the assertion in ResetRotateMode.
void CPalomir::Step(bool up)
{
    CSet set(m_ActiveSet);
    BYTE value = 0;
    BYTE minimum = 0;
    BYTE maximum = 0;
    switch (m_RotateMode) {
    case eAEAmplification:
        value = set.GetAEAmplification();
        minimum = m_MinSetValues.GetAEAmplification();
        maximum = m_MaxSetValues.GetAEAmplification();
        break;
    case eAEOffset:
        value = set.GetAEOffset();
        minimum = m_MinSetValues.GetAEOffset();
        maximum = m_MaxSetValues.GetAEOffset();
        break;
    case eCrashAmplification:
        value = set.GetCrashAmplification();
        minimum = m_MinSetValues.GetCrashAmplification();
        maximum = m_MaxSetValues.GetCrashAmplification();
        break;
    default:
        PALOMIR_ASSERT_ID("FALSE", GetLogID(), true, "impossible");
        return;
    }
    // Comparing before adding or subtracting keeps the BYTE from overflowing, even with a limit of
    // 255 or 0. With limits 1 to 8, up goes from 3 to 4 and from 8 to 1, and down goes from 1 to
    // 8.
    if (up)
        value = value < maximum ? static_cast<BYTE>(value + 1) : minimum;
    else
        value = value > minimum ? static_cast<BYTE>(value - 1) : maximum;
    switch (m_RotateMode) {
    case eAEAmplification:
        set.SetAEAmplification(value);
        break;
    case eAEOffset:
        set.SetAEOffset(value);
        break;
    // Only eCrashAmplification can get here, as the first switch has returned for unknown modes.
    default:
        set.SetCrashAmplification(value);
        break;
    }
    // A value step keeps the chosen value for another rotate time-out.
    if (m_RotateTimer.IsActive())
        m_RotateTimer.Start();
    SetActiveSet(set);
}

void CPalomir::F()
{
    CSet set(m_ActiveSet);
    switch (set.GetFrequencyRange()) {
    case eMiddleLow:
        set.SetFrequencyRange(eMiddleHigh);
        break;
    case eMiddleHigh:
        set.SetFrequencyRange(eMiddleLow);
        break;
    // An unknown range is replaced by eMiddleHigh and still sent, unlike an unknown mode in Step,
    // which sends nothing.
    default:
        PALOMIR_ASSERT_ID("FALSE", GetLogID(), true, "invalid frequency range");
        set.SetFrequencyRange(eMiddleHigh);
        break;
    }
    SetActiveSet(set);
}

void CPalomir::AssignSensor(int input)
{
    // The complete set goes out, so it has to start from the one the module delivered during
    // initialisation.
    if (m_InitState != eInitialized) {
        PALOMIR_LOG_ID(PROTOCOL_LEVEL_ERROR, GetLogID(), "invalid state");
        return;
    }
    CSet set(m_ActiveSet);
    set.SetInput(input);
    SetActiveSet(set);
}

// The index counts from 0: 0 switches sensor 1 and 1 switches sensor 2. Any other index sends
// nothing.
void CPalomir::SetSensor(int sensor, BOOL active)
{
    CAEConfiguration configuration(m_AEConfiguration);
    switch (sensor) {
    case 0:
        configuration.SetSensor1Active(active);
        break;
    case 1:
        configuration.SetSensor2Active(active);
        break;
    default:
        PALOMIR_ASSERT_ID("FALSE", GetLogID(), true, "impossible");
        return;
    }
    SetAEConfiguration(configuration);
}

// Both rates go out in one configuration, with the sensor flags and configuration bytes taken from
// the kept copy. OnDataratesChaged comes later, from OnAEConfiguration, if the reported rates
// differ.
void CPalomir::SetDatarates(BYTE aeDatarate, BYTE crashDatarate)
{
    CAEConfiguration configuration(m_AEConfiguration);
    configuration.SetMaxAEDatarate(aeDatarate);
    configuration.SetMaxCrashDatarate(crashDatarate);
    SetAEConfiguration(configuration);
}

void CPalomir::GetSensors(BOOL& sensor1Active, BOOL& sensor2Active) const
{
    sensor1Active = m_AEConfiguration.GetSensor1Active();
    sensor2Active = m_AEConfiguration.GetSensor2Active();
}

const char* CPalomir::RotateModeToString(int mode)
{
    switch (mode) {
    case eAEAmplification:
        return "AEAmplification";
    case eAEOffset:
        return "AEOffset";
    case eCrashAmplification:
        return "CrashAmplification";
    default:
        // A static method has no object and therefore no log ID to pass.
        PALOMIR_ASSERT_ID("FALSE", nullptr, true, "impossible");
        return "Invalid rotate mode";
    }
}

// --- Device callbacks ----------------------------------------------------------------------------

void CPalomir::OnInitialized(BOOL)
{
    // This and the base implementations below only set the flag that CallDevice checks, so an
    // override may call its base at any point before it returns.
    m_BaseClassCalled = TRUE;
}

void CPalomir::OnRotateModeChanged(int)
{
    m_BaseClassCalled = TRUE;
}

void CPalomir::OnCurrentSetChanged(int)
{
    m_BaseClassCalled = TRUE;
}

void CPalomir::OnAssignedSensorChanged(int)
{
    m_BaseClassCalled = TRUE;
}

void CPalomir::OnSetSensorChanged(BOOL, BOOL)
{
    m_BaseClassCalled = TRUE;
}

void CPalomir::OnDataratesChaged()
{
    m_BaseClassCalled = TRUE;
}

void CPalomir::OnModuleStateChanged()
{
    m_BaseClassCalled = TRUE;
}

}  // namespace Palomir
