/*
 * Records what the Wren protocol code sends and reports, so that tests can examine it afterwards.
 * Sent bytes are stored and then handed to an optional forward function, which can play the
 * module's side. The callbacks copy the data behind their pointers into an Event and pass it to
 * Record, which adds the swap state and stores it. Sets take a path of their own through SetEvent
 * and CopyOf, which also keeps their encoded bytes. Callbacks that call the base class do so
 * before recording, so the event shows the swap state after the base has run.
 */
#include "WrenTestSupport.h"

namespace wrentest {

namespace {

// Takes the values out of a set so that they outlast the callback, and gives no value for a null
// set. The bytes come from a clone put together part by part, not from the received set itself.
// Without set parameters, mode, swap, name and plane1ID keep the defaults of SetCopy.
std::optional<SetCopy> CopyOf(const Wren::CSet* set)
{
    if (set == nullptr)
        return std::nullopt;
    SetCopy copy;
    copy.number = set->GetSetNumber();
    Wren::CSet clone(set->GetLogID());
    clone.SetSetNumber(set->GetSetNumber());
    if (const Wren::CSetParams* params = set->FindSetParams()) {
        copy.hasParams = true;
        copy.mode = params->GetMode();
        copy.swap = params->GetSwap();
        copy.name = params->GetSetName().StdString();
        *clone.GetSetParams() = *params;
        // Plane 1 is the second plane when swapped: planes 0 and 1 with swap set give plane1ID 1.
        // A missing plane gives -1, which cannot be confused with ID 0.
        const Wren::CPlane* plane1 = params->GetSwap() ? set->FindSecondPlane() : set->FindFirstPlane();
        copy.plane1ID = plane1 != nullptr ? plane1->GetID() : -1;
    }
    // Parts are copied just where the set has them. Calling the clone's Get accessor regardless
    // would create the part, and the encoded bytes would contain a block that the set lacks.
    if (const Wren::CPlane* plane = set->FindFirstPlane())
        *clone.GetFirstPlane() = *plane;
    if (const Wren::CPlane* plane = set->FindSecondPlane())
        *clone.GetSecondPlane() = *plane;
    // Ample room: the number, parameters with a 32-character name and two planes come to 1 + 39 +
    // 12 + 12 = 64 bytes.
    BYTE buffer[256];
    UINT written = 0;
    // If the set cannot be encoded, encoded stays empty and the other values are still returned.
    if (clone.Encode(buffer, sizeof buffer, &written) != 0)
        copy.encoded.assign(buffer, buffer + written);
    return copy;
}

// Fills in what all callbacks share. nullRecord keeps a null pointer distinguishable from a record
// or plane whose values are 0.
Event MakeEvent(const char* callback, int reason, bool nullRecord)
{
    Event event;
    event.callback = callback;
    event.reason = reason;
    event.nullRecord = nullRecord;
    return event;
}

}  // namespace

platform::DebugOutputCapture& Log()
{
    return prototest::ProtocolLog("WrenTests");
}

// --- CRecordingWren ------------------------------------------------------------------------------

int CRecordingWren::SendDataToModule(const BYTE* data, UINT length)
{
    // Stored before forward runs, so a send set off from inside forward comes later in the list,
    // in the order of the calls. The result is 1 in all cases: the protocol code sees no failed
    // send here.
    m_sent.Add(Bytes(data, data + length));
    if (forward)
        forward(data, length);
    return 1;
}

void CRecordingWren::Record(Event event)
{
    // Read before the event and the during hook are handed on, so the value is the one in force at
    // the callback.
    event.swapAtCall = GetSwap();
    m_events.Record(std::move(event), during);
}

void CRecordingWren::SetEvent(const char* callback, int reason, const Wren::CSet* set)
{
    // The four set callbacks end here and differ just in the name they pass. None of them calls
    // the base class.
    Event event = MakeEvent(callback, reason, set == nullptr);
    event.set = CopyOf(set);
    Record(std::move(event));
}

void CRecordingWren::OnModuleState(int reason, const Wren::CModuleStateResponse* moduleState)
{
    Event event = MakeEvent("OnModuleState", reason, moduleState == nullptr);
    // Copied by value, because the event is read after the callback has returned. With null the
    // member stays as Event created it.
    if (moduleState != nullptr)
        event.moduleState = *moduleState;
    Record(std::move(event));
}

void CRecordingWren::OnSetRequest(int reason, const Wren::CSet* set)
{
    SetEvent("OnSetRequest", reason, set);
}

void CRecordingWren::OnMinSetValues(int reason, const Wren::CSet* set)
{
    SetEvent("OnMinSetValues", reason, set);
}

void CRecordingWren::OnMaxSetValues(int reason, const Wren::CSet* set)
{
    SetEvent("OnMaxSetValues", reason, set);
}

void CRecordingWren::OnDefaultSetValues(int reason, const Wren::CSet* set)
{
    SetEvent("OnDefaultSetValues", reason, set);
}

void CRecordingWren::OnBalConfiguration(int reason, const Wren::CBalConfiguration* configuration)
{
    // The base class handles the configuration first. If that changes the swap state, the recorded
    // swapAtCall already shows the new one.
    CCommonStates::OnBalConfiguration(reason, configuration);
    Event event = MakeEvent("OnBalConfiguration", reason, configuration == nullptr);
    if (configuration != nullptr)
        event.balConfiguration = *configuration;
    Record(std::move(event));
}

void CRecordingWren::OnQueryMinBalConfiguration(int reason, const Wren::CBalConfiguration* configuration)
{
    CCommonStates::OnQueryMinBalConfiguration(reason, configuration);
    Event event = MakeEvent("OnQueryMinBalConfiguration", reason, configuration == nullptr);
    if (configuration != nullptr)
        event.balConfiguration = *configuration;
    Record(std::move(event));
}

void CRecordingWren::OnMaxQueryBalConfiguration(int reason, const Wren::CBalConfiguration* configuration)
{
    CCommonStates::OnMaxQueryBalConfiguration(reason, configuration);
    Event event = MakeEvent("OnMaxQueryBalConfiguration", reason, configuration == nullptr);
    if (configuration != nullptr)
        event.balConfiguration = *configuration;
    Record(std::move(event));
}

void CRecordingWren::OnModuleConfiguration(int reason, const Wren::CModuleConfiguration* configuration)
{
    CCommonStates::OnModuleConfiguration(reason, configuration);
    Event event = MakeEvent("OnModuleConfiguration", reason, configuration == nullptr);
    if (configuration != nullptr)
        event.moduleConfiguration = *configuration;
    Record(std::move(event));
}

void CRecordingWren::OnQueryMinModuleConfiguration(int reason, const Wren::CModuleConfiguration* configuration)
{
    CCommonStates::OnQueryMinModuleConfiguration(reason, configuration);
    Event event = MakeEvent("OnQueryMinModuleConfiguration", reason, configuration == nullptr);
    if (configuration != nullptr)
        event.moduleConfiguration = *configuration;
    Record(std::move(event));
}

void CRecordingWren::OnQueryMaxModuleConfiguration(int reason, const Wren::CModuleConfiguration* configuration)
{
    CCommonStates::OnQueryMaxModuleConfiguration(reason, configuration);
    Event event = MakeEvent("OnQueryMaxModuleConfiguration", reason, configuration == nullptr);
    if (configuration != nullptr)
        event.moduleConfiguration = *configuration;
    Record(std::move(event));
}

void CRecordingWren::OnQueryModuleIdentification(int reason, const Wren::CModuleIdentification* identification)
{
    CCommonStates::OnQueryModuleIdentification(reason, identification);
    Event event = MakeEvent("OnQueryModuleIdentification", reason, identification == nullptr);
    if (identification != nullptr)
        event.identification = *identification;
    Record(std::move(event));
}

void CRecordingWren::OnModuleDiagnosisData(int reason, const Wren::CModuleDiagnosisData* diagnosisData)
{
    CCommonStates::OnModuleDiagnosisData(reason, diagnosisData);
    Event event = MakeEvent("OnModuleDiagnosisData", reason, diagnosisData == nullptr);
    if (diagnosisData != nullptr)
        event.diagnosis = *diagnosisData;
    Record(std::move(event));
}

void CRecordingWren::OnRPMData(int reason, const UINT* plane, const WORD* rpm)
{
    // The base call can be switched off for this callback alone; the event is recorded either way.
    if (rpmCallsBase)
        CCommonStates::OnRPMData(reason, plane, rpm);
    Event event = MakeEvent("OnRPMData", reason, plane == nullptr);
    // A null plane is stored as 0, the same as plane 0, so nullRecord has to be checked before
    // plane is relied on.
    event.plane = plane != nullptr ? *plane : 0;
    event.value = rpm != nullptr ? *rpm : 0;
    Record(std::move(event));
}

void CRecordingWren::OnUnbalanceAmplitude(int reason, const UINT* plane, const WORD* amplitude)
{
    CCommonStates::OnUnbalanceAmplitude(reason, plane, amplitude);
    Event event = MakeEvent("OnUnbalanceAmplitude", reason, plane == nullptr);
    event.plane = plane != nullptr ? *plane : 0;
    event.value = amplitude != nullptr ? *amplitude : 0;
    Record(std::move(event));
}

void CRecordingWren::OnUnbalanceXYValues(int reason, const UINT* plane, const WORD* x, const WORD* y)
{
    CCommonStates::OnUnbalanceXYValues(reason, plane, x, y);
    Event event = MakeEvent("OnUnbalanceXYValues", reason, plane == nullptr);
    event.plane = plane != nullptr ? *plane : 0;
    // X goes into value and Y into value2. nullRecord looks at the plane pointer alone, so a null
    // x or y shows just as 0.
    event.value = x != nullptr ? *x : 0;
    event.value2 = y != nullptr ? *y : 0;
    Record(std::move(event));
}

}  // namespace wrentest
