// The set telegram (command 16) of the balancer and acoustic-emission modules.
#include "vqapp/tarvos/SetTelegram.h"

#include "vqdll/devlink/Devlink.h"
#include "vqlib/vqbas/ModuleType.h"
#include "vqlib/vqprt/core/ModuleTelegram.h"

namespace {

// A setting that no factory or caller overwrites keeps this value.
constexpr BYTE kSetTelegramUnchanged = 0xFF;

}  // namespace

size_t CSetTelegram::LengthFor(int moduleType)
{
    return static_cast<size_t>(GetModuleTypeFacts(moduleType).setTelegramLength);
}

CSetTelegram::CSetTelegram(int moduleType, BYTE target) : m_bytes(LengthFor(moduleType), kSetTelegramUnchanged)
{
    // A type without a set telegram gives an empty vector, which has no byte 0 to write.
    if (!m_bytes.empty())
        m_bytes[0] = target;
}

CSetTelegram CSetTelegram::SwitchTo(int moduleType, BYTE set)
{
    CSetTelegram telegram(moduleType, 0);
    if (!telegram.IsEmpty())
        telegram[1] = set;
    return telegram;
}

CSetTelegram CSetTelegram::StoreInto(int moduleType, BYTE set, const BYTE* settings)
{
    CSetTelegram telegram(moduleType, set);
    // Table entry i - 1 goes to byte i: in a 25-byte telegram the last step copies settings[23]
    // into byte 24. An empty telegram reads nothing from `settings`.
    for (size_t i = 1; i < telegram.Length(); ++i)
        telegram[i] = settings[i - 1];
    return telegram;
}

CSetTelegram CSetTelegram::SelectActive(BYTE set)
{
    CSetTelegram telegram;
    telegram.m_bytes = {ModuleTelegram::kSetActive, set};
    return telegram;
}

void CSetTelegram::PutWord(size_t at, long value)
{
    // `at` + 1 must be below Length(). The value 258 (0x0102) is written as 2, then 1.
    m_bytes[at] = static_cast<BYTE>(value & 0xFF);
    m_bytes[at + 1] = static_cast<BYTE>((value >> 8) & 0xFF);
}

void CSetTelegram::SendTo(int address) const
{
    if (!m_bytes.empty())
        ::SendData(ModuleTelegram::kSets, address, m_bytes.data(), static_cast<int>(m_bytes.size()));
}
