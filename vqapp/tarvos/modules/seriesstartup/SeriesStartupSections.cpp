// CSeriesStartupDocument: the sections of the diagnosis log switches ("logEvent") and of the OPC
// connections ("opc"), and the quick menus of the module section ("qmenu" of an
// acoustic-emission module, "quickmenu" of a Harrier set).
#include "vqapp/tarvos/modules/seriesstartup/SeriesStartupDocument.h"

#include "vqdll/plantdata/AESysDB.h"
#include "vqdll/plantdata/DirectSQL.h"
#include "vqlib/vqbas/BaseLog.h"
#include "vqlib/vqbas/ModuleType.h"

#include <xercesc/dom/DOM.hpp>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr const char* kQuickMenuDataSource = "Cockpit_SysConfig";
// The placeholders are bound by position, so the key must be given as module, type, set. Set
// stands in brackets because it is also an SQL keyword.
constexpr const char* kSelectQuickMenu = "SELECT Data FROM QuickMenu WHERE ModuleID=? AND ModuleType=? AND [Set]=?;";
// No columns are named, so the four values follow the column order of the table: module, type,
// set, data.
constexpr const char* kInsertQuickMenu = "INSERT INTO QuickMenu VALUES(?,?,?,?);";
// Data comes first here, unlike in the insert, so the two statements cannot share one parameter
// list.
constexpr const char* kUpdateQuickMenu = "UPDATE QuickMenu SET Data=? WHERE ModuleID=? AND ModuleType=? AND [Set]=?;";
// The fetch result that AppendQuickMenu takes as no row: it is not logged as an error, and the
// element is written empty.
constexpr short kQuickMenuNoData = 100;

CLogComponent* XmlLog()
{
    return Base::g_pLogFalconxml;
}

}  // namespace

// --- logEvent --------------------------------------------------------------------------------------

bool CSeriesStartupDocument::SetLogEvent(int autoShow, int autoHide)
{
    if (m_pDocument == nullptr || m_pRootElement == nullptr)
        return false;
    try {
        xercesc::DOMElement* section = FindChildElement(m_pRootElement, "logEvent");
        if (section == nullptr)
            section = AppendElement(m_pRootElement, "logEvent");
        // Each call appends a further pair, while GetLogEvent reads the first of each name. Values
        // already in a loaded file therefore stay the ones that are read.
        AppendElement(section, "autoShow", std::to_string(autoShow).c_str());
        AppendElement(section, "autoHide", std::to_string(autoHide).c_str());
    } catch (...) {
        return false;
    }
    return true;
}

bool CSeriesStartupDocument::GetLogEvent(int* autoShow, int* autoHide) const
{
    xercesc::DOMElement* section = m_pRootElement != nullptr ? FindChildElement(m_pRootElement, "logEvent") : nullptr;
    if (section == nullptr)
        return false;
    xercesc::DOMElement* show = FindChildElement(section, "autoShow");
    // Stored before autoHide is looked up, so the caller's autoShow may have changed although the
    // method returns false.
    if (show != nullptr)
        *autoShow = NumberFromText(GetNodeValue(show, "autoShow"));
    xercesc::DOMElement* hide = FindChildElement(section, "autoHide");
    if (hide == nullptr)
        return false;
    *autoHide = NumberFromText(GetNodeValue(hide, "autoHide"));
    // With only autoHide present its value has been stored, but the result is still false.
    return show != nullptr;
}

// --- opc -------------------------------------------------------------------------------------------

xercesc::DOMElement* CSeriesStartupDocument::OpcSection() const
{
    return m_pRootElement != nullptr ? FindChildElement(m_pRootElement, "opc") : nullptr;
}

bool CSeriesStartupDocument::AddOpcItem(const char* connection, const char* item, const char* value, const char* type)
{
    if (m_pDocument == nullptr || m_pRootElement == nullptr || connection == nullptr || item == nullptr)
        return false;
    try {
        xercesc::DOMElement* section = OpcSection();
        if (section == nullptr)
            section = AppendElement(m_pRootElement, "opc");
        // Connections are told apart by their "name" attribute, so items added for the same name
        // gather under one element.
        xercesc::DOMElement* element = FindChildElement(section, "connection", "name", connection);
        if (element == nullptr) {
            element = AppendElement(section, "connection");
            SetAttributeText(element, "name", connection);
        }
        if (FindChildElement(element, item) != nullptr)
            return true;  // the value there stays
        // A null value is written as an empty text, so the item exists and later calls for it
        // leave it alone.
        xercesc::DOMElement* entry = AppendElement(element, item, value != nullptr ? value : "");
        if (type != nullptr)
            SetAttributeText(entry, "type", type);
    } catch (...) {
        // A connection element made just before stays in the document when its item fails.
        return false;  // an item name that is no element name
    }
    return true;
}

bool CSeriesStartupDocument::GetOpcItem(const char* connection, const char* item, CString& value, CString* type) const
{
    xercesc::DOMElement* section = OpcSection();
    xercesc::DOMElement* element = section != nullptr && connection != nullptr
                                       ? FindChildElement(section, "connection", "name", connection)
                                       : nullptr;
    // Each step passes null on, so a missing section, connection or item, or a null name, ends in
    // the one test below.
    xercesc::DOMElement* entry = element != nullptr && item != nullptr ? FindChildElement(element, item) : nullptr;
    if (entry == nullptr)
        return false;
    if (type != nullptr)
        GetAttributeText(entry, "type", *type);
    value = GetNodeValue(entry, item);
    return true;
}

bool CSeriesStartupDocument::ReadConnectionName(CString& name) const
{
    // The cast holds because both callers have just set the cursor to a "connection" element or to
    // null.
    return m_pCursor != nullptr && GetAttributeText(static_cast<xercesc::DOMElement*>(m_pCursor), "name", name);
}

bool CSeriesStartupDocument::GetFirstOpcConnection(CString& name)
{
    // Starts the walk on the shared cursor, which ends any walk of views, functions or modules
    // that is under way.
    m_pCursor = FindChildElement(OpcSection(), "connection");
    return ReadConnectionName(name);
}

bool CSeriesStartupDocument::GetNextOpcConnection(CString& name)
{
    if (OpcSection() == nullptr || m_pCursor == nullptr)
        return false;
    // Searches behind the current connection; at the end the cursor is null and ReadConnectionName
    // returns false.
    m_pCursor = NextElementNamed(m_pCursor->getNextSibling(), "connection");
    return ReadConnectionName(name);
}

// --- quick menus -----------------------------------------------------------------------------------

void CSeriesStartupDocument::AddModuleElement(UINT moduleID, int moduleType)
{
    // Has to run first, because the mask is appended below the module element that the base class
    // makes current.
    CXMLBase::AddModuleElement(moduleID, moduleType);
    if (!GetModuleTypeFacts(moduleType).quickMenuMasks || m_pCurrentModule == nullptr)
        return;
    CAESysDB database;
    unsigned long long mask = 0;
    // Without a readable mask the module element stays, just without a "qmenu".
    if (!database.InitDatabase(static_cast<int>(moduleID)) ||
        database.GetMaskValue(static_cast<int>(moduleID), mask, 0) != 0)
        return;
    // The longest value, -9223372036854775808, takes 20 characters and the terminator.
    char text[32];
    // The mask is written as a signed number, so one with its top bit set appears negative: all 64
    // bits set gives -1. WriteQuickMenu reads it signed and casts it back, which restores the same
    // bits.
    std::snprintf(text, sizeof text, "%" PRId64, static_cast<int64_t>(mask));
    try {
        AppendElement(m_pCurrentModule, "qmenu", text);
    } catch (...) {
    }
}

void CSeriesStartupDocument::RemoveCurrentModule()
{
    if (m_pCurrentModule == nullptr)
        return;
    xercesc::DOMNode* parent = m_pCurrentModule->getParentNode();
    // removeChild only detaches the element; release then frees it together with everything below
    // it.
    if (parent != nullptr)
        parent->removeChild(m_pCurrentModule)->release();
    // Both pointers would otherwise refer to freed nodes, as the current set lies inside the
    // module. Cleared, they make AppendQuickMenu return false until a new module and set are
    // written.
    m_pCurrentModule = nullptr;
    m_pCurrentSet = nullptr;
}

bool CSeriesStartupDocument::AppendQuickMenu(int moduleID, int /*unused*/, int set)
{
    // A module and a set must have been written before, since the menu is appended to the current
    // set.
    if (m_pDocument == nullptr || m_pCurrentModule == nullptr || m_pCurrentSet == nullptr)
        return false;
    CDirectSQL database;
    database.EnableAutoLogging(0);
    // When the data source does not open, no "quickmenu" is appended at all, unlike when a row is
    // missing.
    if (database.Open(kQuickMenuDataSource) != 0)
        return false;
    CString data;
    bool read = false;
    CSqlParameters key;
    // The type is always Harrier here. Only the low 8 bits of the set form the key, so set 0x0103
    // looks up row 3; SaveQuickMenuToDatabase masks in the same way, which keeps the keys alike.
    key.Int(moduleID).Text(GetModuleTypeName(ModuleType_HARRIER)).Int(set & 0xFF);
    if (database.ExecuteSQLStatement(kSelectQuickMenu, key, 1) == -1) {
        LOG_MSG(XmlLog(), LOGLEVEL_ERROR, "Get quick menu data failed!");
    } else {
        const short fetched = database.Fetch();
        // Both results count as a fetched row; whether the menu was read then depends on GetCol.
        if (fetched == 0 || fetched == 1) {
            read = database.GetCol(1, data) != -1;
            if (!read)
                LOG_MSG(XmlLog(), LOGLEVEL_ERROR, "SQL GetCol failed (%d)!", -1);
        } else if (fetched != kQuickMenuNoData) {
            LOG_MSG(XmlLog(), LOGLEVEL_ERROR, "SQL fetch failed (%d)!", static_cast<int>(fetched));
        }
    }
    try {
        // Runs after a failed query too, so the set gets an empty element, and the return value
        // tells whether a row stood behind it.
        AppendElement(m_pCurrentSet, "quickmenu", read ? data.GetString() : "");
    } catch (...) {
    }
    database.Close();
    return read;
}

bool CSeriesStartupDocument::SaveQuickMenuToDatabase(int moduleID, int moduleType, int set)
{
    // The cursor must stand on the set whose menu is to be stored, so this call belongs inside the
    // walk over the sets, before the cursor moves on.
    if (m_pDocument == nullptr || m_pCursor == nullptr)
        return false;
    xercesc::DOMElement* quickMenu = FindChildElement(m_pCursor, "quickmenu");
    if (quickMenu == nullptr)
        return false;
    const CString data = GetNodeValue(quickMenu, "quickmenu");
    CDirectSQL database;
    database.EnableAutoLogging(0);
    if (database.Open(kQuickMenuDataSource) != 0)
        return false;
    const CString typeName = GetModuleTypeName(moduleType);
    CSqlParameters row;
    // Bound in the column order of the insert, with the data last.
    row.Int(moduleID).Text(typeName).Int(set & 0xFF).Text(data);
    bool stored = true;
    // An existing key makes the insert fail; the row is then updated.
    if (database.ExecuteSQLStatement(kInsertQuickMenu, row, 1) == -1) {
        CSqlParameters update;
        // Same values in the order of the update statement: data first, then the three key parts.
        update.Text(data).Int(moduleID).Text(typeName).Int(set & 0xFF);
        // The result of the update replaces that of the failed insert, so true means that one of
        // the two statements went through.
        stored = database.ExecuteSQLStatement(kUpdateQuickMenu, update, 0) != -1;
    }
    database.Close();
    return stored;
}

bool CSeriesStartupDocument::WriteQuickMenu(int moduleID)
{
    xercesc::DOMElement* section = ModuleSection();
    if (section == nullptr)
        return false;
    bool stored = false;
    // Goes over all child nodes and leaves it to IsModule to pick the elements of this module;
    // several may match, and each is stored in turn.
    for (xercesc::DOMNode* module = section->getFirstChild(); module != nullptr; module = module->getNextSibling()) {
        if (!IsModule(module, moduleID))
            continue;
        // The shared cursor serves as a plain variable here, so a walk under way is lost and must
        // be started again after this call.
        m_pCursor = FindChildElement(module, "qmenu");
        if (m_pCursor == nullptr)
            continue;
        // A text that does not begin with a number gives 0, and that 0 is stored as the mask.
        const long long mask = std::strtoll(GetNodeValue(m_pCursor, "qmenu").GetString(), nullptr, 10);
        CAESysDB database;
        if (!database.InitDatabase(moduleID)) {
            LOG_MSG(XmlLog(), LOGLEVEL_WARNING,
                    "could not set quick menu settings for module (id=%d) in database (reason: db could not be "
                    "initialized)",
                    moduleID);
            // A failure with one module element does not stop the others.
            continue;
        }
        // The mask is written into the module's row, which a machine that never ran this module
        // lacks (an update of no row would succeed and store nothing): it is made first.
        const short result = database.ModuleExists(moduleID) || database.AddModule(moduleID) == 0
                                 ? database.SetMaskValue(moduleID, static_cast<unsigned long long>(mask))
                                 : static_cast<short>(-2);
        // Zero means stored. The -2 from above marks a module row that was missing and could not
        // be made, and it appears as the reason in the warning.
        if (result == 0) {
            LOG_MSG(XmlLog(), LOGLEVEL_DEBUG, "quick menu for module (id=%d) was set successfully in database",
                    moduleID);
            stored = true;
        } else {
            LOG_MSG(XmlLog(), LOGLEVEL_WARNING,
                    "could not set quick menu settings for module (id=%d) in database (reason: %d)", moduleID,
                    static_cast<int>(result));
        }
    }
    // One stored mask is enough for true, even when another matching element failed.
    return stored;
}
