// CSimCurlew: the simulated data storage unit (device model Curlew, type code 24) on the
// simulated bus: a transponder memory of 3840 bytes (a known pattern at the start, see
// InitialMemory) read and written in blocks of 8 bytes with command 0x1A:
//
//   read   1A, PC, unit, block low, block high          -> block number and its 8 bytes, or
//                                                          block number and read reason 2 for a
//                                                          block beyond 479
//   write  1A, PC, unit, block low, block high, 8 bytes -> stored; block number and reason 0
//
// Per block a script of reasons replaces the next answers (read: block number and the reason
// byte; write: the same, the block not stored), optionally repeating its last reason for ever,
// and a block (or every block) can be made silent. It sends a keep-alive every second, as every
// module does.
//
// Threads: Answer runs on the module's link thread; the switches and the memory come from any
// thread (one mutex); the keep-alive leaves from a worker thread of its own, which the
// destructor stops. Owned by the CSimModule that plays it.
#pragma once

#include "SimDevices.h"
#include "SimWorker.h"

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace simmodule {

inline constexpr BYTE kCurlewTypeCode = 24;
inline constexpr size_t kCurlewMemorySize = 3840;
inline constexpr size_t kCurlewBlockSize = 8;

class CSimCurlew final : public CSimDevice {
public:
    CSimCurlew(const ModuleConfig& module, Sender send);
    CSimCurlew(const CSimCurlew&) = delete;
    CSimCurlew& operator=(const CSimCurlew&) = delete;

    std::optional<Bytes> Answer(const Bytes& request) override;

    // --- Switches --------------------------------------------------------------------------------
    // The next reads (writes) of `block` are answered with these reasons in turn; with `forever`
    // the last one stays.
    void ScriptReadReasons(WORD block, std::vector<BYTE> reasons, bool forever = false);
    void ScriptWriteReasons(WORD block, std::vector<BYTE> reasons, bool forever = false);
    // Requests for `block` (-1: every block) get no answer until EndSilence.
    void SilenceBlock(int block);
    void EndSilence();

    // --- The memory ------------------------------------------------------------------------------
    Bytes Memory() const;
    void SetMemory(const Bytes& memory);
    // Byte i of the starting memory.
    static BYTE InitialByte(size_t address) { return static_cast<BYTE>((address * 7 + address / 256) & 0xFF); }

private:
    struct Script {
        std::vector<BYTE> reasons;
        bool forever = false;
    };
    // The next scripted reason for the block, if any.
    static std::optional<BYTE> TakeReason(std::map<WORD, Script>& scripts, WORD block);

    const ModuleConfig m_module;

    mutable std::mutex m_mutex;  // guards everything below
    Bytes m_memory;
    std::map<WORD, Script> m_readScripts;
    std::map<WORD, Script> m_writeScripts;
    std::optional<int> m_silentBlock;  // -1: every block
    CSimKeepAlive m_keepAlive;
    CSimWorker m_worker;  // last: starts when everything above exists
};

std::unique_ptr<CSimDevice> MakeSimCurlew(const ModuleConfig& module, CSimDevice::Sender send);

}  // namespace simmodule
