// CXMLTransferDlg, import: configuration block 0 asked first (its bytes after "parameter1" are
// sent back unchanged), then the sets one at a time, each waiting for the module's answer (an
// acoustic-emission set with its envelope in blocks of command 16, a Harrier set after its
// envelope in blocks of command 25, the quick menus into the database), then "parameter1" and
// "parameter2", or a gauging device's memory image block by block. A module that answers nothing
// for six ticks gets its sets again from the first; a refused set asks the operator.
#include "vqapp/tarvos/modules/xmltransfer/XMLTransferDlg.h"

#include "platform/core/MessageBox.h"
#include "vqapp/tarvos/modules/pagehost/TarvosLog.h"
#include "vqapp/tarvos/modules/xmltransfer/internal/XMLTransferCodes.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/ModuleType.h"
#include "vqlib/vqprt/core/ModuleTelegram.h"

#include <algorithm>
#include <cstring>

namespace {

// Ticks WriteSetsTick() lets pass without an answer; the tick after them starts the sets again.
constexpr int kSilentTicks = 6;
constexpr int kShortSet = 18;  // a first set of this size or less is sent as it is
// Acoustic-emission image in the transfer buffer: set at 1..41, flags 42, envelope from 43.
constexpr int kAEEnvelope = 43;
constexpr int kAEBlock = 256;
constexpr BYTE kAEBlockFlag = 0x40;
// Harrier envelope in the transfer buffer from 3: the 10-byte header, then blocks of 256 bytes.
constexpr int kHarrierEnvelope = 3;
constexpr int kHarrierHeader = 10;
constexpr int kHarrierBlock = 256;
// Harrier blocks after the first are padded to a multiple of this size.
constexpr int kHarrierStep = 64;
constexpr BYTE kHarrierLastBlock = 0xD0;

// The operation the module is told of before its first set.
constexpr BYTE kAEPrepare[] = {0x01, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
constexpr BYTE kHarrierPrepare[] = {0x01, 0x01, 0x81, 0x0B, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

}  // namespace

// Pending and length both 0 is the sign by which WriteSetsTick() knows that no set is under way
// and reads the next one. The buffers keep their bytes; PrepareSet() clears m_transfer for each
// set.
void CXMLTransferDlg::ClearEnvelopeState()
{
    m_nEnvelopePending = 0;
    m_nEnvelopeLength = 0;
    m_nFragmentCounter = 0;
}

// Makes ReadNextSet() begin with the document's first set and PrepareSet() announce the sets to
// the module once more. The write state stays as it is: a caller that may be in another state has
// to set it.
void CXMLTransferDlg::RestartSets()
{
    m_bFirstSet = 1;
    m_bPrepared = false;
    ClearEnvelopeState();
    m_moduleBar.SetPos(0);
}

// Does one step of the import per tick. The question for block 0 and each image block are repeated
// until OnWriteAnswer() moves the state or the index; the two parameter blocks are sent once,
// without waiting for an answer.
void CXMLTransferDlg::WriteTick()
{
    const int address = CurrentAddress();
    switch (m_nWriteState) {
    case kAskParameter1: {
        const BYTE request[] = {0};
        Send(ModuleTelegram::kConfiguration, request, sizeof request);
        break;
    }
    case kWriteSets:
        WriteSetsTick();
        break;
    case kWriteParameter1:
        WriteParameter1();
        break;
    case kWriteParameter2:
        WriteParameter2();
        break;
    case kWriteImage: {
        // Has to come before the copy: index 128 would read behind the end of the 8192-byte
        // buffer.
        if (m_nBlockIndex >= kImageBlocks) {
            Finish();
            return;
        }
        BYTE request[2 + kBlockSize] = {kImageSubCode, static_cast<BYTE>(m_nBlockIndex)};
        // Block 3, for example, is taken from bytes 192 to 255.
        std::memcpy(request + 2,
                    m_transfer.data() + static_cast<size_t>(kBlockSize) * static_cast<size_t>(m_nBlockIndex),
                    kBlockSize);
        ::SendData(ModuleTelegram::kConfiguration, address, request, sizeof request);
        break;
    }
    default:
        break;
    }
}

// Lets one telegram of the sets out per answer. The first pass is opened by the answer to the
// block 0 question, which set m_bAnswered. Without an answer six ticks only count; the seventh
// finds the counter at 6, restarts the sets and sends the first one in the same call.
void CXMLTransferDlg::WriteSetsTick()
{
    bool restart = false;
    {
        // The lock ends with this block because the send methods below take the same mutex, which
        // is not recursive; holding it any longer would block the thread on itself.
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_bAnswered == 0 && m_nWaitCounter < kSilentTicks) {
            ++m_nWaitCounter;
            return;
        }
        if (m_nWaitCounter >= kSilentTicks) {
            m_nWaitCounter = 0;
            restart = true;
        }
    }
    if (restart)
        RestartSets();
    // A new set is read only when none is under way. A set without an envelope has length 0 but is
    // pending, so it is not overwritten before it was sent. When no set is left the parameters
    // follow.
    if (m_nEnvelopePending == 0 && m_nEnvelopeLength == 0 && !ReadNextSet()) {
        ClearEnvelopeState();
        m_nWriteState = kWriteParameter1;
        return;
    }
    // Still not pending after reading means that PrepareSet() built no envelope image, so the
    // record goes out by itself.
    if (m_nEnvelopePending == 0) {
        SendPlainSet();
        return;
    }
    if (CurrentFacts().setTransfer == ESetTransfer::kHarrier)
        SendHarrierEnvelope();
    else
        SendAEEnvelope();
}

// Fetches sets until one can be sent. A failed read is told apart by its count: up to kMaxSet it
// means the end of the sets, above it a set too long for the buffer, which is logged and passed
// over.
bool CXMLTransferDlg::ReadNextSet()
{
    if (m_pDocument == nullptr)
        return false;
    const int address = CurrentAddress();
    // The buffer needs its full size before every read, as the document may write up to kMaxSet
    // bytes and the resize below shrinks it to the set just read.
    m_set.assign(kMaxSet, 0);
    for (;;) {
        const bool first = m_bFirstSet != 0;
        int number = 0;
        int count = 0;
        bool read = false;
        if (first) {
            // Cleared before the result is known, so that after a damaged first set the loop goes
            // on with the next one and does not read the first for ever.
            m_bFirstSet = 0;
            m_nFragmentCounter = 0;
            read = m_pDocument->GetFirstSet(address, &number, m_set.data(), kMaxSet, &count);
        } else {
            read = m_pDocument->GetNextSet(&number, m_set.data(), kMaxSet, &count);
        }
        if (!read && count <= kMaxSet)
            return false;  // no set left
        if (read) {
            m_set.resize(static_cast<size_t>(count));
            if (PrepareSet(first, number))
                return true;
            m_set.assign(kMaxSet, 0);
        }
        LOG_MSG(::Tarvos::g_pLogTarvos, LOGLEVEL_WARNING, "Set transfer: damaged set %d of module %d skipped", number,
                address);
        m_moduleBar.StepIt();
    }
}

// Checks the set in m_set and chooses how it is sent: with m_nEnvelopePending at 1 it goes through
// the envelope methods, at 0 through SendPlainSet(). The checks stand before the prepare telegram,
// so a damaged set sends nothing.
bool CXMLTransferDlg::PrepareSet(bool first, int number)
{
    const int address = CurrentAddress();
    const CModule* module = m_pLookup != nullptr ? m_pLookup->FindModule(address) : nullptr;
    const int type = module != nullptr ? module->m_nModuleType : ModuleType_Unknown;
    const ESetTransfer transfer = GetModuleTypeFacts(type).setTransfer;
    const int count = static_cast<int>(m_set.size());
    // Removes the previous set's bytes; SendHarrierEnvelope() pads its blocks from this buffer and
    // relies on zeros behind the envelope.
    m_transfer.fill(0);
    if (module != nullptr && (!first || count > kShortSet)) {
        if (transfer == ESetTransfer::kEmission) {
            int envelope = 0;
            // A failed read alone is no damage: with a length within the limit the set simply goes
            // without an envelope. Only a length above the limit rejects it.
            if (count != kAERecord ||
                (!m_pDocument->GetEnvelope(m_transfer.data() + kAEEnvelope, kMaxAEEnvelope, &envelope) &&
                 envelope > kMaxAEEnvelope))
                return false;
            if (!m_bPrepared)
                Send(ModuleTelegram::kModuleState, kAEPrepare, sizeof kAEPrepare);
            m_bPrepared = true;
            std::memcpy(m_transfer.data() + 1, m_set.data(), kAERecord);
            m_nEnvelopeLength = envelope;
            m_nEnvelopePending = 1;
        } else if (transfer == ESetTransfer::kHarrier) {
            int envelope = 0;
            if (!m_pDocument->GetEnvelope(m_transfer.data() + kHarrierEnvelope, kMaxHarrierEnvelope, &envelope) &&
                envelope > kMaxHarrierEnvelope)
                return false;
            // Lengths 1 to 9 are damaged, while 0 is a valid set without an envelope.
            if (envelope > 0 && envelope < kHarrierHeader)
                return false;  // not even the envelope's header
            if (!m_bPrepared)
                Send(ModuleTelegram::kModuleState, kHarrierPrepare, sizeof kHarrierPrepare);
            m_bPrepared = true;
            m_nEnvelopeLength = envelope;
            m_nEnvelopePending = 1;
        }
    }
    // Reached by plain sets too, but not by damaged ones. After RestartSets() it runs again for
    // each set sent again.
    m_pDocument->SaveQuickMenuToDatabase(address, type, number);
    return true;
}

// Sends the record behind one leading byte: 1 for a pre-balancer, otherwise the record's own first
// byte, which thus goes twice (a record 05 AA is sent as 05 05 AA). An empty record sends a single
// byte.
void CXMLTransferDlg::SendPlainSet()
{
    const ESetTransfer transfer = CurrentFacts().setTransfer;
    std::vector<BYTE> request;
    request.push_back(transfer == ESetTransfer::kPreBalancer ? 1 : m_set.empty() ? 0 : m_set[0]);
    const size_t bytes = transfer == ESetTransfer::kEmission ? std::min<size_t>(m_set.size(), kShortSet) : m_set.size();
    request.insert(request.end(), m_set.begin(), m_set.begin() + static_cast<std::ptrdiff_t>(bytes));
    {
        // Cleared before sending, as in the other send methods: done afterwards, it could wipe out
        // an answer that had already come in, and the sets would wait in vain.
        std::lock_guard<std::mutex> lock(m_lock);
        m_bAnswered = 0;
    }
    Send(ModuleTelegram::kSets, request.data(), static_cast<int>(request.size()));
    m_set.clear();
    m_moduleBar.StepIt();
}

// Sends one block per call, each with the whole set record in front. An envelope of 600 bytes goes
// as 256, 256 and 88 bytes; the fourth call finds offset 768 beyond the end and closes the set.
// That call sends nothing and leaves m_bAnswered set, so the next tick reads the next set.
void CXMLTransferDlg::SendAEEnvelope()
{
    const int offset = kAEBlock * m_nFragmentCounter;
    if (m_nEnvelopeLength > 0 && offset >= m_nEnvelopeLength) {
        ClearEnvelopeState();  // every block went
        m_moduleBar.StepIt();
        return;
    }
    m_transfer[0] = m_transfer[1];  // the set number leads
    int size = 1 + kAERecord;
    if (m_nEnvelopeLength > 0) {
        const int bytes = std::min(m_nEnvelopeLength - offset, kAEBlock);
        // Up to 256 bytes left make this the last block, so an envelope of exactly 512 bytes ends
        // with its second block and no empty one follows.
        const bool last = m_nEnvelopeLength - offset <= kAEBlock;
        // Flags and this block's envelope bytes behind the set record.
        std::array<BYTE, 1 + kAERecord + 1 + kAEBlock> block{};
        std::memcpy(block.data(), m_transfer.data(), 1 + kAERecord);
        block[1 + kAERecord] = static_cast<BYTE>(kAEBlockFlag | (last ? kLastBlock : 0) | (m_nFragmentCounter & 0x0F));
        std::memcpy(block.data() + 2 + kAERecord, m_transfer.data() + kAEEnvelope + offset, static_cast<size_t>(bytes));
        size = 2 + kAERecord + bytes;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_bAnswered = 0;
        }
        Send(ModuleTelegram::kSets, block.data(), size);
        ++m_nFragmentCounter;
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_bAnswered = 0;
    }
    // Without an envelope the set number and the record go alone, 42 bytes with no flags byte. One
    // telegram completes the set, so its state is cleared at once and the next tick waits for the
    // answer.
    Send(ModuleTelegram::kSets, m_transfer.data(), size);
    m_moduleBar.StepIt();
    ClearEnvelopeState();
}

// Sends the envelope block by block, then the set record itself. With 600 bytes, block 0 takes 266
// (header and 256), block 1 takes 256 from offset 266, and block 2 has 78 left from offset 522,
// sent as 128. The next call finds 778 not below 600 and sends the set. An envelope of just the 10
// header bytes sends no block.
void CXMLTransferDlg::SendHarrierEnvelope()
{
    const int k = m_nFragmentCounter;
    const BYTE setNumber = m_set.empty() ? 0 : m_set[0];
    if (m_nEnvelopeLength > 0 && kHarrierBlock * k + kHarrierHeader < m_nEnvelopeLength) {
        // Counted with the header: at most 266 bytes left from 256 * k on means that nothing
        // remains after this block.
        const bool last = m_nEnvelopeLength - kHarrierBlock * k <= kHarrierBlock + kHarrierHeader;
        int first = 0;
        int bytes = 0;
        if (k == 0) {
            bytes = std::min(m_nEnvelopeLength, kHarrierBlock + kHarrierHeader);
        } else {
            first = kHarrierHeader + kHarrierBlock * k;
            const int left = std::min(m_nEnvelopeLength - first, kHarrierBlock);
            // Rounds up to whole steps of 64. As 256 is itself a multiple of 64, the padded size
            // stays within the block array.
            bytes = std::max(kHarrierStep, (left + kHarrierStep - 1) / kHarrierStep * kHarrierStep);
        }
        std::array<BYTE, 3 + kHarrierBlock + kHarrierHeader> block{};
        block[0] = setNumber;
        block[1] = 0;
        block[2] = static_cast<BYTE>((last ? kHarrierLastBlock : kHarrierBlockMark) | (k & 0x0F));
        // Padding beyond the envelope comes from the (cleared) rest of the transfer buffer.
        std::memcpy(block.data() + 3, m_transfer.data() + kHarrierEnvelope + first, static_cast<size_t>(bytes));
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_bAnswered = 0;
        }
        Send(ModuleTelegram::kEnvelopeData, block.data(), 3 + bytes);
        ++m_nFragmentCounter;
        return;
    }
    std::vector<BYTE> request;
    request.push_back(1);
    request.insert(request.end(), m_set.begin(), m_set.end());
    // Only a set without an envelope makes the next tick wait for its answer. After envelope
    // blocks the flag still holds the answer to the last of them, so the next tick goes straight
    // on.
    if (m_nEnvelopeLength == 0) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_bAnswered = 0;
    }
    Send(ModuleTelegram::kSets, request.data(), static_cast<int>(request.size()));
    ClearEnvelopeState();
    m_moduleBar.StepIt();
}

// Sends configuration block 0 made of the file's bytes and the module's own tail. A block absent
// from the document sends nothing, and the state moves on in every case.
void CXMLTransferDlg::WriteParameter1()
{
    std::array<BYTE, kMaxBlock> block{};
    int count = 0;
    if (m_pDocument != nullptr &&
        m_pDocument->GetBlock(CurrentAddress(), "parameter1", block.data(), kMaxBlock, &count)) {
        std::vector<BYTE> request{0};
        request.insert(request.end(), block.begin(), block.begin() + count);
        // The rest of the module's block 0 goes back as the module answered it: the bytes behind
        // those of the file (eight; ten for a pre-balancer; none for a Harrier module).
        const auto tail = static_cast<size_t>(CurrentFacts().configurationTail);
        // m_configuration starts behind the sub-code, so its index matches the block's bytes. With
        // 100 bytes from the file, 110 from the module and a tail of 8, bytes 100 to 107 are
        // added. Both ends are limited to what the module answered; a shorter answer adds fewer
        // bytes or none.
        const size_t from = std::min(m_configuration.size(), static_cast<size_t>(count));
        const size_t to = std::min(m_configuration.size(), from + tail);
        request.insert(request.end(), m_configuration.begin() + static_cast<std::ptrdiff_t>(from),
                       m_configuration.begin() + static_cast<std::ptrdiff_t>(to));
        Send(ModuleTelegram::kConfiguration, request.data(), static_cast<int>(request.size()));
        m_moduleBar.StepIt();
    } else if (count > kMaxBlock) {
        LOG_MSG(::Tarvos::g_pLogTarvos, LOGLEVEL_WARNING, "Set transfer: damaged parameter1 of module %d skipped",
                CurrentAddress());
    }
    m_nWriteState = kWriteParameter2;
}

// The last step for a module: sends configuration block 4 without a tail, writes the quick menu
// and then finishes the module, even when the document has no such block.
void CXMLTransferDlg::WriteParameter2()
{
    const int address = CurrentAddress();
    std::array<BYTE, kMaxBlock> block{};
    int count = 0;
    if (m_pDocument != nullptr && m_pDocument->GetBlock(address, "parameter2", block.data(), kMaxBlock, &count)) {
        std::vector<BYTE> request{4};
        request.insert(request.end(), block.begin(), block.begin() + count);
        Send(ModuleTelegram::kConfiguration, request.data(), static_cast<int>(request.size()));
        m_moduleBar.StepIt();
    } else if (count > kMaxBlock) {
        LOG_MSG(::Tarvos::g_pLogTarvos, LOGLEVEL_WARNING, "Set transfer: damaged parameter2 of module %d skipped",
                address);
    }
    if (m_pDocument != nullptr)
        m_pDocument->WriteQuickMenu(address);
    Finish();
}

// Tells a refusal from an acknowledgement by the type's own form. In a Harrier envelope answer of
// four bytes a last byte of 0 is not a refusal. For the remaining types every answer counts as
// accepted, so the operator is not asked.
bool CXMLTransferDlg::IsRejection(int command, const BYTE* data, int count) const
{
    const ESetTransfer transfer = CurrentFacts().setTransfer;
    if (transfer == ESetTransfer::kEmission)
        return command == ModuleTelegram::kSets && count >= 1 && (data[0] & kRefused) != 0;
    if (transfer == ESetTransfer::kHarrier) {
        return (command == ModuleTelegram::kSets && count == 3) ||
               (command == ModuleTelegram::kEnvelopeData && count == 4 && data[3] != 0);
    }
    return false;
}

// Moves the import on. An image block advances only on an answer naming it, whereas a set telegram
// is released by any answer. The idle count restarts with each answer, even one that changes
// nothing else.
void CXMLTransferDlg::OnWriteAnswer(int command, const BYTE* data, int count)
{
    m_nIdleTicks = 0;
    if (m_nWriteState == kWriteImage) {
        if (command != ModuleTelegram::kConfiguration || count < 1)
            return;
        if ((data[0] & 0x80) != 0) {
            m_nBlockIndex = 0;  // refused: the image again from its start
            // An answer for an earlier block matches nothing below, so a duplicate cannot skip a
            // block.
            m_moduleBar.SetPos(0);
        } else if (count >= 2 && data[1] == m_nBlockIndex && m_nBlockIndex < kImageBlocks) {
            m_moduleBar.StepIt();
            ++m_nBlockIndex;
        }
        return;
    }
    // Every answer counts, one without data bytes too.
    {
        // The lock must be gone before AskRetry(): its message box dispatches messages, and an
        // answer arriving meanwhile enters this method again on the same thread.
        std::lock_guard<std::mutex> lock(m_lock);
        m_bAnswered = 1;
        m_nWaitCounter = 0;
    }
    // A set refused late (the Harrier module's set goes after its envelope without waiting for
    // the answer) still asks, whatever is being written by then; while the operator is being
    // asked, a further refusal asks nothing more.
    if (IsRejection(command, data, count)) {
        if (!m_bAsking)
            AskRetry();
        return;
    }
    if (command == ModuleTelegram::kConfiguration && count >= 3 && data[0] == 0) {
        // Kept without the sub-code as the source of the tail in WriteParameter1(), so the sets
        // start only once it is here.
        m_configuration.assign(data + 1, data + count);
        if (m_nWriteState == kAskParameter1)
            m_nWriteState = kWriteSets;
    }
}

void CXMLTransferDlg::AskRetry()
{
    // The message box runs its own message loop, in which the timer would go on firing and
    // WriteTick() would keep sending while the operator decides.
    KillTimer(kTransferTimerId);
    m_bAsking = true;
    const int answer = ::MessageBox(m_hWnd, GetText("IMPORT_RETRY"), "Korvel Cockpit", MB_RETRYCANCEL | MB_ICONERROR);
    m_bAsking = false;
    if (answer == IDRETRY) {
        RestartSets();
        // Set explicitly because a late refusal can arrive when the parameters are already being
        // written. The refusal has itself set m_bAnswered, so the first set goes out on the next
        // tick without a wait.
        m_nWriteState = kWriteSets;  // all sets again, from the first
    } else {
        ClearEnvelopeState();
        // Any other choice leaves out the remaining sets but still writes the module's parameters.
        m_nWriteState = kWriteParameter1;
    }
    // The time spent on the question must not count towards giving the module up.
    m_nIdleTicks = 0;
    StartTimer();
}
