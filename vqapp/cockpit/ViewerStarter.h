// CViewerStarter: makes the hand-over between a viewer instance (started with /mode:start) and a
// normal instance reversible. The viewer records in the state file cnf/viewerstarter.cnf how it
// was started (environment, program directory, command line); a normal instance that closed it
// marks the record for a restart and, when it ends, starts the viewer again from it.
// UI thread; one program-wide object (GetViewerStarter).
#pragma once

#include "platform/core/Archive.h"
#include "platform/core/CString.h"

#include <string>
#include <vector>

class CViewerStarter : public CObject {
    DECLARE_SERIAL(CViewerStarter)

public:
    CViewerStarter() = default;

    // Writes or reads the state: version "1.0", the environment block (64-bit length and bytes),
    // the program directory, the command line, restart pending and restart viewer. A record of
    // another version, or one that ends early, leaves the object unchanged.
    void Serialize(CArchive& ar) override;
    // True when the state file exists (also when it could not be read).
    bool LoadState();
    // False only when an existing state file could not be deleted first.
    bool SaveState();
    void DeleteStateFile();
    bool CaptureEnvironment();
    bool CaptureProgramDirectory();
    // The program's file name followed by its arguments (`arguments`, as the program got them).
    void CaptureCommandLine(const std::string& arguments);
    // Starts this program's own file again with the recorded arguments, in the program directory,
    // with the recorded environment on top of the present one; true when the process was created.
    // A record that names another program starts nothing.
    bool StartViewer();

    BYTE m_restartPending = 0;
    BYTE m_restartViewer = 0;
    const std::vector<char>& Environment() const { return m_environment; }
    const CString& ProgramDirectory() const { return m_programDirectory; }
    const CString& CommandLine() const { return m_commandLine; }
    void SetRecord(std::vector<char> environment, const CString& directory, const CString& commandLine)
    {
        m_environment = std::move(environment);
        m_programDirectory = directory;
        m_commandLine = commandLine;
    }

private:
    std::vector<char> m_environment;  // name=value texts, each zero-terminated, then more zeros
    CString m_programFileName;        // the running program's full path
    CString m_programDirectory;       // without a trailing separator
    CString m_commandLine;
};

// The program's one viewer starter.
CViewerStarter& GetViewerStarter();
