// The simulated module's bootloader.
#include "SimBootloader.h"

#include <openssl/evp.h>

#include <cstdio>

namespace simmodule {

namespace {

// 12 header bytes and the 512-byte data area; a packet with less data still has this length.
constexpr size_t kProgramPacketLength = 524;
constexpr DWORD kDataArea = 512;

DWORD U32(const Bytes& bytes, size_t offset)
{
    return static_cast<DWORD>(bytes[offset]) | (static_cast<DWORD>(bytes[offset + 1]) << 8) |
           (static_cast<DWORD>(bytes[offset + 2]) << 16) | (static_cast<DWORD>(bytes[offset + 3]) << 24);
}

void PutU32(Bytes& bytes, size_t offset, DWORD value)
{
    for (size_t i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<BYTE>((value >> (8 * i)) & 0xFF);
}

}  // namespace

const std::vector<BootAnswerRow>& BootAnswerRows()
{
    // Columns: request, answer type, answer length, link dropped. The answer to request 7 has room
    // for type and status only.
    static const std::vector<BootAnswerRow> rows = {
        {1, 1, 28, false}, {2, 2, 20, false}, {8, 8, 20, false}, {9, 9, 20, false}, {7, 7, 8, true},
    };
    return rows;
}

void CSimBootloader::AddRule(const BootRule& rule)
{
    std::lock_guard lock(m_lock);
    m_rules.push_back(rule);
}

void CSimBootloader::ClearRules()
{
    std::lock_guard lock(m_lock);
    m_rules.clear();
}

void CSimBootloader::SetExpectedImage(const Bytes& image)
{
    std::lock_guard lock(m_lock);
    m_expected = image;
}

Bytes CSimBootloader::Image() const
{
    std::lock_guard lock(m_lock);
    return m_image;
}

std::vector<Bytes> CSimBootloader::Requests() const
{
    std::lock_guard lock(m_lock);
    return m_requests;
}

void CSimBootloader::ClearRequests()
{
    std::lock_guard lock(m_lock);
    m_requests.clear();
}

std::string CSimBootloader::ImageSummary() const
{
    // Image takes the lock and returns a copy, so the hash runs unlocked. Holding m_lock here
    // would lock a non-recursive mutex twice.
    const Bytes image = Image();
    unsigned char digest[EVP_MAX_MD_SIZE] = {};
    unsigned int digestLength = 0;
    EVP_Digest(image.data(), image.size(), digest, &digestLength, EVP_sha256(), nullptr);
    std::string text = std::to_string(image.size()) + " ";
    for (unsigned int i = 0; i < digestLength; ++i) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", digest[i]);
        text += hex;
    }
    return text;
}

// Appends the packet's data to m_image only after all checks have passed; Answer calls it with
// m_lock held. `address` stays as the caller set it when the length check fails, and otherwise
// becomes the packet's address, even for a refused packet.
DWORD CSimBootloader::Program(const Bytes& packet, DWORD& address)
{
    if (packet.size() != kProgramPacketLength || (packet[2] | (packet[3] << 8)) != kProgramPacketLength)
        return kSimBootCheckFailed;
    const DWORD length = U32(packet, 4);
    address = U32(packet, 8);
    // Data has to arrive in order and without gaps: after a first packet of 512 bytes only address
    // 0x08100200 is accepted, so a repeated packet is refused.
    if (length == 0 || length > kDataArea || address != kSimBootFlashBase + m_image.size())
        return kSimBootCheckFailed;
    // With 500 data bytes, the packet's bytes 512 to 523 must be 0xFF.
    for (size_t i = 12 + length; i < kProgramPacketLength; ++i) {
        if (packet[i] != 0xFF)
            return kSimBootCheckFailed;
    }
    m_image.insert(m_image.end(), packet.begin() + 12, packet.begin() + 12 + length);
    return 0;
}

CSimBootloader::Reply CSimBootloader::Answer(const Bytes& payload)
{
    std::lock_guard lock(m_lock);
    // Recorded before any check, so Requests also shows packets that are too short or unknown and
    // get no answer.
    m_requests.push_back(payload);
    if (payload.size() < 4)
        return {};
    const WORD request = static_cast<WORD>(payload[0] | (payload[1] << 8));
    const BootAnswerRow* row = nullptr;
    for (const BootAnswerRow& r : BootAnswerRows()) {
        if (r.request == request)
            row = &r;
    }
    if (row == nullptr)
        return {};

    DWORD status = 0;
    DWORD address = 0;
    switch (request) {
    case 2:
        m_image.clear();
        address = kSimBootFlashBase;
        break;
    case 8:
        status = Program(payload, address);
        break;
    case 9:
        if (m_expected && *m_expected != m_image)
            status = kSimBootVerifyMismatch;
        break;
    default:
        break;
    }
    // Rules apply after the request has done its work: an erase answered with silence or an error
    // status has still emptied the image. Matching rules run in the order added, so the last
    // status or type wins, and a silent rule ends the matter.
    WORD type = row->answerType;
    for (const BootRule& rule : m_rules) {
        if (rule.request != request)
            continue;
        switch (rule.action) {
        case BootAction::kSilent:
            // The empty reply has dropLink false, so a silenced request 7 also leaves the link up.
            return {};
        case BootAction::kStatus:
            status = rule.value;
            break;
        case BootAction::kAnswerType:
            type = static_cast<WORD>(rule.value);
            break;
        }
    }
    Bytes answer(row->length, 0);
    answer[0] = static_cast<BYTE>(type & 0xFF);
    answer[1] = static_cast<BYTE>(type >> 8);
    PutU32(answer, 4, status);
    // An 8-byte answer ends after the status; writing these words into it would run past its end.
    if (answer.size() >= 20) {
        PutU32(answer, 8, address);
        PutU32(answer, 12, kSimBootHal);
        PutU32(answer, 16, static_cast<DWORD>(m_image.size()));
    }
    return Reply{answer, row->dropsLink};
}

}  // namespace simmodule
