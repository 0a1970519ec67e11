// The main dialog's series start-up files: creating one (the program's INI settings and access
// rights, then the control's part) and importing one in two halves (the file chosen, loaded and
// offered in the import window; then the ticked parts handed to the control, the program's
// settings applied and written, and the program started again).
#include "vqapp/cockpit/CockpitDlg.h"

#include "platform/core/FileSystem.h"
#include "platform/core/LastError.h"
#include "platform/ui/FileDialog.h"
#include "vqapp/cockpit/CockpitIds.h"
#include "vqapp/cockpit/CockpitLog.h"
#include "vqapp/cockpit/SettingsSaveReport.h"
#include "vqapp/cockpit/XMLImportDlg.h"
#include "vqapp/cockpit/CockpitXMLDocument.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/ModuleType.h"
#include "vqlib/vqbas/config/CockpitIni.h"
#include "vqlib/vqbas/config/InstallPaths.h"

#include <array>
#include <cstring>

namespace {

// Room for the addresses of the ticked modules handed to the control.
constexpr long kSeriesModuleRoom = 100;

// Keeps the process's current directory across the file dialogs.
class SeriesDirectoryKeeper {
public:
    SeriesDirectoryKeeper() { m_saved = ::GetCurrentDirectory(static_cast<DWORD>(m_path.size()), m_path.data()) != 0; }
    // Runs on every way out of the method that holds the keeper, early returns on a cancelled
    // dialog included, so a folder picked in the file dialog does not stay the directory of the
    // whole process.
    ~SeriesDirectoryKeeper()
    {
        if (m_saved)
            ::SetCurrentDirectory(m_path.data());
    }
    // Not copyable, because each copy would set the directory again in its own destructor.
    SeriesDirectoryKeeper(const SeriesDirectoryKeeper&) = delete;
    SeriesDirectoryKeeper& operator=(const SeriesDirectoryKeeper&) = delete;

private:
    std::array<char, 256> m_path{};
    bool m_saved = false;
};

}  // namespace

// The address is padded to two digits but never cut: 5 with prefix "M" gives "M:05", 112 gives
// "M:112". A type without a prefix in the module facts gets "?".
CString CCockpitDlg::FormatModuleLabel(int address, int moduleType)
{
    const char* prefix = GetModuleTypeFacts(moduleType).labelPrefix;
    CString label;
    label.Format("%s:%02d", prefix != nullptr ? prefix : "?", address);
    return label;
}

CString CCockpitDlg::ImportModuleLabel(int address, int moduleType, bool sameTypeOnTheBus)
{
    // The control is asked for a name only when the bus holds the same type at this address;
    // otherwise the label would describe a different device than the one in the file. A name that
    // is blank after trimming falls through to the type's label.
    if (sameTypeOnTheBus) {
        CString tile = m_tarvos.GetModuleName(static_cast<short>(address));
        tile.TrimLeft();
        tile.TrimRight();
        if (!tile.IsEmpty())
            return tile;
    }
    return FormatModuleLabel(address, moduleType);
}

void CCockpitDlg::CreateSeriesStartupFile()
{
    // Declared first and so destroyed last: the directory is put back only after the control has
    // done its part too.
    SeriesDirectoryKeeper directory;
    CFileDialog dialog(FALSE, nullptr, "Falcon.ibn", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       "Series files (*.ibn)|*.ibn||", this);
    if (dialog.DoModal() != IDOK)
        return;
    const CString path = dialog.GetPathName();

    CString error;
    auto document = NewCockpitXMLDocument(error);
    if (!document) {
        COCKPIT_LOG(LOGLEVEL_ERROR, "XML-export: %s", error.GetString());
        ::MessageBox(m_hWnd, GetText("XML_EXPORT_FAILED").GetString(), kCockpitTitle, MB_ICONHAND);
        return;
    }
    const ProgramSettings& s = m_settings;
    // The version section comes ahead of the table and takes its value from the constant's
    // default, not from a setting.
    document->AddIniSection(CockpitIni::kVersion.section);
    document->AddIniLine(CockpitIni::kVersion.key, CockpitIni::kVersion.defaultValue);
    const char* section = "";
    for (const ProgramIniEntry& entry : kProgramIniEntries) {
        // A section is opened when its name differs from that of the entry before, so the entries
        // of one section must stand together in kProgramIniEntries. The order A, A, B opens two
        // sections; A, B, A would open A twice.
        if (std::strcmp(section, entry.section) != 0)
            document->AddIniSection(section = entry.section);
        switch (entry.kind) {
        case ProgramIniEntry::Kind::kNumber:
            // The table holds pointers to members, so a new number or text setting needs only an
            // entry there to be written here and read back in OnImportDialogClosed.
            document->AddIniLine(entry.key, s.*entry.number);
            break;
        case ProgramIniEntry::Kind::kText:
            document->AddIniLine(entry.key, (s.*entry.text).GetString());
            break;
        case ProgramIniEntry::Kind::kCommunication:
            // The communication choice goes into the file as one coded number; the import takes it
            // apart again with DecodeCommunicationSelected.
            document->AddIniLine(entry.key, EncodeCommunicationSelected(s));
            break;
        case ProgramIniEntry::Kind::kPcAddress:
            document->AddIniLine(entry.key, s.pcAddress);
            break;
        }
    }
    document->AddRights();
    const bool saved = document->Save(path.GetString());
    // The document is given up before the control receives the same path, so the two do not work
    // on the file at the same time.
    document.reset();

    // The control is called only for a file that already holds the program's part.
    if (saved)
        m_tarvos.CreateSeriesStartup(path.GetString());
    else
        ::MessageBox(m_hWnd, GetText("XML_EXPORT_FAILED").GetString(), kCockpitTitle, MB_ICONHAND);
}

void CCockpitDlg::ImportSeriesStartupFile()
{
    SeriesDirectoryKeeper directory;
    CFileDialog dialog(TRUE, nullptr, "Falcon.ibn", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       "Series startup files (*.ibn; *.xml)|*.ibn; *.xml|All Files (*.*)|*.*||", this);
    if (dialog.DoModal() != IDOK)
        return;
    CString error;
    // An import window still open from an earlier call leaves its document here, and that one is
    // loaded again. The error text is filled only when a new document is asked for, which is why
    // the log line below picks between two sources.
    if (!m_importDocument)
        m_importDocument = NewCockpitXMLDocument(error);
    if (!m_importDocument || !m_importDocument->Load(dialog.GetPathName().GetString())) {
        ::MessageBox(m_hWnd, GetText("XML_IMPORT_FAILED").GetString(), kCockpitTitle, MB_ICONHAND);
        COCKPIT_LOG(LOGLEVEL_ERROR, "XML-import: %s",
                    m_importDocument ? m_importDocument->ErrorText().GetString() : error.GetString());
        m_importDocument.reset();
        return;
    }

    // A window left from an earlier import is retired first. The move leaves the member null, and
    // on a first import RetireDialog returns at once for the null pointer.
    RetireDialog(std::move(m_importDlg));
    m_importDlg = std::make_unique<CXMLImportDlg>();
    // The window is modeless: this method returns while it is open, and the second half of the
    // import runs in OnImportDialogClosed. The document therefore has to stay in its member until
    // then.
    if (!m_importDlg->Create(CXMLImportDlg::kTemplateId, nullptr)) {
        COCKPIT_LOG(LOGLEVEL_ERROR, "XML-import: the import window could not be created");
        m_importDlg.reset();
        m_importDocument.reset();
        return;
    }
    m_importDlg->SetClosedHandler([this](int confirmed) { OnImportDialogClosed(confirmed); });
    ICockpitXMLDocument& document = *m_importDocument;
    // The program's settings and the access rights share one choice, so either element in the file
    // is enough to offer it.
    m_importDlg->SetAvailableParts(document.ContainsElement("cockpit_parameter") || document.ContainsElement("rights"),
                                   document.ContainsElement("functions"), document.ContainsElement("views"),
                                   document.ContainsElement("module_configuration"));
    int address = 0;
    int type = 0;
    for (bool more = document.GetFirstModule(&address, &type); more; more = document.GetNextModule(&address, &type)) {
        // Without a control window no type can be compared; each module then counts as different
        // and gets its label from the file's type alone.
        const bool sameType =
            m_tarvos.GetSafeHwnd() && m_tarvos.GetModuleType(static_cast<short>(address)) == static_cast<short>(type);
        m_importDlg->AddModule(ImportModuleLabel(address, type, sameType).GetString(), sameType ? 1 : 0);
    }
    // Shown only once the parts and modules are filled in.
    m_importDlg->ShowWindow(SW_SHOW);
}

void CCockpitDlg::OnImportDialogClosed(int confirmed)
{
    // Cancelling changes no setting and does not reach the control; document and window are simply
    // given up.
    if (!confirmed) {
        m_importDocument.reset();
        RetireDialog(std::move(m_importDlg));
        return;
    }
    CString fileName;
    short flags = 0;
    std::array<short, kSeriesModuleRoom> modules{};
    long moduleCount = 0;
    if (m_importDocument && m_importDlg) {
        ICockpitXMLDocument& document = *m_importDocument;
        CXMLImportDlg& choice = *m_importDlg;
        if (choice.IsSettingsTicked()) {
            ProgramSettings& s = m_settings;
            // Walks the same table as the export, so sections and keys match what
            // CreateSeriesStartupFile wrote.
            for (const ProgramIniEntry& entry : kProgramIniEntries) {
                switch (entry.kind) {
                case ProgramIniEntry::Kind::kNumber:
                    document.GetIniInt(entry.section, entry.key, s.*entry.number);
                    break;
                case ProgramIniEntry::Kind::kText:
                    document.GetIniString(entry.section, entry.key, s.*entry.text);
                    break;
                case ProgramIniEntry::Kind::kCommunication: {
                    // Without a coded value the current coding stays.
                    int communication = EncodeCommunicationSelected(s);
                    if (document.GetIniInt(entry.section, entry.key, communication))
                        DecodeCommunicationSelected(communication, s);
                    break;
                }
                case ProgramIniEntry::Kind::kPcAddress:
                    // The range is checked only when the file supplied a value: 105 is kept, 99 or
                    // 110 becomes 100.
                    if (document.GetIniInt(entry.section, entry.key, s.pcAddress) &&
                        (s.pcAddress < 100 || s.pcAddress > 109))
                        s.pcAddress = 100;
                    break;
                }
            }
            if (m_tarvos.GetSafeHwnd()) {
                // The control is disabled while its communication settings are exchanged and
                // enabled again before the page and language are selected. Keep this order;
                // ApplyGeneralSettings changes the connection the same way.
                m_tarvos.EnableActiveX(0);
                SelectCommMedia();
                m_tarvos.EnableActiveX(1);
                m_tarvos.SelectPage(m_currentPage, 0, 0, 0, 0, 1, Security(), 0);
                m_tarvos.SelectLanguage(s.useOpcLanguage ? "opc" : s.language.GetString());
            }
            UpdateMenuTexts();
            UpdateMenuBar();
            // The operator asked for the import: a write that fails is said before the restart.
            CSettingsSaveReport report;
            if (!WriteProgramSettings(GetIniFilePath().GetString(), m_settings))
                report.FailedIni("the imported program settings", GetIniFilePath().GetString(), ::GetLastError());
            report.Tell(m_hWnd);
        }
        // Views count 1, functions 2 and settings 4, so views with settings give 5. Modules have
        // no bit here; they are passed as a list of addresses.
        flags = static_cast<short>((choice.IsViewsTicked() ? 1 : 0) | (choice.IsFunctionsTicked() ? 2 : 0) |
                                   (choice.IsSettingsTicked() ? 4 : 0));
        // When modules are not ticked the count stays 0, and the control then gets a null pointer
        // instead of the array.
        if (choice.IsModulesTicked())
            choice.GetSelectedModules(moduleCount, modules.data(), kSeriesModuleRoom);
        // The name is copied out before the document is deleted, since the control needs it
        // afterwards to read the file itself.
        fileName = document.FileName();
        m_importDocument.reset();
    }
    if (m_tarvos.GetSafeHwnd()) {
        // The import is handed over first and the control disabled after it, ahead of the
        // program's end.
        m_tarvos.ImportSeriesStartup(fileName.GetString(), flags, moduleCount ? modules.data() : nullptr, moduleCount);
        m_tarvos.EnableActiveX(0);
    }
    if (m_restart)
        m_restart();
    // Posted, not sent, so the main dialog ends only after this handler has returned to the import
    // window that called it.
    PostMessage(WM_COMMAND, IDOK);
    // The window is still running its closed handler here, so it is only hidden and queued. Should
    // the main dialog go first, m_retired deletes it in its own destruction.
    RetireDialog(std::move(m_importDlg));
}
