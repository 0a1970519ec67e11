#include "vqapp/tarvos/OpcConnectionLink.h"

#include "vqapp/tarvos/OpcControlItems.h"
#include "vqapp/tarvos/TarvosCtrlLog.h"

#include "vqdll/ncbridge/OPCConnection.h"
#include "vqdll/plantdata/OpcDatabase.h"
#include "vqlib/vqbas/BaseLog.h"

namespace {

// The group of the control's items: data changes from the server every 100 ms.
constexpr DWORD kLinkUpdateRateMs = 100;
// Link column of the active OPC connection that names the NC's screen switch.
constexpr char kLinkScreenSwitchColumn[] = "ScreenSwitch";

// A reference to the process's OPC connection for the length of one step: a connection that
// nobody holds yet is gone at the end of its first call.
class CLinkConnectionReference {
public:
    explicit CLinkConnectionReference(const char* caller)
        : m_connection(COPCConnection::CreateInstance()), m_caller(caller)
    {
        m_connection.AddRef(m_caller);
    }
    ~CLinkConnectionReference() { m_connection.Release(m_caller); }
    CLinkConnectionReference(const CLinkConnectionReference&) = delete;
    CLinkConnectionReference& operator=(const CLinkConnectionReference&) = delete;
    COPCConnection& Connection() const { return m_connection; }

private:
    COPCConnection& m_connection;
    const char* m_caller;
};

// A new item of the control in the 100 ms data-change group, with `owner` as its owner.
template <class Item>
std::unique_ptr<Item> LinkMakeItem(COpcUIControlInterface& owner, const char* caller)
{
    // The item's group holds the connection from here on.
    const CLinkConnectionReference reference(caller);
    auto item = std::make_unique<Item>(&reference.Connection().CreateGroup(kLinkUpdateRateMs, COPCGroup::OPCAsync));
    item->SetOwner(&owner);
    return item;
}

void LinkReportImpossible(const char* function)
{
    Base::ReportFailedCheck(::Tarvos::g_pLogTarvos, __FILE__, static_cast<DWORD>(__LINE__), function, "FALSE", nullptr,
                            false, "%s", "impossible");
}

}  // namespace

COpcConnectionLink::COpcConnectionLink(COpcUIControlInterface& owner) : m_owner(owner) {}

COpcConnectionLink::~COpcConnectionLink()
{
    DeleteItems();
    DeleteLanguage();
    if (IsAttached())
        Detach("~COpcConnectionLink");
}

bool COpcConnectionLink::Attach(const char* caller)
{
    if (m_pConnection == nullptr) {
        COPCConnection& connection = COPCConnection::CreateInstance();
        connection.AddRef(caller);
        m_pConnection = &connection;
    }
    return true;
}

void COpcConnectionLink::Detach(const char* caller)
{
    if (m_pConnection == nullptr)
        return;
    // A server still being tried is let go as a connected one is.
    if (m_pConnection->IsConnectedOrReconnecting())
        m_pConnection->Disconnect();
    // The items keep the connection object through their group until they are deleted.
    m_pConnection->Release(caller);
    m_pConnection = nullptr;
}

int COpcConnectionLink::ConnectSelectedServer()
{
    COpcDatabase& database = COpcDatabase::GetInstance();
    database.AddRef("COpcConnectionLink::ConnectSelectedServer");
    const CString server = database.GetSelectedOpcServer();
    database.Release("COpcConnectionLink::ConnectSelectedServer");
    const CLinkConnectionReference reference("COpcConnectionLink::ConnectSelectedServer");
    return reference.Connection().Connect(server, 0);
}

int COpcConnectionLink::ConnectAccessRights()
{
    if (!m_pAccessRights)
        m_pAccessRights = LinkMakeItem<COpcAccessRights>(m_owner, "ConnectAccessRights");
    return ConnectSelectedServer();
}

void COpcConnectionLink::LinkOpcItems()
{
    static constexpr char kFunction[] = "COpcConnectionLink::LinkOpcItems";
    COpcDatabase& database = COpcDatabase::GetInstance();
    database.AddRef("LinkOpcItems");
    if (!database.GetOpcLinkItem(kLinkScreenSwitchColumn).IsEmpty()) {
        if (!m_pScreenSwitch)
            m_pScreenSwitch = LinkMakeItem<COpcScreenSwitch>(m_owner, "LinkOpcItems");
        // A failed connect leaves the screen to the container; it is not reported here.
        if (m_pConnection == nullptr)
            LinkReportImpossible(kFunction);
        else
            ConnectSelectedServer();
    }
    if (database.HasActiveAccNcMappings()) {
        CString ncFile;
        CString targetFile;
        CString prefix;
        int area = 0;
        int dataBlock = 0;
        if (database.GetDefaultAccNcMapping(ncFile, targetFile, area, dataBlock, prefix))
            COPCConnection::MapACC_NC(ncFile.GetString(), targetFile.GetString(), prefix.GetString(),
                                      static_cast<BYTE>(area), static_cast<BYTE>(dataBlock));
        else
            LinkReportImpossible(kFunction);
    }
    database.Release("LinkOpcItems");
}

void COpcConnectionLink::DeleteItems()
{
    m_pAccessRights.reset();
    m_pScreenSwitch.reset();
}

int COpcConnectionLink::ConnectLanguage()
{
    if (!m_pLanguage)
        m_pLanguage = LinkMakeItem<COpcLanguageSelection>(m_owner, "EnableOpcLanguage");
    return ConnectSelectedServer();
}

void COpcConnectionLink::DeleteLanguage()
{
    m_pLanguage.reset();
}
