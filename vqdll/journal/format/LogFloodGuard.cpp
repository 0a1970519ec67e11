/*
 * Limits how many lines one call site may log and counts those held back. Each kind of line, told
 * apart by component, level, source line and file, has a stock of tokens that Admit spends and
 * Refill restores with time. Once the stock is empty, lines are gathered in a run, which leaves
 * through the next admitted line, TakeEndedRuns or TakeAllRuns, and SuppressedText words it.
 * Nothing here takes a lock, so callers that share a guard must serialise their calls.
 */
#include "vqdll/journal/format/LogFloodGuard.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

namespace journal {

// Mixes the same four fields that KeyEqual compares; a field added to one must be added to the
// other, or equal keys could hash differently.
size_t CLogFloodGuard::KeyHash::operator()(const KeyView& key) const
{
    size_t hash = std::hash<std::string_view>()(key.file);
    hash ^= std::hash<const void*>()(key.component) + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2);
    hash ^= (static_cast<size_t>(key.level) << 32 | key.line) + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2);
    return hash;
}

bool CLogFloodGuard::KeyEqual::operator()(const KeyView& a, const KeyView& b) const
{
    // The file is compared by its text, not its address, and last, because it is the costliest
    // test.
    return a.component == b.component && a.level == b.level && a.line == b.line && a.file == b.file;
}

void CLogFloodGuard::Refill(State& state, uint64_t nowMs)
{
    // The times are unsigned, so without this test the subtraction below would wrap to a huge
    // value and fill the stock at once.
    if (nowMs < state.refilledMs) {
        state.refilledMs = nowMs;  // the clock was set back: refill from here
        return;
    }
    const uint64_t lines = (nowMs - state.refilledMs) / kRefillMs;
    if (lines == 0)
        return;
    if (state.tokens + lines >= kBurstLines) {
        // The stock never exceeds kBurstLines, and the time left over is dropped, so a long pause
        // does not earn a larger burst.
        state.tokens = kBurstLines;
        state.refilledMs = nowMs;
    } else {
        state.tokens += static_cast<unsigned>(lines);
        // Only the time turned into tokens is used up. If kRefillMs were 100, a gap of 250 ms
        // would add 2 tokens and leave 50 ms to count towards the next one.
        state.refilledMs += lines * kRefillMs;
    }
}

bool CLogFloodGuard::MakeRoom(uint64_t nowMs)
{
    for (auto it = m_kinds.begin(); it != m_kinds.end();) {
        Refill(it->second, nowMs);
        // Only a kind with a full stock and no open run is dropped; erasing others would lose a
        // count or give a flooding call site a new start.
        if (it->second.run.count == 0 && it->second.tokens == kBurstLines)
            it = m_kinds.erase(it);
        else
            ++it;
    }
    return m_kinds.size() < kMaxKinds;
}

bool CLogFloodGuard::Admit(const LogLineKind& kind, const char* levelName, const char* function, DWORD color,
                           uint64_t nowMs, LogSuppressedRun& ended)
{
    // A count of 0 tells the caller that no run ended with this line.
    ended.count = 0;
    if ((kind.level & kGuardedLevels) == 0)
        return true;
    const KeyView view{kind.component, kind.level, kind.line, kind.file};
    auto it = m_kinds.find(view);
    if (it == m_kinds.end()) {
        if (m_kinds.size() >= kMaxKinds && !MakeRoom(nowMs))
            return true;  // a kind that cannot be kept is never held back
        State fresh;
        fresh.refilledMs = nowMs;
        it = m_kinds.emplace(Key{kind.component, kind.level, kind.line, std::string(kind.file)}, fresh).first;
    }
    State& state = it->second;
    Refill(state, nowMs);
    if (state.tokens == 0) {
        LogSuppressedRun& run = state.run;
        if (run.count == 0) {
            // The texts are kept once per run, not per line.
            run.component = kind.component;
            run.level = kind.level;
            run.levelName = levelName != nullptr ? levelName : "";
            // Taken from the stored key, since the text behind the caller's view may not outlive
            // the call.
            run.file = it->first.file;
            run.line = kind.line;
            run.function = function != nullptr ? function : "";
            run.color = color;
            run.startMs = nowMs;
        }
        ++run.count;
        return false;
    }
    --state.tokens;
    if (state.run.count != 0) {
        // The run is handed out with the first line admitted after it. The reset must follow,
        // because moving leaves the old count in place and the run would be reported again.
        ended = std::move(state.run);
        state.run = LogSuppressedRun();
    }
    return true;
}

// Reports runs whose kind has tokens again, so that a call site that fell silent still gets its
// count written. No token is spent. The callback must not call Admit on this guard: a new kind
// could rehash the map during the loop.
void CLogFloodGuard::TakeEndedRuns(uint64_t nowMs, const std::function<void(const LogSuppressedRun&)>& report)
{
    for (auto& [key, state] : m_kinds) {
        if (state.run.count == 0)
            continue;
        Refill(state, nowMs);
        if (state.tokens == 0)
            continue;
        const LogSuppressedRun run = std::move(state.run);
        state.run = LogSuppressedRun();
        report(run);
    }
}

// Does not wait for tokens: it hands out the open runs of one component, or of all when component
// is null. The stock stays as it is, so a kind that is still empty starts a new run with its next
// line.
void CLogFloodGuard::TakeAllRuns(const void* component, const std::function<void(const LogSuppressedRun&)>& report)
{
    for (auto& [key, state] : m_kinds) {
        if (state.run.count == 0 || (component != nullptr && key.component != component))
            continue;
        const LogSuppressedRun run = std::move(state.run);
        state.run = LogSuppressedRun();
        report(run);
    }
}

std::string CLogFloodGuard::SuppressedText(const LogSuppressedRun& run, uint64_t nowMs)
{
    std::string_view name = run.file;
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    const uint64_t tenths = nowMs > run.startMs ? (nowMs - run.startMs) / 100 : 0;
    char text[96];
    std::snprintf(text, sizeof text, "%" PRIu64 " more lines from ", run.count);
    std::string result = text;
    // The name is appended directly, because its length has no limit and might not fit the buffer.
    result.append(name);
    std::snprintf(text, sizeof text, "(%u) suppressed in %" PRIu64 ".%" PRIu64 " s", static_cast<unsigned>(run.line),
                  tenths / 10, tenths % 10);
    result += text;
    return result;
}

// Open runs of the component are dropped unreported, so TakeAllRuns has to come first if their
// counts matter. Keys hold only the address, and a later component at the same address would
// otherwise inherit these entries.
void CLogFloodGuard::ForgetComponent(const void* component)
{
    std::erase_if(m_kinds, [component](const auto& entry) { return entry.first.component == component; });
}

}  // namespace journal
