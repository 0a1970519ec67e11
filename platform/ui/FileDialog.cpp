// CFileDialog: the request from the options, the answer from the test hook or a person
// (QFileDialog, the toolkit's own dialog on every display, so that it shows the toolkit's texts
// of the selected language), and the checks of the chosen name (default extension, missing
// file, overwrite question).
#include "platform/ui/FileDialog.h"

#include "platform/ui/DialogTestSeams.h"

#include "platform/core/DebugOutput.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/internal/WindowHost.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr size_t kFileBufferSize = 4096;  // characters of m_ofn.lpstrFile, '\0' included
// A hook that keeps answering with refused names is cancelled after this many answers.
constexpr int kMaxAnswers = 64;

// Turns a null pointer into an empty string; std::string must not be built from null, and several
// m_ofn fields may be null.
std::string Text(LPCSTR text)
{
    return text ? std::string(text) : std::string();
}

// "Text files (*.txt)" -> "Text files"; Qt reads the patterns from the parentheses.
std::string WithoutPatterns(const std::string& description)
{
    // For "Text files (*.txt)" the parenthesis is at 11 and the blank before it is skipped, which
    // leaves the first 10 characters. A description that is nothing but "(*.txt)" comes back
    // whole, so the filter keeps a name.
    const size_t open = description.rfind('(');
    if (open == std::string::npos || description.back() != ')')
        return description;
    size_t end = open;
    while (end > 0 && description[end - 1] == ' ')
        --end;
    return end > 0 ? description.substr(0, end) : description;
}

// "*.txt;*.log" -> "*.txt *.log"; "*.*" matches every name, as it does on Windows.
std::string QtPatterns(const std::string& patterns)
{
    std::string result;
    size_t start = 0;
    // The comparison includes the end, so an empty string passes once and falls through to "*".
    // The last piece sets start to size + 1, which ends the loop.
    while (start <= patterns.size()) {
        size_t end = patterns.find(';', start);
        if (end == std::string::npos)
            end = patterns.size();
        std::string one = patterns.substr(start, end - start);
        // For a piece of blanks alone the search gives npos and the erase empties it; the next
        // line then erases from npos + 1, which is 0. Such pieces are left out of the result.
        one.erase(0, one.find_first_not_of(' '));
        one.erase(one.find_last_not_of(' ') + 1);
        if (one == "*.*")
            one = "*";
        if (!one.empty())
            result += (result.empty() ? "" : " ") + one;
        start = end + 1;
    }
    return result.empty() ? std::string("*") : result;
}

// The toolkit's texts of its file dialog (Qt's source texts, context "QFileDialog"), in the
// selected language.
std::string FileDialogText(const char* text)
{
    return QCoreApplication::translate("QFileDialog", text).toStdString();
}

// The dialog's title: the caller's, else the toolkit's "Open" or "Save As".
std::string DialogTitle(const std::string& title, bool open)
{
    return title.empty() ? FileDialogText(open ? "Open" : "Save As") : title;
}

// The toolkit's text with %1 replaced by the path.
std::string WithPath(const char* text, const std::string& path)
{
    return QCoreApplication::translate("QFileDialog", text).arg(QString::fromStdString(path)).toStdString();
}

// Looks for a last dot with something on both sides: "a.txt" has an extension, ".profile" (dot at
// 0) and "name." (nothing after the dot) have none.
bool HasExtension(const fs::path& path)
{
    const std::string name = path.filename().string();
    const size_t dot = name.rfind('.');
    return dot != std::string::npos && dot > 0 && dot + 1 < name.size();
}

}  // namespace

namespace platform {

// Splits at '|' and takes the parts in pairs of description and patterns: "Text|*.txt|All|*.*||"
// gives the parts Text, *.txt, All, *.* and an empty one, hence two filters. A last part without a
// partner is dropped.
std::vector<FileDialogFilter> ParseFileDialogFilter(const std::string& filter)
{
    std::vector<FileDialogFilter> filters;
    size_t start = 0;
    std::vector<std::string> parts;
    while (start < filter.size()) {
        size_t end = filter.find('|', start);
        if (end == std::string::npos)
            end = filter.size();
        parts.push_back(filter.substr(start, end - start));
        start = end + 1;
    }
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty())
            break;  // "||" ends the list
        filters.push_back(FileDialogFilter{parts[i], parts[i + 1]});
    }
    return filters;
}

}  // namespace platform

CFileDialog::CFileDialog(BOOL openFileDialog, LPCSTR defaultExtension, LPCSTR fileName, DWORD flags, LPCSTR filter,
                         CWnd* parent, DWORD /*size*/, BOOL /*vistaStyle*/)
    : CDialog(0, parent), m_open(openFileDialog != FALSE), m_defaultExtension(Text(defaultExtension)),
      m_filter(Text(filter)), m_file(kFileBufferSize, '\0')
{
    // Builds the list in the form OPENFILENAME uses: each string ends with '\0', and further zeros
    // close the list. It is finished before m_ofn takes its address, since a growing vector may
    // move its data.
    for (const platform::FileDialogFilter& one : platform::ParseFileDialogFilter(m_filter)) {
        m_filterPairs.insert(m_filterPairs.end(), one.description.begin(), one.description.end());
        m_filterPairs.push_back('\0');
        m_filterPairs.insert(m_filterPairs.end(), one.patterns.begin(), one.patterns.end());
        m_filterPairs.push_back('\0');
    }
    m_filterPairs.push_back('\0');
    m_filterPairs.push_back('\0');
    if (fileName)
        std::strncpy(m_file.data(), fileName, m_file.size() - 1);

    m_ofn.hwndOwner = parent ? parent->GetSafeHwnd() : nullptr;
    m_ofn.lpstrFilter = m_filter.empty() ? nullptr : m_filterPairs.data();
    // m_ofn points into members of this object, so m_file, m_filterPairs and m_defaultExtension
    // must not be resized or reassigned while it is in use.
    m_ofn.lpstrFile = m_file.data();
    m_ofn.nMaxFile = static_cast<DWORD>(m_file.size());
    m_ofn.Flags = flags | OFN_EXPLORER | OFN_ENABLESIZING;
    m_ofn.lpstrDefExt = m_defaultExtension.empty() ? nullptr : m_defaultExtension.c_str();
}

CFileDialog::~CFileDialog() = default;

platform::FileDialogRequest CFileDialog::MakeRequest() const
{
    platform::FileDialogRequest request;
    // The owner set in m_ofn goes first, then the parent given to the constructor; Accept picks
    // the owner of its questions the same way.
    request.owner = m_ofn.hwndOwner ? m_ofn.hwndOwner : (m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : nullptr);
    request.open = m_open;
    request.title = Text(m_ofn.lpstrTitle);
    request.fileName = Text(m_ofn.lpstrFile);
    request.defaultExtension = Text(m_ofn.lpstrDefExt);
    request.initialDirectory = Text(m_ofn.lpstrInitialDir);
    request.filters = platform::ParseFileDialogFilter(m_filter);
    // nFilterIndex counts from 1 and the request from 0: 2 becomes 1, while 1 and the unset 0 both
    // become 0.
    request.filterIndex = m_ofn.nFilterIndex > 0 ? static_cast<int>(m_ofn.nFilterIndex) - 1 : 0;
    request.flags = m_ofn.Flags;
    return request;
}

platform::FileDialogAnswer CFileDialog::AskPerson(const platform::FileDialogRequest& request) const
{
    auto* host = platform::ui::detail::WindowHost::Of(request.owner);
    // The dialog hangs on the top-level window of the owner, not on the owner's own widget;
    // without a host it has no parent.
    QWidget* parent = host && host->Widget() ? host->Widget()->window() : nullptr;
    QFileDialog dialog(parent, QString::fromStdString(DialogTitle(request.title, request.open)),
                       QString::fromUtf8(request.initialDirectory.c_str()));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);  // asked by Accept, as every answer is
    dialog.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // AnyFile also lets a person type a name that does not exist yet, which saving needs.
    dialog.setFileMode(request.open && (request.flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                                           : QFileDialog::AnyFile);
    QStringList filters;
    for (const platform::FileDialogFilter& one : request.filters)
        filters << QString::fromUtf8(
            (WithoutPatterns(one.description) + " (" + QtPatterns(one.patterns) + ")").c_str());
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // An index past the end selects the last filter: 5 with two filters becomes 1.
        dialog.selectNameFilter(filters.value(std::min(request.filterIndex, static_cast<int>(filters.size()) - 1)));
    }
    if (!request.fileName.empty())
        dialog.selectFile(QString::fromUtf8(request.fileName.c_str()));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return platform::FileDialogAnswer::Cancel();
    return platform::FileDialogAnswer::Choose(dialog.selectedFiles().first().toStdString());
}

// Completes the chosen name in place and asks the questions that the flags call for; false means
// that another name is wanted. With the initial folder "/data" and the default extension "txt",
// "sub/../a" becomes "/data/a.txt".
bool CFileDialog::Accept(std::string& path) const
{
    if (path.empty())
        return false;
    fs::path chosen(path);
    if (chosen.is_relative()) {
        const std::string folder = Text(m_ofn.lpstrInitialDir);
        std::error_code error;
        chosen = (folder.empty() ? fs::current_path(error) : fs::path(folder)) / chosen;
    }
    chosen = chosen.lexically_normal();
    // Added before the file is looked up, so both questions below are about the name that is
    // really returned.
    if (!m_defaultExtension.empty() && !HasExtension(chosen))
        chosen += "." + m_defaultExtension;
    path = chosen.string();

    std::error_code error;
    // With an error_code a failing lookup throws nothing and counts as not existing, and so does a
    // folder.
    const bool exists = fs::is_regular_file(chosen, error);
    const HWND owner = m_ofn.hwndOwner ? m_ofn.hwndOwner : (m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : nullptr);
    // The questions are the toolkit's, as its own dialog asks them, under the dialog's title.
    const std::string caption = DialogTitle(Text(m_ofn.lpstrTitle), m_open);
    if (m_open && (m_ofn.Flags & OFN_FILEMUSTEXIST) && !exists) {
        const std::string text = WithPath("%1\nFile not found.\nPlease verify the correct file name was given.", path);
        ::MessageBox(owner, text.c_str(), caption.c_str(), MB_OK | MB_ICONWARNING);
        return false;
    }
    if (!m_open && (m_ofn.Flags & OFN_OVERWRITEPROMPT) && exists) {
        // Unattended, the box answers "No": nothing is overwritten without a person's word.
        const std::string text = WithPath("%1 already exists.\nDo you want to replace it?", path);
        const int answer =
            ::MessageBox(owner, text.c_str(), caption.c_str(), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2);
        if (answer != IDYES)  // 0, the default button, is "No"
            return false;
    }
    return true;
}

INT_PTR CFileDialog::DoModal()
{
    // Made once for the whole call, so every further round starts again from the original name and
    // folder and not from the refused one.
    const platform::FileDialogRequest request = MakeRequest();
    m_chosen.clear();
    for (int answers = 0; answers < kMaxAnswers; ++answers) {
        platform::FileDialogAnswer answer;
        // Looked up anew in each round and asked first, so an installed hook answers even where a
        // person could.
        if (const platform::FileDialogHandler hook =
                platform::TestSeamHandler(&platform::InstalledFileDialogAnswerer)) {
            answer = hook(request);
        } else if (platform::ui::detail::IsUiThread() && platform::IsUiInteractive()) {
            answer = AskPerson(request);
        } else {
            CString line;
            line.Format("File dialog \"%s\" (%s) cancelled (the display cannot interact)\n", request.fileName.c_str(),
                        request.open ? "open" : "save");
            OutputDebugStringA(line);
        }
        if (answer.result != IDOK)
            return IDCANCEL;
        // Accept changes its argument even when it refuses, so it works on a copy.
        std::string path = answer.path;
        if (!Accept(path))
            continue;  // the dialog stays open for another name
        m_chosen = path;
        // The answer goes back into the buffer behind m_ofn.lpstrFile, from which GetPathName and
        // the other getters read. strncpy sets no terminator when it cuts, hence the next line.
        std::strncpy(m_file.data(), path.c_str(), m_file.size() - 1);
        m_file[m_file.size() - 1] = '\0';
        if (m_ofn.lpstrFileTitle && m_ofn.nMaxFileTitle > 0) {
            const std::string name = fs::path(path).filename().string();
            // Cut to the caller's buffer: with nMaxFileTitle 8, "report.txt" is stored as
            // "report." and a '\0'.
            std::strncpy(m_ofn.lpstrFileTitle, name.c_str(), m_ofn.nMaxFileTitle - 1);
            m_ofn.lpstrFileTitle[m_ofn.nMaxFileTitle - 1] = '\0';
        }
        return IDOK;
    }
    // Reached when kMaxAnswers names in a row were refused; m_chosen is then still empty, as after
    // a cancel.
    return IDCANCEL;
}

CString CFileDialog::GetPathName() const
{
    return CString(m_ofn.lpstrFile ? m_ofn.lpstrFile : "");
}

CString CFileDialog::GetFileName() const
{
    return CString(fs::path(Text(m_ofn.lpstrFile)).filename().string().c_str());
}

CString CFileDialog::GetFileExt() const
{
    const fs::path name = fs::path(Text(m_ofn.lpstrFile)).filename();
    // Only the part after the last dot, without the dot: "b.tar.gz" gives "gz", and ".profile"
    // gives an empty text.
    return HasExtension(name) ? CString(name.extension().string().substr(1).c_str()) : CString();
}

CString CFileDialog::GetFileTitle() const
{
    const fs::path name = fs::path(Text(m_ofn.lpstrFile)).filename();
    // The counterpart of GetFileExt: "b.tar.gz" gives "b.tar", while a name without an extension
    // by HasExtension, such as "name.", stays whole.
    return CString(HasExtension(name) ? name.stem().string().c_str() : name.string().c_str());
}

CString CFileDialog::GetFolderPath() const
{
    // The folder comes without a closing slash, "/a" for "/a/b.txt", and is empty when the buffer
    // holds a bare file name.
    return CString(fs::path(Text(m_ofn.lpstrFile)).parent_path().string().c_str());
}
