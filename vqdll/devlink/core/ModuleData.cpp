// The value cache of the older C interface.
#include "vqdll/devlink/core/ModuleData.h"

#include "vqdll/devlink/delivery/ReceiveSlot.h"
#include "vqdll/devlink/delivery/TelegramCommands.h"

#include <algorithm>
#include <cstring>

namespace Devlink {

namespace {

// Sub-codes of commands 16 and 17 that the cache takes.
constexpr BYTE kModuleDataSetInformation = 0;
constexpr BYTE kModuleDataConfiguration = 0;
constexpr BYTE kModuleDataIdentification = 8;

// The mean of the bytes, half rounded up.
int ModuleDataMean(const BYTE* bytes, size_t count)
{
    unsigned sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum += bytes[i];
    // Adding count / 2 before dividing does the rounding: bytes 1 and 2 give (3 + 1) / 2 = 2. A
    // count of 0 would divide by zero; Update calls this only with n >= 3 and passes n - 2.
    return static_cast<int>((sum + count / 2) / count);
}

}  // namespace

bool IsLegacyBalancerKind(int kind)
{
    // Just these two kinds count; Update then reads data blocks 1 to 3 as speed, balance value and
    // x/y.
    return kind == kLegacyKindBalancer1 || kind == kLegacyKindBalancer3;
}

bool IsLegacyEmissionKind(int kind)
{
    return kind >= kLegacyKindEmissionFirst && kind <= kLegacyKindEmissionLast;
}

CModuleData::CModuleData()
{
    Reset();
}

CModuleData::~CModuleData() = default;

void CModuleData::Reset()
{
    std::lock_guard lock(m_lock);
    ResetLocked();
}

// The caller holds m_lock. Records are emptied by their length alone: old bytes stay in place, but
// Copy never reads past the length. -1 marks speed and balance value as not yet received, since
// decoded ones are never negative.
void CModuleData::ResetLocked()
{
    m_hardwareId.store(0, std::memory_order_relaxed);
    m_kind = 0;
    m_address = 0;
    m_errorFlags = 0;
    m_status = 0;
    m_identification.length = 0;
    m_setInformation.length = 0;
    m_configuration.length = 0;
    m_speed = -1;
    m_balanceValue = -1;
    m_x = 0;
    m_y = 0;
}

// Sets the filter and the decoding for later telegrams; values already cached stay until Reset or
// a new telegram replaces them.
void CModuleData::Select(int kind, int address)
{
    std::lock_guard lock(m_lock);
    m_kind = kind;
    m_address = address;
}

void CModuleData::Store(Record& record, const BYTE* data, size_t count)
{
    // A telegram carries up to 1024 data bytes; the record keeps the first 1000.
    const size_t kept = std::min(count, kLegacyRecordBytes);
    std::memcpy(record.bytes, data, kept);
    record.length = static_cast<int>(kept);
}

// A null buffer just asks for the length. The lock is released between two getter calls, so a
// record may grow after its length was asked; a buffer of kLegacyRecordBytes bytes fits every
// record.
int CModuleData::Copy(const Record& record, BYTE* buffer)
{
    if (buffer != nullptr)
        std::memcpy(buffer, record.bytes, static_cast<size_t>(record.length));
    return record.length;
}

void CModuleData::Update(const BYTE* wParam, int length)
{
    // Besides rejecting short messages, this keeps the unsigned subtraction for n from wrapping
    // round.
    if (wParam == nullptr || length < static_cast<int>(kMessageHeaderLength))
        return;
    const BYTE command = wParam[kMessageCommandOffset];
    const BYTE source = wParam[kMessageSenderOffset];
    const BYTE* d = wParam + kMessageDataOffset;
    const size_t n = static_cast<size_t>(length) - kMessageHeaderLength;

    std::lock_guard lock(m_lock);
    // Compared under the lock, so that Select cannot change address or kind halfway through a
    // telegram.
    if (source != m_address)
        return;
    const bool balancer = IsLegacyBalancerKind(m_kind);
    const bool emission = IsLegacyEmissionKind(m_kind);
    using namespace ModuleTelegram;
    switch (command) {
    case kModuleState:
        if (n == 5) {
            m_status = d[2];
            // High byte first, unlike the data blocks below: d[3] = 1 and d[4] = 2 give 258.
            m_errorFlags = static_cast<WORD>(d[3] * 256 + d[4]);
        }
        break;
    case kSets:
        // The leading sub-code is checked but not stored; n >= 2 leaves at least one byte for the
        // record.
        if (n >= 2 && d[0] == kModuleDataSetInformation)
            Store(m_setInformation, d + 1, n - 1);
        break;
    case kConfiguration:
        if (n >= 2 && d[0] == kModuleDataIdentification)
            Store(m_identification, d + 1, n - 1);
        else if (n >= 2 && d[0] == kModuleDataConfiguration)
            Store(m_configuration, d + 1, n - 1);
        break;
    case kHardwareId:
        if (n >= 3)
            m_hardwareId.store(d[2], std::memory_order_relaxed);
        break;
    case kDataBlock1:
        // Low byte first: d[0] = 16 and d[1] = 2 give 528. Any other length leaves the old speed.
        if (balancer && n == 2)
            m_speed = d[1] * 256 + d[0];
        else if (emission && n >= 3)
            m_emissionValue = ModuleDataMean(d + 2, n - 2);
        break;
    case kDataBlock2:
        // Just the low two bits of d[1] count, so the value stays within 0..1023: d[1] = 255 and
        // d[0] = 5 give 3 * 256 + 5 = 773.
        if (balancer && n == 2)
            m_balanceValue = (d[1] & 3) * 256 + d[0];
        else if (emission && n >= 3)
            m_crashValue = ModuleDataMean(d + 2, n - 2);
        break;
    case kDataBlock3:
        if (balancer && n == 4) {
            // The cast through 16 bits restores the sign: bytes 254, 255 form 0xFFFE, which
            // becomes -2 and not 65534.
            m_x = static_cast<int16_t>(static_cast<uint16_t>(d[1] << 8 | d[0]));
            m_y = static_cast<int16_t>(static_cast<uint16_t>(d[3] << 8 | d[2]));
        } else if (emission && n >= 3) {
            m_voltageValue = ModuleDataMean(d + 2, n - 2);
        }
        break;
    case kDataBlock4:
        if (n >= 3)
            m_diagnosis = d[2];
        break;
    default:
        break;
    }
}

int CModuleData::GetKind() const
{
    std::lock_guard lock(m_lock);
    return m_kind;
}

int CModuleData::GetAddress() const
{
    std::lock_guard lock(m_lock);
    return m_address;
}

int CModuleData::GetSpeed() const
{
    std::lock_guard lock(m_lock);
    return m_speed;
}

int CModuleData::GetBalanceValue() const
{
    std::lock_guard lock(m_lock);
    return m_balanceValue;
}

WORD CModuleData::GetErrorFlags() const
{
    std::lock_guard lock(m_lock);
    return m_errorFlags;
}

BYTE CModuleData::GetStatus() const
{
    std::lock_guard lock(m_lock);
    return m_status;
}

int CModuleData::GetIdentification(BYTE* buffer) const
{
    std::lock_guard lock(m_lock);
    return Copy(m_identification, buffer);
}

int CModuleData::GetSetInformation(BYTE* buffer) const
{
    std::lock_guard lock(m_lock);
    return Copy(m_setInformation, buffer);
}

int CModuleData::GetConfiguration(BYTE* buffer) const
{
    std::lock_guard lock(m_lock);
    return Copy(m_configuration, buffer);
}

// Both values are read under one lock, so x and y come from the same telegram; a null pointer
// skips its value.
void CModuleData::GetXY(int* x, int* y) const
{
    std::lock_guard lock(m_lock);
    if (x != nullptr)
        *x = m_x;
    if (y != nullptr)
        *y = m_y;
}

// Taken from the third data byte of kDataBlock4, whatever kind is selected.
int CModuleData::GetDiagnosisValue() const
{
    std::lock_guard lock(m_lock);
    return m_diagnosis;
}

int CModuleData::GetEmissionValue() const
{
    std::lock_guard lock(m_lock);
    return m_emissionValue;
}

int CModuleData::GetCrashValue() const
{
    std::lock_guard lock(m_lock);
    return m_crashValue;
}

int CModuleData::GetVoltageValue() const
{
    std::lock_guard lock(m_lock);
    return m_voltageValue;
}

}  // namespace Devlink
