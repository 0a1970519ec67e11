// CXMLTransferDlg, export: the requests of the read states on every tick and the answers that move
// them on. Sets: the acoustic-emission module's with their envelopes in the answers' blocks, the
// Harrier module's with the envelope read over command 25 and the set's quick menu, the
// pre-balancer's and the other modules' records; then configuration blocks 0 and 4; a gauging
// device's memory image block by block.
#include "vqapp/tarvos/modules/xmltransfer/XMLTransferDlg.h"

#include "vqapp/tarvos/modules/pagehost/TarvosLog.h"
#include "vqapp/tarvos/modules/xmltransfer/internal/XMLTransferCodes.h"
#include "vqdll/devlink/Devlink.h"
#include "vqlib/vqbas/ModuleType.h"
#include "vqlib/vqprt/core/ModuleTelegram.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr BYTE kFirstSetRecord = 0x7D;
constexpr BYTE kLastSetRecord = 0x7F;
constexpr BYTE kSetSubCode = 1;  // Harrier and pre-balancer: one set by number
// Acoustic-emission set answers: set, 41 record bytes, transfer flags, envelope bytes.
constexpr int kAEFlags = 42;
constexpr BYTE kEnvelopeBlock = 0x40;
constexpr BYTE kBlockMask = 0x0F;
// Harrier envelope blocks: 0x50 in every request, failure answers of 4 bytes.
constexpr int kHarrierFailureAnswer = 4;
constexpr BYTE kHarrierBusy = 8;

}  // namespace

// Sends one request for the current read state and changes no state itself. The answer handlers
// alone move the state, the set number and the block counter on, so a lost or rejected answer
// needs no repair: the next tick simply asks the same thing again.
void CXMLTransferDlg::ReadTick()
{
    if (m_pCurrentModule == nullptr)
        return;
    const int set = m_nCurrentSet & 0xFF;
    switch (m_nReadState) {
    case kReadFirstSetNumber:
    case kReadLastSetNumber: {
        const BYTE request[] = {m_nReadState == kReadFirstSetNumber ? kFirstSetRecord : kLastSetRecord};
        Send(ModuleTelegram::kSets, request, sizeof request);
        break;
    }
    case kReadSets:
        if (CurrentFacts().setTransfer == ESetTransfer::kEmission) {
            // One telegram asks for the set and one envelope block together, the block number in
            // the low bits beside the marker: counter 2 gives 0x42.
            const BYTE request[] = {static_cast<BYTE>(set), static_cast<BYTE>(kEnvelopeBlock | m_nFragmentCounter)};
            Send(ModuleTelegram::kSets, request, sizeof request);
        } else if (CurrentFacts().setTransfer == ESetTransfer::kHarrier && m_nFragmentCounter > 0) {
            // For this type the counter is one ahead of the block: 0 means the set record is still
            // wanted, 1 asks for block 0, 3 for block 2. This test therefore has to stand before
            // the plain set request below, which serves counter 0.
            const BYTE request[] = {static_cast<BYTE>(set), 0,
                                    static_cast<BYTE>(kHarrierBlockMark | ((m_nFragmentCounter - 1) & kBlockMask))};
            Send(ModuleTelegram::kEnvelopeData, request, sizeof request);
        } else if (CurrentFacts().setTransfer == ESetTransfer::kHarrier ||
                   CurrentFacts().setTransfer == ESetTransfer::kPreBalancer) {
            const BYTE request[] = {kSetSubCode, static_cast<BYTE>(set)};
            Send(ModuleTelegram::kSets, request, sizeof request);
        } else {
            const BYTE request[] = {static_cast<BYTE>(set)};
            Send(ModuleTelegram::kSets, request, sizeof request);
        }
        break;
    case kReadParameter1:
    case kReadParameter2: {
        const BYTE request[] = {static_cast<BYTE>(m_nReadState == kReadParameter1 ? 0 : 4)};
        Send(ModuleTelegram::kConfiguration, request, sizeof request);
        break;
    }
    case kReadImage: {
        const BYTE request[] = {kImageSubCode, static_cast<BYTE>(m_nBlockIndex)};
        Send(ModuleTelegram::kConfiguration, request, sizeof request);
        break;
    }
    default:
        break;
    }
}

// Routes an answer by its command and the read state. An answer that fits neither is dropped
// without touching the state, so a late or repeated one does no harm.
void CXMLTransferDlg::OnReadAnswer(int command, const BYTE* data, int count)
{
    if (m_pCurrentModule == nullptr)
        return;
    // Tested before the length check below, because this refusal may be a single byte: the refused
    // bit together with the set number in the low seven bits. The number must be that of the
    // current set, or a late refusal would skip the wrong one.
    if (command == ModuleTelegram::kSets && m_nReadState == kReadSets &&
        CurrentFacts().setTransfer == ESetTransfer::kEmission && count >= 1 && (data[0] & kRefused) != 0 &&
        (data[0] & 0x7F) == m_nCurrentSet) {
        // The module does not have this set: it is left out.
        LOG_MSG(::Tarvos::g_pLogTarvos, LOGLEVEL_WARNING, "Set transfer: module %d refused set %d",
                m_pCurrentModule->m_nAddress, m_nCurrentSet);
        ReadSetDone();
        return;
    }
    if (count < 3)
        return;
    if (command == ModuleTelegram::kSets) {
        if (m_nReadState == kReadFirstSetNumber && data[0] == kFirstSetRecord) {
            m_nFirstSetNumber = data[1];
            m_nCurrentSet = data[1];
            m_nReadState = kReadLastSetNumber;
            Progress();
        } else if (m_nReadState == kReadLastSetNumber && data[0] == kLastSetRecord) {
            m_nLastSet = data[1];
            // One bar step per set number, both ends included: first 1 and last 5 give a range of
            // 5. The lower limit of 1 keeps the range from being empty when the last number is
            // below the first.
            m_moduleBar.SetRange32(0, std::max(1, m_nLastSet - m_nFirstSetNumber + 1));
            m_nReadState = kReadSets;
            Progress();
        } else if (m_nReadState == kReadSets) {
            OnReadSetAnswer(data, count);
        }
    } else if (command == ModuleTelegram::kEnvelopeData) {
        if (m_nReadState == kReadSets && CurrentFacts().setTransfer == ESetTransfer::kHarrier && m_nFragmentCounter > 0)
            OnReadEnvelopeAnswer(data, count);
    } else if (command == ModuleTelegram::kConfiguration) {
        OnReadConfigurationAnswer(data, count);
    }
}

// Takes a set record in the layout of the module's type. Each layout compares the set number in
// the answer with m_nCurrentSet, which ties the answer to its request and drops the late answer of
// a set already finished.
void CXMLTransferDlg::OnReadSetAnswer(const BYTE* data, int count)
{
    const ESetTransfer transfer = CurrentFacts().setTransfer;
    if (transfer == ESetTransfer::kEmission) {
        if (data[0] == m_nCurrentSet)
            OnReadAESetAnswer(data, count);
        return;
    }
    // The counter test drops a second copy of a Harrier set whose envelope is already being read;
    // it would otherwise enter the document twice.
    if (transfer == ESetTransfer::kHarrier || transfer == ESetTransfer::kPreBalancer) {
        // [1][set][record]; a three-byte answer [1][set][code] refuses the set.
        if (data[0] != kSetSubCode || data[1] != m_nCurrentSet || m_nFragmentCounter != 0)
            return;
        if (count == 3) {
            LOG_MSG(::Tarvos::g_pLogTarvos, LOGLEVEL_WARNING, "Set transfer: module %d refused set %d (code %d)",
                    m_pCurrentModule->m_nAddress, m_nCurrentSet, data[2]);
            ReadSetDone();
            return;
        }
        if (transfer == ESetTransfer::kPreBalancer) {
            // ReadSetDone() may already raise m_nCurrentSet, so the set is stored under data[1],
            // the number in the answer itself.
            ReadSetDone();
            if (m_pDocument != nullptr)
                m_pDocument->AddSet(data[1], data + 1, count - 1);
            return;
        }
        if (m_pDocument != nullptr) {
            m_pDocument->AddSet(data[1], data + 1, count - 1);
            m_pDocument->AppendQuickMenu(m_pCurrentModule->m_nAddress, 0, m_nCurrentSet);
        }
        // Counter 1 turns ReadTick() from the set record to the first envelope block. The set
        // counts as done only when its envelope is complete or the module reports none.
        m_nFragmentCounter = 1;
        m_nEnvelopeLength = 0;
        Progress();
        return;
    }
    if (data[0] == m_nCurrentSet) {
        ReadSetDone();
        if (m_pDocument != nullptr)
            m_pDocument->AddSet(data[0], data + 1, count - 1);
    }
}

// Every answer repeats the set record in front of its envelope block. It needs at least 43 bytes
// (set number, 41 record bytes, flags); one that is shorter or carries the wrong block leaves the
// counter alone, so the same block is asked for again.
void CXMLTransferDlg::OnReadAESetAnswer(const BYTE* data, int count)
{
    if (count - 1 < kAEFlags) {
        LOG_MSG(::Tarvos::g_pLogTarvos, LOGLEVEL_ERROR, "Assertion failed: %s", "((pDataLen - 7) >= 42)");
        return;
    }
    const BYTE flags = data[kAEFlags];
    // Only the low four bits of the block number travel, so the comparison is modulo 16.
    if ((flags & kBlockMask) != (m_nFragmentCounter & kBlockMask) || (flags & kEnvelopeBlock) == 0) {
        LOG_MSG(::Tarvos::g_pLogTarvos, LOGLEVEL_ERROR, "Assertion failed: %s (%s)",
                "(((m_nCurrentSetFragment&0x0F) == (pData[48]&0x0F)) && (pData[48]&0x40))", "no envelope data???");
        return;
    }
    // The record comes with each block but is stored with block 0 only, so that the document gets
    // the set once.
    if (m_nFragmentCounter == 0) {
        if (m_pDocument != nullptr)
            m_pDocument->AddSet(data[0], data + 1, kAERecord);
        m_nEnvelopeLength = 0;
    }
    // On false the module has been given up, so nothing more may be done here for its set.
    if (!AppendEnvelope(data + kAEFlags + 1, count - kAEFlags - 1))
        return;
    ++m_nFragmentCounter;
    Progress();
    // The set ends with the flagged last block, or with an answer of exactly 43 bytes, which
    // brings no envelope bytes. The envelope must be stored before ReadSetDone(), which sets its
    // length to 0.
    if ((flags & kLastBlock) != 0 || count - 1 == kAEFlags) {
        if (m_pDocument != nullptr)
            m_pDocument->AddEnvelope(m_transfer.data(), m_nEnvelopeLength);
        ReadSetDone();
    }
}

// Takes one Harrier envelope block: set number, a byte not looked at, block byte, then the data.
// Answers of four bytes or fewer report a failure instead. Restarting from the first block does
// not call Progress(), so it does not count as progress by itself.
void CXMLTransferDlg::OnReadEnvelopeAnswer(const BYTE* data, int count)
{
    if (data[0] != m_nCurrentSet)
        return;
    if (count < kHarrierFailureAnswer) {
        LOG_MSG(::Tarvos::g_pLogTarvos, LOGLEVEL_WARNING, "Retransmission!");
        m_nFragmentCounter = 1;
        m_nEnvelopeLength = 0;  // the envelope comes again from its first block
        return;
    }
    if (count == kHarrierFailureAnswer) {
        const BYTE code = data[3];
        if (code == kHarrierBusy)
            return;  // asked again on the next tick
        // A failure on the first block means there is nothing to read, and no envelope is added
        // for the set. On a later block part of the envelope is already collected, so it is thrown
        // away and read afresh.
        if (m_nFragmentCounter == 1) {
            ReadSetDone();  // the set has no envelope
        } else {
            LOG_MSG(::Tarvos::g_pLogTarvos, LOGLEVEL_WARNING, "Retransmission!");
            m_nFragmentCounter = 1;
            m_nEnvelopeLength = 0;
        }
        return;
    }
    // Counter 1 expects block 0, counter 3 block 2. A repeated block fails this test and is not
    // appended twice.
    if ((data[2] & kBlockMask) != ((m_nFragmentCounter - 1) & kBlockMask))
        return;
    if (!AppendEnvelope(data + 3, count - 3))
        return;
    ++m_nFragmentCounter;
    Progress();
    if ((data[2] & kLastBlock) != 0) {
        if (m_pDocument != nullptr)
            m_pDocument->AddEnvelope(m_transfer.data(), m_nEnvelopeLength);
        ReadSetDone();
    }
}

void CXMLTransferDlg::OnReadConfigurationAnswer(const BYTE* data, int count)
{
    if (m_nReadState == kReadParameter1 && data[0] == 0) {
        m_nReadState = kReadParameter2;
        Progress();
        const int limit = CurrentFacts().parameter1Bytes;
        // A positive limit cuts the block to the bytes kept in the document: with a limit of 100,
        // an answer of 109 bytes holds 108 data bytes, of which 100 are stored. A limit of 0
        // stores them all.
        const int bytes = limit > 0 ? std::min(limit, count - 1) : count - 1;
        if (m_pDocument != nullptr)
            m_pDocument->AddBlock("parameter1", data + 1, bytes);
        return;
    }
    if (m_nReadState == kReadParameter2 && data[0] == 4) {
        m_nReadState = kModuleDone;
        if (m_pDocument != nullptr)
            m_pDocument->AddBlock("parameter2", data + 1, count - 1);
        Finish();
        return;
    }
    // A set top bit in the sub-code or another block number drops the answer, and the block is
    // asked for again. The blocks are appended without a position, so a duplicate let through here
    // would shift the rest of the image.
    if (m_nReadState != kReadImage || (data[0] & 0x80) != 0 || (data[0] & 0x7F) != kImageSubCode ||
        data[1] != m_nBlockIndex)
        return;
    // Only a full answer of 66 bytes (sub-code, block number, 64 data bytes) is stored. After
    // block 127 the index reaches 128 and the image of 8192 bytes is complete.
    if (m_nBlockIndex < kImageBlocks && count == 2 + kBlockSize) {
        if (m_pDocument != nullptr)
            m_pDocument->AddDtaBlock(data + 2, kBlockSize);
        else
            m_pFile->Write(data + 2, kBlockSize);
        ++m_nBlockIndex;
        m_moduleBar.StepIt();
        Progress();
    }
    if (m_nBlockIndex >= kImageBlocks) {
        m_nReadState = kModuleDone;
        Finish();
    }
}

// Collects the envelope at the front of m_transfer. An envelope may fill the buffer exactly; a
// block reaching beyond it gives the module up before anything is copied.
bool CXMLTransferDlg::AppendEnvelope(const BYTE* bytes, int count)
{
    if (count <= 0)
        return true;
    if (m_nEnvelopeLength + count > kTransferSize) {
        LOG_MSG(::Tarvos::g_pLogTarvos, LOGLEVEL_ERROR, "Set transfer: envelope of set %d longer than %d bytes",
                m_nCurrentSet, kTransferSize);
        GiveUp();
        return false;
    }
    std::memcpy(m_transfer.data() + m_nEnvelopeLength, bytes, static_cast<size_t>(count));
    m_nEnvelopeLength += count;
    return true;
}

// Closes the current set, whether read or refused, and goes on to the next number up to
// m_nLastSet, then to the configuration blocks. Counter 0 makes ReadTick() start the next set with
// its record or block 0.
void CXMLTransferDlg::ReadSetDone()
{
    m_nEnvelopeLength = 0;
    m_nFragmentCounter = 0;
    m_moduleBar.StepIt();
    Progress();
    if (m_nCurrentSet < m_nLastSet)
        ++m_nCurrentSet;
    else
        m_nReadState = kReadParameter1;
}
