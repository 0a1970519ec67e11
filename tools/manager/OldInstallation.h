// Removal of what an older installation of the system left behind once the environment import
// has saved its configuration: its program files, fonts, folders and start-up shortcuts, and
// its uninstall entry. The routines report nothing: a file or folder that cannot be deleted stays
// and the next one is tried; within one folder tree the walk ends at the first entry that cannot
// be deleted. Every entry gets GrantFullAccess before it is deleted.
//
// The old folder comes from a registry value, so only a folder that IsRemovableOldFolder accepts
// is ever deleted as a whole, and no walk follows a symbolic link.
// Free functions; the manager's UI thread.
#pragma once

#include "platform/core/CString.h"

class CVQENVImport;

// The system folders the removal touches; the tests give private ones.
struct COldInstallationFolders {
    CString fonts;          // /usr/local/share/fonts
    CString commonStartup;  // /etc/xdg/autostart
    CString userStartup;    // <config home>/autostart
    CString windows;        // none on this system: skipped while empty
    static COldInstallationFolders FromSystem();
};

// Whether the old folder's programs ("cockpit.exe", "cockpitviewer.exe", "oem") stay: the product
// version reads as "%d.%d.%d" with a first number of at least 3 and a second of at least 60
// (each tested on its own: 3.60 and 5.61 qualify, 4.10 does not).
bool KeepsOldPrograms(const char* productVersion);

// True for an absolute existing folder (no symbolic link) that is not "/", not a mount point,
// not a home folder ($HOME, /root, /home and the folders directly in it), and neither the
// current installation root nor a folder above or below it.
bool IsRemovableOldFolder(const char* folder);

// Deletes the older release's files of the folder (names compared without regard to case): its
// programs ("cockpit.exe" and "cockpitviewer.exe" only when the programs are not kept),
// libraries, run-time libraries, device pictures, "cockpit.ini", the files of the patterns
// "log_*.htm", "languageSet*.mdb", "pbConfig*.mdb", "sysConfig*.mdb" and "*.ldb", the registry
// switch files, "history.txt", "tmp.txt" and "Merlin8.ttf".
void DeleteOldInstallationFiles(const char* folder, bool keepPrograms);

// Removes the old installation of the import object (see the steps in OldInstallation.cpp) and
// the start-up shortcuts; always true.
bool RemoveOldInstallation(const CVQENVImport& import);
bool RemoveOldInstallation(const CVQENVImport& import, const COldInstallationFolders& folders);

// Deletes the uninstall entry of the older release: the first subkey of
// HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall (at most 1024 looked
// at) whose name holds "4C2B7E91" after its first character and whose "DisplayName" is
// "Korvel System 4700" in any case. Always true.
bool RemoveUninstallEntry();
