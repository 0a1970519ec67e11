// CModuleData: the value cache of the library's older C interface (Connect, SetModuleType and
// the getters of LegacyInterface.h). It keeps the latest values of the one module a caller
// selected: the receive pool hands it every good telegram (Update, as the pool's telegram tap)
// and it takes those that come from the selected address.
//
// Threads: Update runs on the channels' reading threads under the pool lock and takes the cache
// lock inside it; Select, Reset and the getters run on the callers' threads and take only the
// cache lock. The hardware ID is an atomic value that its getter reads without the lock.
// One object per library (a static of the deliverable, made when it loads), one per test in
// the tests.
#pragma once

#include "platform/core/Types.h"
#include "vqdll/devlink/core/ReceivePool.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace Devlink {

// Module kinds of SetModuleType.
inline constexpr int kLegacyKindBalancer1 = 1;
inline constexpr int kLegacyKindBalancer3 = 3;
inline constexpr int kLegacyKindEmissionFirst = 8;
inline constexpr int kLegacyKindEmissionLast = 12;
inline constexpr int kLegacyKindEmissionShort = 11;  // asks for its identification only
inline constexpr int kLegacyKindRemote = 200;
// Bytes kept of the identification, the set information and the configuration.
inline constexpr size_t kLegacyRecordBytes = 1000;

bool IsLegacyBalancerKind(int kind);
bool IsLegacyEmissionKind(int kind);

class CModuleData : public ITelegramTap {
public:
    CModuleData();
    virtual ~CModuleData();
    CModuleData(const CModuleData&) = delete;
    CModuleData& operator=(const CModuleData&) = delete;

    // Empties the values of the selected module (speed and balance value -1; the diagnosis,
    // acoustic-emission, crash and voltage values are kept) and forgets the selection.
    void Reset();
    // Selects the module whose telegrams are taken.
    void Select(int kind, int address);
    // A delivered telegram: wParam points at the slot index (the telegram begins 3 bytes
    // later), length is the data count n + 6.
    void Update(const BYTE* wParam, int length) override;

    int GetHardwareID() const { return m_hardwareId.load(std::memory_order_relaxed); }
    int GetKind() const;
    int GetAddress() const;
    int GetSpeed() const;
    int GetBalanceValue() const;
    WORD GetErrorFlags() const;
    BYTE GetStatus() const;
    // Copy the record into a caller's buffer of kLegacyRecordBytes (nothing for a null
    // buffer); return its length.
    int GetIdentification(BYTE* buffer) const;
    int GetSetInformation(BYTE* buffer) const;
    int GetConfiguration(BYTE* buffer) const;
    void GetXY(int* x, int* y) const;
    int GetDiagnosisValue() const;
    int GetEmissionValue() const;
    int GetCrashValue() const;
    int GetVoltageValue() const;

private:
    struct Record {
        BYTE bytes[kLegacyRecordBytes] = {};
        int length = 0;  // bytes in use, 0 .. kLegacyRecordBytes
    };
    static void Store(Record& record, const BYTE* data, size_t count);
    static int Copy(const Record& record, BYTE* buffer);
    void ResetLocked();

    mutable std::mutex m_lock;         // the cache lock
    std::atomic<int> m_hardwareId{0};  // command 24
    int m_kind = 0;                    // SetModuleType
    int m_address = 0;                 // SetModuleType; telegrams from it are taken
    int m_diagnosis = 0;               // command 31 (kept by Reset)
    WORD m_errorFlags = 0;             // command 8
    BYTE m_status = 0;                 // command 8
    Record m_identification;           // command 17, sub-code 8
    Record m_setInformation;           // command 16, sub-code 0
    Record m_configuration;            // command 17, sub-code 0
    int m_speed = -1;                  // command 28 of balancers, revolutions per minute
    int m_balanceValue = -1;           // command 29 of balancers (10 bits)
    int m_x = 0;                       // command 30 of balancers, signed 16 bits
    int m_y = 0;
    int m_emissionValue = 0;  // command 28 of acoustic emission (kept by Reset)
    int m_crashValue = 0;     // command 29 of acoustic emission (kept by Reset)
    int m_voltageValue = 0;   // command 30 of acoustic emission (kept by Reset)
};

}  // namespace Devlink
