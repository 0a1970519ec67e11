#include "vqdll/ncbridge/PreBalItems.h"

#include "vqdll/ncbridge/NcbridgeLog.h"
#include "vqdll/plantdata/OpcDatabase.h"

#include <algorithm>
#include <string>

namespace {

using namespace OPCVarTypes;

const OPCVarType kFromNCTypes[] = {kBstr, kI4, kUI2, kUI4};
const OPCVarType kTextOrUI4[] = {kBstr, kUI4};
const OPCVarType kTextOnly[] = {kBstr};
constexpr int kCount2 = 2;

// The item path of a link column of the active OPC connection (empty when the cell is empty).
std::string LinkPath(const char* column) { return COpcDatabase::GetInstance().GetOpcLinkItem(column).GetString(); }

OPCVarType LinkType(const char* column) { return COpcDatabase::GetInstance().GetOpcLinkType(column); }

}  // namespace

CPreBalFromNCInterface::~CPreBalFromNCInterface() = default;
CPreBalRotationDirectionInterface::~CPreBalRotationDirectionInterface() = default;
CPreBalTargetUnbalanceInterface::~CPreBalTargetUnbalanceInterface() = default;

// ---- request ---------------------------------------------------------------------------------

CPreBalInterfaceFromNC::CPreBalInterfaceFromNC(COPCGroup* group, const char* name, CPreBalFromNCInterface* callback)
    : COPCItem(group, name, LinkPath("trimpageInterfaceFromNC").c_str(), LinkType("trimpageInterfaceFromNC")),
      m_pCallback(callback)
{
}

int CPreBalInterfaceFromNC::GetValueFromNC(int& value)
{
    COPCValue read;
    if (!GetSyncValue(read))
        return 0;
    return VariantToInt(value, read, kFromNCTypes, 4);
}

int CPreBalInterfaceFromNC::SetValueFromNC(int value) { return SetSyncValue(COPCValue::Int(value)); }

void CPreBalInterfaceFromNC::OnItemChanged(const COPCValue& value, const FILETIME& timeStamp, WORD quality)
{
    COPCItem::OnItemChanged(value, timeStamp, quality);
    int number = 0;
    if (!VariantToInt(number, value, kFromNCTypes, 4)) {
        OPC_LOG(LOGLEVEL_ERROR, "wrong type");
        return;
    }
    m_OwnBaseClassCalled = 0;
    OnValueFromNCChanged(number, timeStamp, quality);
    if (m_pCallback != nullptr)
        m_pCallback->OnValueFromNCChanged(number, timeStamp, quality);
    OPC_CHECK(m_OwnBaseClassCalled, "CPreBalInterfaceFromNC::OnValueFromNCChanged BaseClass not called");
}

void CPreBalInterfaceFromNC::OnItemFailure()
{
    COPCItem::OnItemFailure();
    m_OwnBaseClassCalled = 0;
    OnValueFromNCFailure();
    if (m_pCallback != nullptr)
        m_pCallback->OnValueFromNCFailure();
    OPC_CHECK(m_OwnBaseClassCalled, "CPreBalInterfaceFromNC::OnValurFromNCFailure() BaseClass not called");
}

void CPreBalInterfaceFromNC::OnValueFromNCChanged(int, const FILETIME&, WORD) { m_OwnBaseClassCalled = 1; }
void CPreBalInterfaceFromNC::OnValueFromNCFailure() { m_OwnBaseClassCalled = 1; }

// ---- rotation direction ----------------------------------------------------------------------

CPreBalInterfaceFromNcRotationDirection::CPreBalInterfaceFromNcRotationDirection(
    COPCGroup* group, const char* name, CPreBalRotationDirectionInterface* callback)
    : COPCItem(group, name, LinkPath("trimpageInterfaceFromNcRotationDirection").c_str(),
               LinkType("trimpageInterfaceFromNcRotationDirection")),
      m_pCallback(callback)
{
}

CPreBalInterfaceFromNcRotationDirection::~CPreBalInterfaceFromNcRotationDirection() = default;

bool CPreBalInterfaceFromNcRotationDirection::GetValueFromNC(int& value)
{
    COPCValue read;
    return GetSyncValue(read) && VariantToInt(value, read, kTextOrUI4, kCount2) != 0;
}

bool CPreBalInterfaceFromNcRotationDirection::GetValueFromNC(CString& text)
{
    int value = 0;
    if (!GetValueFromNC(value))
        return false;
    m_Value = value;
    m_ValueText.Format("%d", value);
    text = m_ValueText;
    OPC_LOG(LOGLEVEL_DEBUG, "GetValueFromNC: RotationDirection: %d, (%s)", m_Value, m_ValueText.GetString());
    return true;
}

void CPreBalInterfaceFromNcRotationDirection::OnItemChanged(const COPCValue& value, const FILETIME& timeStamp,
                                                            WORD quality)
{
    COPCItem::OnItemChanged(value, timeStamp, quality);
    int number = 0;
    if (!VariantToInt(number, value, kTextOrUI4, kCount2)) {
        OPC_LOG(LOGLEVEL_ERROR, "wrong type");
        return;
    }
    m_Value = number;
    m_ValueText.Format("%d", number);
    OPC_LOG(LOGLEVEL_DEBUG, "OnItemChanged: RotationDirection: %d, (%s)", m_Value, m_ValueText.GetString());
    m_OwnBaseClassCalled = 0;
    OnValueFromNCRotationDirectionChanged(number, timeStamp, quality);
    if (m_pCallback != nullptr)
        m_pCallback->OnValueFromNCRotationDirectionChanged(number, timeStamp, quality);
    OPC_CHECK(m_OwnBaseClassCalled, "CPreBalInterfaceFromNcRotationDirection::OnItemChanged BaseClass not called");
}

void CPreBalInterfaceFromNcRotationDirection::OnItemFailure()
{
    COPCItem::OnItemFailure();
    m_OwnBaseClassCalled = 0;
    OnValueFromNCRotationDirectionFailure();
    if (m_pCallback != nullptr)
        m_pCallback->OnValueFromNCRotationDirectionFailure();
    OPC_CHECK(m_OwnBaseClassCalled, "CPreBalInterfaceFromNcRotationDirection::OnItemFailure() BaseClass not called");
}

void CPreBalInterfaceFromNcRotationDirection::OnValueFromNCRotationDirectionChanged(int, const FILETIME&, WORD)
{
    m_OwnBaseClassCalled = 1;
}

void CPreBalInterfaceFromNcRotationDirection::OnValueFromNCRotationDirectionFailure() { m_OwnBaseClassCalled = 1; }

// ---- target unbalance ------------------------------------------------------------------------

CPreBalInterfaceFromNcTargetUnbalance::CPreBalInterfaceFromNcTargetUnbalance(COPCGroup* group, const char* name,
                                                                             CPreBalTargetUnbalanceInterface* callback)
    : COPCItem(group, name, LinkPath("trimpageInterfaceFromNcTargetUnbalance").c_str(),
               LinkType("trimpageInterfaceFromNcTargetUnbalance")),
      m_pCallback(callback)
{
}

bool CPreBalInterfaceFromNcTargetUnbalance::GetValueFromNC(int& value)
{
    COPCValue read;
    return GetSyncValue(read) && VariantToInt(value, read, kTextOrUI4, kCount2) != 0;
}

bool CPreBalInterfaceFromNcTargetUnbalance::GetValueFromNC(CString& text)
{
    int value = 0;
    if (!GetValueFromNC(value))
        return false;
    m_Value = value;
    m_ValueText.Format("%d", value);
    text = m_ValueText;
    OPC_LOG(LOGLEVEL_DEBUG, "GetValueFromNC: TargetUnbalance: %d, (%s)", m_Value, m_ValueText.GetString());
    return true;
}

void CPreBalInterfaceFromNcTargetUnbalance::OnItemChanged(const COPCValue& value, const FILETIME& timeStamp,
                                                          WORD quality)
{
    COPCItem::OnItemChanged(value, timeStamp, quality);
    int number = 0;
    if (!VariantToInt(number, value, kTextOrUI4, kCount2)) {
        OPC_LOG(LOGLEVEL_ERROR, "wrong type");
        return;
    }
    m_Value = number;
    m_ValueText.Format("%d", number);
    OPC_LOG(LOGLEVEL_DEBUG, "OnItemChanged: TargetUnbalance: %d, (%s)", m_Value, m_ValueText.GetString());
    m_OwnBaseClassCalled = 0;
    OnValueFromNCTargetUnbalanceChanged(number, timeStamp, quality);
    if (m_pCallback != nullptr)
        m_pCallback->OnValueFromNCTargetUnbalanceChanged(number, timeStamp, quality);
    OPC_CHECK(m_OwnBaseClassCalled, "CPreBalInterfaceFromNcTargetUnbalance::OnItemChanged BaseClass not called");
}

void CPreBalInterfaceFromNcTargetUnbalance::OnItemFailure()
{
    COPCItem::OnItemFailure();
    m_OwnBaseClassCalled = 0;
    OnValueFromNCTargetUnbalanceFailure();
    if (m_pCallback != nullptr)
        m_pCallback->OnValueFromNCTargetUnbalanceFailure();
    OPC_CHECK(m_OwnBaseClassCalled, "CPreBalInterfaceFromNcTargetUnbalance::OnItemFailure() BaseClass not called");
}

void CPreBalInterfaceFromNcTargetUnbalance::OnValueFromNCTargetUnbalanceChanged(int, const FILETIME&, WORD)
{
    m_OwnBaseClassCalled = 1;
}

void CPreBalInterfaceFromNcTargetUnbalance::OnValueFromNCTargetUnbalanceFailure() { m_OwnBaseClassCalled = 1; }

// ---- test weight -----------------------------------------------------------------------------

CPreBalInterfaceFromNcTestWeight::CPreBalInterfaceFromNcTestWeight(COPCGroup* group, const char* name)
    : COPCItem(group, name, LinkPath("trimpageInterfaceFromNcTestWeight").c_str(),
               LinkType("trimpageInterfaceFromNcTestWeight"))
{
}

bool CPreBalInterfaceFromNcTestWeight::GetValueFromNC(double& value)
{
    COPCValue read;
    double number = 0;
    if (!GetSyncValue(read) || !VariantToDouble(number, read, kTextOrUI4, kCount2))
        return false;
    value = number / 100;
    return true;
}

bool CPreBalInterfaceFromNcTestWeight::GetValueFromNC(CString& text)
{
    double value = 0;
    if (!GetValueFromNC(value))
        return false;
    text.Format("%.3f", value);
    return true;
}

void CPreBalInterfaceFromNcTestWeight::OnItemChanged(const COPCValue& value, const FILETIME& timeStamp, WORD quality)
{
    COPCItem::OnItemChanged(value, timeStamp, quality);
    double number = 0;
    if (!VariantToDouble(number, value, kTextOrUI4, kCount2)) {
        OPC_LOG(LOGLEVEL_ERROR, "wrong type");
        return;
    }
    m_Value = number / 100;
    m_ValueText.Format("%.3f", m_Value);
    m_OwnBaseClassCalled = 0;
    OnValueFromNCTestWeightChanged(m_Value, timeStamp, quality);
    OPC_CHECK(m_OwnBaseClassCalled, "CPreBalInterfaceFromNcTestWeight::OnItemChanged BaseClass not called");
}

void CPreBalInterfaceFromNcTestWeight::OnItemFailure()
{
    COPCItem::OnItemFailure();
    m_OwnBaseClassCalled = 0;
    OnValueFromNCTestWeightFailure();
    OPC_CHECK(m_OwnBaseClassCalled, "CPreBalInterfaceFromNcTestWeight::OnItemFailure() BaseClass not called");
}

void CPreBalInterfaceFromNcTestWeight::OnValueFromNCTestWeightChanged(double, const FILETIME&, WORD)
{
    m_OwnBaseClassCalled = 1;
}

void CPreBalInterfaceFromNcTestWeight::OnValueFromNCTestWeightFailure() { m_OwnBaseClassCalled = 1; }

// ---- results to the NC -----------------------------------------------------------------------

CPreBalInterfaceToNC::CPreBalInterfaceToNC(COPCGroup* group, const char* name)
    : COPCItem(group, name, LinkPath("trimpageInterfaceToNC").c_str(), LinkType("trimpageInterfaceToNC"))
{
    COPCValue current;
    CString text;
    if (!GetSyncValue(current) || !VariantToString(text, current, kTextOnly, 1)) {
        OPC_CHECK_FALSE("impossible");
        m_NumberOfElements = 0;
        return;
    }
    const std::string value = text.GetString();
    m_NumberOfElements = 1 + static_cast<DWORD>(std::count(value.begin(), value.end(), '|'));
}

int CPreBalInterfaceToNC::SetNCData(const CArray<int, int const&>& data)
{
    if (static_cast<DWORD>(data.GetSize()) != m_NumberOfElements) {
        OPC_LOG(LOGLEVEL_ERROR, "Number of Elements:%d != NCData count:%d", static_cast<int>(m_NumberOfElements),
                static_cast<int>(data.GetSize()));
        return 0;
    }
    std::string text = "{";
    for (INT_PTR i = 0; i < data.GetSize(); ++i) {
        if (i > 0)
            text += '|';
        text += std::to_string(data[i]);
    }
    text += '}';
    return SetSyncValue(COPCValue::Text(text));
}

void CPreBalInterfaceToNC::OnItemFailure()
{
    COPCItem::OnItemFailure();
    m_OwnBaseClassCalled = 0;
    OnValueToNCFailure();
    OPC_CHECK(m_OwnBaseClassCalled, "CPreBalInterfaceToNC::OnValurToNCFailure() BaseClass not called");
}

void CPreBalInterfaceToNC::OnValueToNCFailure() { m_OwnBaseClassCalled = 1; }

// ---- warnings to the NC ----------------------------------------------------------------------

CPreBalInterfaceToNCWarnings::CPreBalInterfaceToNCWarnings(COPCGroup* group, const char* name)
    : COPCItem(group, name, LinkPath("trimpageInterfaceToNCWarnings").c_str(), LinkType("trimpageInterfaceToNCWarnings"))
{
    COPCValue current;
    if (!GetSyncValue(current) || !IsValidVarType(current, kTextOrUI4, kCount2))
        OPC_CHECK_FALSE("impossible");
}

int CPreBalInterfaceToNCWarnings::SetWarningMode(DWORD mode)
{
    return SetSyncValue(COPCValue::Int(static_cast<LONG>(mode)));
}

void CPreBalInterfaceToNCWarnings::OnItemFailure()
{
    COPCItem::OnItemFailure();
    m_OwnBaseClassCalled = 0;
    OnValueToNCWarningFailure();
    OPC_CHECK(m_OwnBaseClassCalled,
              "CPreBalInterfaceToNCWarnings::OnValueToNCWarningFailure() BaseClass not called");
}

void CPreBalInterfaceToNCWarnings::OnValueToNCWarningFailure() { m_OwnBaseClassCalled = 1; }
