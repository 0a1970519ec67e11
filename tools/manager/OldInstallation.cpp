/*
 * Clears away an older installation by fixed lists of names. RemoveOldInstallation first has
 * IsRemovableOldFolder judge the old folder, then reads the version of its program, replaces the
 * fonts, deletes the listed files and subfolders, and removes the folder itself once nothing of
 * size is left in it. Start-up shortcuts and the windows folder are handled afterwards, even when
 * the old folder was refused. Files are matched against a listing of the folder taken beforehand.
 * RemoveUninstallEntry works on the registry alone and depends on none of these steps.
 */
#include "tools/manager/OldInstallation.h"

#include "tools/manager/ENVImport.h"
#include "tools/manager/FileAccessRights.h"

#include "platform/core/Environment.h"
#include "platform/core/Registry.h"
#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqbas/util/ZRFileSystem.h"
#include "vqlib/vqbas/util/ZRFileTree.h"
#include "vqlib/vqbas/util/ZRFileVersion.h"
#include "vqlib/vqbas/util/ZRFolders.h"
#include "vqlib/vqbas/util/ZRRegistry.h"
#include "vqlib/vqbas/util/ZRRegistryEx.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The older release's own files besides the patterns (programs, libraries under their older
// names, run-time libraries of the class library and the compiler 7.1 and 8.0, the XML parser
// 2.5.0, device pictures, INI file).
const char* const kOldReleasePrograms[] = {"cockpit.exe", "cockpitviewer.exe"};
// These plain names pass through the same matcher as the patterns, so a file is found whatever the
// case of its name on disk.
const char* const kOldReleaseFiles[] = {
    "tarvos.ocx",    "FalconService.exe", "relaysetup.exe",     "nodesetup.exe",   "devlink.dll",
    "journal.dll",   "lexicon.dll",       "plantdata.dll",      "ncbridge.dll",    "firmwareloader.dll",
    "portsetup.dll", "vqbas.dll",         "vqcom.dll",          "vqgui.dll",       "vqxml.dll",
    "acqview1.dlm",  "acqview2.dlm",      "checkup.dlm",        "checkdual.dlm",   "checkquad.dlm",
    "Label.dlm",     "ncview1.dlm",       "q5page.dlm",         "emitbasic.dlm",   "hydroview1.dlm",
    "mechview1.dlm", "mechview2.dlm",     "mechview3.dlm",      "trimpage.dlm",    "vectortrim.dlm",
    "spectrum.dlm",  "gaging.dlm",        "harrier.dlm",        "curveeditor.dlm", "mfc71.dll",
    "mfc71u.dll",    "msvcr71.dll",       "msvcp71.dll",        "mfc80.dll",       "mfc80u.dll",
    "msvcr80.dll",   "msvcp80.dll",       "xerces-c_2_5_0.dll", "cockpit.ini",
};
const char* const kOldReleasePatterns[] = {"*.bmp",         "log_*.htm",      "languageSet*.mdb",
                                           "pbConfig*.mdb", "sysConfig*.mdb", "*.ldb"};
const char* const kOldReleaseTrailing[] = {"EnableLogging.reg", "DisableLogging.reg", "EnableVOXA.reg",
                                           "DisableVOXA.reg",   "history.txt",        "tmp.txt",
                                           "Merlin8.ttf"};
// Subfolders of the old folder. Unlike the files they are not matched against a listing but
// appended to the path exactly as spelled here.
const char* const kOldReleaseTrees[] = {"calibrix", "help", "icons", "Microsoft.VC80.CRT", "Microsoft.VC80.MFC"};
const char* const kOldFontValues[] = {"Merlin8", "Merlin8 Standard", "Merlin8 Standard (TrueType)"};
constexpr char kOldFontsKey[] = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";
constexpr char kOldUninstallKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
constexpr DWORD kOldMaxSubKeys = 1024;

char OldLower(char c)
{
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char above 127 can have.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// "*" and "?" wildcards, without regard to case.
bool OldNameMatches(const char* name, const char* pattern)
{
    // Name and pattern must end together: "cockpit.exe" does not match "cockpit.exe.bak".
    if (*pattern == '\0')
        return *name == '\0';
    // The star either stands for nothing more, or takes one character and stays in force. With
    // "log_*.htm" and "log_12.htm" it takes "1" and "2", then lets ".htm" match the rest.
    if (*pattern == '*')
        return OldNameMatches(name, pattern + 1) || (*name != '\0' && OldNameMatches(name + 1, pattern));
    // Reached with pattern left over, so an exhausted name fails here; a "?" therefore needs a
    // real character.
    if (*name == '\0')
        return false;
    if (*pattern != '?' && OldLower(*pattern) != OldLower(*name))
        return false;
    return OldNameMatches(name + 1, pattern + 1);
}

// The plain files (no links, no folders) directly in the folder.
std::vector<std::string> OldFilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    // The error code overloads keep a missing or unreadable folder from throwing; the result is
    // then empty or holds what was read so far.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code typeError;
        // symlink_status looks at the link itself, so a link to a regular file does not count as
        // one.
        if (it->symlink_status(typeError).type() == fs::file_type::regular)
            names.push_back(it->path().filename().string());
    }
    return names;
}

void GrantAndDelete(const std::string& path)
{
    GrantFullAccess(path.c_str());
    DeleteFileEx(path.c_str(), false);
}

void DeleteMatching(const std::string& folder, const std::vector<std::string>& present, const char* pattern)
{
    // The path is built from the name as it stands on disk, not from the pattern, so that the
    // right file is hit on a file system that distinguishes case.
    for (const std::string& name : present) {
        if (OldNameMatches(name.c_str(), pattern))
            GrantAndDelete(folder + "/" + name);
    }
}

// The folder tree, each entry made deletable first; a link named as the tree goes as a link.
void DeleteOldTree(const std::string& path, const CVQENVImport& import)
{
    // The import object travels to the callback as a number and must stay alive until the walk is
    // over.
    DeleteDirectoryTree(path.c_str(), GrantFullAccessCallback, reinterpret_cast<DWORD_PTR>(&import));
}

// Resolves links and dots so that two spellings of one folder compare equal. When the file system
// gives an error, the path is tidied as text alone.
fs::path OldCanonical(const char* path)
{
    std::error_code error;
    fs::path canonical = fs::weakly_canonical(path, error);
    return error ? fs::path(path).lexically_normal() : canonical.lexically_normal();
}

// Tests for strictly inside: a folder is not inside itself, so callers compare for equality
// separately. The added slash keeps "/opt/cockpit2" from counting as inside "/opt/cockpit".
bool OldIsInside(const fs::path& inner, const fs::path& outer)
{
    const std::string innerText = inner.string();
    std::string outerText = outer.string();
    if (outerText.empty() || outerText.back() != '/')
        outerText += "/";
    return innerText.compare(0, outerText.size(), outerText) == 0;
}

// Removes the font registration of the older release and registers the current font in its
// place: only when one of the old values existed.
void ReplaceOldFontRegistration(const COldInstallationFolders& folders)
{
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kOldFontsKey, 0, KEY_ALL_ACCESS | KEY_WOW64_32KEY, &key) != ERROR_SUCCESS)
        return;
    bool deleted = false;
    for (const char* value : kOldFontValues) {
        if (RegDeleteValue(key, value) == ERROR_SUCCESS) {
            deleted = true;
            break;
        }
    }
    if (deleted) {
        const char file[] = "Merlin8.ttf";
        const bool registered = RegSetValueEx(key, "Merlin8 Standard (TrueType)", 0, REG_SZ,
                                              reinterpret_cast<const BYTE*>(file), sizeof file - 1) == ERROR_SUCCESS;
        // The font file is copied only after its registration succeeded and when the fonts folder
        // is known.
        if (registered && !folders.fonts.IsEmpty()) {
            CZRPath source(GetControlDirectory());
            CZRPath target(folders.fonts);
            // The fonts folder's file list is read by the font configuration; no table to update.
            CopyFileChecked(source.Append(file).GetString(), target.Append(file).GetString(), false);
        }
    }
    RegCloseKey(key);
}

}  // namespace

COldInstallationFolders COldInstallationFolders::FromSystem()
{
    COldInstallationFolders folders;
    folders.fonts = GetSpecialFolderPath(CSIDL_FONTS);
    folders.commonStartup = GetSpecialFolderPath(CSIDL_COMMON_STARTUP);
    folders.userStartup = GetSpecialFolderPath(CSIDL_STARTUP);
    folders.windows = GetSpecialFolderPath(CSIDL_WINDOWS);
    return folders;
}

bool KeepsOldPrograms(const char* productVersion)
{
    int major = 0;
    int minor = 0;
    int build = 0;
    // All three numbers must be read: "3.60.1" qualifies, while "3.60" yields two numbers and
    // counts as not kept, as does a null or empty text.
    if (productVersion == nullptr || std::sscanf(productVersion, "%d.%d.%d", &major, &minor, &build) != 3)
        return false;
    return major >= 3 && minor >= 60;
}

bool IsRemovableOldFolder(const char* folder)
{
    if (folder == nullptr || folder[0] != '/')
        return false;
    struct stat self {};
    if (::lstat(folder, &self) != 0 || !S_ISDIR(self.st_mode))
        return false;  // missing, a file, or a symbolic link
    // The checks below use the resolved path, so that a spelling such as "/opt/.." is recognised
    // as the root folder.
    const fs::path path = OldCanonical(folder);
    if (path == path.root_path())
        return false;
    // A folder on another device than its parent is where a file system is mounted. A parent that
    // cannot be examined also leads to refusal.
    struct stat parent {};
    if (::stat(path.parent_path().c_str(), &parent) != 0 || parent.st_dev != self.st_dev)
        return false;  // a mount point
    const CString home = GetEnvironmentText("HOME");
    if ((!home.IsEmpty() && path == OldCanonical(home.GetString())) || path == "/root" || path == "/home" ||
        path.parent_path() == "/home")
        return false;
    const CString rootText = GetRootDirectoryPath();
    if (!rootText.IsEmpty()) {
        const fs::path root = OldCanonical(rootText.GetString());
        // Both directions matter: deleting a folder above the root would take the current
        // installation with it, and deleting one below would take a part of it. With the root
        // "/opt/vq", both "/opt" and "/opt/vq/old" are refused, while "/opt/vq2" passes this test.
        if (path == root || OldIsInside(path, root) || OldIsInside(root, path))
            return false;
    }
    return true;
}

void DeleteOldInstallationFiles(const char* folder, bool keepPrograms)
{
    if (folder == nullptr || *folder == '\0')
        return;
    const std::string base = CZRPath(folder).GetString();
    // One listing serves all the passes below; they delete files but do not read the folder again.
    const std::vector<std::string> present = OldFilesIn(base);
    if (!keepPrograms) {
        for (const char* name : kOldReleasePrograms)
            DeleteMatching(base, present, name);
    }
    for (const char* name : kOldReleaseFiles)
        DeleteMatching(base, present, name);
    for (const char* pattern : kOldReleasePatterns)
        DeleteMatching(base, present, pattern);
    for (const char* name : kOldReleaseTrailing)
        DeleteMatching(base, present, name);
}

bool RemoveOldInstallation(const CVQENVImport& import)
{
    return RemoveOldInstallation(import, COldInstallationFolders::FromSystem());
}

bool RemoveOldInstallation(const CVQENVImport& import, const COldInstallationFolders& folders)
{
    const CZRPath old(import.GetInstallPath());
    // A refused folder skips this block alone; the shortcuts and the windows folder below are
    // still handled.
    if (!old.IsEmpty() && IsRemovableOldFolder(old.GetString())) {
        const std::string base = old.GetString();
        CZRFileVersionInfo version(1031);
        // The version has to be read before the files are deleted, since "cockpit.exe" may be
        // among them. If it yields no version text, the programs are not kept.
        version.Read((base + "/cockpit.exe").c_str());
        const bool keepPrograms = KeepsOldPrograms(version.GetDefault().m_productVersion.GetString());

        // The old fonts must go before ReplaceOldFontRegistration runs: "merlin*.ttf" also matches
        // the "Merlin8.ttf" it copies into this folder, and the reverse order would delete the new
        // font.
        if (!folders.fonts.IsEmpty()) {
            const std::string fonts = CZRPath(folders.fonts).GetString();
            const std::vector<std::string> present = OldFilesIn(fonts);
            DeleteMatching(fonts, present, "merlin*.ttf");
            DeleteMatching(fonts, present, "merlin*.lnk");
        }
        ReplaceOldFontRegistration(folders);

        DeleteOldInstallationFiles(base.c_str(), keepPrograms);
        // The "oem" folder belongs to the programs and shares their fate; the trees after it go in
        // either case.
        if (!keepPrograms)
            DeleteOldTree(base + "/oem", import);
        for (const char* tree : kOldReleaseTrees)
            DeleteOldTree(base + "/" + tree, import);

        // Kept programs or other files with content leave a size above 0, and then the folder
        // stays.
        if (GetDirectorySize(base.c_str()) == 0) {
            DeleteOldTree(base, import);
            const CZRPath parent = old.GetDirectory();
            // The parent was not covered by the check of the old folder, so it has to pass the
            // whole check itself. It may be a home folder, a mount point or a folder above the
            // current root.
            if (IsRemovableOldFolder(parent.GetString()) && GetDirectorySize(parent.GetString()) == 0)
                DeleteOldTree(parent.GetString(), import);
        }
    }

    for (const CString& startup : {folders.commonStartup, folders.userStartup}) {
        if (startup.IsEmpty())
            continue;
        CZRPath shortcut(startup);
        shortcut.Append("Shortcut to Cockpit.lnk");
        if (IsFile(shortcut.GetString()))
            GrantAndDelete(shortcut.GetString());
    }
    // The version decides about the old folder only; here the programs are deleted whatever it
    // was. No subfolders are removed from this folder.
    if (!folders.windows.IsEmpty() && IsDirectory(folders.windows.GetString()))
        DeleteOldInstallationFiles(folders.windows.GetString(), false);
    return true;
}

bool RemoveUninstallEntry()
{
    HKEY key = nullptr;
    // The 32-bit view of the registry is tried first, then the 64-bit one. When neither opens
    // there is no entry to remove, which counts as success.
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kOldUninstallKey, 0, KEY_READ | KEY_WOW64_32KEY, &key) != ERROR_SUCCESS &&
        RegOpenKeyEx(HKEY_LOCAL_MACHINE, kOldUninstallKey, 0, KEY_READ | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS)
        return true;
    CString found;
    for (DWORD index = 0; index < kOldMaxSubKeys; ++index) {
        char name[260] = {};
        // RegEnumKeyEx overwrites the size with the length of the name, so it must be set anew in
        // each round.
        DWORD nameSize = sizeof name;
        if (RegEnumKeyEx(key, index, name, &nameSize, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        // Find gives -1 for no match and 0 for a match at the very start, and both are skipped. A
        // name beginning "{4C2B7E91" gives 1 and goes on to the check of its display name.
        if (CString(name).Find("4C2B7E91") <= 0)
            continue;
        CZRRegistry entry;
        CString displayName;
        const CString path = CString(kOldUninstallKey) + "\\" + name;
        if (entry.Open(HKEY_LOCAL_MACHINE, path.GetString(), KEY_READ) &&
            entry.ReadString("DisplayName", displayName) && displayName.CompareNoCase("Korvel System 4700") == 0) {
            found = name;
            break;
        }
    }
    RegCloseKey(key);
    // The loop only notes the name; the deletion waits until the enumeration has ended and its
    // handle is closed.
    if (!found.IsEmpty())
        CZRRegistryEx::DeleteKey(HKEY_LOCAL_MACHINE, kOldUninstallKey, found.GetString(), KEY_ALL_ACCESS);
    return true;
}
