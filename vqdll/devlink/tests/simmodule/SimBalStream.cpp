/*
 * Builds one telegram on request from the values a test set last: three header bytes, the data of
 * the command, then the change of length set for that command, if there is one.
 */
#include "SimBalStream.h"

namespace simmodule {

namespace {

void PushWord(Bytes& bytes, unsigned value)
{
    bytes.push_back(static_cast<BYTE>(value & 0xFF));
    bytes.push_back(static_cast<BYTE>((value >> 8) & 0xFF));
}

}  // namespace

Bytes CSimBalStream::Telegram(BYTE module, BYTE command, BYTE receiver) const
{
    Bytes telegram{command, module, m_destination.value_or(receiver)};
    switch (command) {
    case kState:
        telegram.insert(telegram.end(), m_state.begin(), m_state.end());
        break;
    case kSpeed:
        PushWord(telegram, m_speed);
        break;
    case kUnbalance:
        telegram.insert(telegram.end(), m_unbalance.begin(), m_unbalance.end());
        break;
    case kVector:
        // The cast keeps the two's complement bits: -2 becomes 0xFFFE and leaves as FE FF.
        PushWord(telegram, static_cast<WORD>(m_vector[0]));
        PushWord(telegram, static_cast<WORD>(m_vector[1]));
        break;
    default:
        break;
    }
    const auto change = m_lengthChange.find(command);
    if (change != m_lengthChange.end()) {
        if (change->second > 0)
            telegram.insert(telegram.end(), static_cast<size_t>(change->second), BYTE{0});
        // The floor of 3 keeps the header: a change of -9 on a five-byte speed telegram removes
        // its two data bytes and stops.
        for (int i = change->second; i < 0 && telegram.size() > 3; ++i)
            telegram.pop_back();
    }
    return telegram;
}

}  // namespace simmodule
