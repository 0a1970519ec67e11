// CSimHarrier: a simulated Harrier acoustic-emission module (device type code 9) on the
// simulated bus. It keeps the module's state: parameter sets by number (the minimum, default and
// maximum values as the range records 125, 126 and 127), the active set, the AE configuration
// with its limits (command 0x11, sub-codes 0-3), the module configuration with its limits (4-7),
// the identification (8), the diagnosis data (9), the module state (command 0x08) and, per set,
// one stored envelope that moves in blocks (command 0x19: read, write, delete; block 0 carries
// the 10-byte envelope header, every block up to 256 bytes of data). It answers from that state,
// stores what is written, and sends what a module sends by itself on request of the test: the
// active-set indication, a module-state indication and data blocks (0x1C-0x1F). On its own it
// sends a keep-alive every second, as every module does (the PC's TCP channel takes a link
// without one for lost).
//
// Records travel as the module's bytes; the simulator looks only at set numbers, sub-codes and
// envelope block headers.
//
// Switches: answer every block-0 envelope request with failure code 8 (Busy) until a time has
// passed; answer the next request (or the next request for envelope block n) with a failure
// code; drop the next request for envelope block n, or the next request at all (no answer);
// fall silent after answering the read of envelope block n; mark active-set answers with bit 7
// of byte 3. The peer's own switch (CSimModule::SetSilent)
// silences everything.
//
// Demonstration (a module configured with a cycle, simmodule --cycle): the AE runs from the start
// and the plain and the extended AE stream at 100 samples a second, the rate its configuration names.
//
// Streams: data blocks of commands 0x1C (AE), 0x1D (voltage), 0x1E (Profibus) and 0x1F
// (diagnosis) at a rate the test sets, each kind with its own block counter; or the rows of a
// table (CSimHarrierStream: extended samples, plain values, band levels, counters with gaps).
//
// Module state: a state write 0x08 [state, 1] (1 eAEStopped, 2 eAEStarted) is answered with the
// new state record and followed by the module-state indication; the state-and-correct request
// (0x08 with 13 bytes: state, 1, the envelope range block) is kept for the test and answered with
// the state record, or, switched so, taken silently: the module's confirmation without a record
// (the request machine counts the silence after 300 ms as success).
//
// The sets, configurations, module state and the common switches are those of CSimSetModule;
// this class adds the family's records, the envelopes and the streams.
//
// Threads: Answer on the peer's link thread; a sender thread of its own for the streams, which
// the destructor stops; every public method from any thread (one lock guards the state). Owned
// by the module peer (CSimModule).
#pragma once

#include "SimHarrierStream.h"
#include "SimSetModule.h"
#include "SimWorker.h"

#include <chrono>
#include <map>
#include <optional>

namespace simmodule {

// The device type code of the Harrier module.
inline constexpr BYTE kHarrierTypeCode = 9;

class CSimHarrier final : public CSimSetModule {
public:
    // Bytes of a stored envelope before its data: duration (32 bits), sample interval, number
    // of synchronisation points, their factor (16 bits each), all little-endian.
    static constexpr size_t kEnvelopeHeaderSize = 10;
    static constexpr size_t kEnvelopeBlockData = 256;

    CSimHarrier(const ModuleConfig& module, Sender send);
    CSimHarrier(const CSimHarrier&) = delete;
    CSimHarrier& operator=(const CSimHarrier&) = delete;

    std::optional<Bytes> Answer(const Bytes& request) override;

    // --- the module's state (sets, active set, module configuration: CSimSetModule) ----------------
    // The 27 bytes of the AE configuration (sub-code 0-3).
    Bytes AEConfiguration(BYTE subCode = 0) const { return FamilyConfiguration(subCode); }
    // Replaces the AE configuration record of sub-code 0-3 (27 bytes).
    void SetAEConfiguration(BYTE subCode, const Bytes& record) { SetFamilyConfiguration(subCode, record); }
    // SetModuleState (CSimSetModule) sets the module-state record; SendModuleStateIndication sends
    // it to every PC.
    bool SendModuleStateIndication();
    // A data block [command][module][0][id][subType][counter, 16 bits][data] (for 0x1F
    // [0x1F][module][0][counter][data]).
    bool SendDataBlock(BYTE command, BYTE id, BYTE subType, WORD counter, const Bytes& data);

    // Sends one data block of each of the commands 0x1C-0x1F every `period` to `receiver` (0: to
    // all), the block counters counting up by one; a period of 0 stops them. With stream rows set,
    // one block of every row instead.
    void StreamDataBlocks(std::chrono::milliseconds period, BYTE receiver = 0);
    // The rows streamed from now on (none: the four blocks above).
    void SetStreamRows(std::vector<HarrierStreamRow> rows);

    // The data-rate codes of the AE configuration in use (sub-code 0): the extended rates of AE,
    // Profibus 1-4 and voltage, and the diagnosis (band level) rate.
    void SetExtendedRateCodes(BYTE code);
    void SetDiagnosisRateCode(BYTE code);
    // Takes state-and-correct requests without an answer (confirmed without a record).
    void ConfirmCorrectionsSilently(bool silent);
    // The state-and-correct requests taken so far (their 13 bytes behind the header), in order.
    std::vector<Bytes> EnvelopeCorrections() const;

    // The stored envelope of a set: header and data as one run of bytes (empty: none), and its ID.
    Bytes Envelope(BYTE setNumber) const;
    void StoreEnvelope(BYTE setNumber, BYTE envelopeID, const Bytes& headerAndData);

    // --- switches (FailNext, SilentForNext, NameRangeBySets: CSimSetModule) --------------------------
    // Every envelope request for block 0 gets failure code 8 until `span` from now has passed.
    void BusyFor(std::chrono::milliseconds span);
    // FailNext (CSimSetModule) answers an envelope request with [set][ID][header][code].
    // The next envelope request for block `block` gets the failure answer with `code`.
    void FailEnvelopeBlock(BYTE block, BYTE code);
    // The next envelope request for block `block` gets no answer.
    void DropEnvelopeBlock(BYTE block);
    // Once it has answered the read of envelope block `block` (of any set), the module answers
    // no request but keep-alives until AnswerAgain: a module that hangs within a transfer.
    void FallSilentAfterBlock(BYTE block);
    void AnswerAgain();
    void MarkActiveSetAnswers(bool mark);
    // The set number that the answers of the minimum, default and maximum set values carry
    // (sub-code 125, 126, 127); by default the sub-code itself.
    void SetRangeSetNumber(BYTE subCode, BYTE setNumber);

private:
    // The family's own rows, looked at before the common ones.
    struct Rule {
        BYTE command;
        int subCode;  // byte 3 the request must carry; -1 any (or none)
        bool (CSimHarrier::*handle)(const Bytes& request, Bytes& answer);
    };
    static const Rule kRules[];

    struct StoredEnvelope {
        BYTE id = 0;
        Bytes bytes;  // header, then data
    };

    // Handlers, under m_lock: build the answer (from byte 0); false when there is none.
    bool EnvelopeAnswer(const Bytes& request, Bytes& answer);
    bool EnvelopeRead(const Bytes& request, Bytes& answer);
    bool EnvelopeWrite(const Bytes& request, Bytes& answer);

    // Envelope switches for the request; true when one of them answered (or dropped) it.
    bool EnvelopeSwitch(const Bytes& request, std::optional<Bytes>& answer);
    Bytes EnvelopeFailure(const Bytes& request, BYTE code) const;
    static Bytes DataBlockTelegram(BYTE module, BYTE receiver, BYTE command, BYTE id, BYTE subType, WORD counter,
                                   const Bytes& data);
    bool ModuleStateWrite(const Bytes& request, std::optional<Bytes>& answer);
    // The demonstration's AE: started, streaming plain and extended samples.
    void PlayDemonstration();
    // The worker's collection: the stream's blocks when they are due.
    SimClock::time_point CollectStream(SimClock::time_point now, std::vector<Bytes>& due);

    // Guarded by m_lock:
    std::map<BYTE, StoredEnvelope> m_envelopes;
    std::optional<StoredEnvelope> m_incoming;  // an envelope being written
    BYTE m_incomingSet = 0;
    BYTE m_nextBlock = 0;  // of the envelope being written

    SimClock::time_point m_busyUntil;
    int m_failBlock = -1;  // envelope block of m_failBlockCode; -1 none
    BYTE m_failBlockCode = 0;
    int m_dropBlock = -1;         // -1: none
    int m_silentAfterBlock = -1;  // the envelope block whose answer is the last one; -1: none
    bool m_fallenSilent = false;

    std::chrono::milliseconds m_streamPeriod{0};  // 0: no stream
    BYTE m_streamReceiver = 0;
    WORD m_streamCounter = 0;
    SimClock::time_point m_nextStream;
    CSimHarrierStream m_rows;
    std::optional<SimClock::time_point> m_stateIndicationAt;  // a state write's indication
    std::vector<Bytes> m_envelopeCorrections;
    bool m_silentCorrections = false;
    CSimKeepAlive m_keepAlive;
    CSimWorker m_sender;  // last: started when everything above exists
};

std::unique_ptr<CSimDevice> MakeSimHarrier(const ModuleConfig& module, CSimDevice::Sender send);

}  // namespace simmodule
