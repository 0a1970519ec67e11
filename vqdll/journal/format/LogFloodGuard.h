// CLogFloodGuard: keeps lines that repeat from one place of the code from flooding the log file.
// A peer that sends nothing but bad input makes the same warning appear thousands of times a
// second; without a bound the file reaches its maximum size and is emptied, and the real events
// before the flood are gone. Lines of one kind (the same component, level and call site; the
// text with its varying numbers does not count) may come in a burst, then at a slow steady
// rate; the rest are counted, and each suppressed run ends with one line that says how many
// were left out. Other kinds are never held back by a flooding one.
//
// Only the levels a running plant keeps in its log (Error, Warning, Information, Success) are
// guarded: trace levels (Debug, Protocol, Data, ...) are switched on to see every line.
//
// Pure bookkeeping: the caller gives the time (milliseconds of any clock; a clock set back
// restarts the refill) and writes the lines. Owned by the log control and used under its lock.
#pragma once

#include "platform/core/Types.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace journal {

// What makes two lines the same kind.
struct LogLineKind {
    const void* component = nullptr;  // the component's entry; null for a line without component
    DWORD level = 0;
    std::string_view file;
    DWORD line = 0;
};

// A suppressed run that has ended: the kind, what its lines showed, and how many were left out.
struct LogSuppressedRun {
    const void* component = nullptr;
    DWORD level = 0;
    std::string levelName;
    std::string file;
    DWORD line = 0;
    std::string function;
    DWORD color = 0;
    uint64_t count = 0;    // lines left out
    uint64_t startMs = 0;  // time of the first line left out
};

class CLogFloodGuard {
public:
    // The levels that are guarded.
    static constexpr DWORD kGuardedLevels = 0x0000000Fu;
    // Lines of a kind that may come at once (a listing of many items from one loop fits).
    static constexpr unsigned kBurstLines = 100;
    // Afterwards one more line of the kind per this many milliseconds.
    static constexpr uint64_t kRefillMs = 30000;
    // Kinds kept at most; a kind beyond them is not held back.
    static constexpr size_t kMaxKinds = 2048;

    // Whether a line of this kind is written now. When it is and a suppressed run of its kind
    // ended with it, the run is put into `ended` (count 0: none), to be written before the line.
    // levelName, function and color describe the line for that report.
    bool Admit(const LogLineKind& kind, const char* levelName, const char* function, DWORD color, uint64_t nowMs,
               LogSuppressedRun& ended);

    // Runs whose kind may write again by now (a quiet kind's run is reported without waiting
    // for its next line). Each is handed to `report` and forgotten.
    void TakeEndedRuns(uint64_t nowMs, const std::function<void(const LogSuppressedRun&)>& report);
    // Every open run, ended or not (the file is closing or the component is going).
    // component null: the runs of all kinds.
    void TakeAllRuns(const void* component, const std::function<void(const LogSuppressedRun&)>& report);
    // Forgets every kind of the component (its entry is going away).
    void ForgetComponent(const void* component);

    size_t KindCount() const { return m_kinds.size(); }

    // The text of the line that ends a run at `nowMs`:
    // "<count> more lines from <file name>(<line>) suppressed in <seconds, one decimal> s".
    static std::string SuppressedText(const LogSuppressedRun& run, uint64_t nowMs);

private:
    struct Key {
        const void* component;
        DWORD level;
        DWORD line;
        std::string file;
    };
    struct KeyView {
        const void* component;
        DWORD level;
        DWORD line;
        std::string_view file;
    };
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(const KeyView& key) const;
        size_t operator()(const Key& key) const { return (*this)(View(key)); }
    };
    struct KeyEqual {
        using is_transparent = void;
        bool operator()(const KeyView& a, const KeyView& b) const;
        bool operator()(const Key& a, const Key& b) const { return (*this)(View(a), View(b)); }
        bool operator()(const Key& a, const KeyView& b) const { return (*this)(View(a), b); }
        bool operator()(const KeyView& a, const Key& b) const { return (*this)(a, View(b)); }
    };
    struct State {
        unsigned tokens = kBurstLines;  // lines the kind may write now
        uint64_t refilledMs = 0;        // time up to which tokens were added
        LogSuppressedRun run;           // count 0: no run open
    };
    static KeyView View(const Key& key) { return KeyView{key.component, key.level, key.line, key.file}; }
    static void Refill(State& state, uint64_t nowMs);
    // Makes room for a new kind: drops kinds that hold no run and have their full burst again.
    bool MakeRoom(uint64_t nowMs);

    std::unordered_map<Key, State, KeyHash, KeyEqual> m_kinds;
};

}  // namespace journal
