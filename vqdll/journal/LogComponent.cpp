/*
 * Turns printf-style log calls into finished texts and hands them to the process's log control,
 * which does the writing. The level-gated message and dump calls test the level mask first, then
 * take the component lock, format into the component's shared buffers and pass the result to a
 * mapper. The message mapper either appends to an open collected line or calls WriteLine; the dump
 * mapper goes straight to WriteDump. The lock has to cover the whole path, because the texts
 * handed on are pointers into those shared buffers. Settings travel the other way, through the
 * hlpSet functions, as atomic stores without the lock. Without a log control, lines are dropped
 * and setting queries return their defaults.
 */
#include "vqdll/journal/LogComponent.h"

#include "vqdll/journal/LogControl.h"
#include "vqdll/journal/LogFormatCheck.h"
#include "vqdll/journal/format/LogPrintf.h"
#include "vqlib/vqbas/util/ZRFormat.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// Must not be zero: the buffer grows by doubling, so a size of 0 would stay 0 and FormatText would
// never finish.
constexpr size_t kInitialBufferBytes = 64;

}  // namespace

// --- CLogComponentInterface and CLogInterface: nothing but the virtual table -------------------

CLogComponentInterface::CLogComponentInterface() = default;
// The copy and move members have no data to transfer. They are defined here and not in the header,
// so users of the library link to them instead of generating their own.
CLogComponentInterface::CLogComponentInterface(const CLogComponentInterface&) = default;
CLogComponentInterface::CLogComponentInterface(CLogComponentInterface&&) noexcept = default;
CLogComponentInterface& CLogComponentInterface::operator=(const CLogComponentInterface&) = default;
CLogComponentInterface& CLogComponentInterface::operator=(CLogComponentInterface&&) noexcept = default;

CLogInterface::CLogInterface() = default;
CLogInterface::CLogInterface(const CLogInterface&) = default;
CLogInterface::CLogInterface(CLogInterface&&) noexcept = default;
CLogInterface& CLogInterface::operator=(const CLogInterface&) = default;
CLogInterface& CLogInterface::operator=(CLogInterface&&) noexcept = default;

// --- construction ----------------------------------------------------------------------------

CLogComponent::CLogComponent(const char* name, CLogComponent** owner)
{
    // Held until registration is complete, so a thread that already finds the component through
    // the owner's pointer waits in its first formatting call until the buffers exist.
    Lock lock(m_mutex);
    m_owner = owner;
    if (m_owner != nullptr)
        *m_owner = this;
    // The table needs valid entries before registration, since ColorOf may read it before the log
    // control has pushed colours of its own.
    for (auto& color : m_colors)
        color.store(kLogDefaultColor, std::memory_order_relaxed);
    m_buffer = std::make_unique<char[]>(kInitialBufferBytes);
    m_bufferSize = kInitialBufferBytes;
    m_formatCheck = std::make_unique<CLogFormatCheck>();
    // Registration comes last because it hands out this: from here on the log control can reach
    // the object. If there is no log control, m_handle stays null and the component still works,
    // but its lines go nowhere.
    if (CLogControl* control = GetLogControl())
        m_handle = control->RegisterComponent(this, name != nullptr ? name : "");
}

CLogComponent::~CLogComponent()
{
    // The guard is released at the end of the body, before the members and with them the mutex
    // itself are destroyed. No other thread may still be calling into the component by then.
    Lock lock(m_mutex);
    // The owner's pointer is cleared first, so code that tests it stops finding the component
    // before the entry and the buffers go.
    if (m_owner != nullptr)
        *m_owner = nullptr;
    if (CLogControl* control = GetLogControl())
        control->UnregisterComponent(m_handle);
    m_handle = nullptr;
    m_buffer.reset();
    m_bufferSize = 0;
}

// --- level queries -----------------------------------------------------------------------------

int CLogComponent::LogCheckLevel(const char*, DWORD, const char*, DWORD level, const char*) const
{
    // With bit 31 set the result is a negative int, so callers must test for non-zero and not for
    // greater than zero.
    return static_cast<int>(level & GetLevel());
}

// Takes the same five leading arguments as a log call and returns just the level;
// GetLevelStringFromMacro does the same for the name. Neither looks at the mask.
DWORD CLogComponent::GetLevelNumberFromMacro(const char*, DWORD, const char*, DWORD level, const char*)
{
    return level;
}

const char* CLogComponent::GetLevelStringFromMacro(const char*, DWORD, const char*, DWORD, const char* levelName)
{
    return levelName;
}

DWORD CLogComponent::ld(DWORD mask)
{
    // Zero is handled apart because __builtin_clz is undefined for it. With several bits set the
    // highest decides: 0x5 has 29 leading zeros and gives 32 - 29 = 3, the same as 0x4.
    return mask == 0 ? 0 : static_cast<DWORD>(32 - __builtin_clz(mask));
}

DWORD CLogComponent::ColorOf(DWORD level) const
{
    // The table has entries 0 to 31, but ld can return 32. Level 0x8000 uses entry 16, while
    // 0x80000000 gives 32 and takes the default colour instead of reading past the end.
    const DWORD index = ld(level);
    return index < kColorCount ? m_colors[index].load(std::memory_order_relaxed) : kLogDefaultColor;
}

// --- pushed by the log control -----------------------------------------------------------------

void CLogComponent::hlpSetLevel(DWORD mask)
{
    // Deliberately without the component lock: logging calls enter the log control while holding
    // that lock, so waiting for it in a push made under the control's own lock could deadlock.
    // Relaxed order is enough because no other data depends on the mask; another thread may use
    // the old one for a moment longer.
    m_level.store(mask, std::memory_order_relaxed);
}

void CLogComponent::hlpSetStopOnAssert(int on)
{
    m_stopOnAssert.store(on, std::memory_order_relaxed);
}

void CLogComponent::hlpSetLevelColors(DWORD* colors, DWORD count)
{
    // A table of the wrong size is refused as a whole and the previous colours stay in force.
    if (colors == nullptr || count != kColorCount)
        return;
    // Each entry is stored on its own, so a line logged meanwhile may take its colour from the old
    // or the new table, but never a half-written value.
    for (DWORD i = 0; i < kColorCount; ++i)
        m_colors[i].store(colors[i], std::memory_order_relaxed);
}

// --- formatting --------------------------------------------------------------------------------

void CLogComponent::hlpIncreaseBuffer()
{
    // The old text is lost and pointers that FormatText returned earlier dangle. Callers therefore
    // have to format or copy again after each growth.
    m_bufferSize *= 2;
    m_buffer = std::make_unique<char[]>(m_bufferSize);
}

// The returned pointer refers to m_buffer and holds only until the next FormatText on this
// component, so the caller must keep the lock until the text has been used.
const char* CLogComponent::FormatText(const char* format, va_list args)
{
    if (format == nullptr) {
        m_buffer[0] = '\0';
        return m_buffer.get();
    }
    // The format may come from outside the compiler's sight (a text table, a setting): one that
    // is refused ("%n", a malformed conversion) is logged as it stands instead of being formatted.
    const char* usable = m_formatCheck->Usable(format);
    if (usable == nullptr) {
        // The buffer is grown before copying because growing discards its contents. The comparison
        // includes equality to leave room for the terminator: a format of 64 characters needs 65
        // bytes, so 64 grows to 128.
        const size_t length = std::strlen(format);
        while (length >= m_bufferSize)
            hlpIncreaseBuffer();
        std::memcpy(m_buffer.get(), format, length + 1);
        return m_buffer.get();
    }
    // Each round formats the whole text and doubles the buffer if it did not fit. A text of 200
    // characters in a new component fails at 64 and 128 bytes and succeeds at 256. The size is
    // kept, so later texts of that length fit in the first round.
    for (;;) {
        // Reading arguments uses up a va_list, so each attempt works on its own copy and args
        // stays intact for the fallback and for further rounds.
        va_list attempt;
        // The plain conversions of most lines without the C library's general path.
        va_copy(attempt, args);
        // A result of zero or more is taken as the text's length, to be checked against the
        // buffer; a negative one means that vsnprintf must do the work.
        const int plain = journal::FormatPlain(m_buffer.get(), m_bufferSize, usable, attempt);
        va_end(attempt);
        if (plain >= 0) {
            if (static_cast<size_t>(plain) < m_bufferSize)
                return m_buffer.get();
            hlpIncreaseBuffer();
            continue;
        }
        // A fresh copy, because FormatPlain may already have consumed arguments from the first one
        // before giving up.
        va_copy(attempt, args);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        const int needed = std::vsnprintf(m_buffer.get(), m_bufferSize, usable, attempt);
#pragma GCC diagnostic pop
        va_end(attempt);
        if (needed < 0) {
            m_buffer[0] = '\0';  // the C library failed
            return m_buffer.get();
        }
        // vsnprintf returns the length without the terminator, so only a strictly smaller value
        // means the text is complete: 63 characters fit into 64 bytes, 64 do not.
        if (static_cast<size_t>(needed) < m_bufferSize)
            return m_buffer.get();
        hlpIncreaseBuffer();
    }
}

// Uses a buffer of its own, because the identifier is made before the message is formatted and
// must survive the writes to m_buffer and m_scratch. The next numeric identifier overwrites it, so
// the lock must be held here too.
const char* CLogComponent::FormatId(DWORD id)
{
    std::snprintf(m_id, sizeof m_id, "%d", static_cast<int>(id));
    return m_id;
}

const char* CLogComponent::PrefixFunction(const char* function, DWORD line, const char* text, bool always)
{
    if (!always) {
        CLogControl* control = GetLogControl();
        if (control != nullptr && control->FunctionInFormat())
            return text;
    }
    m_scratch.Format("%s(%d) %s", function != nullptr ? function : "", static_cast<int>(line), text);
    return m_scratch;
}

// Common path of the message calls that test the level. The id must not point into m_buffer or
// m_scratch, as both may be rewritten before it is used.
void CLogComponent::LogFormattedV(const char* file, DWORD line, const char* function, DWORD level,
                                  const char* levelName, const char* id, bool withFunction, const char* format,
                                  va_list args)
{
    const char* text = FormatText(format, args);
    if (withFunction)
        text = PrefixFunction(function, line, text, false);
    hlpLogMapper(file, line, function, level, levelName, id, text);
}

// --- message calls -----------------------------------------------------------------------------

#define KV_JOURNAL_FORWARD(call)                                                                                       \
    va_list args;                                                                                                      \
    va_start(args, format);                                                                                            \
    call;                                                                                                              \
    va_end(args)

// Pattern for the gated calls below. The mask is tested before locking, so a switched-off level
// never waits for another thread. The forwarding macro starts the argument list at the parameter
// named format, which must therefore keep that name and stay the last named one.
void CLogComponent::Log(const char* file, DWORD line, const char* function, DWORD level, const char* levelName,
                        const char* format, ...)
{
    if ((level & GetLevel()) == 0)
        return;
    Lock lock(m_mutex);
    KV_JOURNAL_FORWARD(LogFormattedV(file, line, function, level, levelName, nullptr, false, format, args));
}

void CLogComponent::LogRequested(const char* file, DWORD line, const char* function, DWORD level, const char* levelName,
                                 const char* format, ...)
{
    if ((level & GetLevel()) == 0)
        return;
    Lock lock(m_mutex);
    // The flag travels beside the call because hlpLogMapper has no parameter for it. It is set and
    // cleared under the lock, so a line from another thread cannot pick it up.
    m_requested = true;
    KV_JOURNAL_FORWARD(LogFormattedV(file, line, function, level, levelName, nullptr, false, format, args));
    m_requested = false;
}

void CLogComponent::LogFunc(const char* file, DWORD line, const char* function, DWORD level, const char* levelName,
                            const char* format, ...)
{
    if ((level & GetLevel()) == 0)
        return;
    Lock lock(m_mutex);
    KV_JOURNAL_FORWARD(LogFormattedV(file, line, function, level, levelName, nullptr, true, format, args));
}

void CLogComponent::LogID(const char* file, DWORD line, const char* function, DWORD level, const char* levelName,
                          const char* id, const char* format, ...)
{
    if ((level & GetLevel()) == 0)
        return;
    Lock lock(m_mutex);
    KV_JOURNAL_FORWARD(LogFormattedV(file, line, function, level, levelName, id, false, format, args));
}

void CLogComponent::LogID(const char* file, DWORD line, const char* function, DWORD level, const char* levelName,
                          DWORD id, const char* format, ...)
{
    if ((level & GetLevel()) == 0)
        return;
    Lock lock(m_mutex);
    // FormatId runs while the arguments are evaluated, that is after the lock was taken and before
    // the message is formatted.
    KV_JOURNAL_FORWARD(LogFormattedV(file, line, function, level, levelName, FormatId(id), false, format, args));
}

void CLogComponent::LogFuncID(const char* file, DWORD line, const char* function, DWORD level, const char* levelName,
                              const char* id, const char* format, ...)
{
    if ((level & GetLevel()) == 0)
        return;
    Lock lock(m_mutex);
    KV_JOURNAL_FORWARD(LogFormattedV(file, line, function, level, levelName, id, true, format, args));
}

void CLogComponent::LogFuncID(const char* file, DWORD line, const char* function, DWORD level, const char* levelName,
                              DWORD id, const char* format, ...)
{
    if ((level & GetLevel()) == 0)
        return;
    Lock lock(m_mutex);
    KV_JOURNAL_FORWARD(LogFormattedV(file, line, function, level, levelName, FormatId(id), true, format, args));
}

void CLogComponent::LogAssertV(const char* file, DWORD line, const char* function, DWORD level, const char* levelName,
                               const char* expression, const char* id, const char* format, va_list args)
{
    const char* text = FormatText(format, args);
    m_scratch.Format("ASSERT(%s) failed: %s(%d):  %s", expression != nullptr ? expression : "",
                     function != nullptr ? function : "", static_cast<int>(line), text);
    hlpLogMapper(file, line, function, level, levelName, id, m_scratch);
}

void CLogComponent::LogAssert(const char* file, DWORD line, const char* function, DWORD level, const char* levelName,
                              const char* expression, const char* format, ...)
{
    Lock lock(m_mutex);
    KV_JOURNAL_FORWARD(LogAssertV(file, line, function, level, levelName, expression, nullptr, format, args));
}

void CLogComponent::LogAssertID(const char* file, DWORD line, const char* function, DWORD level, const char* levelName,
                                const char* expression, const char* id, const char* format, ...)
{
    Lock lock(m_mutex);
    KV_JOURNAL_FORWARD(LogAssertV(file, line, function, level, levelName, expression, id, format, args));
}

void CLogComponent::LogAssertID(const char* file, DWORD line, const char* function, DWORD level, const char* levelName,
                                const char* expression, DWORD id, const char* format, ...)
{
    Lock lock(m_mutex);
    KV_JOURNAL_FORWARD(LogAssertV(file, line, function, level, levelName, expression, FormatId(id), format, args));
}

// Goes past hlpLogMapper, so an event neither joins nor disturbs an open collected line. The lock
// stays held through FireLogEvent because the text still lies in m_buffer.
void CLogComponent::LogEvent(const char*, DWORD, const char*, DWORD level, const char* levelName, const char* format,
                             ...)
{
    Lock lock(m_mutex);
    CLogControl* control = GetLogControl();
    if (control == nullptr)
        return;
    va_list args;
    va_start(args, format);
    const char* text = FormatText(format, args);
    va_end(args);
    control->FireLogEvent(level, levelName, text);
}

// --- dumps ---------------------------------------------------------------------------------------

void CLogComponent::LogDumpV(const char* file, DWORD line, const char* function, DWORD level, const char* levelName,
                             const char* id, const void* data, DWORD length, bool withFunction, const char* format,
                             va_list args)
{
    // A null format keeps the caption null, meaning no caption; passing it through FormatText
    // would turn it into an empty text instead.
    const char* caption = nullptr;
    if (format != nullptr)
        caption = FormatText(format, args);
    // Unlike PrefixFunction this does not ask whether the line format shows the function. Without
    // a caption the prefix stands alone, as in "Open(42)".
    if (withFunction) {
        if (caption != nullptr)
            m_scratch.Format("%s(%d) %s", function != nullptr ? function : "", static_cast<int>(line), caption);
        else
            m_scratch.Format("%s(%d)", function != nullptr ? function : "", static_cast<int>(line));
        caption = m_scratch;
    }
    hlpLogDumpMapper(file, line, function, level, levelName, id, data, length, caption);
}

void CLogComponent::LogDump(const char* file, DWORD line, const char* function, DWORD level, const char* levelName,
                            const void* data, DWORD length, const char* format, ...)
{
    if ((level & GetLevel()) == 0)
        return;
    Lock lock(m_mutex);
    KV_JOURNAL_FORWARD(LogDumpV(file, line, function, level, levelName, nullptr, data, length, false, format, args));
}

void CLogComponent::LogDumpID(const char* file, DWORD line, const char* function, DWORD level, const char* levelName,
                              const char* id, const void* data, DWORD length, const char* format, ...)
{
    if ((level & GetLevel()) == 0)
        return;
    Lock lock(m_mutex);
    KV_JOURNAL_FORWARD(LogDumpV(file, line, function, level, levelName, id, data, length, false, format, args));
}

void CLogComponent::LogDumpID(const char* file, DWORD line, const char* function, DWORD level, const char* levelName,
                              DWORD id, const void* data, DWORD length, const char* format, ...)
{
    if ((level & GetLevel()) == 0)
        return;
    Lock lock(m_mutex);
    KV_JOURNAL_FORWARD(
        LogDumpV(file, line, function, level, levelName, FormatId(id), data, length, false, format, args));
}

void CLogComponent::LogFuncDump(const char* file, DWORD line, const char* function, DWORD level, const char* levelName,
                                const void* data, DWORD length, const char* format, ...)
{
    if ((level & GetLevel()) == 0)
        return;
    Lock lock(m_mutex);
    KV_JOURNAL_FORWARD(LogDumpV(file, line, function, level, levelName, nullptr, data, length, true, format, args));
}

void CLogComponent::LogFuncDumpID(const char* file, DWORD line, const char* function, DWORD level,
                                  const char* levelName, const char* id, const void* data, DWORD length,
                                  const char* format, ...)
{
    if ((level & GetLevel()) == 0)
        return;
    Lock lock(m_mutex);
    KV_JOURNAL_FORWARD(LogDumpV(file, line, function, level, levelName, id, data, length, true, format, args));
}

void CLogComponent::LogFuncDumpID(const char* file, DWORD line, const char* function, DWORD level,
                                  const char* levelName, DWORD id, const void* data, DWORD length, const char* format,
                                  ...)
{
    if ((level & GetLevel()) == 0)
        return;
    Lock lock(m_mutex);
    KV_JOURNAL_FORWARD(
        LogDumpV(file, line, function, level, levelName, FormatId(id), data, length, true, format, args));
}

#undef KV_JOURNAL_FORWARD

// --- routing -------------------------------------------------------------------------------------

void CLogComponent::hlpLogMapper(const char* file, DWORD line, const char* function, DWORD level, const char* levelName,
                                 const char* id, const char* text)
{
    // While a line is being collected nothing is written. The texts are joined without a
    // separator, so "a=1 " and "b=2" become "a=1 b=2" only because the caller supplied the blank.
    // The last level and name win, and so does the last identifier that is not null. File, line
    // and function are dropped here, since LogEndLine brings its own.
    if (m_collecting != 0) {
        m_collectedLevel = level;
        m_collectedLevelName = levelName;
        if (id != nullptr) {
            m_collectedId = id;
            m_collectedHasId = true;
        }
        m_collectedText += text;
        return;
    }
    // The colour is looked up at the moment of writing, so a table pushed earlier by the log
    // control already applies. Guard::Off is passed just for lines from LogRequested.
    if (CLogControl* control = GetLogControl())
        control->WriteLine(m_handle, file, line, function, level, levelName, id, ColorOf(level), text,
                           m_requested ? CLogControl::Guard::Off : CLogControl::Guard::On);
}

// Does not look at m_collecting: a dump made between LogStartLine and LogEndLine reaches the log
// control at once, ahead of the joined line.
void CLogComponent::hlpLogDumpMapper(const char* file, DWORD line, const char* function, DWORD level,
                                     const char* levelName, const char* id, const void* data, DWORD length,
                                     const char* caption)
{
    if (CLogControl* control = GetLogControl())
        control->WriteDump(m_handle, file, line, function, level, levelName, id, data, length, ColorOf(level), caption);
}

// --- collected lines -----------------------------------------------------------------------------

void CLogComponent::LogStartLine()
{
    Lock lock(m_mutex);
    // A switch and not a counter. A second LogStartLine before LogEndLine discards what was
    // collected so far, and the first LogEndLine ends the collecting.
    m_collecting = 1;
    m_collectedLevel = 0;
    m_collectedLevelName.Empty();
    m_collectedId.Empty();
    m_collectedHasId = false;
    m_collectedText.Empty();
}

void CLogComponent::LogEndLine(const char* file, DWORD line, const char* function)
{
    Lock lock(m_mutex);
    // Switched off before writing, so that a line logged through this component by a sink during
    // WriteLine is written on its own and not appended to the text in use.
    m_collecting = 0;
    // A line without collected call has level 0, which the log control does not write.
    if (m_collectedLevel != 0) {
        if (CLogControl* control = GetLogControl())
            control->WriteLine(m_handle, file, line, function, m_collectedLevel, m_collectedLevelName, m_collectedId,
                               ColorOf(m_collectedLevel), m_collectedText);
    }
    // Clearing the state again means that a LogEndLine without a matching LogStartLine finds level
    // 0 and writes nothing.
    m_collectedLevel = 0;
    m_collectedLevelName.Empty();
    m_collectedId.Empty();
    m_collectedHasId = false;
    m_collectedText.Empty();
}

// --- timed blocks --------------------------------------------------------------------------------

void CLogComponent::LogStartBlock(const char*, DWORD, const char*, DWORD level, const char*)
{
    Lock lock(m_mutex);
    // Start and end test the mask separately, so both calls of a pair must name the same level;
    // otherwise one could be skipped and the block stack would lose its pairing.
    if ((level & GetLevel()) == 0)
        return;
    if (CLogControl* control = GetLogControl())
        control->StartBlock();
}

void CLogComponent::LogEndBlock(const char*, DWORD, const char*, DWORD level, const char*)
{
    Lock lock(m_mutex);
    if ((level & GetLevel()) == 0)
        return;
    if (CLogControl* control = GetLogControl())
        control->EndBlock();
}

// This pair ignores the mask and must not be mixed with the variants that take a level, which may
// skip their half.
void CLogComponent::LogStartBlock()
{
    Lock lock(m_mutex);
    if (CLogControl* control = GetLogControl())
        control->StartBlock();
}

void CLogComponent::LogEndBlock()
{
    Lock lock(m_mutex);
    if (CLogControl* control = GetLogControl())
        control->EndBlock();
}

DWORD CLogComponent::LogGetLastBlockDuration()
{
    // No component lock is needed, because nothing belonging to this component is read.
    CLogControl* control = GetLogControl();
    return control != nullptr ? control->GetLastBlockDuration() : 0;
}

// --- settings and control ------------------------------------------------------------------------

DWORD CLogComponent::LogGetSetting(const char* key, DWORD defaultValue)
{
    Lock lock(m_mutex);
    CLogControl* control = GetLogControl();
    return control != nullptr ? control->GetSetting(key, defaultValue) : defaultValue;
}

CString CLogComponent::LogGetSetting(const char* key, const char* defaultValue)
{
    Lock lock(m_mutex);
    CLogControl* control = GetLogControl();
    // Without a log control the default is returned and nothing is stored.
    return control != nullptr ? control->GetSetting(key, defaultValue) : CString(defaultValue);
}

void CLogComponent::LogSetSetting(const char* key, DWORD value)
{
    Lock lock(m_mutex);
    if (CLogControl* control = GetLogControl())
        control->SetSetting(key, value);
}

void CLogComponent::LogSetSetting(const char* key, const char* value)
{
    Lock lock(m_mutex);
    if (CLogControl* control = GetLogControl())
        control->SetSetting(key, value);
}

CString CLogComponent::LogGetFilename()
{
    CLogControl* control = GetLogControl();
    return control != nullptr ? control->GetLogFileName() : CString();
}

void CLogComponent::LogResetLogFile()
{
    Lock lock(m_mutex);
    if (CLogControl* control = GetLogControl())
        control->ResetLogFile();
}

void CLogComponent::LogSetMasterLevel(DWORD mask)
{
    // Leaves this component's m_level untouched; the new mask arrives later through hlpSetLevel.
    if (CLogControl* control = GetLogControl())
        control->SetMasterLevel(mask);
}

void CLogComponent::SetApplicationName(const char* name, int flag)
{
    Lock lock(m_mutex);
    if (CLogControl* control = GetLogControl())
        control->SetApplicationName(name, flag);
}

void CLogComponent::SetLogInterface(CLogInterface* sink)
{
    // Passes on just the pointer, so the sink's creator should remove it with NULL before
    // destroying the sink.
    Lock lock(m_mutex);
    if (CLogControl* control = GetLogControl())
        control->SetLogInterface(sink);
}

void CLogComponent::AddLevelDescription(const char*, DWORD, const char*, DWORD level, const char* levelName,
                                        DWORD color)
{
    // Identifies the component by this and not by m_handle, unlike the calls that write lines.
    Lock lock(m_mutex);
    if (CLogControl* control = GetLogControl())
        control->AddLevelDescription(this, level, levelName, color);
}

// --- static members ------------------------------------------------------------------------------

const char* CLogComponent::LogGetLastErrorString(DWORD code)
{
    // One text per thread: two threads asking at once never see each other's text.
    thread_local std::string lastText;
    const CString system = GetSystemErrorText(code);
    if (system.IsEmpty())
        return lastText.c_str();
    std::string text;
    for (const char c : system.View())
        if (c != '\r' && c != '\n')
            text += c;
    // 32 bytes are enough for the longest case, " (-2147483648)" with 14 characters and its
    // terminator. Codes with the top bit set appear negative: 0x80070005 is shown as -2147024891.
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, " (%d)", static_cast<int>(code));
    // Replaced only once the new text is complete. A system text "Access is denied." with a line
    // break and code 5 becomes "Access is denied. (5)".
    lastText = text + suffix;
    return lastText.c_str();
}

// Static, so there is no component lock to take and no component mask to test; the null handle
// tells WriteLine that no component stands behind the line.
void CLogComponent::OldWriteLoggingInfo(const char* file, DWORD line, const char* function, DWORD level,
                                        const char* text)
{
    // The older interface names no level: its level is a number compared with the master level,
    // not a named bit. Its lines are plain information, drawn without colour as Information
    // lines are, and carry that name so that no line of the log has an empty level column.
    if (CLogControl* control = GetLogControl())
        control->WriteLine(nullptr, file, line, function, level, "Information", nullptr, 0, text);
}
