// CConfigurationSafeCopy: the configuration as it stood before the environment import writes
// over it, so that a failed import can put it back. Save copies the six configuration files of
// cnf and the log settings files of log (xdb_*.xdb), content and mode, into a folder; Restore
// writes each saved file back in place (replacing it whole) and removes those files the import
// made that were not there before.
//
// Owned by the one import run that made it; the manager's UI thread.
#pragma once

#include "platform/core/CString.h"

#include <string>
#include <vector>

class CConfigurationSafeCopy {
public:
    // Copies the files into `folder` (made when missing). False when the folder cannot be made
    // or a file that exists could not be read or copied: the copy then cannot be relied on.
    bool Save(const CString& folder);
    // Puts every saved file back and removes those files of the set that were missing at Save
    // (and the log settings files that appeared since). False when one could not be put back
    // or removed; the others are still done.
    bool Restore() const;
    // The folder of the copy; empty before Save.
    const CString& GetFolder() const { return m_strFolder; }

private:
    struct CEntry {
        std::string live;   // the file in the installation
        std::string saved;  // its copy in the folder; empty: it did not exist
        unsigned mode = 0;  // its permission bits
    };

    std::vector<CEntry> m_entries;
    CString m_strFolder;
};
