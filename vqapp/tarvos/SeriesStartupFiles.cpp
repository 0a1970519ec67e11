// The series start-up files: what goes into the document and what comes back from it.
#include "vqapp/tarvos/SeriesStartupFiles.h"

#include "platform/core/MessageBox.h"
#include "vqapp/tarvos/ControlModel.h"
#include "vqapp/tarvos/InterfaceCallLog.h"
#include "vqapp/tarvos/modules/ModuleGaging.h"
#include "vqapp/tarvos/modules/pagehost/TarvosLog.h"
#include "vqapp/tarvos/modules/seriesstartup/api/SeriesStartupDocumentApi.h"
#include "vqapp/tarvos/modules/xmltransfer/XMLTransferDlg.h"
#include "vqdll/plantdata/MdbTransaction.h"
#include "vqdll/plantdata/MdbViews.h"
#include "vqdll/plantdata/OpcDatabase.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"
#include "vqlib/vqbas/util/ZRPath.h"

#include <memory>
#include <vector>

namespace {

// Brackets a set transfer: every gauging module of the list asks for no measurement data
// meanwhile (BeginSetTransfer) and for its rates again afterwards (EndSetTransfer).
class CGagingTransferBracket {
public:
    explicit CGagingTransferBracket(const CModuleList& modules)
    {
        for (POSITION pos = modules.GetHeadPosition(); pos != nullptr;) {
            if (auto* gaging = dynamic_cast<CModuleGaging*>(modules.GetNext(pos))) {
                m_gagings.push_back(gaging);
                gaging->BeginSetTransfer();
            }
        }
    }
    ~CGagingTransferBracket()
    {
        for (CModuleGaging* gaging : m_gagings)
            gaging->EndSetTransfer();
    }
    CGagingTransferBracket(const CGagingTransferBracket&) = delete;
    CGagingTransferBracket& operator=(const CGagingTransferBracket&) = delete;

private:
    std::vector<CModuleGaging*> m_gagings;
};

// The user functions replaced by those of a series start-up document; the caller's transaction
// makes the replacement whole.
void ReplaceFunctions(ISeriesStartupDocument& document)
{
    for (int position = MDB_GetNumberOfFunctions() - 1; position >= 0; --position)
        MDB_DeleteFunction(position);
    _MacroFN_ function{};
    int position = 0;
    for (bool read = document.GetFirstFunction(&function); read; read = document.GetNextFunction(&function))
        MDB_AddFunction(position++, &function);
}

// Holds the OPC database object for the OPC steps of the series start-up files.
class COpcDatabaseHold {
public:
    explicit COpcDatabaseHold(const char* caller) : m_database(COpcDatabase::GetInstance()), m_caller(caller)
    {
        m_held = m_database.AddRef(caller);
    }
    ~COpcDatabaseHold()
    {
        if (m_held)
            m_database.Release(m_caller);
    }
    COpcDatabaseHold(const COpcDatabaseHold&) = delete;
    COpcDatabaseHold& operator=(const COpcDatabaseHold&) = delete;
    COpcDatabase* operator->() const { return &m_database; }

private:
    COpcDatabase& m_database;
    const char* m_caller;
    bool m_held = false;
};

constexpr const char* kOpcCaller = "CreateSeriesStartup()";

// The OPC connection records into / from a series start-up document.
void ExportOpcSettings(ISeriesStartupDocument& document)
{
    LOG_MSG(::Tarvos::g_pLogTarvos, LOGLEVEL_INFO, "trying to export opc settings...");
    COpcDatabaseHold database(kOpcCaller);
    Base::CStringArray connections;
    Base::CStringArray links;
    database->GetConnectionNames(connections);
    database->GetOpcLinkItemNames(links);
    const CString selected = database->GetSelectedConnectionName();
    for (INT_PTR i = 0; i < connections.GetSize(); ++i) {
        const CString name = connections.GetAt(i);
        if (name == selected)
            document.AddOpcItem(name, "Active", "1", nullptr);
        document.AddOpcItem(name, "OpcServer", database->GetOpcServer(name), nullptr);
        for (INT_PTR j = 0; j < links.GetSize(); ++j) {
            CString item;
            CString type;
            database->GetOpcLinkDescription(name, links.GetAt(j), item, type);
            document.AddOpcItem(name, links.GetAt(j), item, type);
        }
    }
}

void ImportOpcSettings(ISeriesStartupDocument& document)
{
    // A file without OPC connections (one the control-center program wrote alone, or from a
    // machine without any) leaves the machine's connections as they are instead of deleting them.
    CString name;
    if (!document.GetFirstOpcConnection(name))
        return;
    LOG_MSG(::Tarvos::g_pLogTarvos, LOGLEVEL_DEBUG, "importing opc settings ...");
    COpcDatabaseHold database(kOpcCaller);
    Base::CStringArray links;
    database->GetOpcLinkItemNames(links);
    database->DeleteAllOpcConnections();
    for (bool found = true; found; found = document.GetNextOpcConnection(name)) {
        CString value;
        CString type;
        if (document.GetOpcItem(name, "OpcServer", value, nullptr))
            database->SetOpcServer(name, value);
        for (INT_PTR j = 0; j < links.GetSize(); ++j) {
            type.Empty();
            if (document.GetOpcItem(name, links.GetAt(j), value, &type))
                database->SetOpcLinkDescription(name, links.GetAt(j), value, type);
        }
        if (document.GetOpcItem(name, "Active", value, nullptr) && value == "1")
            database->SelectOpcServer(name);
    }
}

// The access settings of a series start-up file into the configuration store; true when the file
// has none or they were stored, else false with the store's reason.
bool ImportAccessRights(const ISeriesStartupDocument& document, CString& reason)
{
    CString config;
    CString table;
    CString levels[4];
    if (!document.GetRights(config, table, levels))
        return true;
    LOG_MSG(::Tarvos::g_pLogTarvos, LOGLEVEL_DEBUG, "importing access rights (options, passwords, etc.) ...");
    CVQXMLConfig store;
    if (!store.Open()) {
        LOG_MSG(::Tarvos::g_pLogTarvos, LOGLEVEL_WARNING,
                "importing access rights failed! (could not read from/write to cockpit.xdb configuration file");
        reason = store.GetErrorText();
        return false;
    }
    store.SetString("system_4700\\pwd", "value", config);
    store.SetString("system_4700\\pwd", "S", table);
    const char* const names[] = {"observer", "operator", "expert", "administrator"};
    for (int i = 0; i < 4; ++i)
        store.SetStoredPassword(names[i], levels[i]);
    if (store.Save())
        return true;
    reason = store.GetErrorText();
    TARVOS_LOG(LOGLEVEL_ERROR, "ImportSeriesStartup: the access rights could not be saved: %s", reason.GetString());
    return false;
}

// The operator asked for the import: a part of it that could not be stored is said.
void TellImportNotStored(CWnd& parent, const CString& reason)
{
    // The language databases hold no text for this; the program's own language is German.
    const CString text = "Die Einstellungen der Serienstart-Datei konnten nicht gespeichert werden.\n\n" + reason;
    ::MessageBox(parent.GetSafeHwnd(), text.GetString(), "Korvel Cockpit", MB_OK | MB_ICONERROR);
}

}  // namespace

SHORT CSeriesStartupFiles::Create(LPCSTR strXMLFile)
{
    CInterfaceCallLog call("CreateSeriesStartup", "strXMLFile=%s", strXMLFile != nullptr ? strXMLFile : "");
    if (strXMLFile == nullptr)
        return static_cast<SHORT>(call.Returns(0));
    CString error;
    auto document = NewSeriesStartupDocument(error);
    if (!document) {
        TARVOS_LOG(LOGLEVEL_ERROR, "CreateSeriesStartup: the file cannot be written: %s", error.GetString());
        return static_cast<SHORT>(call.Returns(0));
    }
    if (CZRPath::FileExists(strXMLFile) && !document->Load(strXMLFile)) {
        TARVOS_LOG(LOGLEVEL_WARNING, "CreateSeriesStartup: the file is not read: %s",
                   document->ErrorText().GetString());
        document = NewSeriesStartupDocument(error);  // unreadable: start afresh
        if (!document)
            return static_cast<SHORT>(call.Returns(0));
    }

    _DLLView_ head{};
    if (MDB_GetAllViews(&head) > 0) {
        for (const _DLLView_* view = &head; view != nullptr; view = view->pNext)
            document->AddView(*view);
    }
    MDB_FreeMemory(&head);
    const int functions = MDB_GetNumberOfFunctions();
    for (int position = 0; position < functions; ++position) {
        _MacroFN_ function{};
        if (MDB_GetFunction(position, &function) != 0)
            document->AddFunction(position, function);
    }
    document->SetLogEvent(m_model.LogEvents().GetDoAutoShow(), m_model.LogEvents().GetDoAutoHide());
    ExportOpcSettings(*document);

    {
        CGagingTransferBracket bracket(m_model.Modules().GetModules());
        CXMLTransferDlg transfer(&m_host.DialogParent());
        transfer.SetExportIntoDocument(&m_model.Modules().GetModules(), document.get());
        transfer.DoModal();
    }
    return static_cast<SHORT>(call.Returns(document->Save(strXMLFile) ? 1 : 0));
}

SHORT CSeriesStartupFiles::Import(LPCSTR strFileName, SHORT dbImport, SHORT* moduleConfiguration, LONG numberOfModules)
{
    // The call line names the first address; with no addresses the pointer is not read.
    const int firstAddress =
        numberOfModules > 0 && moduleConfiguration != nullptr ? static_cast<int>(*moduleConfiguration) : 0;
    CInterfaceCallLog call("ImportSeriesStartup",
                           "strFileName=%s, dbImport=%d, moduleConfiguration=%d, numberOfModules=%ld",
                           strFileName != nullptr ? strFileName : "", static_cast<int>(dbImport), firstAddress,
                           static_cast<long>(numberOfModules));
    if (strFileName == nullptr)
        return static_cast<SHORT>(call.Returns(0));
    CString error;
    const std::unique_ptr<ISeriesStartupDocument> loaded = NewSeriesStartupDocument(error);
    if (!loaded || !loaded->Load(strFileName)) {
        TARVOS_LOG(LOGLEVEL_ERROR, "ImportSeriesStartup: the file is refused: %s",
                   loaded ? loaded->ErrorText().GetString() : error.GetString());
        return static_cast<SHORT>(call.Returns(0));
    }
    ISeriesStartupDocument& document = *loaded;

    if (numberOfModules > 0 && moduleConfiguration != nullptr) {
        std::vector<WORD> addresses(moduleConfiguration, moduleConfiguration + numberOfModules);
        CGagingTransferBracket bracket(m_model.Modules().GetModules());
        CXMLTransferDlg transfer(&m_host.DialogParent());
        transfer.SetImportFromDocument(addresses.data(), static_cast<int>(addresses.size()), &document,
                                       &m_model.Modules());
        transfer.DoModal();
    }
    // The machine database's part (views, user functions, OPC connections) is one transaction:
    // a failure or a death of the process before the commit leaves the old rows, never a mix of
    // both files or half a table.
    if ((dbImport & (1 | 2 | 4)) != 0) {
        CMdbTransaction transaction;
        if (!transaction.IsActive()) {
            TARVOS_LOG(LOGLEVEL_ERROR, "ImportSeriesStartup: the machine database takes no changes");
            TellImportNotStored(m_host.DialogParent(), "The machine database takes no changes.");
            return static_cast<SHORT>(call.Returns(0));
        }
        if ((dbImport & 1) != 0)
            ReplaceViews(document);
        if ((dbImport & 2) != 0)
            ReplaceFunctions(document);
        if ((dbImport & 4) != 0)
            ImportOpcSettings(document);
        if (!transaction.Commit()) {
            TARVOS_LOG(LOGLEVEL_ERROR, "ImportSeriesStartup: the machine database refused the changes");
            TellImportNotStored(m_host.DialogParent(), "The machine database refused the changes.");
            return static_cast<SHORT>(call.Returns(0));
        }
    }
    if ((dbImport & 2) != 0) {
        m_model.userFunctionsReplaced();
    }
    if ((dbImport & 4) != 0) {
        int autoShow = 0;
        int autoHide = 0;
        if (document.GetLogEvent(&autoShow, &autoHide)) {
            LOG_MSG(::Tarvos::g_pLogTarvos, LOGLEVEL_DEBUG, "importing log event settings ...");
            m_model.LogEvents().SetDoAutoShow(autoShow);
            m_model.LogEvents().SetDoAutoHide(autoHide);
        }
        if (CString reason; !ImportAccessRights(document, reason))
            TellImportNotStored(m_host.DialogParent(), reason);
    }
    return static_cast<SHORT>(call.Returns(1));
}

void CSeriesStartupFiles::ReplaceViews(ISeriesStartupDocument& document)
{
    // The screen shown loses its views as with the context menu's "delete all views"; the
    // rubber-band selection ends first, as it names views that go now.
    m_host.EndViewSelection();
    m_model.Modules().DeleteAllViews(1);
    MDB_DeleteViews(-1, -1, ModuleType_Unknown);
    // Stored together: one write to the disk for all rows instead of one per row; a row the
    // database refuses is left out as a single insert leaves it out.
    std::vector<_DLLView_> views;
    _DLLView_ view{};
    for (bool read = document.GetFirstView(&view); read; read = document.GetNextView(&view))
        views.push_back(view);
    MDB_AddViews(views.data(), static_cast<int>(views.size()));
}
