/*
 * Connects items held by the user to the single server item behind their shared path, and converts
 * the variants that arrive. A value enters through the collection's PutReceivedData, is written
 * into a pooled record under the connection lock, and OnDataReceived later hands it to the items
 * outside that lock. Delivered records return to the end of the pool, so its last record is the
 * newest one delivered, which both a late joiner and a lost server link reuse. Connecting and
 * disconnecting run either directly or as messages posted to the connection's own thread, and a
 * refused path reaches the items by the same window message as the values.
 */
#include "vqdll/ncbridge/OPCItem.h"

#include "vqdll/ncbridge/NcbridgeLog.h"
#include "vqdll/ncbridge/OPCConnection.h"
#include "vqdll/ncbridge/OPCGroup.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdll/plantdata/OpcDatabase.h"

#include "platform/com/Bstr.h"
#include "platform/com/TaskMemory.h"
#include "platform/core/Unicode.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <string>

namespace {

// Lengths above this only produce a log warning; no record is dropped and nothing is throttled.
constexpr int kQueueWarningSize = 10;

// The number at the start of a text in the "C" form whatever the process locale; 0 for none.
template <typename T>
T LeadingNumber(const std::string& text)
{
    // from_chars accepts neither leading blanks nor a plus sign, so both are skipped by hand: "
    // +12abc" gives 12.
    std::size_t start = 0;
    // The cast matters: isspace is undefined for negative char values, which UTF-8 bytes above 127
    // can be.
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start])))
        ++start;
    if (start < text.size() && text[start] == '+')
        ++start;
    T number{};
    // The result code can be ignored because from_chars leaves number at 0 when nothing matches or
    // the value overflows, so "99999999999" read as int gives 0.
    std::from_chars(text.data() + start, text.data() + text.size(), number);
    return number;
}

// The integer of an integer variant (unsigned ones zero-extended); false for other types.
bool IntegerOf(const VARIANT& value, long long& number)
{
    // The 64-bit target holds each of these types without loss: a VT_UI4 of 4294967295 stays
    // positive here, and narrowing is left to the caller.
    switch (value.vt) {
    case VT_I1:
        number = value.cVal;
        return true;
    case VT_UI1:
        number = value.bVal;
        return true;
    case VT_I2:
        number = value.iVal;
        return true;
    case VT_UI2:
        number = value.uiVal;
        return true;
    case VT_I4:
        number = value.lVal;
        return true;
    case VT_INT:
        number = value.intVal;
        return true;
    case VT_UI4:
        number = value.ulVal;
        return true;
    case VT_UINT:
        number = value.uintVal;
        return true;
    default:
        // number stays untouched here. The comparison is on the exact type, so a VT_BYREF variant
        // lands here too.
        return false;
    }
}

// Must name the same unsigned types as IntegerOf, because VariantToString picks its format by it.
bool IsUnsigned(VARTYPE type)
{
    return type == VT_UI1 || type == VT_UI2 || type == VT_UI4 || type == VT_UINT;
}

// Writes number only when it returns true; VariantToDouble relies on this and passes its own
// output parameter straight in.
bool RealOf(const VARIANT& value, double& number)
{
    if (value.vt == VT_R4) {
        number = value.fltVal;
        return true;
    }
    if (value.vt == VT_R8) {
        number = value.dblVal;
        return true;
    }
    return false;
}

// The caller must have checked for VT_BSTR, since the union is read without a test. A null BSTR is
// a valid empty string and gives "".
std::string TextOf(const VARIANT& value)
{
    return value.bstrVal != nullptr ? platform::BstrToUtf8(value.bstrVal) : "";
}

CString TypeText(VARTYPE type)
{
    CString text;
    COpcDatabase::Vartype2String(type, text);
    return text;
}

}  // namespace

// ---- COPCItem --------------------------------------------------------------------------------

COPCItem::COPCItem(const char* name) : m_ItemName(name != nullptr ? name : "")
{
    // Each constructor takes one reference on the database and the destructor gives it back,
    // whether or not the item ever joined a group.
    COpcDatabase::GetInstance().AddRef("COPCItem()");
}

// While this runs, the derived part of the item does not exist yet, so its OnItemChanged cannot be
// called. That is why AddItem and InternalConnect of the collection post a window message for a
// replayed value or a failure instead of calling the item directly.
COPCItem::COPCItem(COPCGroup* group, const char* name, const char* itemPath, VARTYPE type)
    : m_ItemName(name != nullptr ? name : "")
{
    if (group != nullptr)
        group->AddItem(this, itemPath, type);
    COpcDatabase::GetInstance().AddRef("COPCItem()");
}

COPCItem::~COPCItem()
{
    if (m_pItemCollection != nullptr)
        LeaveGroup();
    else
        OPC_LOG(LOGLEVEL_DEBUG, "ItemColletion is not available");
    COpcDatabase::GetInstance().Release("~COPCItem()");
}

// Requires a collection. The Release comes last because it may destroy the collection, and with it
// the path string and the group pointer that RemoveItem needs. It gives back the reference taken
// in SetOPCItemCollection.
void COPCItem::LeaveGroup()
{
    COPCItemCollection* const collection = m_pItemCollection;
    collection->GetOPCGroup()->RemoveItem(this, collection->GetItemName().GetString());
    m_pItemCollection = nullptr;
    collection->Release("~COPCItem()");
}

CString COPCItem::GetItemName() const
{
    if (!OPC_CHECK(m_pItemCollection != nullptr, "ItemCollection must be available"))
        return CString();
    return m_pItemCollection->GetItemName();
}

int COPCItem::SetItemName(const char* itemPath, VARTYPE type)
{
    if (!OPC_CHECK(m_pItemCollection != nullptr, "ItemCollection must be available"))
        return 0;
    // The group is taken from the current collection, so an item that is in no group yet must use
    // the overload with a group.
    return SetItemName(m_pItemCollection->GetOPCGroup(), itemPath, type);
}

// With a null group the item only leaves its old one and 0 is returned.
int COPCItem::SetItemName(COPCGroup* group, const char* itemPath, VARTYPE type)
{
    // The group may live only by this item's collection: keep it while the item moves.
    const bool held = group != nullptr && group->AddRef("COPCItem::SetItemName");
    if (m_pItemCollection != nullptr)
        LeaveGroup();
    // Set before joining, so that the replay for late joiners in the new collection does not skip
    // this item because of a value it got under the old path.
    m_WaitingForFirstValue = 1;
    const int result = group != nullptr ? group->AddItem(this, itemPath, type) : 0;
    // Only a reference that AddRef confirmed is given back.
    if (held)
        group->Release("COPCItem::SetItemName");
    return result;
}

COPCGroup* COPCItem::GetOPCGroup() const
{
    if (!OPC_CHECK(m_pItemCollection != nullptr, "ItemCollection must be available"))
        return nullptr;
    return m_pItemCollection->GetOPCGroup();
}

const COleVariant* COPCItem::GetSyncValue(FILETIME* timeStamp)
{
    if (!OPC_CHECK(m_pItemCollection != nullptr, "ItemCollection must be available"))
        return nullptr;
    return m_pItemCollection->GetSyncValue(timeStamp);
}

int COPCItem::SetSyncValue(const COleVariant& value)
{
    if (!OPC_CHECK(m_pItemCollection != nullptr, "ItemCollection must be available"))
        return 0;
    // The server handle is 0 until InternalConnect has added the item, which on a connection with
    // its own thread can be later than the return of Connect.
    return m_pItemCollection->GetOPCGroup()->SetSyncItem(m_pItemCollection->GetItemHandle(), value);
}

// An override must call this body: SetFailure clears the flag before the call and reports an
// override that left it clear.
void COPCItem::OnItemFailure()
{
    m_BaseClassCalled = 1;
}

void COPCItem::SetOPCItemCollection(COPCItemCollection* collection)
{
    // Setting the same collection again must not change its reference count.
    if (collection == m_pItemCollection)
        return;
    COPCItemCollection* const previous = m_pItemCollection;
    m_pItemCollection = collection;
    if (collection != nullptr)
        collection->AddRef("SetOPCItemCollection()");
    // Released only after the member points to the new collection, because this may destroy the
    // previous one.
    if (previous != nullptr)
        previous->Release("SetOPCItemCollection()");
}

// With onlyToWaiting set, an item that already had a value or a failure is skipped. If a second
// item joins a path, the replayed value reaches that one and not the first. The item must still
// exist when OnItemChanged returns, since the waiting flag is written afterwards.
void COPCItem::PutReceivedData(const COleVariant& value, const FILETIME& timeStamp, WORD quality, int onlyToWaiting)
{
    if (onlyToWaiting && !m_WaitingForFirstValue) {
        m_WaitingForFirstValue = 0;
        return;
    }
    // The texts serve the log line alone, so the formatting is spent only when data logging is on.
    if (LOG_IS_ON(g_pLogOPCClient, OPC_LEVEL_DATA)) {
        // A time that cannot be converted is logged as 00:00:00.000; OnItemChanged still gets the
        // original time stamp.
        if (!OPC_CHECK(FileTimeToSystemTime(&timeStamp, &m_ValueTime), "invalid timestamp"))
            m_ValueTime = SYSTEMTIME{};
        m_TimeText.Format("%.2d:%.2d:%.2d.%.3d", m_ValueTime.wHour, m_ValueTime.wMinute, m_ValueTime.wSecond,
                          m_ValueTime.wMilliseconds);
        // Lists the types VariantToString can convert. Testing the type first avoids its warning
        // for others, which are logged by number: a VT_BOOL appears as "(type 11)".
        static const VARTYPE kAnyType[] = {VT_I1,  VT_UI1,  VT_I2, VT_UI2, VT_I4,  VT_INT,
                                           VT_UI4, VT_UINT, VT_R4, VT_R8,  VT_BSTR};
        if (!IsValidVarType(value, kAnyType, static_cast<int>(std::size(kAnyType))) ||
            !VariantToString(m_ValueText, value, kAnyType, static_cast<int>(std::size(kAnyType))))
            m_ValueText.Format("(type %d)", static_cast<int>(value.vt));
        COPCGroup* const group = m_pItemCollection != nullptr ? m_pItemCollection->GetOPCGroup() : nullptr;
        OPC_LOG(OPC_LEVEL_DATA, "%s: %s\t [Group(%dms, %s)\tItem: %s\t%s]", m_ItemName.GetString(),
                m_ValueText.GetString(), group != nullptr ? static_cast<int>(group->GetRequestedUpdateRate()) : 0,
                group != nullptr ? COPCGroup::ModeToString(group->GetMode()) : "",
                m_pItemCollection != nullptr ? m_pItemCollection->GetItemName().GetString() : "",
                m_TimeText.GetString());
    }
    OnItemChanged(value, timeStamp, quality);
    m_WaitingForFirstValue = 0;
}

// Counts as the first answer for a waiting item, just as a value does. The item must outlive its
// OnItemFailure, because both flags are used after the call.
void COPCItem::SetFailure(int onlyToWaiting)
{
    if (onlyToWaiting && !m_WaitingForFirstValue)
        return;
    m_BaseClassCalled = 0;
    OnItemFailure();
    m_WaitingForFirstValue = 0;
    OPC_CHECK(m_BaseClassCalled, "OnItemFailure: BaseClass not called");
}

int COPCItem::IsValidVarType(const VARIANT& value, const VARTYPE* types, int count)
{
    // An empty table is treated as a usage error, not as a table that accepts nothing.
    if (types == nullptr || count <= 0) {
        OPC_CHECK_FALSE("invalid argument");
        return 0;
    }
    // Exact comparison without masking: VT_BYREF | VT_I4 does not match an entry VT_I4.
    return std::find(types, types + count, value.vt) != types + count ? 1 : 0;
}

// text is changed only on success. Reaching the last branch means the caller's table allows a type
// that has no conversion here.
int COPCItem::VariantToString(CString& text, const VARIANT& value, const VARTYPE* types, int count)
{
    if (!IsValidVarType(value, types, count)) {
        OPC_LOG(LOGLEVEL_WARNING, "invalid type");
        return 0;
    }
    long long integer = 0;
    double real = 0;
    if (IntegerOf(value, integer)) {
        text.Format(IsUnsigned(value.vt) ? "%llu" : "%lld", integer);
    } else if (RealOf(value, real)) {
        // Fixed notation with six decimals: 1.5 becomes "1.500000".
        text.Format("%f", real);
    } else if (value.vt == VT_BSTR) {
        text = TextOf(value).c_str();
    } else {
        OPC_CHECK_FALSE("not implemented");
        return 0;
    }
    return 1;
}

int COPCItem::VariantToInt(int& number, const VARIANT& value, const VARTYPE* types, int count)
{
    if (!IsValidVarType(value, types, count)) {
        OPC_LOG(LOGLEVEL_WARNING, "invalid type");
        return 0;
    }
    long long integer = 0;
    double real = 0;
    if (IntegerOf(value, integer)) {
        // An unsigned 4294967295 therefore becomes -1, while signed values keep their value.
        number = static_cast<int>(static_cast<DWORD>(integer));  // the 32-bit pattern
    } else if (RealOf(value, real)) {
        // Rounded half up and truncated toward zero; a value that is no number or lies outside
        // the integer's range has no integer form and fails like a type outside the table.
        const double rounded = real + 0.5;
        // Written as a negated range test so that NaN, for which both comparisons are false, is
        // refused too. The conversion below would be undefined for such values. A real 2.6 becomes
        // 3.1 here and then 3.
        if (!(rounded > static_cast<double>(std::numeric_limits<int>::min()) - 1.0 &&
              rounded < static_cast<double>(std::numeric_limits<int>::max()) + 1.0)) {
            OPC_LOG(LOGLEVEL_WARNING, "invalid type");
            return 0;
        }
        number = static_cast<int>(rounded);
    } else if (value.vt == VT_BSTR) {
        // Text is cut at the first character that is not part of an integer, not rounded: "12.7"
        // gives 12, while the real 12.7 gives 13. Text without a number gives 0 and still counts
        // as success.
        number = LeadingNumber<int>(TextOf(value));
    } else {
        OPC_CHECK_FALSE("not implemented");
        return 0;
    }
    return 1;
}

int COPCItem::VariantToDouble(double& number, const VARIANT& value, const VARTYPE* types, int count)
{
    if (!IsValidVarType(value, types, count)) {
        OPC_LOG(LOGLEVEL_WARNING, "invalid type");
        return 0;
    }
    long long integer = 0;
    // Any 32-bit integer fits a double exactly, so 4294967295 stays 4294967295.0. In the next
    // branch RealOf has already stored the result, hence its empty body.
    if (IntegerOf(value, integer)) {
        number = static_cast<double>(integer);
    } else if (RealOf(value, number)) {
    } else if (value.vt == VT_BSTR) {
        number = LeadingNumber<double>(TextOf(value));
    } else {
        OPC_CHECK_FALSE("not implemented");
        return 0;
    }
    return 1;
}

// ---- COPCItemCollection ----------------------------------------------------------------------

BEGIN_MESSAGE_MAP(COPCItemCollection, Base::CMessageWnd)
ON_MESSAGE(WM_OPC_DATA_RECEIVED, OnDataReceivedMessage)
END_MESSAGE_MAP()

COPCItemCollection::COPCItemCollection(COPCGroup* group) : COPCAsyncInterface("COPCItemCollection"), m_pGroup(group)
{
    // The group must not be null. This reference keeps it, and the connection reached through it,
    // usable for as long as the collection exists.
    m_pGroup->AddRef("COPCItemCollection()");
    OPC_CHECK(Base::CMessageWnd::CreateMessageWindow(), "could not create MessageWnd");
}

COPCItemCollection::~COPCItemCollection()
{
    // Items hold references on the collection, so a list that is not empty here means the counting
    // went wrong somewhere.
    OPC_CHECK(m_OPCItems.empty(), "Items must be deleted before Group!");
    m_AvailableDataMessages.clear();
    m_DataMessagesInProgress.clear();
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
    // Last, because the group may go away with this reference.
    m_pGroup->Release("~COPCItemCollection()");
}

void COPCItemCollection::ConnectionLock()
{
    // The lock belongs to the connection, so all collections of its groups share it; hold it only
    // briefly.
    m_pGroup->GetOPCConnection()->Lock();
}

void COPCItemCollection::ConnectionUnlock()
{
    m_pGroup->GetOPCConnection()->Unlock();
}

// The list stores a bare pointer; the counted reference runs the other way, from the item to the
// collection.
void COPCItemCollection::AddItem(COPCItem* item, VARTYPE type)
{
    m_OPCItems.push_back(item);
    item->SetOPCItemCollection(this);
    // The first item decides the type requested from the server. A later item asking for another
    // type only causes a warning and receives values in the first one's type, which its own
    // conversion table must then accept.
    if (m_OPCItems.size() == 1) {
        m_RequestedType = type;
        return;
    }
    if (type != m_RequestedType)
        OPC_LOG(LOGLEVEL_WARNING, "Different item types!");
    if (!m_pGroup->GetOPCConnection()->IsConnected())
        return;
    ConnectionLock();
    // The value delivered last goes once more, to the new item only.
    if (m_DataMessagesInProgress.empty() && !m_AvailableDataMessages.empty())
        m_DataMessagesInProgress.splice(m_DataMessagesInProgress.end(), m_AvailableDataMessages,
                                        std::prev(m_AvailableDataMessages.end()));
    ConnectionUnlock();
    // Posted, not called, because the new item may still be inside its constructor. The 1 limits
    // delivery to items still waiting for a first value.
    if (GetSafeHwnd() != nullptr)
        ::PostMessage(GetSafeHwnd(), WM_OPC_DATA_RECEIVED, 1, 0);
}

// Drops only the list entry; the item's reference on the collection is given back in LeaveGroup.
int COPCItemCollection::RemoveItem(COPCItem* item)
{
    const auto it = std::find(m_OPCItems.begin(), m_OPCItems.end(), item);
    if (it == m_OPCItems.end()) {
        OPC_CHECK_FALSE("Item must be available");
        return 0;
    }
    m_OPCItems.erase(it);
    return 1;
}

const COleVariant* COPCItemCollection::GetSyncValue(FILETIME* timeStamp)
{
    return m_pGroup->GetSyncItem(m_hServerItem, timeStamp);
}

int COPCItemCollection::Connect(OPC_IF::IOPCItemMgt* itemMgt)
{
    if (!OPC_CHECK(itemMgt != nullptr, "invalid parameter !"))
        return 0;
    // Without an own thread the result is the server's answer. With one, 1 means only that the
    // request was posted or the item was already connected; the outcome shows later in the handle
    // and in HasFailed.
    if (!m_pGroup->GetOPCConnection()->UseOwnThread())
        return InternalConnect(itemMgt);
    if (m_hServerItem == 0) {
        // The posted message carries its own reference on the interface, which OnAsyncMessage
        // releases after use.
        itemMgt->AddRef();
        OPC_LOG(OPC_LEVEL_INTERNAL, "Posting AsyncConnect message (%s)", m_ItemPath.GetString());
        m_pGroup->GetOPCConnection()->PostAsyncMessage(
            this, new CAsyncConnectMessage{CAsyncConnectMessage::Connect, nullptr, itemMgt});
    } else {
        OPC_LOG(OPC_LEVEL_INTERNAL, "Ignoring Connect --> already connected!");
    }
    return 1;
}

int COPCItemCollection::Disconnect(OPC_IF::IOPCItemMgt* itemMgt)
{
    if (!OPC_CHECK(itemMgt != nullptr, "invalid parameter !"))
        return 0;
    // Without a server handle there is nothing to remove, and the caller gets 0.
    if (m_hServerItem == 0)
        return 0;
    if (!m_pGroup->GetOPCConnection()->UseOwnThread())
        return InternalDisconnect(itemMgt);
    // Keeps the interface alive until OnAsyncMessage has handled the removal.
    itemMgt->AddRef();
    OPC_LOG(OPC_LEVEL_INTERNAL, "Posting AsyncConnect message (%s)", m_ItemPath.GetString());
    m_pGroup->GetOPCConnection()->PostAsyncMessage(
        this, new CAsyncConnectMessage{CAsyncConnectMessage::Disconnect, nullptr, itemMgt});
    return 1;
}

// Takes over the message: the interface reference it carries and the message itself are both
// released here, whatever the operation returned.
void COPCItemCollection::OnAsyncMessage(CAsyncConnectMessage* message)
{
    if (message == nullptr) {
        OPC_CHECK_FALSE("invalid usage");
        return;
    }
    OPC_CHECK(message->m_pIOPCItemMgt != nullptr, "must be available");
    if (message->m_Operation == CAsyncConnectMessage::Connect)
        InternalConnect(message->m_pIOPCItemMgt);
    else
        InternalDisconnect(message->m_pIOPCItemMgt);
    if (message->m_pIOPCItemMgt != nullptr)
        message->m_pIOPCItemMgt->Release();
    delete message;
}

int COPCItemCollection::InternalConnect(OPC_IF::IOPCItemMgt* itemMgt)
{
    // The server's handle is read under the connection's lock by the threads that disconnect.
    Base::CLock lock(static_cast<Base::CObject*>(m_pGroup->GetOPCConnection()), "Syncing item InternalConnect");
    OPC_CHECK(itemMgt != nullptr, "IF must be available");
    bool success = false;
    if (m_hServerItem == 0 && itemMgt != nullptr) {
        // The definition holds bare pointers into these two strings, so they must live until
        // AddItems has returned.
        std::u16string itemId = platform::Utf8ToUtf16(m_ItemPath.GetString());
        std::u16string accessPath;
        OPC_IF::OPCITEMDEF definition{};
        definition.szAccessPath = reinterpret_cast<LPWSTR>(accessPath.data());
        definition.szItemID = reinterpret_cast<LPWSTR>(itemId.data());
        definition.bActive = TRUE;
        // An OPC server returns the client handle with each value, which is how values are matched
        // to their item.
        definition.hClient = m_ItemID;
        definition.vtRequestedDataType = m_RequestedType;
        OPC_IF::OPCITEMRESULT* results = nullptr;
        HRESULT* errors = nullptr;
        // A path the server refuses (a negative per-item result) is a failed add like a failed call.
        HRESULT hr = itemMgt->ValidateItems(1, &definition, FALSE, &results, &errors);
        // The call as a whole can succeed with S_FALSE while the item itself was refused, so the
        // per-item result decides.
        if (SUCCEEDED(hr) && errors != nullptr && FAILED(errors[0]))
            hr = errors[0];
        CoTaskMemFree(results);
        CoTaskMemFree(errors);
        // AddItems reuses both pointers. Were they left set and not overwritten by a failing call,
        // the frees after it would release the same memory twice.
        results = nullptr;
        errors = nullptr;
        if (FAILED(hr)) {
            OPC_LOG(LOGLEVEL_ERROR, "ValidateItems failed: %s (%s)", m_ItemPath.GetString(),
                    TypeText(m_RequestedType).GetString());
        } else {
            hr = itemMgt->AddItems(1, &definition, &results, &errors);
            if (SUCCEEDED(hr) && errors != nullptr && FAILED(errors[0]))
                hr = errors[0];
            // The handle is read from results, so a null array counts as a failure even if the
            // call succeeded.
            if (FAILED(hr) || results == nullptr) {
                OPC_LOG(LOGLEVEL_ERROR, "AddItems failed: %s (%s)", m_ItemPath.GetString(),
                        TypeText(m_RequestedType).GetString());
            } else {
                m_hServerItem = results[0].hServer;
                OPC_LOG(OPC_LEVEL_INTERNAL, "Item successfully added: %s (%s)", m_ItemPath.GetString(),
                        TypeText(m_RequestedType).GetString());
                success = true;
            }
            CoTaskMemFree(results);
            CoTaskMemFree(errors);
        }
    }
    // Set before the message is posted, so that OnDataReceived finds it and reports the failure
    // even with an empty queue.
    m_Failure = success ? 0 : 1;
    if (!success) {
        if (GetSafeHwnd() != nullptr)
            ::PostMessage(GetSafeHwnd(), WM_OPC_DATA_RECEIVED, 0, 0);
        LOG_EVENT(g_pLogOPCClient, LOGLEVEL_ERROR, "OPC %s: %s", GetText("ERROR").GetString(), m_ItemPath.GetString());
    }
    return success ? 1 : 0;
}

int COPCItemCollection::InternalDisconnect(OPC_IF::IOPCItemMgt* itemMgt)
{
    Base::CLock lock(static_cast<Base::CObject*>(m_pGroup->GetOPCConnection()), "Syncing item InternalDisconnect");
    OPC_CHECK(itemMgt != nullptr, "IF must be available");
    bool success = false;
    if (itemMgt != nullptr && m_hServerItem != 0) {
        HRESULT* errors = nullptr;
        const HRESULT hr = itemMgt->RemoveItems(1, &m_hServerItem, &errors);
        success = SUCCEEDED(hr) && errors != nullptr && SUCCEEDED(errors[0]);
        CoTaskMemFree(errors);
        // Cleared whatever the server answered, so a later Connect adds the item afresh.
        m_hServerItem = 0;
    }
    ConnectionLock();
    // Values not yet delivered are withdrawn but their records kept. Going to the end of the pool
    // in order, they leave the newest value last, where AddItem and OnServerLost look for it.
    m_AvailableDataMessages.splice(m_AvailableDataMessages.end(), m_DataMessagesInProgress);
    ConnectionUnlock();
    if (success)
        OPC_LOG(OPC_LEVEL_INTERNAL, "Item %s successfully disconnected!", m_ItemPath.GetString());
    else
        OPC_LOG(LOGLEVEL_WARNING, "Could not successfully remove: %s", m_ItemPath.GetString());
    return success ? 1 : 0;
}

void COPCItemCollection::PutReceivedData(const VARIANT& value, const FILETIME& timeStamp, WORD quality, int post)
{
    ConnectionLock();
    // A new record is allocated only when the pool is empty; otherwise the oldest is reused. With
    // a pool of A, B, where B is newest, A is overwritten and queued, and after delivery the pool
    // is B, A.
    if (m_AvailableDataMessages.empty())
        m_AvailableDataMessages.emplace_back();
    m_DataMessagesInProgress.splice(m_DataMessagesInProgress.end(), m_AvailableDataMessages,
                                    m_AvailableDataMessages.begin());
    // Filled before the lock is released, since the delivering thread could otherwise take a
    // half-written record.
    CItemDataMessage& message = m_DataMessagesInProgress.back();
    message.m_Value = value;
    message.m_TimeStamp = timeStamp;
    message.m_Quality = quality;
    ConnectionUnlock();
    // With post 0 the items are called on the caller's thread, so that must be the thread that
    // created the collection.
    if (post) {
        if (GetSafeHwnd() != nullptr)
            ::PostMessage(GetSafeHwnd(), WM_OPC_DATA_RECEIVED, 0, 0);
    } else {
        OnDataReceived(0);
    }
}

void COPCItemCollection::OnServerLost(int post)
{
    // The link is gone, so the handle is dropped without asking the server to remove the item.
    m_hServerItem = 0;
    COleVariant value;
    FILETIME timeStamp{};
    ConnectionLock();
    // The newest record: the last queued one, else the last delivered (delivered ones go back to
    // the pool's end).
    const std::list<CItemDataMessage>& newest =
        !m_DataMessagesInProgress.empty() ? m_DataMessagesInProgress : m_AvailableDataMessages;
    const bool known = !newest.empty();
    if (known) {
        // Copied out because PutReceivedData may pick this very record from the pool and overwrite
        // it.
        value = newest.back().m_Value;
        timeStamp = newest.back().m_TimeStamp;
    }
    ConnectionUnlock();
    if (known)
        PutReceivedData(value, timeStamp, OPC_QUALITY_BAD | OPC_QUALITY_COMM_FAILURE, post);
}

LRESULT COPCItemCollection::OnDataReceivedMessage(WPARAM wParam, LPARAM)
{
    return OnDataReceived(wParam != 0);
}

// One call empties the whole queue. If three values were posted before the thread got to run, the
// first message delivers all three in order and the other two find nothing. With m_Failure set,
// the items get SetFailure in place of a value, and one pass is made even without a record.
LRESULT COPCItemCollection::OnDataReceived(int onlyToWaiting)
{
    if (m_AvailableDataMessages.size() > kQueueWarningSize)
        OPC_LOG(LOGLEVEL_WARNING, "%d MessageObjects in m_AvailableDataMessages List",
                static_cast<int>(m_AvailableDataMessages.size()));
    if (m_DataMessagesInProgress.size() > kQueueWarningSize)
        OPC_LOG(LOGLEVEL_WARNING, "%d MessageObjects in m_DataMessagesInProgress List",
                static_cast<int>(m_DataMessagesInProgress.size()));
    // A taken record is parked here while its items are called, outside the lock.
    std::list<CItemDataMessage> delivering;
    for (;;) {
        // Held just to move one record; other threads can queue more values while the items are
        // being called.
        ConnectionLock();
        const bool hadRecord = !m_DataMessagesInProgress.empty();
        if (hadRecord)
            delivering.splice(delivering.end(), m_DataMessagesInProgress, m_DataMessagesInProgress.begin());
        ConnectionUnlock();
        if (!hadRecord && !m_Failure)
            break;
        // Items may leave while they are called; walk by position over the live list.
        for (auto it = m_OPCItems.begin(); it != m_OPCItems.end();) {
            // The iterator moves on before the call, so an item may remove itself: erasing from a
            // std::list invalidates only the iterator to the erased entry.
            COPCItem* const item = *it++;
            if (m_Failure)
                item->SetFailure(onlyToWaiting);
            else
                item->PutReceivedData(delivering.front().m_Value, delivering.front().m_TimeStamp,
                                      delivering.front().m_Quality, onlyToWaiting);
        }
        if (hadRecord) {
            ConnectionLock();
            // Appending at the end keeps the record delivered last at the back of the pool.
            m_AvailableDataMessages.splice(m_AvailableDataMessages.end(), delivering);
            ConnectionUnlock();
        }
        // Ends the pass made for a failure alone; m_Failure stays set, so without this the loop
        // would never stop.
        if (!hadRecord)
            break;
    }
    return 0;
}
