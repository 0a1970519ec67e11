/*
 * Plays a module whose memory is read and written in blocks over command 0x1A, where the length of
 * the request tells a read from a write. A silenced block comes first, then a scripted reason,
 * then the memory itself. Other commands go to AnswerFor without the lock. The worker, which sends
 * the keep-alives, shares m_mutex with the block requests and the test's calls.
 */
#include "SimCurlew.h"

namespace simmodule {

namespace {

constexpr BYTE kBlockCommand = 0x1A;
constexpr size_t kCurlewHeader = 3;
constexpr size_t kReadRequest = kCurlewHeader + 2;
constexpr size_t kWriteRequest = kReadRequest + kCurlewBlockSize;
constexpr BYTE kReadInvalidAddress = 2;
constexpr BYTE kWriteSuccess = 0;

}  // namespace

CSimCurlew::CSimCurlew(const ModuleConfig& module, Sender send)
    : m_module(module), m_memory(kCurlewMemorySize), m_keepAlive(module.address), m_worker(m_mutex, std::move(send))
{
    for (size_t i = 0; i < m_memory.size(); ++i)
        m_memory[i] = InitialByte(i);
    m_worker.Start([this](SimClock::time_point now, std::vector<Bytes>& due) { return m_keepAlive.Collect(now, due); });
}

// Hands out the reasons front to back; the caller holds m_mutex. Reasons 5 and 6 give 5, 6 and
// then nothing, so the memory answers again; with `forever` the last one stays and gives 5, 6, 6
// and so on.
std::optional<BYTE> CSimCurlew::TakeReason(std::map<WORD, Script>& scripts, WORD block)
{
    const auto found = scripts.find(block);
    if (found == scripts.end() || found->second.reasons.empty())
        return std::nullopt;
    Script& script = found->second;
    const BYTE reason = script.reasons.front();
    if (script.reasons.size() > 1 || !script.forever)
        script.reasons.erase(script.reasons.begin());
    return reason;
}

std::optional<Bytes> CSimCurlew::Answer(const Bytes& request)
{
    if (request.size() < kCurlewHeader || request[0] != kBlockCommand)
        return AnswerFor(m_module, request);
    if (request.size() != kReadRequest && request.size() != kWriteRequest)
        return std::nullopt;
    std::lock_guard lock(m_mutex);
    const WORD block = static_cast<WORD>(request[3] | request[4] << 8);
    // A negative number silences all blocks. Checked before the scripts, so a silenced request
    // uses up no reason.
    if (m_silentBlock && (*m_silentBlock < 0 || *m_silentBlock == block))
        return std::nullopt;
    Bytes answer{kBlockCommand, m_module.address, request[1], request[3], request[4]};
    // Widened to size_t so that the offset of a high block number is not cut to 16 bits before the
    // range checks.
    const size_t first = size_t{block} * kCurlewBlockSize;
    if (request.size() == kReadRequest) {
        if (const auto reason = TakeReason(m_readScripts, block)) {
            // A refused read carries one reason byte where the block's data would be.
            answer.push_back(*reason);
        } else if (first + kCurlewBlockSize > m_memory.size()) {
            answer.push_back(kReadInvalidAddress);
        } else {
            answer.insert(answer.end(), m_memory.begin() + static_cast<std::ptrdiff_t>(first),
                          m_memory.begin() + static_cast<std::ptrdiff_t>(first + kCurlewBlockSize));
        }
        return answer;
    }
    // Returns before the copy, so a scripted reason leaves the memory unchanged even when it is
    // kWriteSuccess.
    if (const auto reason = TakeReason(m_writeScripts, block)) {
        answer.push_back(*reason);
        return answer;
    }
    if (first + kCurlewBlockSize > m_memory.size()) {
        answer.push_back(kReadInvalidAddress);
        return answer;
    }
    std::copy(request.begin() + kReadRequest, request.end(), m_memory.begin() + static_cast<std::ptrdiff_t>(first));
    answer.push_back(kWriteSuccess);
    return answer;
}

void CSimCurlew::ScriptReadReasons(WORD block, std::vector<BYTE> reasons, bool forever)
{
    std::lock_guard lock(m_mutex);
    m_readScripts[block] = Script{std::move(reasons), forever};
}

void CSimCurlew::ScriptWriteReasons(WORD block, std::vector<BYTE> reasons, bool forever)
{
    std::lock_guard lock(m_mutex);
    m_writeScripts[block] = Script{std::move(reasons), forever};
}

void CSimCurlew::SilenceBlock(int block)
{
    std::lock_guard lock(m_mutex);
    m_silentBlock = block;
}

void CSimCurlew::EndSilence()
{
    std::lock_guard lock(m_mutex);
    m_silentBlock.reset();
}

Bytes CSimCurlew::Memory() const
{
    std::lock_guard lock(m_mutex);
    return m_memory;
}

void CSimCurlew::SetMemory(const Bytes& memory)
{
    std::lock_guard lock(m_mutex);
    m_memory = memory;
    // Keeps the size fixed, as the range checks go by it: a shorter image is filled up with zeros,
    // a longer one is cut.
    m_memory.resize(kCurlewMemorySize);
}

std::unique_ptr<CSimDevice> MakeSimCurlew(const ModuleConfig& module, CSimDevice::Sender send)
{
    return std::make_unique<CSimCurlew>(module, std::move(send));
}

}  // namespace simmodule
