// CTarvosCtrl: the series start-up files. CreateSeriesStartup adds the view records of the free
// screens, the user functions and the memory images of the gauging devices to the document
// (keeping what the control-center program wrote into it); ImportSeriesStartup writes the images
// back into the devices and replaces the view records and the user functions. The gauging
// modules are told that a set transfer runs for as long as the transfer dialog works; the access
// settings the control-center program wrote are taken into the configuration store. The
// diagnosis log settings, the OPC connections and the parameter sets of the other module types
// are not part of these files yet.
#include "vqapp/tarvos/InterfaceCallLog.h"
#include "vqapp/tarvos/TarvosCtrl.h"
#include "vqapp/tarvos/modules/ModuleGaging.h"
#include "vqapp/tarvos/modules/SeriesStartupDocument.h"
#include "vqapp/tarvos/modules/TarvosLog.h"
#include "vqapp/tarvos/modules/XMLTransferDlg.h"
#include "vqdll/plantdata/MdbViews.h"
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

}  // namespace

SHORT CTarvosCtrl::CreateSeriesStartup(LPCSTR strXMLFile)
{
    CInterfaceCallLog call("CreateSeriesStartup", "strXMLFile=%s", strXMLFile != nullptr ? strXMLFile : "");
    if (strXMLFile == nullptr)
        return static_cast<SHORT>(call.Returns(0));
    auto document = std::make_unique<CSeriesStartupDocument>();
    if (CZRPath::FileExists(strXMLFile) && !document->Load(strXMLFile))
        document = std::make_unique<CSeriesStartupDocument>();  // unreadable: start afresh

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

    {
        CGagingTransferBracket bracket(m_systemConfiguration.GetModules());
        CXMLTransferDlg transfer(this);
        transfer.SetExportToDocument(&m_systemConfiguration.GetModules(), document.get());
        transfer.DoModal();
    }
    return static_cast<SHORT>(call.Returns(document->Save(strXMLFile) ? 1 : 0));
}

SHORT CTarvosCtrl::ImportSeriesStartup(LPCSTR strFileName, SHORT dbImport, SHORT* moduleConfiguration,
                                       LONG numberOfModules)
{
    CInterfaceCallLog call("ImportSeriesStartup", "strFileName=%s, dbImport=%d, moduleConfiguration=%d, numberOfModules=%ld",
                           strFileName != nullptr ? strFileName : "", static_cast<int>(dbImport),
                           moduleConfiguration != nullptr ? static_cast<int>(*moduleConfiguration) : 0,
                           static_cast<long>(numberOfModules));
    CSeriesStartupDocument document;
    if (strFileName == nullptr || !document.Load(strFileName))
        return static_cast<SHORT>(call.Returns(0));

    if (numberOfModules > 0 && moduleConfiguration != nullptr) {
        std::vector<WORD> addresses(moduleConfiguration, moduleConfiguration + numberOfModules);
        CGagingTransferBracket bracket(m_systemConfiguration.GetModules());
        CXMLTransferDlg transfer(this);
        transfer.SetImportFromDocument(addresses.data(), static_cast<int>(addresses.size()), &document);
        transfer.DoModal();
    }
    if ((dbImport & 1) != 0) {
        m_systemConfiguration.DeleteAllViews(0);
        MDB_DeleteViews(-1, -1, ModuleType_Unknown);
        _DLLView_ view{};
        for (bool read = document.GetFirstView(&view); read; read = document.GetNextView(&view))
            MDB_AddView(&view);
    }
    if ((dbImport & 2) != 0) {
        for (int position = MDB_GetNumberOfFunctions() - 1; position >= 0; --position)
            MDB_DeleteFunction(position);
        _MacroFN_ function{};
        int position = 0;
        for (bool read = document.GetFirstFunction(&function); read; read = document.GetNextFunction(&function))
            MDB_AddFunction(position++, &function);
        RefreshFunctionsKey();
        if (m_nCurrentMenu == kMenuMain) {
            m_currentCodes[kFunctionsKey] = m_menus.Code(kMenuMain, kFunctionsKey);
            m_currentCaptions[kFunctionsKey] = m_menus.Caption(kMenuMain, kFunctionsKey);
        }
        ShowMenu(0);
    }
    if ((dbImport & 4) != 0)
        ImportAccessRights(document);
    return static_cast<SHORT>(call.Returns(1));
}

void CTarvosCtrl::ImportAccessRights(const CSeriesStartupDocument& document)
{
    CString config;
    CString table;
    CString levels[4];
    if (!document.GetRights(config, table, levels))
        return;
    LOG_MSG(::Tarvos::g_pLogTarvos, LOGLEVEL_DEBUG, "importing access rights (options, passwords, etc.) ...");
    CVQXMLConfig store;
    if (!store.Open()) {
        LOG_MSG(::Tarvos::g_pLogTarvos, LOGLEVEL_WARNING,
                "importing access rights failed! (could not read from/write to cockpit.xdb configuration file");
        return;
    }
    store.SetString("system_4700\\pwd", "value", config);
    store.SetString("system_4700\\pwd", "S", table);
    const char* const names[] = {"observer", "operator", "expert", "administrator"};
    for (int i = 0; i < 4; ++i)
        store.SetStoredPassword(names[i], levels[i]);
    store.Save();
}
