/*
 * Finds the installation root among several candidates, keeps it in a process-wide cache and
 * builds the fixed paths by appending to it. A path function asks the cache, which runs the
 * detection on the first request and answers from memory afterwards. The detection accepts a
 * candidate when the control-center program lies in its ctrl folder, and ranks the accepted ones.
 * Because it runs while the cache's lock is held, its steps work on explicit folders and must not
 * ask for the process's root themselves.
 */
#include "vqlib/vqbas/config/InstallPaths.h"

#include "platform/core/Environment.h"
#include "platform/core/FileNames.h"
#include "vqlib/vqbas/util/ZRFileSystem.h"
#include "vqlib/vqbas/util/ZRRegistry.h"
#include "vqlib/vqbas/util/ZRString.h"

#include <mutex>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the address sanitizer with this macro, Clang through __has_feature. The Clang test
// is nested in a branch of its own because a compiler without __has_feature could not parse the
// call.
#define KV_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define KV_LEAK_CHECKER 1
#endif
#endif
#ifndef KV_LEAK_CHECKER
#define KV_LEAK_CHECKER 0
#endif
#if KV_LEAK_CHECKER
#include <sanitizer/lsan_interface.h>
#endif

namespace {

std::mutex g_rootLock;  // guards the process-wide cache

CString Join(const CString& base, const char* part)
{
    CZRPath path(base);
    path.Append(part);
    return path;
}

CString BelowRoot(const char* part)
{
    // The root is asked for anew on each call, so a path fetched after SetRootDirectory lies below
    // the new root, while one fetched earlier keeps the old.
    return Join(GetRootDirectoryPath(), part);
}

bool IsBlankText(const CString& text)
{
    CString trimmed(text);
    trimmed.Trim();
    return trimmed.IsEmpty();
}

}  // namespace

// --- root ---------------------------------------------------------------------------------

CString CRootDirCache::GetPath()
{
    // One lock serves all CRootDirCache objects, private ones too. It is not recursive: a call to
    // GetRootDirectoryPath from within GetRootDirectory would block for good.
    std::lock_guard<std::mutex> lock(g_rootLock);
    if (!m_determined)
        GetRootDirectory(*this);
    return m_path;
}

bool CRootDirCache::IsDetermined() const
{
    std::lock_guard<std::mutex> lock(g_rootLock);
    return m_determined;
}

void CRootDirCache::Set(const CString& path)
{
    std::lock_guard<std::mutex> lock(g_rootLock);
    m_path = CZRPath(path);
    m_determined = true;
}

CRootDirCache& GetProcessRootDirCache()
{
    // Never destroyed: the log settings watcher thread asks for the root until the logging
    // library shuts down, which is after the exit handlers that would destroy a static. A page
    // library that holds this copy forgets it when it is unloaded: the leak checker is told that
    // this object stays on purpose.
    static CRootDirCache& cache = *[] {
        auto* made = new CRootDirCache;
#if KV_LEAK_CHECKER
        __lsan_ignore_object(made);
#endif
        return made;
    }();
    return cache;
}

CString GetRootDirectoryPath()
{
    return GetProcessRootDirCache().GetPath();
}

bool SetRootDirectory(const char* candidate)
{
    const CString root = DetectRootDirectory(candidate);
    if (root.IsEmpty())
        return false;
    GetProcessRootDirCache().Set(root);
    return true;
}

CString GetRootDirectory(CRootDirCache& cache)
{
    // The default is the one candidate that is not tested for an installation, so a root results
    // even when none is found.
    const CString defaultRoot = GetDefaultRootDirectory();
    const CString fromProgram = DetectRootDirectory(GetProgramDirectory());
    const CString fromControl = DetectRootDirectory(GetControlDirectoryFromRegistration());
    const CString fromEnvironment = DetectRootDirectory(GetRootDirectoryFromEnvironment());

    CString root = !fromProgram.IsEmpty() ? fromProgram : (!fromControl.IsEmpty() ? fromControl : defaultRoot);
    // With installations in /opt/a and /opt/b, a program started from /opt/a/ctrl and
    // KORVEL_ROOT_DIR=/opt/b, the root is /opt/b; with KORVEL_ROOT_DIR_AUTO_DETECT=1 it stays
    // /opt/a.
    if (!fromEnvironment.IsEmpty() && !IsRootAutoDetect())
        root = fromEnvironment;
    // Takes no lock itself: GetPath already holds it here, and a direct caller must pass a cache
    // that no other thread is using.
    cache.m_path = CZRPath(root);
    cache.m_determined = true;
    return cache.m_path;
}

CString DetectRootDirectory(const char* candidate)
{
    const CString text(candidate);
    if (IsBlankText(text))
        return CString();
    const CZRPath folder(text);
    if (IsRootDirectory(folder))
        return folder.GetFullPath();
    // A program in ctrl reports that folder as its own, so the parent is the root:
    // "/opt/korvel/ctrl" with the program in it gives "/opt/korvel". The name must be exactly
    // "ctrl".
    if (folder.GetFileName() == "ctrl" && IsFile(Join(folder, GetControlCenterProgramName())))
        return CZRPath(Join(folder, "..")).GetFullPath();
    return CString();
}

bool IsRootDirectory(const char* directory)
{
    const CString text(directory);
    if (IsBlankText(text))
        return false;
    return IsFile(Join(Join(text, "ctrl"), GetControlCenterProgramName()));
}

bool IsRootAutoDetect()
{
    return IsSwitchTextOn(GetEnvironmentText("KORVEL_ROOT_DIR_AUTO_DETECT"));
}

bool IsSwitchTextOn(const char* text)
{
    const CString value(text);
    // Any other text counts as on, so "off", "no" and "False" switch on too.
    return !(value.IsEmpty() || value == "0" || value == "false" || value == "FALSE");
}

CString GetDefaultRootDirectory()
{
    const CString profile = GetAllUsersProfilePath();
    if (profile.IsEmpty())
        return CString("/opt/korvel");
    return Join(profile, "korvel");
}

CString GetRootDirectoryFromEnvironment()
{
    const CString value = GetEnvironmentText("KORVEL_ROOT_DIR");
    // The empty answer is no candidate for DetectRootDirectory, so the other sources decide.
    if (static_cast<size_t>(value.GetLength()) > kMaxRootEnvironmentBytes)
        return CString();  // too long to be a folder of ours
    return value;
}

CString GetEnvironmentText(const char* name)
{
    if (name == nullptr || *name == '\0')
        return CString();
    // An unset variable and an empty one both give empty text; callers cannot tell them apart.
    return CString(platform::GetEnv(name).value_or(std::string()));
}

CString GetProgramDirectory()
{
    return GetModuleDirectory(nullptr).GetFullPath();
}

CString GetRegisteredControlPath()
{
    CZRRegistry registry;
    const CString key = FormatString("CLSID\\%s\\InprocServer32", kTarvosControlClassId);
    if (!registry.Open(HKEY_CLASSES_ROOT, key, KEY_READ, "\\"))
        return CString();
    CString path;
    // The null name reads the key's default value, where a COM registration keeps the path of the
    // server's file.
    if (!registry.ReadString(nullptr, path))
        return CString();
    return CZRPath(path);
}

CString GetControlRegistrationPath()
{
    const CZRPath path(GetRegisteredControlPath());
    const CString name = path.GetFileName();
    const CString linuxName(platform::MapSystemFileName("Tarvos.ocx"));
    // Both the system name and the mapped name pass, whichever form the registration holds;
    // another file registered under the identifier must not lead to a root.
    if (name.CompareNoCase("Tarvos.ocx") != 0 && name.CompareNoCase(linuxName) != 0)
        return CString();
    return path;
}

CString GetControlDirectoryFromRegistration()
{
    const CZRPath path(GetControlRegistrationPath());
    return path.IsEmpty() ? CString() : CString(path.GetDirectory());
}

CString GetControlCenterProgramName()
{
    return CString(platform::MapSystemFileName("cockpit.exe"));
}

// --- fixed paths --------------------------------------------------------------------------

CString GetConfigDirectory()
{
    return BelowRoot("cnf");
}

CString GetIniFilePath()
{
    return BelowRoot("cnf/cockpit.ini");
}

CString GetXmlDatabasePath()
{
    return BelowRoot("cnf/cockpit.xdb");
}

CString GetLanguageDatabasePath()
{
    return BelowRoot("cnf/LanguageSetCenter.mdb");
}

CString GetCustomLanguageDatabasePath()
{
    return BelowRoot("cnf/LanguageSetCenter.Custom.mdb");
}

CString GetGagingLanguageDatabasePath()
{
    return BelowRoot("cnf/LanguageSetGaging.mdb");
}

CString GetPreBalancingDatabasePath()
{
    return BelowRoot("cnf/PBConfig.mdb");
}

CString GetSystemDatabasePath()
{
    return BelowRoot("cnf/SysConfig.mdb");
}

CString GetPreBalancingTempFilePath()
{
    return BelowRoot("cnf/vorwuchttemp.txt");
}

CString GetViewerStarterFilePath()
{
    return BelowRoot("cnf/viewerstarter.cnf");
}

CString GetControlDirectory()
{
    return BelowRoot("ctrl");
}

CString GetHelpDirectory()
{
    return BelowRoot("ctrl/help");
}

CString GetControlFilePath()
{
    return BelowRoot("ctrl/tarvos.ocx");
}

CString GetLogDirectory()
{
    return BelowRoot("log");
}

CString GetBackupDirectory()
{
    return BelowRoot("bak");
}

bool EnsureInstallationDirectories()
{
    bool ok = true;
    // EnsureDirectory stands left of && in the loop, so the remaining folders are still tried
    // after one has failed.
    for (const CString& folder :
         {GetConfigDirectory(), GetControlDirectory(), GetHelpDirectory(), GetLogDirectory(), GetBackupDirectory()})
        ok = EnsureDirectory(folder) && ok;
    return ok;
}

// --- marker file --------------------------------------------------------------------------

bool IsTestFacility()
{
    return IsFile(BelowRoot("cnf/cockpit.tfe"));
}

bool SetTestFacility(bool on)
{
    const CString marker = BelowRoot("cnf/cockpit.tfe");
    // Nothing is touched when the state is already right; switching off without a marker is thus a
    // success, not a failed deletion.
    if (on == IsFile(marker))
        return true;
    return on ? CreateEmptyFile(marker, false) : DeleteFileEx(marker, false);
}
