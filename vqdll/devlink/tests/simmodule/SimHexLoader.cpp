/*
 * Plays the boot side of a module, driven by a table of rows that name a phase, a trigger, a byte
 * count, an answer and the next phase. Feed hands each byte to Step, which collects the bytes a
 * row takes, or in the hex-record phase to RecordByte, which builds a memory image from records. A
 * finished step, a good end record or a wrong checksum selects the row whose answer goes out
 * through the constructor's callbacks. One lock covers Feed and the reading methods.
 */
#include "SimHexLoader.h"

#include "SimCommands.h"
#include "SimLoaderImages.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include <openssl/evp.h>

namespace simmodule {

namespace {

using P = EHexLoaderPhase;

// The bootstrap chain and the shell's commands as a module answers them.
// clang-format off
const std::vector<SHexLoaderRow> kHexLoaderNormalRows = {
    // phase           takes trigger          answer              pieces keepAlive next
    {P::kIdentify,     1,    0x00,            {0xC5},             1,     false,    P::kLevel1},
    {P::kLevel1,       32,   kHexAnyByte,     {},                 1,     false,    P::kLevel2},
    {P::kLevel2,       60,   kHexAnyByte,     {},                 1,     false,    P::kHexLoader},
    {P::kHexLoader,    292,  kHexAnyByte,     {0xA0},             1,     false,    P::kShell},
    {P::kShell,        1180, kHexAnyByte,     {0x70, 0xB0},       1,     false,    P::kCommands},
    {P::kCommands,     1,    '2',             {0xA0},             1,     false,    P::kHexRecords},
    {P::kCommands,     1,    '3',             {0x71, 0xB0},       1,     false,    P::kCommands},
    {P::kCommands,     1,    0xD1,            {0x98},             1,     true,     P::kFirmware},
    {P::kCommands,     4,    0xD0,            {},                 1,     false,    P::kFirmware},
    {P::kHexRecords,   0,    kHexEndRecord,   {0x70, 0x70, 0xB0}, 1,     false,    P::kCommands},
    {P::kHexRecords,   0,    kHexBadChecksum, {},                 1,     false,    P::kTransferFailed},
};

struct SHexLoaderVariant {
    EHexLoaderBehaviour behaviour;
    SHexLoaderRow row;
};
// Rows that replace a normal one for a single behaviour. The first two name their own phase as the
// next, so the module stays in identification however often it is asked; the third differs from
// the normal shell row only in sending its two answer bytes separately.
const SHexLoaderVariant kHexLoaderVariants[] = {
    {EHexLoaderBehaviour::kWrongIdentification, {P::kIdentify, 1, 0x00, {0xC4},       1, false, P::kIdentify}},
    {EHexLoaderBehaviour::kSilent,              {P::kIdentify, 1, 0x00, {},           1, false, P::kIdentify}},
    {EHexLoaderBehaviour::kShellInTwoPieces,    {P::kShell, 1180, kHexAnyByte, {0x70, 0xB0}, 2, false, P::kCommands}},
};
// clang-format on

// Pause between the pieces of a split answer, ms: long enough that they arrive as separate reads.
constexpr auto kHexLoaderPiecePause = std::chrono::milliseconds(15);

// Intel HEX record types the module takes.
constexpr BYTE kHexRecordData = 0x00;
constexpr BYTE kHexRecordEnd = 0x01;
constexpr BYTE kHexRecordSegment = 0x02;
constexpr BYTE kHexRecordLinear = 0x04;
// Bytes of a record around its data: length, two address bytes, type, checksum.
constexpr size_t kHexRecordFrame = 5;

}  // namespace

// The variant rows must come first: FindRow takes the first match, so they hide the normal row of
// the same phase and trigger. A behaviour without a variant gets the plain table.
std::vector<SHexLoaderRow> HexLoaderRows(EHexLoaderBehaviour behaviour)
{
    std::vector<SHexLoaderRow> rows;
    for (const SHexLoaderVariant& variant : kHexLoaderVariants) {
        if (variant.behaviour == behaviour)
            rows.push_back(variant.row);
    }
    rows.insert(rows.end(), kHexLoaderNormalRows.begin(), kHexLoaderNormalRows.end());
    return rows;
}

CSimHexLoader::CSimHexLoader(EHexLoaderBehaviour behaviour, BYTE address, Sender sendRaw, Sender sendTelegram)
    : m_rows(HexLoaderRows(behaviour)), m_address(address), m_sendRaw(std::move(sendRaw)),
      m_sendTelegram(std::move(sendTelegram))
{
}

// Takes bytes in chunks of any size, since a half-collected step or record is kept between calls.
// The result is a view into the caller's buffer, starting at the first byte that belongs to the
// firmware phase; it is empty while the loader consumes everything. The callbacks run with the
// lock held, so they must not call back into this object.
std::span<const BYTE> CSimHexLoader::Feed(std::span<const BYTE> bytes)
{
    std::lock_guard lock(m_lock);
    for (size_t i = 0; i < bytes.size(); ++i) {
        switch (m_phase) {
        case P::kFirmware:
            return bytes.subspan(i);
        // No row leads out of this phase, so after a wrong checksum all further bytes are
        // swallowed.
        case P::kTransferFailed:
            break;
        case P::kHexRecords:
            RecordByte(bytes[i]);
            break;
        default:
            Step(bytes[i]);
            break;
        }
    }
    return {};
}

// The trigger is either a received byte or one of the marks FinishRecord passes for an end record
// or a wrong checksum.
const SHexLoaderRow* CSimHexLoader::FindRow(int trigger) const
{
    for (const SHexLoaderRow& row : m_rows) {
        if (row.phase == m_phase && (row.trigger == kHexAnyByte || row.trigger == trigger))
            return &row;
    }
    return nullptr;
}

// The first byte of a step selects the row, and the row then fixes how many bytes belong to the
// step, whatever their values. In the command phase, for example, 0xD0 takes itself and three more
// bytes, while '3' is complete at once.
void CSimHexLoader::Step(BYTE byte)
{
    if (m_row == nullptr) {
        m_row = FindRow(byte);
        if (m_row == nullptr)
            return;  // a byte the phase has no row for is ignored
        m_step.clear();
    }
    m_step.push_back(byte);
    if (m_step.size() >= m_row->takes)
        FinishStep();
}

void CSimHexLoader::FinishStep()
{
    const SHexLoaderRow& row = *m_row;
    m_row = nullptr;
    switch (m_phase) {
    case P::kLevel1:
        m_loaders[kLoaderLevel1] = m_step;
        break;
    case P::kLevel2:
        // Two different images are accepted at this level and told apart by content; anything else
        // is filed under key 0 and the chain still goes on.
        if (m_step == StandInLoaderBytes(kLoaderLevel2))
            m_loaders[kLoaderLevel2] = m_step;
        else if (m_step == StandInLoaderBytes(kLoaderLevel2EInit))
            m_loaders[kLoaderLevel2EInit] = m_step;
        else
            m_loaders[0] = m_step;
        break;
    case P::kHexLoader:
        m_loaders[kLoaderHexLoader] = m_step;
        break;
    case P::kShell:
        m_loaders[kLoaderShell] = m_step;
        break;
    default:
        break;
    }
    // Each transfer starts with an empty memory and base 0, so Image shows the latest one only.
    // The counts of transfers and wrong checksums run on.
    if (row.next == P::kHexRecords) {
        m_inRecord = false;
        m_base = 0;
        m_memory.clear();
    }
    m_phase = row.next;
    Answer(row);
}

void CSimHexLoader::RecordByte(BYTE byte)
{
    if (!m_inRecord) {
        if (byte == ':') {
            m_inRecord = true;
            m_record.clear();
        }
        return;  // anything between records is not part of one
    }
    m_record.push_back(byte);
    // The bytes after the colon are binary, and the first is the data length. 02 00 00 04 08 00 F2
    // is complete at 5 + 2 = 7 bytes; a 0x3A inside a record is therefore data, not a new start.
    if (m_record.size() == kHexRecordFrame + m_record[0])
        FinishRecord();
}

void CSimHexLoader::FinishRecord()
{
    m_inRecord = false;
    // The sum includes the checksum byte and must come to 0 modulo 256: 02 + 04 + 08 + F2 is
    // 0x100, which leaves 0.
    BYTE sum = 0;
    for (const BYTE b : m_record)
        sum = static_cast<BYTE>(sum + b);
    const SHexLoaderRow* row = nullptr;
    if (sum != 0) {
        ++m_badChecksums;
        row = FindRow(kHexBadChecksum);
    } else {
        const size_t length = m_record[0];
        const uint32_t offset = static_cast<uint32_t>(m_record[1]) << 8 | m_record[2];
        const BYTE type = m_record[3];
        const BYTE* data = m_record.data() + 4;
        if (type == kHexRecordData) {
            // The offset wraps within 64 KB without touching the base: a second byte after offset
            // 0xFFFF lands at offset 0.
            for (size_t k = 0; k < length; ++k)
                m_memory[m_base + ((offset + k) & 0xFFFFu)] = data[k];
        } else if (type == kHexRecordSegment && length == 2) {
            // Segment 0x1000 gives base 0x10000; a linear record with 0x0800 gives 0x08000000.
            // Either one replaces the previous base.
            m_base = (static_cast<uint32_t>(data[0]) << 8 | data[1]) << 4;
        } else if (type == kHexRecordLinear && length == 2) {
            m_base = (static_cast<uint32_t>(data[0]) << 8 | data[1]) << 16;
        } else if (type == kHexRecordEnd) {
            ++m_transfers;
            row = FindRow(kHexEndRecord);
        }
    }
    // Data and address records leave the row null: they get no answer and the phase stays.
    if (row != nullptr) {
        m_phase = row->next;
        Answer(*row);
    }
}

void CSimHexLoader::Answer(const SHexLoaderRow& row)
{
    if (!row.answer.empty()) {
        const size_t pieces = static_cast<size_t>(row.pieces < 1 ? 1 : row.pieces);
        // Rounded up, so no byte is left over: 3 bytes in 2 pieces go out as 2 and 1. Fewer pieces
        // result when the answer has fewer bytes than pieces.
        const size_t step = (row.answer.size() + pieces - 1) / pieces;
        for (size_t offset = 0; offset < row.answer.size(); offset += step) {
            if (offset > 0)
                std::this_thread::sleep_for(kHexLoaderPiecePause);
            const size_t end = std::min(offset + step, row.answer.size());
            m_sendRaw(Bytes(row.answer.begin() + static_cast<std::ptrdiff_t>(offset),
                            row.answer.begin() + static_cast<std::ptrdiff_t>(end)));
        }
    }
    if (row.keepAlive)
        m_sendTelegram(Bytes{kKeepAliveCommand, m_address, 0});
}

// Waits while Feed is running, including its pauses between pieces.
EHexLoaderPhase CSimHexLoader::Phase() const
{
    std::lock_guard lock(m_lock);
    return m_phase;
}

std::map<int, Bytes> CSimHexLoader::LoadersReceived() const
{
    std::lock_guard lock(m_lock);
    return m_loaders;
}

// Runs from the lowest to the highest address written, with holes filled with 0xFF: bytes at 0x100
// and 0x103 give four bytes, the middle two 0xFF. The start address is not part of the result, and
// widely separated records make a correspondingly large image.
Bytes CSimHexLoader::Image() const
{
    std::lock_guard lock(m_lock);
    if (m_memory.empty())
        return {};
    const uint32_t first = m_memory.begin()->first;
    Bytes image(m_memory.rbegin()->first - first + 1, 0xFF);
    for (const auto& [address, value] : m_memory)
        image[address - first] = value;
    return image;
}

int CSimHexLoader::TransfersCompleted() const
{
    std::lock_guard lock(m_lock);
    return m_transfers;
}

int CSimHexLoader::BadChecksums() const
{
    std::lock_guard lock(m_lock);
    return m_badChecksums;
}

// Gives 64 lowercase digits, high half of each byte first, or an empty string when the digest
// fails.
std::string Sha256Hex(const Bytes& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        return {};
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        text += kDigits[digest[i] >> 4];
        text += kDigits[digest[i] & 0x0F];
    }
    return text;
}

}  // namespace simmodule
