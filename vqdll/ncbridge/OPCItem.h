// COPCItem: the base of every item a user holds: one named NC value in one group. Items of the
// same path in the same group share a COPCItemCollection, the single server item behind them: it
// adds the path to the server, receives the values and failures of it, queues them in pooled
// records and hands them to each of its items on the thread that created the collection. Also
// the conversions of item values into text, integer and double, restricted to a table of
// accepted types per item class.
//
// Threads: items are created, used and deleted on one user-interface thread; values reach them
// there. The collection's queue and pool change only under the connection lock; the items'
// callbacks run outside it. Ownership: the user owns the item; an item holds one reference on its
// collection and the collection one on its group. A collection lives while items or posted
// messages hold references on it.
#pragma once

#include "vqdll/ncbridge/NcbridgeExport.h"
#include "vqdll/ncbridge/OPCAsyncInterface.h"

#include "platform/com/OleVariant.h"
#include "platform/opc/OpcInterfaces.h"
#include "vqlib/vqbas/MessageWnd.h"

#include "platform/core/CString.h"
#include "platform/core/Time.h"

#include <list>

class COPCGroup;
class COPCItemCollection;

class NCBRIDGE_API COPCItem {
public:
    // An item in no group yet (it joins one through SetItemName).
    explicit COPCItem(const char* name);
    // Joins the group under the path; a path the server rejects is reported through
    // OnItemFailure once the creating thread handles its messages.
    COPCItem(COPCGroup* group, const char* name, const char* itemPath, VARTYPE type);
    virtual ~COPCItem();
    COPCItem(const COPCItem&) = delete;
    COPCItem& operator=(const COPCItem&) = delete;

    const CString& GetName() const { return m_ItemName; }
    // The item path of its collection; empty without one.
    CString GetItemName() const;
    // Leaves the group under the old path and joins it under the new one.
    int SetItemName(const char* itemPath, VARTYPE type);
    // Leaves the current group (if any) and joins `group` under the path.
    int SetItemName(COPCGroup* group, const char* itemPath, VARTYPE type);
    COPCGroup* GetOPCGroup() const;
    COPCItemCollection* GetItemCollection() const { return m_pItemCollection; }
    // Synchronous read of the server value (the group's value buffer); null on failure.
    const COleVariant* GetSyncValue(FILETIME* timeStamp = nullptr);
    // Synchronous write; 1 written, 0 on failure.
    int SetSyncValue(const COleVariant& value);

protected:
    virtual void OnItemChanged(const COleVariant& value, const FILETIME& timeStamp, WORD quality) = 0;
    virtual void OnItemFailure();
    virtual void OnItemUpdateStopped() {}

    // 1 with the converted value, 0 (warning "invalid type") for a type outside the table.
    static int VariantToString(CString& text, const VARIANT& value, const VARTYPE* types, int count);
    static int VariantToInt(int& number, const VARIANT& value, const VARTYPE* types, int count);
    static int VariantToDouble(double& number, const VARIANT& value, const VARTYPE* types, int count);
    static int IsValidVarType(const VARIANT& value, const VARTYPE* types, int count);

    int m_BaseClassCalled = 0;  // set by the base body of OnItemFailure

private:
    friend class COPCItemCollection;
    void PutReceivedData(const COleVariant& value, const FILETIME& timeStamp, WORD quality, int onlyToWaiting);
    void SetFailure(int onlyToWaiting);
    void SetOPCItemCollection(COPCItemCollection* collection);
    void LeaveGroup();

    CString m_ItemName;
    CString m_ValueText;
    CString m_ConversionText;
    SYSTEMTIME m_ValueTime{};
    CString m_TimeText;
    int m_WaitingForFirstValue = 1;
    COPCItemCollection* m_pItemCollection = nullptr;  // one reference while set
};

class NCBRIDGE_API COPCItemCollection : public Base::CMessageWnd, public COPCAsyncInterface {
public:
    // The message that delivers the queue; wParam 1: only to items waiting for a first value.
    static constexpr UINT WM_OPC_DATA_RECEIVED = WM_USER + 1;

    explicit COPCItemCollection(COPCGroup* group);

    void AddItem(COPCItem* item, VARTYPE type);
    int RemoveItem(COPCItem* item);
    int Connect(OPC_IF::IOPCItemMgt* itemMgt);
    int Disconnect(OPC_IF::IOPCItemMgt* itemMgt);
    // A value from the server: queued in a pooled record, then delivered on the collection's
    // thread (post 1) or at once (post 0).
    void PutReceivedData(const VARIANT& value, const FILETIME& timeStamp, WORD quality, int post);
    // The server's link broke: the server item is gone, and the last value (if any came) goes
    // to the items once more, with its time stamp and the quality "bad, communication failure".
    void OnServerLost(int post);

    int GetCount() const { return static_cast<int>(m_OPCItems.size()); }
    COPCGroup* GetOPCGroup() const { return m_pGroup; }
    const COleVariant* GetSyncValue(FILETIME* timeStamp = nullptr);
    const CString& GetItemName() const { return m_ItemPath; }
    void SetItemName(const char* itemPath) { m_ItemPath = itemPath != nullptr ? itemPath : ""; }
    OPC_IF::OPCHANDLE GetItemHandle() const { return m_hServerItem; }
    DWORD GetItemID() const { return m_ItemID; }
    void SetItemID(DWORD id) { m_ItemID = id; }
    int HasFailed() const { return m_Failure; }
    // Records waiting for delivery and free for reuse (diagnostics).
    int GetQueuedCount() const { return static_cast<int>(m_DataMessagesInProgress.size()); }
    int GetPooledCount() const { return static_cast<int>(m_AvailableDataMessages.size()); }

protected:
    ~COPCItemCollection() override;
    int InternalConnect(OPC_IF::IOPCItemMgt* itemMgt);
    int InternalDisconnect(OPC_IF::IOPCItemMgt* itemMgt);

    afx_msg LRESULT OnDataReceivedMessage(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    struct CItemDataMessage {
        COleVariant m_Value;
        FILETIME m_TimeStamp{};
        WORD m_Quality = 0;
    };

    void OnAsyncMessage(CAsyncConnectMessage* message) override;
    LRESULT OnDataReceived(int onlyToWaiting);
    void ConnectionLock();
    void ConnectionUnlock();

    COPCGroup* m_pGroup;  // one reference
    CString m_ItemPath;
    OPC_IF::OPCHANDLE m_hServerItem = 0;
    DWORD m_ItemID = static_cast<DWORD>(-1);
    VARTYPE m_RequestedType = VT_BSTR;
    int m_Failure = 0;
    std::list<COPCItem*> m_OPCItems;
    // Records move between the two lists by splicing, so a steady stream allocates nothing.
    std::list<CItemDataMessage> m_AvailableDataMessages;
    std::list<CItemDataMessage> m_DataMessagesInProgress;
};
