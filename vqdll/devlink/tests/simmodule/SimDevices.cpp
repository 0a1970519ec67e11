#include "SimDevices.h"

#include "SimBusMembers.h"
#include "SimCommands.h"
#include "SimCurlew.h"
#include "SimCycleTables.h"
#include "SimFaultyModules.h"
#include "SimGaging.h"
#include "SimHarrier.h"
#include "SimHydroBal.h"
#include "SimMechBal.h"
#include "SimMerlin.h"
#include "SimOsprey.h"
#include "SimPalomir.h"
#include "SimTarvos.h"
#include "SimWren.h"

#include <algorithm>

namespace simmodule {

namespace {

// The head of every answer: the request's command, from the module back to the sender.
Bytes AnswerHead(const ModuleConfig& module, const Bytes& request)
{
    return Bytes{request[0], module.address, request[1]};
}

Bytes KeepAliveAnswer(const ModuleConfig& module, const Bytes& request)
{
    return AnswerHead(module, request);
}

// Five data bytes: two reserved, the status, the error flags high byte first.
Bytes ModuleStateAnswer(const ModuleConfig& module, const Bytes& request)
{
    const DeviceType type = FindDeviceType(module.typeCode);
    Bytes answer = AnswerHead(module, request);
    answer.insert(answer.end(), {0, 0, type.status, static_cast<BYTE>(type.errorFlags >> 8),
                                 static_cast<BYTE>(type.errorFlags & 0xFF)});
    return answer;
}

Bytes IdentificationAnswer(const ModuleConfig& module, const Bytes& request)
{
    Bytes answer = AnswerHead(module, request);
    answer.push_back(kIdentificationSubCode);
    const Bytes record = IdentificationRecord(module);
    answer.insert(answer.end(), record.begin(), record.end());
    return answer;
}

// The value rows of balancers and acoustic-emission modules.
Bytes ValueRowAnswer(const ModuleConfig& module, const Bytes& request)
{
    const ValueKind kind = FindDeviceType(module.typeCode).values;
    Bytes answer = AnswerHead(module, request);
    if (kind == ValueKind::kNone)
        return {};
    const bool balancer = kind == ValueKind::kBalancer;
    Bytes data;
    switch (request[0]) {
    case kHardwareIdCommand:
        data = {0, 0, static_cast<BYTE>(kSimHardwareIdBase + module.typeCode)};
        break;
    case kValue1Command:
        data = balancer ? Bytes{0x10, 0x27} : Bytes{0, 0, 0x10, 0x20, 0x30};
        break;
    case kValue2Command:
        data = balancer ? Bytes{0xA5, 0x06} : Bytes{0, 0, 1, 2};
        break;
    case kVectorValueCommand:
        data = balancer ? Bytes{0xFF, 0xFF, 0x00, 0x80} : Bytes{0, 0, 100, 103};
        break;
    case kDiagnosisValueCommand:
        data = {0, 0, static_cast<BYTE>(kSimDiagnosisBase + module.address)};
        break;
    case kSetsCommand:
        data = {0, module.typeCode, 1, 2, 3, 4};
        break;
    case kConfigurationCommand:
        data = {0, module.typeCode, 0x10, 0x20};
        break;
    default:
        return {};
    }
    answer.insert(answer.end(), data.begin(), data.end());
    return answer;
}

struct AnswerRule {
    BYTE command;
    int subCode;  // first data byte the request must carry; -1 = any (or none)
    Bytes (*build)(const ModuleConfig&, const Bytes& request);
};

// The value rows answer only for types with a value kind (DeviceType::values).
const AnswerRule kAnswerRules[] = {
    {kKeepAliveCommand, -1, KeepAliveAnswer},
    {kModuleStateCommand, -1, ModuleStateAnswer},
    {kConfigurationCommand, kIdentificationSubCode, IdentificationAnswer},
    {kSetsCommand, 0, ValueRowAnswer},
    {kConfigurationCommand, 0, ValueRowAnswer},
    {kHardwareIdCommand, -1, ValueRowAnswer},
    {kValue1Command, -1, ValueRowAnswer},
    {kValue2Command, -1, ValueRowAnswer},
    {kVectorValueCommand, -1, ValueRowAnswer},
    {kDiagnosisValueCommand, -1, ValueRowAnswer},
};

// The device families simulated with a state of their own, by type code.
struct DeviceFamily {
    BYTE typeCode;
    std::unique_ptr<CSimDevice> (*make)(const ModuleConfig&, CSimDevice::Sender);
};

const DeviceFamily kDeviceFamilies[] = {
    {kPalomirTypeCode, MakeSimPalomir},
    {kPalomirModuleTypeCode, MakeSimPalomir},
    {kOspreyTypeCode, MakeSimOsprey},
    {kWrenTypeCode, MakeSimWren},
    {kHarrierTypeCode, MakeSimHarrier},
    {kKeepAliveOnlyTypeCode, MakeSimBusMember},
    {kMasterTypeCode, MakeSimBusMember},
    {kProxyTypeCode, MakeSimBusMember},
    {kTwinPcTypeCode, MakeSimBusMember},
    // Devices of the factory's types with a fault of their own (SimFaultyModules.h).
    {kRateRefusingBalancerTypeCode, MakeSimFaultyModule},
    {kMechBalTypeCode, MakeSimMechBal},
    // Gauging: the protocol's full simulation under the first code, the module class's own
    // lean table under the second.
    {kMerlinTypeCode, MakeSimMerlin},
    {kGagingTypeCode, MakeSimGaging},
    {kCurlewTypeCode, MakeSimCurlew},
    {kHydroBalTypeCode, MakeSimMechBal},
    // The hydro balancer with its records and live stream, for the balancer pages.
    {kHydroBalRecordsTypeCode, MakeSimHydroBal},
    // The balancer modules as the guide page's balancer client sees them.
    {kTarvosTypeCode, MakeSimTarvos},
    {kKestrelTypeCode, MakeSimTarvos},
};

// Acoustic-emission codes that the answer rules serve, unless the module plays a cycle: then the
// Osprey simulation plays it, as the control's module class of these codes talks to an Osprey.
const DeviceFamily kCycleFamilies[] = {
    {kAETypeCode, MakeSimOsprey},
    {kAETypeCode2, MakeSimOsprey},
};

}  // namespace

std::unique_ptr<CSimDevice> MakeDevice(const ModuleConfig& module, CSimDevice::Sender send)
{
    for (const DeviceFamily& family : kCycleFamilies) {
        if (module.cycle && family.typeCode == module.typeCode)
            return family.make(module, std::move(send));
    }
    for (const DeviceFamily& family : kDeviceFamilies) {
        if (family.typeCode == module.typeCode)
            return family.make(module, std::move(send));
    }
    return nullptr;
}

const std::vector<DeviceType>& DeviceTypes()
{
    // Type codes as the control's module factory knows them; status and flags are what a
    // healthy module of the type reports.
    static const std::vector<DeviceType> types = {
        {1, "M", 0x01, 0x0000},
        {2, "P", 0x01, 0x0000},
        {3, "H", 0x01, 0x0000},
        {8, "AE", 0x01, 0x0000},
        {9, "VQ", 0x01, 0x0000},
        {10, "LA", 0x01, 0x0000},
        {11, "S6", 0x01, 0x0000},
        {12, "S", 0x01, 0x0000},
        {16, "T", 0x01, 0x0000},
        {17, "AE", 0x01, 0x0000},
        {24, "DA", 0x01, 0x0000},
        {100, "G", 0x01, 0x0000},
        {kValueRowBalancerTypeCode, "MB", 0x01, 0x0000, ValueKind::kBalancer},
        {kValueRowEmissionTypeCode, "AE", 0x01, 0x0000, ValueKind::kEmission},
        {120, "G", 0x01, 0x0000},
    };
    return types;
}

DeviceType FindDeviceType(BYTE typeCode)
{
    for (const DeviceType& type : DeviceTypes()) {
        if (type.typeCode == typeCode)
            return type;
    }
    return DeviceType{typeCode, "?", 0x01, 0x0000};
}

ModuleConfig ProgramModule(BYTE address, BYTE typeCode, bool cycle)
{
    ModuleConfig module(address, typeCode, cycle ? GrindingCycle(typeCode) : nullptr);
    module.namesSetRange = true;
    return module;
}

BYTE NamedRangeSet(BYTE record, const std::vector<BYTE>& setNumbers)
{
    BYTE lowest = 0;
    BYTE highest = 0;
    for (const BYTE set : setNumbers) {
        if (set == 0 || set >= kMinimumSetRecord)
            continue;
        lowest = lowest == 0 ? set : std::min(lowest, set);
        highest = std::max(highest, set);
    }
    return record == kMaximumSetRecord ? highest : lowest;
}

Bytes IdentificationRecord(const ModuleConfig& module)
{
    Bytes record(kIdentificationRecordSize, 0);
    record[0] = module.typeCode;
    record[1] = 24;    // year of production - 2000
    record[2] = 10;    // calendar week
    record[3] = 12;    // software version x 10
    record[4] = 5;     // T number x 100
    record[5] = 0x12;  // article number 123456
    record[6] = 0x34;
    record[7] = 0x56;
    record[8] = module.address;  // serial number, 32 bits little-endian
    record[9] = module.typeCode;
    record[12] = 0xE8;  // working hours 1000
    record[13] = 0x03;
    return record;
}

bool RowTakes(BYTE command, int subCode, const Bytes& request)
{
    return !request.empty() && request[0] == command && (subCode < 0 || (request.size() > 3 && request[3] == subCode));
}

std::optional<Bytes> AnswerFor(const ModuleConfig& module, const Bytes& request)
{
    if (request.size() < 3)
        return std::nullopt;
    const AnswerRule* rule = FindRow(kAnswerRules, request);
    if (rule == nullptr)
        return std::nullopt;
    Bytes answer = rule->build(module, request);  // empty: the type has no answer to it
    return answer.empty() ? std::nullopt : std::optional<Bytes>(std::move(answer));
}

}  // namespace simmodule
