/*
 * Plays a gauging device from stored state: a record, rates, channel marks, a language and a
 * memory image. Answer matches a request by command, length and sub-code, changes the state where
 * it is a write, and builds the reply; what it does not match goes to AnswerFor. The setters and
 * getters reach the same state under m_lock, while the two Send methods copy it under the lock and
 * send afterwards.
 */
#include "SimGaging.h"
#include "SimCommands.h"

#include <algorithm>

namespace simmodule {

namespace {

constexpr size_t kRateWriteSize = 3 + 21;
constexpr size_t kUnitSetSize = 22;  // data bytes of set 0x05

}  // namespace

CSimGaging::CSimGaging(const ModuleConfig& module, Sender send) : m_module(module), m_send(std::move(send))
{
    m_marks.fill('A');
}

void CSimGaging::SetStateRecord(const Bytes& record)
{
    std::lock_guard lock(m_lock);
    m_record = record;
    // Keeps the record at eight bytes: a shorter one is filled with zeros, a longer one cut.
    m_record.resize(8, 0);
}

Bytes CSimGaging::StateRecord() const
{
    std::lock_guard lock(m_lock);
    return m_record;
}

bool CSimGaging::SendState(BYTE receiver)
{
    Bytes telegram{kModuleStateCommand, m_module.address, receiver};
    {
        std::lock_guard lock(m_lock);
        telegram.insert(telegram.end(), m_record.begin(), m_record.end());
    }
    return m_send(telegram);
}

void CSimGaging::SetChannelMark(size_t channel, BYTE mark)
{
    std::lock_guard lock(m_lock);
    if (channel < kChannels)
        m_marks[channel] = mark;
}

void CSimGaging::SetRates(BYTE set, std::array<BYTE, 3> rates)
{
    // Set 0x46 selects the measuring rates; every other code selects the current ones.
    std::lock_guard lock(m_lock);
    (set == 0x46 ? m_measuring : m_current) = rates;
}

std::array<BYTE, 3> CSimGaging::Rates(BYTE set) const
{
    std::lock_guard lock(m_lock);
    return set == 0x46 ? m_measuring : m_current;
}

void CSimGaging::SetRefuseRates(bool refuse)
{
    std::lock_guard lock(m_lock);
    m_refuseRates = refuse;
}

void CSimGaging::SetUnit(BYTE unit)
{
    std::lock_guard lock(m_lock);
    m_unit = unit;
}

std::string CSimGaging::Language() const
{
    std::lock_guard lock(m_lock);
    return m_language;
}

void CSimGaging::SetImage(const Bytes& image)
{
    std::lock_guard lock(m_lock);
    m_image = image;
    // Answer takes iterators into the image by block number, so it must keep its full 128 * 64 =
    // 8192 bytes.
    m_image.resize(kImageBlocks * kImageBlockSize, 0);
}

Bytes CSimGaging::Image() const
{
    std::lock_guard lock(m_lock);
    return m_image;
}

// Reads the state without locking, so the caller must hold m_lock.
Bytes CSimGaging::RateSet(BYTE set) const
{
    Bytes data(set == 0x05 ? kUnitSetSize : 21, 0);
    data[0] = set;
    if (set == 0x05) {
        data[6] = m_unit;
        return data;
    }
    const std::array<BYTE, 3>& rates = set == 0x46 ? m_measuring : m_current;
    std::copy(rates.begin(), rates.end(), data.begin() + 1);
    return data;
}

// The caller holds m_lock. The telegram has 6 + 8 * 21 = 174 bytes, and in each channel record
// only the mark is not zero.
Bytes CSimGaging::Configuration(BYTE receiver) const
{
    Bytes telegram{kConfigurationCommand, m_module.address, receiver, 0, 0, 0};
    for (BYTE mark : m_marks) {
        telegram.push_back(mark);
        telegram.insert(telegram.end(), kChannelRecordSize - 1, 0);
    }
    return telegram;
}

bool CSimGaging::SendConfiguration(BYTE receiver)
{
    Bytes telegram;
    {
        std::lock_guard lock(m_lock);
        telegram = Configuration(receiver);
    }
    return m_send(telegram);
}

std::optional<Bytes> CSimGaging::Answer(const Bytes& request)
{
    if (request.size() < 3)
        return std::nullopt;
    // The reply goes back to the requester: its address, byte 1 of the request, becomes the
    // receiver.
    Bytes answer{request[0], m_module.address, request[1]};
    std::lock_guard lock(m_lock);
    switch (request[0]) {
    case kModuleStateCommand:
        // Only a request with exactly eight data bytes writes the record; any other length is
        // answered as a query.
        if (request.size() == 3 + 8)
            m_record.assign(request.begin() + 3, request.end());
        answer.insert(answer.end(), m_record.begin(), m_record.end());
        return answer;
    case kSetsCommand: {
        if (request.size() < 4)
            break;
        const BYTE set = request[3];
        // A refused write skips only this assignment, so the reply below carries the old rates.
        // Sets 0x26 and 0x06 both read m_current, so an accepted write shows in both.
        if (request.size() == kRateWriteSize && set == 0x06 && !m_refuseRates)
            m_current = {request[4], request[5], request[6]};
        if (set == 0x26 || set == 0x06 || set == 0x46 || set == 0x05) {
            const Bytes data = RateSet(set);
            answer.insert(answer.end(), data.begin(), data.end());
            return answer;
        }
        break;
    }
    case kConfigurationCommand:
        if (request.size() == 4 && request[3] == 0)
            return Configuration(request[1]);
        if (request.size() >= 5 && request[3] == 1 && request[4] < kImageBlocks) {
            // Block 2 starts at byte 128. The check against kImageBlocks keeps the whole block
            // inside the image.
            const auto block = m_image.begin() + static_cast<std::ptrdiff_t>(request[4] * kImageBlockSize);
            answer.push_back(1);
            answer.push_back(request[4]);
            if (request.size() == 5) {
                answer.insert(answer.end(), block, block + static_cast<std::ptrdiff_t>(kImageBlockSize));
                return answer;
            }
            if (request.size() == 5 + kImageBlockSize) {
                // The reply to a write names the block but carries no data, unlike the reply to a
                // read.
                std::copy(request.begin() + 5, request.end(), block);
                return answer;
            }
            break;
        }
        if (request.size() == 6 && request[3] == 0x0A) {
            m_language.assign(request.begin() + 4, request.end());
            // The language is stored without a reply.
            return std::nullopt;
        }
        break;
    default:
        break;
    }
    return AnswerFor(m_module, request);
}

std::unique_ptr<CSimDevice> MakeSimGaging(const ModuleConfig& module, CSimDevice::Sender send)
{
    return std::make_unique<CSimGaging>(module, std::move(send));
}

}  // namespace simmodule
