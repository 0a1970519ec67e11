// The parameter maps of the control's settings methods.
#include "vqapp/tarvos/ModuleSettingsMap.h"

#include "vqapp/tarvos/SetTelegram.h"
#include "vqapp/tarvos/modules/BalancerModule.h"
#include "vqlib/vqbas/ModuleType.h"

#include <cstddef>

namespace {

// A balancer parameter: its first telegram byte (setting S(byte - 1)), one or two bytes, the
// bits a read keeps, and whether only the DUZ has it.
struct SettingsBalancerRow {
    long parameter;
    // Index into the telegram; byte 2 is S1, as byte 1 carries the set.
    size_t byte;
    // With 2 the parameter also takes the following byte, the high one on reading.
    size_t width;
    // Applied after the bytes are joined. 0x0F hides the upper bits that share the byte with
    // parameters 8 and 11.
    long readMask;
    bool duzOnly;
};

// The rows cover telegram bytes 2 to 24 without gap or overlap. Parameter 4, for example, takes
// bytes 6 and 7, which are S5 and S6.
constexpr SettingsBalancerRow kSettingsBalancerRows[] = {
    {1, 2, 1, 0xFF, false},   {2, 3, 2, 0xFFFF, false},  {3, 5, 1, 0xFF, false},    {4, 6, 2, 0xFFFF, false},
    {5, 8, 2, 0xFFFF, false}, {6, 10, 2, 0xFFFF, false}, {7, 12, 2, 0xFFFF, false}, {8, 14, 1, 0x0F, false},
    {9, 15, 1, 0xFF, false},  {10, 16, 1, 0xFF, false},  {11, 17, 1, 0x0F, false},  {12, 18, 2, 0xFFFF, false},
    {13, 20, 1, 0xFF, false}, {14, 21, 1, 0xFF, false},  {15, 22, 1, 0xFF, false},  {16, 23, 1, 0xFF, true},
    {17, 24, 1, 0xFF, true},
};

// Parameter 8: bit 4 of the byte tells the module that it works with a partner.
constexpr long kSettingsPartnerParameter = 8;
// Lies outside the read mask 0x0F of parameter 8, so a read does not return it.
constexpr BYTE kSettingsPartnerBit = 0x10;
// Parameter 11: the ZUV keeps its option bits (the upper four bits of S16) in the same byte.
constexpr long kSettingsOptionParameter = 11;

// An acoustic-emission bit field of the configuration byte S1 (parameters 1 to 5).
struct SettingsAeField {
    int shift;
    // The mask before shifting: 1 for a one-bit field, 3 for a two-bit field.
    int mask;
};
// Together the fields use bits 0 to 6. Bit 7 belongs to no parameter and is carried over unchanged
// by a write.
constexpr SettingsAeField kSettingsAeFields[] = {{0, 1}, {1, 3}, {3, 3}, {5, 1}, {6, 1}};
constexpr int kSettingsAeConfiguration = 1;        // the configuration byte is S1, telegram byte 2
constexpr long kSettingsAeFirstByteParameter = 6;  // 6 to 21: telegram byte p - 3
constexpr long kSettingsAeLastParameter = 21;

bool SettingsIsBalancerType(int moduleType)
{
    return GetModuleTypeFacts(moduleType).planeBalancer;
}

// Null means that the parameter is unknown or that this balancer type does not have it; callers
// treat both alike. The row lies in the constant table.
const SettingsBalancerRow* SettingsFindBalancerRow(int moduleType, long parameter)
{
    for (const SettingsBalancerRow& row : kSettingsBalancerRows) {
        if (row.parameter == parameter)
            return row.duzOnly && !GetModuleTypeFacts(moduleType).hydroSettings ? nullptr : &row;
    }
    return nullptr;
}

void SettingsWriteBalancer(const CModule& module, CSetTelegram& telegram, long parameter, long value)
{
    const SettingsBalancerRow* row = SettingsFindBalancerRow(module.m_nModuleType, parameter);
    // The type's telegram may be shorter than the table: parameter 12 (byte 18, two bytes) needs
    // at least 20 bytes. One that does not fit is dropped without a report.
    if (row == nullptr || row->byte + row->width > telegram.Length())
        return;
    if (row->width == 2) {
        telegram.PutWord(row->byte, value);
        return;
    }
    auto byte = static_cast<BYTE>(value & 0xFF);
    // A stand-in object for a balancer address has neither partner nor option bits.
    const auto* balancer = dynamic_cast<const CBalancerModule*>(&module);
    // A value of 3 goes out as 0x13 to a module with a partner and is read back as 3. The bit is
    // added, so the value is expected within 0 to 15.
    if (parameter == kSettingsPartnerParameter && balancer != nullptr && balancer->m_bTwoPlane)
        byte = static_cast<BYTE>(byte + kSettingsPartnerBit);
    // The byte replaces all of S16, so the option bits must go along or the write would clear
    // them. They are merged without a shift: value 5 with 0x30 gives 0x35.
    if (parameter == kSettingsOptionParameter && balancer != nullptr &&
        GetModuleTypeFacts(module.m_nModuleType).optionHighBits)
        byte = static_cast<BYTE>(byte | balancer->m_nSetByte16High);
    telegram[row->byte] = byte;
}

bool SettingsReadBalancer(CModule& module, long parameter, long& value)
{
    const SettingsBalancerRow* row = SettingsFindBalancerRow(module.m_nModuleType, parameter);
    if (row == nullptr)
        return false;
    // Parameter 2 starts at byte 3, so it is read from S2 and S3: 0x34 and 0x12 give 0x1234.
    const int setting = static_cast<int>(row->byte) - 1;
    value = module.GetSetting(setting);
    if (row->width == 2)
        value |= static_cast<long>(module.GetSetting(setting + 1)) << 8;
    value &= row->readMask;
    return true;
}

void SettingsWriteAe(CModule& module, CSetTelegram& telegram, long parameter, long value)
{
    if (parameter >= 1 && parameter <= 5) {
        // Only the field's own bits of S1 are replaced. With S1 at 0x41, parameter 3 and value 2,
        // the mask 0x18 is cleared and 0x10 put in, giving 0x51. Excess bits of the value are cut
        // off: 5 in a two-bit field becomes 1.
        const SettingsAeField field = kSettingsAeFields[parameter - 1];
        int configuration = module.GetSetting(kSettingsAeConfiguration);
        configuration &= ~(field.mask << field.shift);
        configuration |= (static_cast<int>(value) & field.mask) << field.shift;
        telegram[kSettingsAeConfiguration + 1] = static_cast<BYTE>(configuration);
    } else if (parameter >= kSettingsAeFirstByteParameter && parameter <= kSettingsAeLastParameter) {
        // Parameter 6 lands in byte 3 and 21 in byte 18, so the type's telegram must have at least
        // 19 bytes.
        telegram[static_cast<size_t>(parameter - 3)] = static_cast<BYTE>(value & 0xFF);
    }
}

bool SettingsReadAe(CModule& module, long parameter, long& value)
{
    if (parameter >= 1 && parameter <= 5) {
        const SettingsAeField field = kSettingsAeFields[parameter - 1];
        // The reverse of the write: 0x51 shifted right by 3 and masked with 3 gives 2 for
        // parameter 3.
        value = (module.GetSetting(kSettingsAeConfiguration) >> field.shift) & field.mask;
        return true;
    }
    if (parameter >= kSettingsAeFirstByteParameter && parameter <= kSettingsAeLastParameter) {
        // Setting numbers are one below telegram bytes, hence 4 here against 3 in the write:
        // parameter 6 is S2.
        value = module.GetSetting(static_cast<int>(parameter - 4));
        return true;
    }
    return false;
}

}  // namespace

// Fills in the telegram only; the caller sends it and updates the table. Parameter 0, which Read
// accepts, changes nothing here, and neither does an unknown parameter or type.
void CModuleSettingsMap::Write(CModule& module, CSetTelegram& telegram, long parameter, long value)
{
    if (SettingsIsBalancerType(module.m_nModuleType))
        SettingsWriteBalancer(module, telegram, parameter, value);
    else if (GetModuleTypeFacts(module.m_nModuleType).emissionSettings)
        SettingsWriteAe(module, telegram, parameter, value);
}

bool CModuleSettingsMap::Read(CModule& module, long parameter, long& value)
{
    value = 0;
    const int type = module.m_nModuleType;
    if (!SettingsIsBalancerType(type) && !GetModuleTypeFacts(type).emissionSettings)
        return false;
    // Answered before the type's own map is asked, because neither map has a parameter 0.
    if (parameter == 0) {
        value = module.GetSetting(0);  // the active set
        return true;
    }
    const bool known = SettingsIsBalancerType(type) ? SettingsReadBalancer(module, parameter, value)
                                                    : SettingsReadAe(module, parameter, value);
    if (known)
        return true;
    value = 0;
    return false;
}
