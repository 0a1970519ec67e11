/*
 * Answers requests from a small table whose rows hold the telegram bytes from byte 3 on, so index
 * i in a row is byte i + 3 on the wire. The setters rewrite the bytes of a row under m_lock;
 * Answer and SendIndication find the row with FindRow and let Telegram put the header in front.
 * Silence and the cut length are one-off switches that Answer uses up, and they touch requests
 * with a row only.
 */
#include "SimTarvos.h"
#include "SimCommands.h"

#include <algorithm>
#include <cstdlib>

namespace simmodule {

namespace {

constexpr BYTE kSpeed = 0x1C;
constexpr BYTE kVector = 0x1E;

// Low byte first: 17 is written as 11 00 00 00 in hexadecimal. The four bytes must already exist.
void PutDword(Bytes& bytes, size_t offset, DWORD value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + static_cast<size_t>(i)] = static_cast<BYTE>(value >> (8 * i));
}

}  // namespace

CSimTarvos::CSimTarvos(const ModuleConfig& module, Sender send) : m_module(module), m_send(std::move(send))
{
    // Rows hold the answer from byte 3 on.
    Bytes identification(46, 0);  // sub-code, then 45 bytes: 49 in all
    identification[0] = kIdentificationSubCode;
    m_rows = {
        {kConfigurationCommand, kIdentificationSubCode, identification},
        {kSetsCommand, 0, Bytes{0, 1, 1, 0, 0, 3}},       // byte 3 0, set 1, factor 1, .., adaption 3
        {kModuleStateCommand, -1, Bytes{7, 0, 0, 0, 0}},  // state 7 (pre-balancing), parameter 0
        {kSpeed, -1, Bytes{0xB8, 0x0B}},                  // 3000 1/min
        {kVector, -1, Bytes{10, 0, 20, 0}},
    };
    // Has to follow the filling of m_rows, because it writes into the identification row.
    SetIdentification(module.typeCode, "0A1B2C", 17);
}

// A -1 on either side matches any sub-code, and the first match wins. The pointer goes into
// m_rows, so it is used under m_lock.
CSimTarvos::Row* CSimTarvos::FindRow(BYTE command, int subCode)
{
    for (Row& row : m_rows)
        if (row.command == command && (row.subCode < 0 || subCode < 0 || row.subCode == subCode))
            return &row;
    return nullptr;
}

void CSimTarvos::SetIdentification(BYTE moduleType, const std::string& articleHex, DWORD serial)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // The setters use the result of FindRow unchecked: the constructor creates these rows and
    // nothing removes one.
    Bytes& data = FindRow(kConfigurationCommand, kIdentificationSubCode)->data;
    data[1] = moduleType;  // byte 4 of the telegram
    // "0A1B2C" puts 0A, 1B and 2C into telegram bytes 9 to 11. Text with fewer than six digits
    // leaves the remaining bytes as they were.
    for (size_t i = 0; i < 3 && 2 * i + 1 < articleHex.size(); ++i)
        data[6 + i] = static_cast<BYTE>(std::strtoul(articleHex.substr(2 * i, 2).c_str(), nullptr, 16));
    PutDword(data, 9, serial);  // bytes 12..15
}

void CSimTarvos::SetSet(BYTE setNumber, BYTE rpmFactor, BYTE sensorAdaption)
{
    std::lock_guard<std::mutex> lock(m_lock);
    FindRow(kSetsCommand, 0)->data = Bytes{0, setNumber, rpmFactor, 0, 0, sensorAdaption};
}

void CSimTarvos::SetModuleState(BYTE state, BYTE parameter, BYTE uiByte, BYTE flagByte)
{
    std::lock_guard<std::mutex> lock(m_lock);
    FindRow(kModuleStateCommand, -1)->data = Bytes{state, parameter, uiByte, 0, flagByte};
}

void CSimTarvos::SetSpeed(WORD rpm)
{
    std::lock_guard<std::mutex> lock(m_lock);
    FindRow(kSpeed, -1)->data = Bytes{static_cast<BYTE>(rpm), static_cast<BYTE>(rpm >> 8)};
}

void CSimTarvos::SetVector(short x, short y)
{
    std::lock_guard<std::mutex> lock(m_lock);
    const auto ux = static_cast<WORD>(x);
    const auto uy = static_cast<WORD>(y);
    FindRow(kVector, -1)->data =
        Bytes{static_cast<BYTE>(ux), static_cast<BYTE>(ux >> 8), static_cast<BYTE>(uy), static_cast<BYTE>(uy >> 8)};
}

void CSimTarvos::AnswerNextWithLength(BYTE command, size_t length, int byte3)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_cutCommand = command;
    // Length 0 means no cut is pending, so byte3 has no effect without a length. A second call
    // replaces the first, even for another command.
    m_cutLength = length;
    m_cutByte3 = byte3;
}

void CSimTarvos::SilentFor(int count)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_silent = count;
}

size_t CSimTarvos::Taken(BYTE command) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return static_cast<size_t>(std::count(m_taken.begin(), m_taken.end(), command));
}

Bytes CSimTarvos::Telegram(const Row& row, BYTE sender, BYTE receiver, size_t length, int byte3) const
{
    Bytes telegram(3 + row.data.size());
    telegram[0] = row.command;
    telegram[1] = sender;
    telegram[2] = receiver;
    std::copy(row.data.begin(), row.data.end(), telegram.begin() + 3);
    // Resizing comes before byte 3 is set, so a telegram cut to 4 bytes still carries the given
    // code; one of 3 bytes or fewer has no place for it.
    if (length != 0)
        telegram.resize(length, 0);
    if (byte3 >= 0 && telegram.size() > 3)
        telegram[3] = static_cast<BYTE>(byte3);
    return telegram;
}

std::optional<Bytes> CSimTarvos::Answer(const Bytes& request)
{
    if (request.size() < 3)
        return std::nullopt;
    const BYTE command = request[0];
    const int subCode = request.size() > 3 ? request[3] : -1;
    std::lock_guard<std::mutex> lock(m_lock);
    Row* const row = FindRow(command, subCode);
    if (row == nullptr)
        return AnswerFor(m_module, request);
    // Recorded ahead of the silence check, so Taken counts unanswered requests as well. A cut that
    // is pending outlasts the silence.
    m_taken.push_back(command);
    if (m_silent > 0) {
        --m_silent;
        return std::nullopt;
    }
    size_t length = 0;
    int byte3 = -1;
    if (m_cutLength != 0 && m_cutCommand == command) {
        length = m_cutLength;
        byte3 = m_cutByte3;
        m_cutLength = 0;
    }
    return Telegram(*row, m_module.address, request[1], length, byte3);
}

bool CSimTarvos::SendIndication(BYTE command, BYTE receiver, size_t length, BYTE sender, int byte3)
{
    Bytes telegram;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Sub-code -1 takes the first row of the command. A cut pending for the next answer is not
        // used up here.
        Row* const row = FindRow(command, -1);
        if (row == nullptr)
            return false;
        telegram = Telegram(*row, sender != 0 ? sender : m_module.address, receiver, length, byte3);
    }
    return m_send(telegram);
}

std::unique_ptr<CSimDevice> MakeSimTarvos(const ModuleConfig& module, CSimDevice::Sender send)
{
    return std::make_unique<CSimTarvos>(module, std::move(send));
}

}  // namespace simmodule
