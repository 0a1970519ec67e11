/*
 * Records how the running program was started and can start it again from that record. The Capture
 * methods fill the environment block, directory and command line, SaveState and LoadState move
 * them through Serialize to and from the state file, and StartViewer turns them back into a
 * process. CaptureProgramDirectory has to run before CaptureCommandLine, which uses the file name
 * it stores. The two restart flags are merely carried along here; nothing in the methods acts on
 * them.
 */
#include "vqapp/cockpit/ViewerStarter.h"

#include "platform/core/File.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Library.h"
#include "platform/core/Process.h"
#include "platform/core/Sync.h"
#include "vqapp/cockpit/CockpitLog.h"
#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqbas/util/ZRPath.h"

#include <algorithm>
#include <cstring>

// The POSIX list of name=value strings, ended by a null pointer.
extern char** environ;

IMPLEMENT_SERIAL(CViewerStarter, CObject, 1)

namespace {

constexpr const char* kStateVersion = "1.0";

// The text after the last path separator ('/' or '\') of the first word of a command line
// (the program's name); the arguments are kept as they are.
CString WithoutProgramDirectory(const CString& commandLine)
{
    const std::string line = commandLine.StdString();
    size_t end = line.find_first_of(" \t");
    // A quoted name may contain blanks, so it ends at the closing quote. Without a closing quote
    // the whole line counts as the name.
    if (!line.empty() && line.front() == '"')
        end = line.find('"', 1);
    const std::string program = line.substr(0, end);
    // The search covers the program's name alone, so slashes in arguments such as /mode:start do
    // not move the cut.
    const size_t separator = program.find_last_of("/\\");
    if (separator == std::string::npos)
        return commandLine;
    std::string cut = line.substr(separator + 1);
    // The cut removed the opening quote and left the closing one, so it is put back: "/opt/a
    // b/cockpit" /mode:start becomes "cockpit" /mode:start, with its quotes.
    if (!line.empty() && line.front() == '"')
        cut.insert(cut.begin(), '"');
    return CString(cut.c_str());
}

// The last part of a path with slash or backslash as separators.
std::string FileNameOf(const std::string& path)
{
    const size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

}  // namespace

CViewerStarter& GetViewerStarter()
{
    static CViewerStarter starter;
    return starter;
}

void CViewerStarter::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The order of the fields here is the file format; the reading half below must take them
        // in the same order and widths.
        ar << CString(kStateVersion);
        ar << static_cast<ULONGLONG>(m_environment.size());
        if (!m_environment.empty())
            ar.Write(m_environment.data(), static_cast<UINT>(m_environment.size()));
        ar << m_programDirectory << m_commandLine;
        ar << static_cast<BYTE>(m_restartPending ? 1 : 0) << static_cast<BYTE>(m_restartViewer ? 1 : 0);
        return;
    }
    CString version;
    ar >> version;
    if (version != kStateVersion)
        return;
    // Read into locals so that a record that ends early changes nothing.
    ULONGLONG length = 0;
    ar >> length;
    // The limit is 64 MiB and is tested before the vector is allocated, so a wrong length cannot
    // demand a huge block of memory.
    if (length > (64u << 20))  // no environment is that large: a damaged record
        return;
    std::vector<char> environment(static_cast<size_t>(length));
    if (length > 0)
        ar.Read(environment.data(), static_cast<UINT>(length));
    CString directory;
    CString commandLine;
    BYTE pending = 0;
    BYTE viewer = 0;
    ar >> directory >> commandLine >> pending >> viewer;
    m_environment = std::move(environment);
    m_programDirectory = directory;
    // A record that holds a full path is shortened as well, so the member has the same form after
    // loading as after CaptureCommandLine.
    m_commandLine = WithoutProgramDirectory(commandLine);
    m_restartPending = pending ? 1 : 0;
    m_restartViewer = viewer ? 1 : 0;
}

bool CViewerStarter::LoadState()
{
    const CString path = GetViewerStarterFilePath();
    if (!CZRPath(path).IsFile())
        return false;
    CFile file;
    if (file.Open(path.GetString(), CFile::modeRead | CFile::typeBinary)) {
        try {
            CArchive ar(&file, CArchive::load, 4096);
            Serialize(ar);
            ar.Close();
        } catch (CException* e) {
            COCKPIT_LOG(LOGLEVEL_WARNING, "the viewer's state file %s could not be read", path.GetString());
            // MFC-style exceptions are caught by pointer and must be released by the handler.
            e->Delete();
        }
    }
    return true;
}

bool CViewerStarter::SaveState()
{
    const CString path = GetViewerStarterFilePath();
    // An old record that cannot be removed stops the save before anything is opened.
    if (CZRPath(path).IsFile() && !::DeleteFile(path.GetString()))
        return false;
    CFile file;
    if (file.Open(path.GetString(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary)) {
        try {
            CArchive ar(&file, CArchive::store, 4096);
            Serialize(ar);
            ar.Close();
        } catch (CException* e) {
            COCKPIT_LOG(LOGLEVEL_WARNING, "the viewer's state file %s could not be written", path.GetString());
            e->Delete();
        }
    }
    return true;
}

void CViewerStarter::DeleteStateFile()
{
    const CString path = GetViewerStarterFilePath();
    if (CZRPath(path).IsFile())
        ::DeleteFile(path.GetString());
}

bool CViewerStarter::CaptureEnvironment()
{
    // Emptied first, so that a second capture does not append to the first.
    m_environment.clear();
    // The + 1 takes the terminating zero along: A=1 and B=2 make 4 + 4 bytes, and the two zeros
    // added below bring the block to 10.
    for (char** variable = environ; variable && *variable; ++variable)
        m_environment.insert(m_environment.end(), *variable, *variable + std::strlen(*variable) + 1);
    // The block ends with a second zero byte; two more as spare.
    m_environment.insert(m_environment.end(), 2, '\0');
    return true;
}

bool CViewerStarter::CaptureProgramDirectory()
{
    // One byte more than the size passed on, so the text stays zero-terminated even when the path
    // fills the buffer.
    char name[MAX_PATH + 1] = {};
    if (GetModuleFileName(nullptr, name, MAX_PATH) == 0)
        return false;
    m_programFileName = name;
    // ReverseFind gives -1 for a separator that does not occur, so the larger value is the last
    // separator of either kind.
    const int separator = std::max(m_programFileName.ReverseFind('/'), m_programFileName.ReverseFind('\\'));
    m_programDirectory = separator < 0 ? m_programFileName : m_programFileName.Left(separator);
    return true;
}

void CViewerStarter::CaptureCommandLine(const std::string& arguments)
{
    CString line = m_programFileName.IsEmpty() ? CString("cockpit") : m_programFileName;
    // Quotes keep a path with blanks together as one word when the line is split again in
    // StartViewer.
    if (line.Find(' ') >= 0)
        line = "\"" + line + "\"";
    if (!arguments.empty())
        line += (" " + arguments).c_str();
    m_commandLine = WithoutProgramDirectory(line);
}

bool CViewerStarter::StartViewer()
{
    std::vector<std::string> argv = platform::SplitCommandLine(m_commandLine.StdString());
    if (argv.empty())
        return false;
    // The state file only says how to start this program again, never which program: anyone who
    // can write the configuration directory could otherwise have any program started.
    char ownFile[MAX_PATH + 1] = {};
    if (GetModuleFileName(nullptr, ownFile, MAX_PATH) == 0)
        return false;
    // File names are compared without their directories, because the recorded command line has had
    // its directory removed. Letter case counts.
    if (FileNameOf(argv[0]) != FileNameOf(ownFile)) {
        COCKPIT_LOG(LOGLEVEL_WARNING, "the viewer's state file names the program %s, not this one: nothing started",
                    argv[0].c_str());
        return false;
    }
    // The full path replaces the bare name, so the start does not depend on a search path or on
    // the working directory.
    argv[0] = ownFile;
    platform::ProcessOptions options;
    options.workingDirectory = m_programDirectory.StdString();
    // Steps from text to text until an empty one, which is the extra zero at the end of the block.
    // With A=1 and B=2, at goes 0, 4, 8 and stops there.
    for (size_t at = 0; at < m_environment.size() && m_environment[at] != '\0';) {
        const std::string entry(&m_environment[at]);
        at += entry.size() + 1;
        const size_t equals = entry.find('=');
        // The first equals sign divides name and value, so a value may contain more of them.
        // Entries without one, or with an empty name, are left out.
        if (equals != std::string::npos && equals > 0)
            options.environment.emplace_back(entry.substr(0, equals), entry.substr(equals + 1));
    }
    HANDLE process = platform::StartProcess(argv, options);
    if (!process)
        return false;
    // Gives up this program's handle; the started process runs on.
    CloseHandle(process);
    return true;
}
