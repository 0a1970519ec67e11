// The exported class interface of the logging library: log components (CLogComponent), their
// abstract base through which the process's log control pushes settings into them
// (CLogComponentInterface), and the event sink that the diagnosis window implements
// (CLogInterface).
//
// A log component is one named channel of a module. It is usually a static object of that module,
// constructed when the module loads, and is shared by all threads of the module: every call that
// formats or collects holds the component's own lock, so two threads never share its buffers.
// Components forward what passes their level mask to the one log control of the process, which
// writes the line to the debugger output and the log file. The component owns its buffers; the
// log control owns the component's entry; nobody owns the event sink but its creator.
//
// Level arguments: every log call starts with the source file, the line, the function, the level
// bit and the level's display name. The macros of LogMacros.h fill them in and test the level
// mask inline, so a call whose level is switched off costs a load, an AND and a branch.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"
#include "vqdll/journal/JournalExport.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>

class CLogControlComponent;
class CLogFormatCheck;

// The levels the library names itself. All other bits are named by each component with
// AddLevelDescription.
inline constexpr DWORD kLogLevelError = 0x00000001u;
inline constexpr DWORD kLogLevelWarning = 0x00000002u;
inline constexpr DWORD kLogLevelInformation = 0x00000004u;
inline constexpr DWORD kLogLevelSuccess = 0x00000008u;
inline constexpr DWORD kLogLevelDebug = 0x00008000u;
// Colour of a level without a description (0xRRGGBB).
inline constexpr DWORD kLogDefaultColor = 0x707070u;

// What the log control pushes into a component. Not for deleting through: the destructor is not
// virtual, as in the system's original interface.
class JOURNAL_API CLogComponentInterface {
public:
    CLogComponentInterface();
    CLogComponentInterface(const CLogComponentInterface& other);
    CLogComponentInterface(CLogComponentInterface&& other) noexcept;
    CLogComponentInterface& operator=(const CLogComponentInterface& other);
    CLogComponentInterface& operator=(CLogComponentInterface&& other) noexcept;

    // The level mask in force for the component (master level AND the component's own level).
    virtual void hlpSetLevel(DWORD mask) = 0;
    // 1: break into an attached debugger after a failed assertion.
    virtual void hlpSetStopOnAssert(int on) = 0;
    // A table of exactly 32 colours (0xRRGGBB), indexed by CLogComponent::ld of the level.
    virtual void hlpSetLevelColors(DWORD* colors, DWORD count) = 0;

protected:
    ~CLogComponentInterface() = default;
};

// The process's event sink. Both calls run on the logging thread while the component's and the
// log control's locks are held: a sink must not wait for another thread that logs (queue the
// event and post a message instead).
class JOURNAL_API CLogInterface {
public:
    CLogInterface();
    CLogInterface(const CLogInterface& other);
    CLogInterface(CLogInterface&& other) noexcept;
    CLogInterface& operator=(const CLogInterface& other);
    CLogInterface& operator=(CLogInterface&& other) noexcept;

    // After a line of level exactly 0x1 ("Error") has been written to the log file.
    virtual void OnLogError() = 0;
    // For every LogEvent call; time is the local time "hh:mm:ss.mmm".
    virtual void OnLogEvent(CString& time, DWORD level, CString& levelName, CString& message) = 0;

protected:
    ~CLogInterface() = default;
};

class JOURNAL_API CLogComponent : public CLogComponentInterface {
public:
    // Entries of the colour table (index = ld of the level; entry 0 is unused).
    static constexpr DWORD kColorCount = 32;

    // Registers the component under `name` with the process's log control (creating it for the
    // first component) and stores the component into *owner (owner may be NULL).
    CLogComponent(const char* name, CLogComponent** owner);
    // Stores NULL into *owner and unregisters the component.
    ~CLogComponent();
    CLogComponent(const CLogComponent&) = delete;
    CLogComponent& operator=(const CLogComponent&) = delete;

    // --- level queries (no lock) -------------------------------------------------------------
    // The level mask in force; 0xFFFFFFFF until the log control has pushed settings.
    DWORD GetLevel() const { return m_level.load(std::memory_order_relaxed); }
    // The level bit AND the level mask.
    int LogCheckLevel(const char* file, DWORD line, const char* function, DWORD level, const char* levelName) const;
    static DWORD GetLevelNumberFromMacro(const char* file, DWORD line, const char* function, DWORD level,
                                         const char* levelName);
    static const char* GetLevelStringFromMacro(const char* file, DWORD line, const char* function, DWORD level,
                                               const char* levelName);
    // 1-based number of the highest set bit; 0 for 0 (0x1 -> 1, 0x8000 -> 16, 0x80000000 -> 32).
    static DWORD ld(DWORD mask);

    // --- messages (printf formats; a NULL format counts as an empty text) ---------------------
    void Log(const char* file, DWORD line, const char* function, DWORD level, const char* levelName, const char* format,
             ...) __attribute__((format(printf, 7, 8)));
    // A line the operator asked for (a monitor's log of every telegram it shows): written whole,
    // not held back by the flood guard that keeps repeated lines of a call site from a peer's
    // bad input out of the file; the log file's size rules still bound it.
    void LogRequested(const char* file, DWORD line, const char* function, DWORD level, const char* levelName,
                      const char* format, ...) __attribute__((format(printf, 7, 8)));
    // "function(line) text", or the text alone when the line format shows FUNCTION itself.
    void LogFunc(const char* file, DWORD line, const char* function, DWORD level, const char* levelName,
                 const char* format, ...) __attribute__((format(printf, 7, 8)));
    void LogID(const char* file, DWORD line, const char* function, DWORD level, const char* levelName, const char* id,
               const char* format, ...) __attribute__((format(printf, 8, 9)));
    // A numeric identifier is shown with "%d" (0xFFFFFFFF shows as -1).
    void LogID(const char* file, DWORD line, const char* function, DWORD level, const char* levelName, DWORD id,
               const char* format, ...) __attribute__((format(printf, 8, 9)));
    void LogFuncID(const char* file, DWORD line, const char* function, DWORD level, const char* levelName,
                   const char* id, const char* format, ...) __attribute__((format(printf, 8, 9)));
    void LogFuncID(const char* file, DWORD line, const char* function, DWORD level, const char* levelName, DWORD id,
                   const char* format, ...) __attribute__((format(printf, 8, 9)));
    // No level test here; the master level still applies in the log control.
    void LogAssert(const char* file, DWORD line, const char* function, DWORD level, const char* levelName,
                   const char* expression, const char* format, ...) __attribute__((format(printf, 8, 9)));
    void LogAssertID(const char* file, DWORD line, const char* function, DWORD level, const char* levelName,
                     const char* expression, const char* id, const char* format, ...)
        __attribute__((format(printf, 9, 10)));
    void LogAssertID(const char* file, DWORD line, const char* function, DWORD level, const char* levelName,
                     const char* expression, DWORD id, const char* format, ...) __attribute__((format(printf, 9, 10)));
    // Only to the event sink, whatever the masks; never to the debugger output or the file.
    void LogEvent(const char* file, DWORD line, const char* function, DWORD level, const char* levelName,
                  const char* format, ...) __attribute__((format(printf, 7, 8)));

    // --- dumps (the caption format may be NULL: no caption) -----------------------------------
    void LogDump(const char* file, DWORD line, const char* function, DWORD level, const char* levelName,
                 const void* data, DWORD length, const char* format, ...) __attribute__((format(printf, 9, 10)));
    void LogDumpID(const char* file, DWORD line, const char* function, DWORD level, const char* levelName,
                   const char* id, const void* data, DWORD length, const char* format, ...)
        __attribute__((format(printf, 10, 11)));
    void LogDumpID(const char* file, DWORD line, const char* function, DWORD level, const char* levelName, DWORD id,
                   const void* data, DWORD length, const char* format, ...) __attribute__((format(printf, 10, 11)));
    void LogFuncDump(const char* file, DWORD line, const char* function, DWORD level, const char* levelName,
                     const void* data, DWORD length, const char* format, ...) __attribute__((format(printf, 9, 10)));
    void LogFuncDumpID(const char* file, DWORD line, const char* function, DWORD level, const char* levelName,
                       const char* id, const void* data, DWORD length, const char* format, ...)
        __attribute__((format(printf, 10, 11)));
    void LogFuncDumpID(const char* file, DWORD line, const char* function, DWORD level, const char* levelName, DWORD id,
                       const void* data, DWORD length, const char* format, ...) __attribute__((format(printf, 10, 11)));

    // --- collected lines ------------------------------------------------------------------------
    // From LogStartLine to LogEndLine the message calls of this component (of any thread) are
    // joined into one line with the level of the last call.
    void LogStartLine();
    void LogEndLine(const char* file, DWORD line, const char* function);

    // --- timed blocks (the block stack belongs to the whole process) ----------------------------
    void LogStartBlock(const char* file, DWORD line, const char* function, DWORD level, const char* levelName);
    void LogEndBlock(const char* file, DWORD line, const char* function, DWORD level, const char* levelName);
    void LogStartBlock();
    void LogEndBlock();
    // Milliseconds of the block that ended last at the current depth; 0 when unknown.
    DWORD LogGetLastBlockDuration();

    // --- settings and control -------------------------------------------------------------------
    // Section "UserDefined" of the process's log settings file; a missing key is written with
    // the default.
    DWORD LogGetSetting(const char* key, DWORD defaultValue);
    CString LogGetSetting(const char* key, const char* defaultValue);
    void LogSetSetting(const char* key, DWORD value);
    void LogSetSetting(const char* key, const char* value);
    // The configured log file name (inside the log directory); empty without a log control.
    CString LogGetFilename();
    // Empties the open log file and writes its header again.
    void LogResetLogFile();
    // Writes the master level into the settings file; it takes effect when the settings watcher
    // notices the change (within about a second).
    void LogSetMasterLevel(DWORD mask);
    // Names the process's log application; the first call wins, a second one switches logging
    // off for the rest of the process.
    void SetApplicationName(const char* name, int flag);
    // Registers the process's event sink (NULL removes it).
    void SetLogInterface(CLogInterface* sink);
    // Names a level bit of this component with a display name and a colour (0xRRGGBB).
    void AddLevelDescription(const char* file, DWORD line, const char* function, DWORD level, const char* levelName,
                             DWORD color);
    // Non-zero: callers break into the debugger after a failed assertion.
    int LogStopOnAssert() const { return m_stopOnAssert.load(std::memory_order_relaxed); }

    // --- static members -------------------------------------------------------------------------
    // "text (code)" of a Windows error code without line breaks. The text lives in a buffer of
    // the calling thread and stays valid until that thread's next call; a code without text
    // gives the thread's previous text (empty before the first success).
    static const char* LogGetLastErrorString(DWORD code);
    // A line without component, identifier or colour, under the level name "Information".
    static void OldWriteLoggingInfo(const char* file, DWORD line, const char* function, DWORD level, const char* text);

    // --- pushed by the log control (no lock: single atomic stores) ------------------------------
    void hlpSetLevel(DWORD mask) override;
    void hlpSetStopOnAssert(int on) override;
    void hlpSetLevelColors(DWORD* colors, DWORD count) override;

private:
    // Routes a finished message: into the open collected line, or to the log control.
    void hlpLogMapper(const char* file, DWORD line, const char* function, DWORD level, const char* levelName,
                      const char* id, const char* text);
    // Routes a dump to the log control's dump writer.
    void hlpLogDumpMapper(const char* file, DWORD line, const char* function, DWORD level, const char* levelName,
                          const char* id, const void* data, DWORD length, const char* caption);
    // Replaces the format buffer by one of twice the size (the contents are not kept).
    void hlpIncreaseBuffer();

    // Formats into the format buffer, growing it until the text fits; returns the buffer. A
    // format that the utility layer's formatting refuses ("%n", a malformed conversion) is
    // copied unformatted.
    const char* FormatText(const char* format, va_list args);
    // "%d" of a numeric identifier into the identifier buffer.
    const char* FormatId(DWORD id);
    // "function(line) text" into the scratch text, or the text alone.
    const char* PrefixFunction(const char* function, DWORD line, const char* text, bool always);
    // The colour table entry of the level.
    DWORD ColorOf(DWORD level) const;
    void LogFormattedV(const char* file, DWORD line, const char* function, DWORD level, const char* levelName,
                       const char* id, bool withFunction, const char* format, va_list args);
    void LogAssertV(const char* file, DWORD line, const char* function, DWORD level, const char* levelName,
                    const char* expression, const char* id, const char* format, va_list args);
    void LogDumpV(const char* file, DWORD line, const char* function, DWORD level, const char* levelName,
                  const char* id, const void* data, DWORD length, bool withFunction, const char* format, va_list args);

    CLogControlComponent* m_handle = nullptr;  // the entry in the log control; NULL after destruction
    CLogComponent** m_owner = nullptr;         // the caller's pointer to this component
    std::atomic<DWORD> m_level{0xFFFFFFFFu};
    std::atomic<int> m_stopOnAssert{0};
    std::unique_ptr<char[]> m_buffer;                // format buffer, starts at 64 bytes and only grows
    std::unique_ptr<CLogFormatCheck> m_formatCheck;  // the formats given, checked once each
    size_t m_bufferSize = 0;                         // bytes
    char m_id[128] = {};                             // numeric identifier as text
    CString m_scratch;                               // function prefix and dump captions
    std::atomic<DWORD> m_colors[kColorCount];
    int m_collecting = 0;
    bool m_requested = false;  // the line being written is one the operator asked for
    DWORD m_collectedLevel = 0;
    CString m_collectedLevelName;
    CString m_collectedId;
    bool m_collectedHasId = false;
    CString m_collectedText;
    mutable std::recursive_mutex m_mutex;  // recursive: a sink may log through its own component
};
