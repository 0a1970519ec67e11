#include "vqdll/ncbridge/OPCItem.h"

#include "vqdll/ncbridge/NcbridgeLog.h"
#include "vqdll/ncbridge/OPCConnection.h"
#include "vqlib/vqbas/MessageWnd.h"

#include <cctype>
#include <charconv>
#include <limits>
#include <cstdlib>
#include <utility>

// The window of the item on its creating thread: MESSAGEWND_EVENT hands the queue over.
class COPCItem::CItemWindow : public Base::CMessageWnd {
public:
    explicit CItemWindow(COPCItem& item) : m_rItem(item) {}
    void OnMessageWndEvent(WPARAM, LPARAM) override { m_rItem.DeliverQueued(); }

private:
    COPCItem& m_rItem;
};

COPCItem::COPCItem(COPCGroup* group, const char* name, const char* itemPath, OPCVarType type)
    : m_Name(name != nullptr ? name : ""), m_ItemPath(itemPath != nullptr ? itemPath : ""), m_pGroup(group),
      m_pWindow(std::make_unique<CItemWindow>(*this))
{
    if (!m_pWindow->CreateMessageWindow())
        OPC_LOG(LOGLEVEL_ERROR, "COPCItem(%s): no message window; values cannot be delivered", m_Name.GetString());
    if (m_pGroup != nullptr) {
        m_pServer = m_pGroup->GetConnection().GetServer();
        m_ServerHandle = m_pGroup->AddItem(m_ItemPath.c_str(), type, this);
    }
    if (m_ServerHandle == 0) {
        m_pServer = nullptr;
        OPC_LOG(LOGLEVEL_WARNING, "COPCItem(%s): item %s not added", m_Name.GetString(), m_ItemPath.c_str());
        OnServerFailure();
    }
}

COPCItem::~COPCItem()
{
    if (m_pServer != nullptr && m_ServerHandle != 0)
        m_pServer->RemoveItem(m_ServerHandle);
    if (m_pWindow && m_pWindow->GetSafeHwnd() != nullptr)
        m_pWindow->DestroyWindow();
}

bool COPCItem::GetSyncValue(COPCValue& value, FILETIME* timeStamp)
{
    return m_pGroup != nullptr && m_pGroup->ReadSync(m_ServerHandle, value, timeStamp);
}

int COPCItem::SetSyncValue(const COPCValue& value)
{
    if (!OPC_CHECK(m_pGroup != nullptr && m_ServerHandle != 0, "ItemCollection must be available"))
        return 0;
    return m_pGroup->WriteSync(m_ServerHandle, value) ? 1 : 0;
}

void COPCItem::OnServerValue(const COPCValue& value, const FILETIME& timeStamp, WORD quality)
{
    Queue(CReport{false, value, timeStamp, quality});
}

void COPCItem::OnServerFailure() { Queue(CReport{true, {}, {}, 0}); }

void COPCItem::Queue(CReport report)
{
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(m_QueueLock);
        wake = m_Queue.empty();
        m_Queue.push_back(std::move(report));
    }
    // One wake-up per batch; the queue itself carries the reports, so a dropped message loses
    // nothing that a later one would not deliver.
    if (wake && m_pWindow && m_pWindow->GetSafeHwnd() != nullptr)
        ::PostMessage(m_pWindow->GetSafeHwnd(), MESSAGEWND_EVENT, 0, 0);
}

void COPCItem::DeliverQueued()
{
    std::vector<CReport> reports;
    {
        std::lock_guard<std::mutex> lock(m_QueueLock);
        reports.swap(m_Queue);
    }
    for (const CReport& report : reports) {
        if (report.failure) {
            m_BaseClassCalled = 0;
            OnItemFailure();
            OPC_CHECK(m_BaseClassCalled, "OnItemFailure: BaseClass not called");
            continue;
        }
        OPC_LOG(OPC_LEVEL_DATA, "%s: item %s changed [Group(%ums, %s)]", m_Name.GetString(), m_ItemPath.c_str(),
                m_pGroup != nullptr ? static_cast<unsigned>(m_pGroup->GetRequestedUpdateRate()) : 0u,
                m_pGroup != nullptr ? COPCGroup::ModeToString(m_pGroup->GetMode()) : "");
        OnItemChanged(report.value, report.timeStamp, report.quality);
    }
}

void COPCItem::OnItemChanged(const COPCValue&, const FILETIME&, WORD) { m_BaseClassCalled = 1; }

void COPCItem::OnItemFailure() { m_BaseClassCalled = 1; }

int COPCItem::IsValidVarType(const COPCValue& value, const OPCVarType* types, int count)
{
    if (types == nullptr || count <= 0) {
        OPC_CHECK_FALSE("invalid argument");
        return 0;
    }
    for (int i = 0; i < count; ++i)
        if (types[i] == value.m_Type)
            return 1;
    return 0;
}

namespace {

// The number at the start of a text in the "C" form whatever the process locale; 0 for none.
template <typename T>
T LeadingNumber(const std::string& text)
{
    std::size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start])))
        ++start;
    if (start < text.size() && text[start] == '+')
        ++start;
    T number{};
    std::from_chars(text.data() + start, text.data() + text.size(), number);
    return number;
}

bool IsIntegerType(OPCVarType type)
{
    using namespace OPCVarTypes;
    return type == kI1 || type == kUI1 || type == kI2 || type == kUI2 || type == kI4 || type == kInt ||
           type == kUI4 || type == kUInt;
}

}  // namespace

int COPCItem::VariantToString(CString& text, const COPCValue& value, const OPCVarType* types, int count)
{
    if (!IsValidVarType(value, types, count)) {
        OPC_LOG(LOGLEVEL_WARNING, "invalid type");
        return 0;
    }
    if (IsIntegerType(value.m_Type)) {
        text.Format("%lld", static_cast<long long>(value.m_Integer));
    } else if (value.m_Type == OPCVarTypes::kR4 || value.m_Type == OPCVarTypes::kR8) {
        text.Format("%f", value.m_Real);
    } else if (value.m_Type == OPCVarTypes::kBstr) {
        text = value.m_Text.c_str();
    } else {
        OPC_CHECK_FALSE("not implemented");
        return 0;
    }
    return 1;
}

int COPCItem::VariantToInt(int& number, const COPCValue& value, const OPCVarType* types, int count)
{
    if (!IsValidVarType(value, types, count)) {
        OPC_LOG(LOGLEVEL_WARNING, "invalid type");
        return 0;
    }
    if (IsIntegerType(value.m_Type)) {
        number = static_cast<int>(static_cast<DWORD>(value.m_Integer));  // the 32-bit pattern
    } else if (value.m_Type == OPCVarTypes::kR4 || value.m_Type == OPCVarTypes::kR8) {
        // Rounded half up and truncated toward zero; a value that is no number or lies outside
        // the integer's range has no integer form and fails like a type outside the table.
        const double rounded = value.m_Real + 0.5;
        if (!(rounded > static_cast<double>(std::numeric_limits<int>::min()) - 1.0 &&
              rounded < static_cast<double>(std::numeric_limits<int>::max()) + 1.0)) {
            OPC_LOG(LOGLEVEL_WARNING, "invalid type");
            return 0;
        }
        number = static_cast<int>(rounded);
    } else if (value.m_Type == OPCVarTypes::kBstr) {
        number = LeadingNumber<int>(value.m_Text);
    } else {
        OPC_CHECK_FALSE("not implemented");
        return 0;
    }
    return 1;
}

int COPCItem::VariantToDouble(double& number, const COPCValue& value, const OPCVarType* types, int count)
{
    if (!IsValidVarType(value, types, count)) {
        OPC_LOG(LOGLEVEL_WARNING, "invalid type");
        return 0;
    }
    if (IsIntegerType(value.m_Type)) {
        number = static_cast<double>(value.m_Integer);
    } else if (value.m_Type == OPCVarTypes::kR4 || value.m_Type == OPCVarTypes::kR8) {
        number = value.m_Real;
    } else if (value.m_Type == OPCVarTypes::kBstr) {
        number = LeadingNumber<double>(value.m_Text);
    } else {
        OPC_CHECK_FALSE("not implemented");
        return 0;
    }
    return 1;
}
