// CSimHexLoader: an older module in the bootstrap mode of its processor, as the firmware loader
// meets it byte by byte: it answers the identification request, takes the chain of loader
// images (SimLoaderImages.h), runs the shell and its single-byte commands, and takes an Intel HEX
// transfer into an image. After a reset it runs its firmware again: it sends a keep-alive and
// the bytes that follow are bus frames, which the module peer records as telegrams.
//
// What it answers is a table of rows (HexLoaderRows): in a phase, the bytes a step takes (a
// loader image's length, or a command byte), the first byte that selects the row, the answer, in
// how many writes it goes out, and the next phase. A behaviour picks rows that replace the
// normal ones (a wrong identification byte, silence, the shell's answer in two pieces).
//
// Threads: Feed runs on the module peer's link thread; the observers may be called from any
// thread. Owned by the module peer (CSimModule::SetByteMode); the senders it is given must
// outlive it.
#pragma once

#include "SimByteMode.h"
#include "SimDevices.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace simmodule {

enum class EHexLoaderPhase {
    kIdentify,        // waits for the identification request 0x00
    kLevel1,          // takes the first-level loader
    kLevel2,          // takes the second-level loader (either of the two)
    kHexLoader,       // takes the hex loader
    kShell,           // takes the shell
    kCommands,        // the shell runs: single-byte commands
    kHexRecords,      // an Intel HEX transfer runs
    kTransferFailed,  // a record had a wrong checksum: nothing more is answered
    kFirmware,        // reset or debug version: the bytes are bus frames again
};

enum class EHexLoaderBehaviour {
    kNormal,
    kWrongIdentification,  // answers the identification request with 0xC4
    kSilent,               // does not answer the identification request
    kShellInTwoPieces,     // the shell's 0x70 and 0xB0 go out as two writes
};

// Pseudo-bytes that select the rows of a finished Intel HEX record.
inline constexpr int kHexAnyByte = -1;
inline constexpr int kHexEndRecord = 0x100;
inline constexpr int kHexBadChecksum = 0x101;

struct SHexLoaderRow {
    EHexLoaderPhase phase;
    size_t takes;    // bytes of the step (the row's first byte included)
    int trigger;     // the step's first byte, kHexAnyByte, or a record pseudo-byte
    Bytes answer;    // written when the step has all its bytes; empty: silence
    int pieces;      // writes the answer is split into
    bool keepAlive;  // a keep-alive telegram follows the answer (the firmware is up again)
    EHexLoaderPhase next;
};

// The rows of a behaviour, the replacing rows first (the first row that matches wins).
std::vector<SHexLoaderRow> HexLoaderRows(EHexLoaderBehaviour behaviour);

class CSimHexLoader : public CSimByteMode {
public:
    using Sender = std::function<bool(const Bytes&)>;

    // `sendRaw` writes bytes as they are, `sendTelegram` frames a telegram (command, source,
    // destination, data); `address` is the module's bus address for its keep-alive.
    CSimHexLoader(EHexLoaderBehaviour behaviour, BYTE address, Sender sendRaw, Sender sendTelegram);

    // CSimByteMode: takes what the bootstrap mode takes and returns the rest (bus frames, once
    // the firmware runs again).
    std::span<const BYTE> Feed(std::span<const BYTE> bytes) override;

    EHexLoaderPhase Phase() const;
    // The loader images received so far, by resource number (6002 and 6003 told apart by their
    // content; an unknown second-level loader counts as 0).
    std::map<int, Bytes> LoadersReceived() const;
    // The image of the last Intel HEX transfer: from its lowest to its highest address, gaps
    // filled with 0xFF; empty before one.
    Bytes Image() const;
    // Intel HEX transfers that reached their end record, and records refused for their checksum.
    int TransfersCompleted() const;
    int BadChecksums() const;

private:
    void Step(BYTE byte);
    void FinishStep();
    void RecordByte(BYTE byte);
    void FinishRecord();
    void Answer(const SHexLoaderRow& row);
    const SHexLoaderRow* FindRow(int trigger) const;

    const std::vector<SHexLoaderRow> m_rows;
    const BYTE m_address;
    const Sender m_sendRaw;
    const Sender m_sendTelegram;

    mutable std::mutex m_lock;  // guards everything below (Feed against the observers)
    EHexLoaderPhase m_phase = EHexLoaderPhase::kIdentify;
    const SHexLoaderRow* m_row = nullptr;  // the step being collected; null between steps
    Bytes m_step;                          // its bytes so far
    std::map<int, Bytes> m_loaders;
    // Intel HEX: the record being collected (after its ':'), the segment or linear base, the
    // memory written by data records.
    bool m_inRecord = false;
    Bytes m_record;
    uint32_t m_base = 0;
    std::map<uint32_t, BYTE> m_memory;
    int m_transfers = 0;
    int m_badChecksums = 0;
};

// SHA-256 of `bytes` as 64 lower-case hex digits (the program's "image" line).
std::string Sha256Hex(const Bytes& bytes);

}  // namespace simmodule
