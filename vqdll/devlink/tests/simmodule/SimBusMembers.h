// Bus members that are no device of the module factory, as rows: a module that answers
// keep-alives and nothing else (it never identifies itself), another master that announces
// itself with a command-4 telegram every second, the proxy service's bus address, which
// answers keep-alives (the test sends its state indications through CSimModule::SendTelegram),
// and a second control-center PC that was given a bus address already in use: placed at the
// address of the PC under test (100) it is the address conflict of the bus.
// A row names what the member answers and what it sends by itself; CSimBusMember plays any
// row with a period.
// Threads: Answer runs on the link thread; the periodic telegram leaves from a thread of its
// own, which the destructor stops. Owned by the CSimModule that plays it.
#pragma once

#include "SimDevices.h"
#include "SimWorker.h"

#include <chrono>
#include <mutex>

namespace simmodule {

inline constexpr BYTE kKeepAliveOnlyTypeCode = 0xF1;
inline constexpr BYTE kMasterTypeCode = 0xF2;
inline constexpr BYTE kProxyTypeCode = 0xF3;
inline constexpr BYTE kTwinPcTypeCode = 0xF4;
// The address the proxy service sends from.
inline constexpr BYTE kProxyAddress = 120;

struct BusMemberRow {
    BYTE typeCode;
    bool answersKeepAlive;  // answers command 4 (and nothing else)
    BYTE periodicCommand;   // sent by itself to address 0; 0 none
    std::chrono::milliseconds period;
};

// The row of `typeCode`, or null.
const BusMemberRow* FindBusMemberRow(BYTE typeCode);

class CSimBusMember final : public CSimDevice {
public:
    CSimBusMember(const ModuleConfig& module, const BusMemberRow& row, Sender send);
    CSimBusMember(const CSimBusMember&) = delete;
    CSimBusMember& operator=(const CSimBusMember&) = delete;

    std::optional<Bytes> Answer(const Bytes& request) override;

private:
    const ModuleConfig m_module;
    const BusMemberRow m_row;
    std::mutex m_lock;            // guards m_next
    SimClock::time_point m_next;  // of the periodic telegram
    CSimWorker m_worker;          // last: runs only for a row with a periodic telegram
};

std::unique_ptr<CSimDevice> MakeSimBusMember(const ModuleConfig& module, CSimDevice::Sender send);

}  // namespace simmodule
