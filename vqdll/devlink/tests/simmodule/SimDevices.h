// What the simulated modules answer: the device types they can play and the table of answer
// rules (command, sub-code, how the answer is built). A device family that needs more answers
// adds rows here; the module peer (SimModule.h) only looks them up. A family whose answers
// follow a state of its own is a CSimDevice in files of its own, registered by type code in
// SimDevices.cpp. A module whose configuration names a cycle (SimCycle.h) plays it, when its
// family has one.
// Pure data and functions; any thread; owns nothing.
#pragma once

#include "platform/core/Types.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace simmodule {

using Bytes = std::vector<BYTE>;

// The bus address the PC uses unless told otherwise.
inline constexpr BYTE kDefaultPcAddress = 100;

// Bytes of an identification record (the answer to command 17, sub-code 8, behind the sub-code).
inline constexpr size_t kIdentificationRecordSize = 45;

// One device type the simulator can play.
// What a type's measured values look like (commands 28 to 30 of the value rows).
enum class ValueKind { kNone, kBalancer, kEmission };

struct DeviceType {
    BYTE typeCode;                        // the device type code of its identification record
    const char* label;                    // short tag for logs and the program's listing
    BYTE status;                          // status byte of the module-state answer
    WORD errorFlags;                      // error flags of the module-state answer
    ValueKind values = ValueKind::kNone;  // which value rows answer (none: no answer)
};

// A balancer and an acoustic-emission module answered by the value rows alone (the mechanical
// balancers of type codes 1 and 3 have a simulation of their own, SimMechBal.h, and the control
// talks the Osprey protocol to the emission type 8).
inline constexpr BYTE kValueRowBalancerTypeCode = 0xB1;
inline constexpr BYTE kValueRowEmissionTypeCode = 0xB2;

// The fixed answers of the value rows (data bytes after command, source and destination).
// Balancers: speed 10000 (28), balance value with its two upper bits 677 (29), X -1 and
// Y -32768 (30). Acoustic emission: two leading bytes, then samples averaging 32 (28), 2 (29)
// and 102 (30, half rounded up). Both: hardware ID 0x40 + type code (24), diagnosis value
// 0x70 + address (31).
inline constexpr BYTE kSimDiagnosisBase = 0x70;
inline constexpr BYTE kSimHardwareIdBase = 0x40;

// The device type of `typeCode`; a type not in the table gets a neutral row with that code.
DeviceType FindDeviceType(BYTE typeCode);
// Every row of the table.
const std::vector<DeviceType>& DeviceTypes();

struct SimCycle;

// One module on the simulated bus.
struct ModuleConfig {
    ModuleConfig() = default;
    ModuleConfig(BYTE address_, BYTE typeCode_, std::shared_ptr<const SimCycle> cycle_ = nullptr)
        : address(address_), typeCode(typeCode_), cycle(std::move(cycle_))
    {
    }

    BYTE address = 5;
    BYTE typeCode = 1;
    // The grinding cycle the module plays (SimCycle.h); null: none, its values stay as scripted.
    std::shared_ptr<const SimCycle> cycle;
    // The range records (sets 125 and 127) name the lowest and the highest stored set as their
    // set number, as a module in a machine does (the simulator program's modules); off: each
    // names its own record number, which the protocol tests decode. The Osprey module names
    // its sets in any case.
    bool namesSetRange = false;
};

// A module as the simulator program plays it: a module of a machine (namesSetRange) that plays
// its family's grinding cycle (SimCycleTables.h) when `cycle` is set.
ModuleConfig ProgramModule(BYTE address, BYTE typeCode, bool cycle);

// The minimum (125) and the maximum (127) range record of the set modules.
inline constexpr BYTE kMinimumSetRecord = 125;
inline constexpr BYTE kMaximumSetRecord = 127;

// The set number that range record `record` names when it names the module's sets: the lowest
// (125) or the highest (127) of the stored `setNumbers` below 125; 0 when there is none.
BYTE NamedRangeSet(BYTE record, const std::vector<BYTE>& setNumbers);

// The answer of `module` to the good telegram `request` (command, source, destination, data)
// that was sent to it (or to address 0), or nothing when the table has no rule for it.
std::optional<Bytes> AnswerFor(const ModuleConfig& module, const Bytes& request);

// One simulated module with a state of its own. It sees every good telegram addressed to its
// module (or to all) on the link thread and may send telegrams of its own at any time through
// the sender it was made with (late answers, indications, data blocks).
class CSimDevice {
public:
    // Frames and writes a telegram to the link; false without one. Callable from any thread.
    using Sender = std::function<bool(const Bytes&)>;
    virtual ~CSimDevice() = default;
    // The answer to send at once, or nothing.
    virtual std::optional<Bytes> Answer(const Bytes& request) = 0;
};

// True when `request` has `command` and, for a sub-code of 0 or more, carries it as byte 3: the
// match of the (command, sub-code) rows of the answer rules and of the families' own tables.
bool RowTakes(BYTE command, int subCode, const Bytes& request);

// The first row of `rows` (each with a `command` and a `subCode`, -1 any) that takes `request`;
// null when none does.
template <class Row, size_t N>
const Row* FindRow(const Row (&rows)[N], const Bytes& request)
{
    for (const Row& row : rows) {
        if (RowTakes(row.command, row.subCode, request))
            return &row;
    }
    return nullptr;
}

// The switch "no answer to requests of this command (and sub-code)" of a simulated module.
// Plain data, guarded by its owner's lock.
class SilenceSwitch {
public:
    // `subCode` -1: every request of the command.
    void Set(BYTE command, int subCode) { m_silentFor = std::make_pair(command, subCode); }
    void End() { m_silentFor.reset(); }
    bool Covers(const Bytes& request) const
    {
        return m_silentFor && RowTakes(m_silentFor->first, m_silentFor->second, request);
    }

private:
    std::optional<std::pair<BYTE, int>> m_silentFor;
};

// The stateful simulation registered for `module`'s type code; null when the answer rules serve
// the module.
std::unique_ptr<CSimDevice> MakeDevice(const ModuleConfig& module, CSimDevice::Sender send);

// The identification record the module reports (type code first).
Bytes IdentificationRecord(const ModuleConfig& module);

}  // namespace simmodule
