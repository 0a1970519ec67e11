// CLogControl: the one log control of the process. It keeps the registered components with their
// named levels, knows the application name (which names the log file and the settings file),
// holds the master level and output settings read from the settings file, renders every message
// into one line and writes it to the debugger output and the log file, keeps the process-wide
// stack of timed blocks and passes log events to the event sink. Lines that repeat from one call
// site at the levels a plant keeps are bounded by its flood guard (journal::CLogFloodGuard), so
// a peer that sends bad input cannot push the real events out of the log file.
//
// Created by the first CLogComponent (GetLogControl) and shut down when the library unloads;
// afterwards GetLogControl returns NULL and components do nothing. Its memory is never freed, so
// a thread that still logs during unload finds a closed control, not freed memory.
//
// Threads: any thread may call it. The control's lock is held from the level test to the last
// output of a line, so lines of different threads never interleave. Lock order: component lock,
// control lock, entry lock, settings store lock. The settings watcher thread (CRegistryObserver)
// reloads the settings under the control's lock but gives up waiting for it when it is stopped,
// so stopping the watcher under that lock never deadlocks.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Time.h"
#include "platform/core/Types.h"
#include "vqdll/journal/LogControlComponent.h"
#include "vqdll/journal/format/LogDumpLayout.h"
#include "vqdll/journal/format/LogFloodGuard.h"
#include "vqdll/journal/LogFileWriter.h"
#include "vqdll/journal/format/LogLineFormat.h"
#include "vqdll/journal/RegistryObserver.h"
#include "vqdll/journal/RegistrySync.h"

#include <array>
#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <string>

class CLogComponentInterface;
class CLogInterface;

class CLogControl : public CRegistrySync, public CRegistryObserver {
public:
    // Output device bits.
    static constexpr int kOutputWindow = 1;  // the debugger output
    static constexpr int kOutputFile = 2;
    // Depth of the timed-block stack that keeps start times (depths 1..19 are timed).
    static constexpr DWORD kBlockSlots = 20;
    static constexpr char kDefaultFormat[] = "DATETIME [THREAD] #3C;LEVELSTRING!14ID!6#3E; MESSAGE";

    CLogControl();
    ~CLogControl() override;

    // --- entries -------------------------------------------------------------------------------
    CLogControlComponent* RegisterComponent(CLogComponentInterface* component, const char* name);
    void UnregisterComponent(CLogControlComponent* handle);
    void AddLevelDescription(CLogComponentInterface* component, DWORD level, const char* levelName, DWORD color);

    // --- naming and sink -----------------------------------------------------------------------
    void SetApplicationName(const char* name, int flag);
    void SetLogInterface(CLogInterface* sink);
    void FireLogEvent(DWORD level, const char* levelName, const char* text);

    // --- writing -------------------------------------------------------------------------------
    // Whether the flood guard may hold a line back (Off: a line the operator asked for).
    enum class Guard { On, Off };
    // The central write path; handle NULL for a message without component. id NULL: none.
    void WriteLine(CLogControlComponent* handle, const char* file, DWORD line, const char* function, DWORD level,
                   const char* levelName, const char* id, DWORD color, const char* message, Guard guard = Guard::On);
    void WriteDump(CLogControlComponent* handle, const char* file, DWORD line, const char* function, DWORD level,
                   const char* levelName, const char* id, const void* data, DWORD length, DWORD color,
                   const char* caption);

    // --- timed blocks (process-wide) --------------------------------------------------------------
    void StartBlock();
    void EndBlock();
    DWORD GetLastBlockDuration() const;

    // --- file and settings ---------------------------------------------------------------------
    void ResetLogFile();
    void SetMasterLevel(DWORD mask);
    DWORD GetSetting(const char* key, DWORD defaultValue);
    CString GetSetting(const char* key, const char* defaultValue);
    void SetSetting(const char* key, DWORD value);
    void SetSetting(const char* key, const char* value);
    CString GetLogFileName();
    bool FunctionInFormat() const { return m_functionInFormat.load(std::memory_order_relaxed); }

    // Re-reads the settings file (on the naming thread or the watcher thread).
    void ReloadSettings() override;

    // Closes the file (with its footer), stops the watcher and drops every entry; afterwards the
    // control does nothing. Called once when the library unloads.
    void Shutdown();

protected:
    // Hands collected lines to the file about once a second, without waiting for the lock.
    void OnObserverTick() override;

private:
    // True when a line of `level` from `handle` (null: no component) goes to some output device.
    // Under m_mutex.
    bool Passes(const CLogControlComponent* handle, DWORD level) const;
    // Passes, for a logging that is on: false after shutdown or while logging is off; names the
    // application first when it has not named itself. Under m_mutex.
    bool Writes(const CLogControlComponent* handle, DWORD level);
    // The flood guard's word on a line that Writes; writes the report of a suppressed run of its
    // kind that ends with it. Under m_mutex.
    bool Admits(CLogControlComponent* handle, const char* file, DWORD line, const char* function, DWORD level,
                const char* levelName, DWORD color);
    // Renders a line and writes it to the output devices. Under m_mutex.
    void Output(const CLogControlComponent* handle, const char* file, DWORD line, const char* function, DWORD level,
                const char* levelName, const char* id, DWORD color, const char* message);
    // The line that ends a suppressed run, at the run's kind. Under m_mutex.
    void WriteSuppressedRun(const journal::LogSuppressedRun& run, uint64_t nowMs);
    // Milliseconds of the layer's wall clock (the flood guard's time).
    static uint64_t NowMs();
    using Mutex = std::recursive_mutex;

    // A child forked while another thread writes a line would inherit the lock held by a thread
    // that the child does not have, and hang at its first line: fork waits for the line being
    // written, and the child starts with a lock of its own. Registered once, for the process's
    // control.
    static void LockBeforeFork();
    static void UnlockInParentAfterFork();
    static void RenewLockInChildAfterFork();

    // Takes the control lock; on the watcher thread gives up (false) once the watcher is asked to
    // stop.
    bool LockForReload(std::unique_lock<Mutex>& lock);
    void ReloadSettingsLocked();
    void DetectApplicationName();
    // Opens the log file and writes its header. When the program starts logging (keepContent
    // false) the file begins anew and the last run's file is kept beside it as "<name>.1.<ext>"
    // (one generation, each at most the maximum size); a file opened again because the settings
    // changed is continued, so a reload never destroys what a log file holds.
    void CreateLogFile(const CString& path, bool keepContent);
    void CloseLogFile();
    void WriteFileHeader(bool truncated);
    void WriteFileLine(std::string_view line, DWORD color, DWORD level);
    void ReportFileError();
    void CurrentLocalTime(SYSTEMTIME& time);
    CString DefaultLogFileName() const;
    CString SettingsFilePath() const;
    void ApplyFileNameSetting(const CString& configured);
    void ApplyDumpFormatSetting(const CString& configured);
    void WriteConfigSummary();

    mutable Mutex m_mutex;
    CString m_applicationName;
    CLogInterface* m_sink = nullptr;
    bool m_loggingDisabled = false;
    DWORD m_masterLevel = 0x0000000Fu;
    int m_outputDevices = kOutputFile;
    CString m_logFileName = "log.htm";    // the "Filename" setting in force
    DWORD m_maxLogFileSize = 100000000u;  // bytes
    int m_linesToFlush = 100;
    int m_linesLeft = 0;  // until the next flush
    DWORD m_displayLoggingInformation = 1;
    journal::LogDumpSettings m_dump;
    bool m_firstLoad = true;
    int m_processStopOnAssert = 0;
    DWORD m_logLockEnabled = 1;  // kept in the settings file, no effect
    int m_applicationFlag = 1;   // second argument of SetApplicationName, kept
    bool m_shutDown = false;

    std::array<std::atomic<DWORD>, kBlockSlots> m_blockTimes{};  // start ticks, then durations (ms)
    std::atomic<DWORD> m_blockDepth{0};

    CString m_formatText = kDefaultFormat;
    journal::CLogLineFormat m_format;
    std::atomic<bool> m_functionInFormat{false};

    CLogFileWriter m_file;
    bool m_html = false;
    bool m_fileErrorReported = false;

    std::string m_line;                // rendered line, reused
    std::string m_fileBytes;           // a line in the file's form, reused
    ULONGLONG m_cachedSecond = ~0ull;  // 100-ns ticks / 10^7 of the cached local time
    SYSTEMTIME m_cachedLocal{};

    std::string m_platformTarget;  // the header's platform texts, computed once
    std::string m_platformRunning;
    bool m_platformKnown = false;

    journal::CLogFloodGuard m_floodGuard;

    std::list<std::unique_ptr<CLogControlComponent>> m_entries;
};

// The control of the process, created on the first call; NULL once the library is unloading.
CLogControl* GetLogControl();
