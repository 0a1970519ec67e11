#include "vqdll/journal/LogControl.h"

#include "platform/core/DebugOutput.h"
#include "platform/core/Thread.h"
#include "vqdll/journal/LogComponent.h"
#include "vqdll/journal/format/LogFileLayout.h"
#include "vqdll/journal/format/LogTexts.h"
#include "vqdll/journal/internal/StopOnAssert.h"
#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqbas/util/ZRFolders.h"
#include "vqlib/vqbas/util/ZRPath.h"
#include "vqlib/vqbas/util/ZRText.h"
#include "vqlib/vqbas/util/ZRVersion.h"

#include <chrono>
#include <new>
#include <cstdio>
#include <thread>

#include <pthread.h>

namespace {

constexpr char kConfig[] = "config";
constexpr char kUserDefined[] = "UserDefined";
// How long the watcher pauses between two tries of the control lock, looking at its stop switch
// in between (a plain try, since timed locks are not visible to the thread sanitizer).
constexpr std::chrono::milliseconds kReloadLockPause{2};

// The process's control. Creation is guarded so that two threads constructing their first
// components at once still get one control.
// After unload the shut-down control stays allocated (and reachable from here) for threads that
// still log meanwhile; GetLogControl no longer hands it out.
std::atomic<CLogControl*> g_control{nullptr};
std::atomic<bool> g_unloading{false};
std::once_flag g_createOnce;

// Shuts the control down when the library unloads (at process exit after main returned, or at
// the last dlclose): the log file gets its footer and everything collected reaches the disk.
struct CLogControlUnloader {
    CLogControlUnloader() = default;
    ~CLogControlUnloader()
    {
        g_unloading.store(true);
        if (CLogControl* control = g_control.load())
            control->Shutdown();
    }
};
CLogControlUnloader g_unloader;

// A file name that stays inside the log directory: no folder part, not "." or "..".
bool IsPlainFileName(const CString& name)
{
    if (name.IsEmpty() || name == "." || name == "..")
        return false;
    for (const char c : name.View())
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20)
            return false;
    return true;
}

// The application name as a part of a file name: blanks and folder separators become "_".
CString FileNamePart(const CString& applicationName)
{
    CString part = SpacesToUnderscores(applicationName);
    part.Replace('/', '_');
    part.Replace('\\', '_');
    return part;
}

void EnsureLogDirectory()
{
    // Only inside an existing installation: no folders are made where no installation is.
    if (CZRPath(GetRootDirectoryPath()).IsDirectory())
        CZRPath(GetLogDirectory()).EnsureDirectory();
}

}  // namespace

CLogControl* GetLogControl()
{
    if (g_unloading.load())
        return nullptr;
    if (CLogControl* control = g_control.load(std::memory_order_acquire))
        return control;
    std::call_once(g_createOnce, [] { g_control.store(new CLogControl, std::memory_order_release); });
    return g_unloading.load() ? nullptr : g_control.load(std::memory_order_acquire);
}

CLogControl::CLogControl()
{
    m_format.Parse(m_formatText.View());
    m_functionInFormat.store(m_format.Contains(journal::LogToken::Function));
    static const int forkHandlers =
        ::pthread_atfork(&LockBeforeFork, &UnlockInParentAfterFork, &RenewLockInChildAfterFork);
    (void)forkHandlers;
}

void CLogControl::LockBeforeFork()
{
    if (CLogControl* control = g_control.load(std::memory_order_acquire))
        control->m_mutex.lock();
}

void CLogControl::UnlockInParentAfterFork()
{
    if (CLogControl* control = g_control.load(std::memory_order_acquire))
        control->m_mutex.unlock();
}

void CLogControl::RenewLockInChildAfterFork()
{
    // The lock taken before the fork belongs to the parent's thread; the child's one thread has
    // another id and could not release it.
    if (CLogControl* control = g_control.load(std::memory_order_acquire))
        ::new (static_cast<void*>(&control->m_mutex)) Mutex();
}

CLogControl::~CLogControl()
{
    Shutdown();
}

void CLogControl::Shutdown()
{
    std::lock_guard lock(m_mutex);
    if (m_shutDown)
        return;
    m_shutDown = true;
    // Counts of lines held back go into the file before it closes.
    const uint64_t now = NowMs();
    m_floodGuard.TakeAllRuns(nullptr, [&](const journal::LogSuppressedRun& run) { WriteSuppressedRun(run, now); });
    m_entries.clear();
    CloseLogFile();
    StopObserver();
}

// --- entries ----------------------------------------------------------------------------------

CLogControlComponent* CLogControl::RegisterComponent(CLogComponentInterface* component, const char* name)
{
    std::lock_guard lock(m_mutex);
    if (m_shutDown)
        return nullptr;
    m_entries.push_back(std::make_unique<CLogControlComponent>(component, name));
    CLogControlComponent* entry = m_entries.back().get();
    if (!m_applicationName.IsEmpty()) {
        // The control's own writes must not look like an editor's change to the watcher.
        SuspendObserver();
        {
            auto store = LockStore();
            // The entries registered before hold their settings since their own registration
            // (the watcher brings them an editor's changes): only the new one is read and
            // written, so that a library's many components do not read the file over and
            // over again each.
            if (Load()) {
                entry->SyncRegistry(*this, m_masterLevel, m_processStopOnAssert);
                SaveIfChanged();
            }
        }
        ResumeObserver();
    }
    return entry;
}

void CLogControl::UnregisterComponent(CLogControlComponent* handle)
{
    std::lock_guard lock(m_mutex);
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->get() == handle) {
            if (!m_shutDown) {
                const uint64_t now = NowMs();
                m_floodGuard.TakeAllRuns(handle,
                                         [&](const journal::LogSuppressedRun& run) { WriteSuppressedRun(run, now); });
            }
            m_floodGuard.ForgetComponent(handle);
            m_entries.erase(it);
            if (m_entries.empty())
                StopObserver();
            return;
        }
    }
}

void CLogControl::AddLevelDescription(CLogComponentInterface* component, DWORD level, const char* levelName,
                                      DWORD color)
{
    std::lock_guard lock(m_mutex);
    for (const auto& entry : m_entries) {
        if (entry->Component() != component)
            continue;
        entry->AddLevelDescription(levelName, level, color);
        if (!m_applicationName.IsEmpty()) {
            auto store = LockStore();
            if (Load()) {
                entry->SyncRegistry(*this, m_masterLevel, m_processStopOnAssert);
                SaveIfChanged();
            }
        }
        return;
    }
}

// --- naming and sink ---------------------------------------------------------------------------

void CLogControl::SetApplicationName(const char* name, int flag)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_shutDown)
            return;
        if (!m_applicationName.IsEmpty()) {
            OutputDebugStringA(journal::BuildBanner(journal::LogBanner::CalledTwice).c_str());
            m_loggingDisabled = true;
            return;
        }
        m_applicationFlag = flag;
        if (name != nullptr)
            m_applicationName = name;
        SetSettingsPath(SettingsFilePath());
    }
    ReloadSettings();
    std::lock_guard lock(m_mutex);
    if (m_shutDown)
        return;
    StartObserver(SettingsFilePath());
    if (m_loggingDisabled)
        OutputDebugStringA(journal::BuildBanner(journal::LogBanner::NamedAfterDisabled).c_str());
}

void CLogControl::DetectApplicationName()
{
    const std::string name = journal::DetectApplicationName(GetExecutablePath().StdString());
    OutputDebugStringA(journal::BuildBanner(journal::LogBanner::NameDetected).c_str());
    if (name.empty())
        m_loggingDisabled = true;
    else
        SetApplicationName(name.c_str(), 1);
}

void CLogControl::SetLogInterface(CLogInterface* sink)
{
    std::lock_guard lock(m_mutex);
    m_sink = sink;
}

void CLogControl::FireLogEvent(DWORD level, const char* levelName, const char* text)
{
    std::lock_guard lock(m_mutex);
    if (m_sink == nullptr || m_shutDown)
        return;
    SYSTEMTIME now;
    CurrentLocalTime(now);
    std::string timeText;
    journal::AppendTimeText(now, timeText);
    CString time(timeText);
    CString name(levelName);
    CString message(text);
    m_sink->OnLogEvent(time, level, name, message);
}

// --- writing -----------------------------------------------------------------------------------

void CLogControl::CurrentLocalTime(SYSTEMTIME& time)
{
    // The calendar fields change at most once a second: convert only then (the wall clock is
    // read through the layer, so a test's fixed time applies).
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    const ULONGLONG ticks = platform::FileTimeToTicks(now);  // 100 ns
    const ULONGLONG second = ticks / 10000000u;
    if (second != m_cachedSecond) {
        FILETIME local;
        if (!FileTimeToLocalFileTime(&now, &local))
            local = now;
        FileTimeToSystemTime(&local, &m_cachedLocal);
        m_cachedSecond = second;
    }
    time = m_cachedLocal;
    time.wMilliseconds = static_cast<WORD>(ticks / 10000u % 1000u);
}

void CLogControl::WriteLine(CLogControlComponent* handle, const char* file, DWORD line, const char* function,
                            DWORD level, const char* levelName, const char* id, DWORD color, const char* message,
                            Guard guard)
{
    std::lock_guard lock(m_mutex);
    if (!Writes(handle, level) ||
        (guard == Guard::On && !Admits(handle, file, line, function, level, levelName, color)))
        return;
    Output(handle, file, line, function, level, levelName, id, color, message);
}

uint64_t CLogControl::NowMs()
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return platform::FileTimeToTicks(now) / 10000u;  // 100 ns -> ms
}

bool CLogControl::Admits(CLogControlComponent* handle, const char* file, DWORD line, const char* function, DWORD level,
                         const char* levelName, DWORD color)
{
    if ((level & journal::CLogFloodGuard::kGuardedLevels) == 0)
        return true;  // trace lines are written whole; the clock is not read for them
    const journal::LogLineKind kind{handle, level, file != nullptr ? file : "", line};
    journal::LogSuppressedRun ended;
    const uint64_t now = NowMs();
    if (!m_floodGuard.Admit(kind, levelName, function, color, now, ended))
        return false;
    if (ended.count != 0)
        WriteSuppressedRun(ended, now);
    return true;
}

void CLogControl::WriteSuppressedRun(const journal::LogSuppressedRun& run, uint64_t nowMs)
{
    const auto* handle = static_cast<const CLogControlComponent*>(run.component);
    // The settings may have switched the run's level or logging off since its lines came.
    if (m_loggingDisabled || !Passes(handle, run.level))
        return;
    const std::string text = journal::CLogFloodGuard::SuppressedText(run, nowMs);
    Output(handle, run.file.c_str(), run.line, run.function.c_str(), run.level, run.levelName.c_str(), nullptr,
           run.color, text.c_str());
}

void CLogControl::Output(const CLogControlComponent* handle, const char* file, DWORD line, const char* function,
                         DWORD level, const char* levelName, const char* id, DWORD color, const char* message)
{
    journal::LogLineValues values;
    values.component = handle != nullptr ? handle->Name().View() : std::string_view("NotSet");
    values.file = file != nullptr ? file : "";
    values.line = line;
    values.function = function != nullptr ? function : "";
    values.level = level;
    values.levelName = levelName != nullptr ? levelName : "";
    values.hasId = id != nullptr;
    values.id = id != nullptr ? id : "";
    values.message = message != nullptr ? message : "";
    values.openBlocks = m_blockDepth.load(std::memory_order_relaxed);
    if (m_format.NeedsLocalTime())
        CurrentLocalTime(values.localTime);
    if (m_format.Contains(journal::LogToken::Timestamp))
        values.tickCount = GetTickCount();
    if (m_format.Contains(journal::LogToken::Thread) || m_format.Contains(journal::LogToken::ThreadX))
        values.threadId = GetCurrentThreadId();

    m_line.clear();
    m_format.Render(values, m_line);

    if ((m_outputDevices & kOutputWindow) != 0)
        OutputDebugStringA(m_line.c_str());
    if ((m_outputDevices & kOutputFile) != 0 && m_file.IsOpen()) {
        WriteFileLine(std::string_view(m_line).substr(0, m_line.size() - 1), color, level);
        if (m_sink != nullptr && level == kLogLevelError)
            m_sink->OnLogError();
    }
}

bool CLogControl::Writes(const CLogControlComponent* handle, DWORD level)
{
    if (m_shutDown || m_loggingDisabled)
        return false;
    if (m_applicationName.IsEmpty())
        DetectApplicationName();
    return Passes(handle, level);
}

bool CLogControl::Passes(const CLogControlComponent* handle, DWORD level) const
{
    const bool passes = (level & m_masterLevel) != 0 || (handle == nullptr && level < m_masterLevel);
    return passes && m_outputDevices != 0;
}

void CLogControl::WriteDump(CLogControlComponent* handle, const char* file, DWORD line, const char* function,
                            DWORD level, const char* levelName, const char* id, const void* data, DWORD length,
                            DWORD color, const char* caption)
{
    std::lock_guard lock(m_mutex);
    if (!Writes(handle, level) || !Admits(handle, file, line, function, level, levelName, color))
        return;  // nothing would be written: the dump is not built
    const std::string text = journal::BuildDumpText(data, length, caption, m_dump);
    Output(handle, file, line, function, level, levelName, id, color, text.c_str());
}

void CLogControl::WriteFileLine(std::string_view line, DWORD color, DWORD level)
{
    // The length before the new line decides, so a file may pass its maximum by one line.
    if (m_file.Length() > m_maxLogFileSize) {
        m_file.Reset();
        WriteFileHeader(true);
    }
    bool ok = false;
    if (m_html) {
        m_fileBytes.clear();
        journal::AppendFileLine(m_html, line, color, m_fileBytes);
        ok = m_file.Append(m_fileBytes);
    } else {
        ok = m_file.Append(line, journal::kFileLineEnd);  // the text form, without a copy
    }
    // An error line is handed on at once: it is the line most wanted after a crash.
    if (--m_linesLeft <= 0 || level == kLogLevelError) {
        ok = m_file.Flush() && ok;
        m_linesLeft = m_linesToFlush;
    }
    if (!ok)
        ReportFileError();
}

void CLogControl::ReportFileError()
{
    if (m_fileErrorReported)
        return;
    m_fileErrorReported = true;
    const CString text = CString("Logging ERROR: writing the log file ") + m_file.GetFilePath() +
                         " failed: " + m_file.ErrorText() + "\n";
    OutputDebugStringA(text);
}

void CLogControl::OnObserverTick()
{
    std::unique_lock<Mutex> lock(m_mutex, std::try_to_lock);
    if (!lock.owns_lock() || m_shutDown)
        return;
    // A kind that went quiet gets the count of its held-back lines without waiting for its next.
    const uint64_t now = NowMs();
    m_floodGuard.TakeEndedRuns(now, [&](const journal::LogSuppressedRun& run) { WriteSuppressedRun(run, now); });
    if (!m_file.IsOpen() || !m_file.HasPending())
        return;
    if (!m_file.Flush())
        ReportFileError();
}

// --- the log file ------------------------------------------------------------------------------

CString CLogControl::DefaultLogFileName() const
{
    return "log_" + FileNamePart(m_applicationName) + ".htm";
}

CString CLogControl::SettingsFilePath() const
{
    return CZRPath(GetLogDirectory()).Append("xdb_" + FileNamePart(m_applicationName) + ".xdb");
}

void CLogControl::CreateLogFile(const CString& path, bool keepContent)
{
    CloseLogFile();
    m_html = path.Find(".htm") > 0;
    EnsureLogDirectory();
    // A start begins a new file and keeps the last run's beside it (one generation), so that what
    // ended that run (an import that starts the program again, a crash) can still be read. A file
    // that cannot be moved aside is continued rather than emptied.
    const bool continued = keepContent || !CLogFileWriter::KeepAsPrevious(path);
    if (!m_file.Create(path, continued)) {
        OutputDebugStringA(journal::BuildBanner(journal::LogBanner::FileNotCreated).c_str());
        return;
    }
    m_fileErrorReported = false;
    m_linesLeft = m_linesToFlush;
    WriteFileHeader(false);
}

void CLogControl::CloseLogFile()
{
    if (!m_file.IsOpen())
        return;
    if (m_html)
        m_file.Append(journal::kHtmlFooter);
    if (!m_file.Close())
        ReportFileError();
}

void CLogControl::WriteFileHeader(bool truncated)
{
    if (!m_platformKnown) {
        CString target;
        GetTargetWindowsVersionString(target);
        CString running;
        GetRunningWindowsVersionString(running);
        running.Trim();
        m_platformTarget = target.StdString();
        m_platformRunning = running.StdString();
        m_platformKnown = true;
    }
    journal::LogHeaderFacts facts;
    facts.versionText = KV_VERSION_TEXT;  // set by the build
    facts.rootDirectory = GetRootDirectoryPath().StdString();
    facts.executable = GetExecutablePath().StdString();
    facts.controlPath = GetRegisteredControlPath().StdString();
    facts.createdAt = CTime::GetCurrentTime().Format("%#c").StdString();
    facts.truncated = truncated;
    facts.masterLevel = m_masterLevel;
    facts.targetPlatform = m_platformTarget;
    facts.runningPlatform = m_platformRunning;
    // A file error while writing the header is absorbed; the lines report it.
    m_file.Append(journal::BuildFileHeader(m_html, facts));
}

void CLogControl::ResetLogFile()
{
    std::lock_guard lock(m_mutex);
    if (m_shutDown || !m_file.IsOpen())
        return;
    m_file.Reset();
    WriteFileHeader(false);
    m_file.Flush();
}

CString CLogControl::GetLogFileName()
{
    std::lock_guard lock(m_mutex);
    return m_logFileName;
}

// --- settings ----------------------------------------------------------------------------------

bool CLogControl::LockForReload(std::unique_lock<Mutex>& lock)
{
    if (!IsObserverThread()) {
        lock.lock();
        return true;
    }
    while (!lock.try_lock()) {
        if (StopRequested())
            return false;
        std::this_thread::sleep_for(kReloadLockPause);
    }
    return true;
}

void CLogControl::ReloadSettings()
{
    std::unique_lock<Mutex> lock(m_mutex, std::defer_lock);
    if (!LockForReload(lock))
        return;
    ReloadSettingsLocked();
}

void CLogControl::ApplyFileNameSetting(const CString& configured)
{
    if (IsPlainFileName(configured)) {
        m_logFileName = configured;
        return;
    }
    m_logFileName = DefaultLogFileName();
    const CString warning = "Logging WARNING: the log file name \"" + configured +
                            "\" leaves the log directory; using \"" + m_logFileName + "\"\n";
    OutputDebugStringA(warning);
}

void CLogControl::ApplyDumpFormatSetting(const CString& configured)
{
    if (journal::IsSingleIntegerFormat(configured)) {
        m_dump.byteFormat = configured.StdString();
        return;
    }
    m_dump.byteFormat = journal::LogDumpSettings().byteFormat;
    const CString warning = "Logging WARNING: the hex dump format \"" + configured +
                            "\" is not one integer conversion; using \"" + CString(m_dump.byteFormat) + "\"\n";
    OutputDebugStringA(warning);
}

void CLogControl::ReloadSettingsLocked()
{
    if (m_shutDown || m_applicationName.IsEmpty())
        return;

    const DWORD oldLevel = m_masterLevel;
    int oldOutput = m_outputDevices;
    const CString oldFormat = m_formatText;
    const CString oldFileName = m_logFileName;
    const bool firstLoad = m_firstLoad;

    EnsureLogDirectory();
    {
        auto store = LockStore();
        if (!Load()) {
            // A settings file that cannot be read (Load has reported it) changes nothing: the
            // settings in force stay, and at the start the defaults are in force.
            if (!firstLoad)
                return;
            m_logFileName = DefaultLogFileName();
            for (const auto& entry : m_entries)
                entry->SyncRegistry(*this, m_masterLevel, m_processStopOnAssert);  // nothing is stored
        } else {
            ApplyFileNameSetting(ReadText(kConfig, "Filename", DefaultLogFileName()));
            m_maxLogFileSize = ReadNumber(kConfig, "MaxLogFileSize", m_maxLogFileSize);
            m_masterLevel = ReadNumber(kConfig, "Level", m_masterLevel);
            m_outputDevices =
                static_cast<int>(ReadNumber(kConfig, "OutputDevice", static_cast<DWORD>(m_outputDevices)));
            m_formatText = ReadText(kConfig, "Format", m_formatText);
            m_linesToFlush =
                static_cast<int>(ReadNumber(kConfig, "FileLinesToFlush", static_cast<DWORD>(m_linesToFlush)));
            m_displayLoggingInformation = ReadNumber(kConfig, "DisplayLoggingInformation", m_displayLoggingInformation);
            m_dump.bytesPerRow = ReadNumber(kConfig, "NumberBytesInHexDumpLine", m_dump.bytesPerRow);
            ApplyDumpFormatSetting(ReadText(kConfig, "HexDumpFormat", m_dump.byteFormat.c_str()));
            m_dump.indentTabs = ReadNumber(kConfig, "DumpIndent", m_dump.indentTabs);
            m_processStopOnAssert = ReadNumber(kConfig, "StopOnAssert", kStopOnAssertOn) == kStopOnAssertOn ? 1 : 0;
            m_logLockEnabled = ReadNumber(kConfig, "LogLockEnabled", m_logLockEnabled);
            for (const auto& entry : m_entries)
                entry->SyncRegistry(*this, m_masterLevel, m_processStopOnAssert);
            SaveIfChanged();
        }
    }

    if (m_formatText != oldFormat) {
        m_format.Parse(m_formatText.View());
        m_functionInFormat.store(m_format.Contains(journal::LogToken::Function));
    }

    if (m_firstLoad) {
        oldOutput = kOutputWindow;
        m_firstLoad = false;
    } else if (m_masterLevel != oldLevel && m_file.IsOpen()) {
        m_file.Append(journal::BuildLevelChangeRow(m_html, m_masterLevel));
    }

    bool created = false;
    const CString logPath = CZRPath(GetLogDirectory()).Append(m_logFileName);
    if (m_outputDevices != oldOutput) {
        const bool hadFile = (oldOutput & kOutputFile) != 0;
        const bool hasFile = (m_outputDevices & kOutputFile) != 0;
        if (hadFile && !hasFile) {
            CloseLogFile();
        } else if (!hadFile && hasFile) {
            CreateLogFile(logPath, !firstLoad);
            created = m_file.IsOpen();
        }
    }
    if (m_logFileName.CompareNoCase(oldFileName) != 0 && !created) {
        CloseLogFile();
        if ((m_outputDevices & kOutputFile) != 0)
            CreateLogFile(logPath, !firstLoad);
    }
    if (m_file.IsOpen())
        m_file.Flush();

    if (m_displayLoggingInformation != 0)
        WriteConfigSummary();
}

void CLogControl::WriteConfigSummary()
{
    journal::LogConfigSummary summary;
    summary.applicationName = m_applicationName.StdString();
    summary.masterLevel = m_masterLevel;
    summary.outputDevices = m_outputDevices;
    summary.fileOpen = m_file.IsOpen();
    summary.logFilePath = m_file.GetFilePath().StdString();
    summary.linesToFlush = m_linesToFlush;
    summary.maxFileSize = m_maxLogFileSize;
    summary.format = m_formatText.StdString();
    for (const std::string& text : journal::BuildConfigSummary(summary))
        OutputDebugStringA(text.c_str());
}

void CLogControl::SetMasterLevel(DWORD mask)
{
    std::lock_guard lock(m_mutex);
    if (m_shutDown)
        return;
    auto store = LockStore();
    if (Load()) {
        WriteNumber(kConfig, "Level", mask);
        SaveIfChanged();
    }
}

DWORD CLogControl::GetSetting(const char* key, DWORD defaultValue)
{
    auto store = LockStore();
    if (GetSettingsPath().IsEmpty())
        SetSettingsPath(SettingsFilePath());
    if (!Load())
        return defaultValue;
    const DWORD value = ReadNumber(kUserDefined, key, defaultValue);
    SaveIfChanged();
    return value;
}

CString CLogControl::GetSetting(const char* key, const char* defaultValue)
{
    auto store = LockStore();
    if (GetSettingsPath().IsEmpty())
        SetSettingsPath(SettingsFilePath());
    if (!Load())
        return CString();
    const CString value = ReadText(kUserDefined, key, defaultValue);
    SaveIfChanged();
    return value;
}

void CLogControl::SetSetting(const char* key, DWORD value)
{
    auto store = LockStore();
    if (GetSettingsPath().IsEmpty())
        SetSettingsPath(SettingsFilePath());
    if (Load()) {
        WriteNumber(kUserDefined, key, value);
        SaveIfChanged();
    }
}

void CLogControl::SetSetting(const char* key, const char* value)
{
    auto store = LockStore();
    if (GetSettingsPath().IsEmpty())
        SetSettingsPath(SettingsFilePath());
    if (Load()) {
        WriteUserText(key, value);
        SaveIfChanged();
    }
}

// --- timed blocks ------------------------------------------------------------------------------

void CLogControl::StartBlock()
{
    std::lock_guard lock(m_mutex);
    const DWORD depth = m_blockDepth.load() + 1;
    m_blockDepth.store(depth);
    if (depth < kBlockSlots)
        m_blockTimes[depth].store(GetTickCount());
}

void CLogControl::EndBlock()
{
    std::lock_guard lock(m_mutex);
    const DWORD depth = m_blockDepth.load();
    if (depth == 0)
        return;
    if (depth < kBlockSlots)
        m_blockTimes[depth].store(GetTickCount() - m_blockTimes[depth].load());
    m_blockDepth.store(depth - 1);
}

DWORD CLogControl::GetLastBlockDuration() const
{
    const DWORD slot = m_blockDepth.load() + 1;
    return slot < kBlockSlots ? m_blockTimes[slot].load() : 0;
}
