/*
 * Turns the value and failure reports of six OPC items into typed calls, and writes numbers and
 * texts back to the server. A report enters CPreBalItem::OnItemChanged or OnItemFailure, which
 * goes by the item's constant table and hands it to the Deliver method of the concrete class; that
 * calls the item's own virtual handler and then the user's callback, if the class takes one. The
 * base body of each own handler sets m_OwnBaseClassCalled, which is cleared before a delivery and
 * checked after it. The get methods bypass this path: they read the server synchronously and
 * convert by the same table.
 */
#include "vqdll/ncbridge/PreBalItems.h"

#include "vqdll/ncbridge/NcbridgeLog.h"
#include "vqdll/plantdata/OpcDatabase.h"

#include <algorithm>
#include <iterator>
#include <string>

// The value types of each item, in the order a configuration editor offers them.
const VARTYPE CPreBalInterfaceFromNC::ms_AvailableVarTypes[4] = {VT_BSTR, VT_I4, VT_UI2, VT_UI4};
// Each length is repeated in the header's declaration, so a type added here must be counted there
// too; the tables below derive their counts.
const VARTYPE CPreBalInterfaceFromNcRotationDirection::ms_AvailableVarTypes[2] = {VT_BSTR, VT_UI4};
const VARTYPE CPreBalInterfaceFromNcTargetUnbalance::ms_AvailableVarTypes[2] = {VT_BSTR, VT_UI4};
const VARTYPE CPreBalInterfaceFromNcTestWeight::ms_AvailableVarTypes[2] = {VT_BSTR, VT_UI4};
const VARTYPE CPreBalInterfaceToNC::ms_AvailableVarTypes[1] = {VT_BSTR};
const VARTYPE CPreBalInterfaceToNCWarnings::ms_AvailableVarTypes[2] = {VT_BSTR, VT_UI4};

namespace {

// Takes the array by reference, which keeps its length; by value it would decay to a pointer and
// std::size would not compile.
constexpr int Count(const auto& types)
{
    return static_cast<int>(std::size(types));
}

// The type at an index of an item's table; VT_EMPTY outside it.
template <std::size_t N>
VARTYPE PreBalVarTypeAt(const VARTYPE (&types)[N], int index)
{
    // With two types, indexes 0 and 1 give a type, while -1 and 2 give VT_EMPTY.
    return index >= 0 && static_cast<std::size_t>(index) < N ? types[index] : static_cast<VARTYPE>(VT_EMPTY);
}

using Table = CPreBalItemTable;

// Items keep a reference to their table, so a table must outlive them, as these do at namespace
// scope. The null valueName makes OnItemChanged deliver the number without calling KeepValue.
const Table kRequest = {"trimpageInterfaceFromNC",
                        CPreBalInterfaceFromNC::ms_AvailableVarTypes,
                        Count(CPreBalInterfaceFromNC::ms_AvailableVarTypes),
                        Table::eInteger,
                        nullptr,
                        "CPreBalInterfaceFromNC::OnValueFromNCChanged BaseClass not called",
                        "CPreBalInterfaceFromNC::OnValurFromNCFailure() BaseClass not called"};
// The value name does two jobs: being non-null, it makes OnItemChanged call KeepValue, and the
// debug lines print it with %s. A table used with CPreBalNCValueItem must therefore have one.
const Table kRotationDirection = {"trimpageInterfaceFromNcRotationDirection",
                                  CPreBalInterfaceFromNcRotationDirection::ms_AvailableVarTypes,
                                  Count(CPreBalInterfaceFromNcRotationDirection::ms_AvailableVarTypes),
                                  Table::eInteger,
                                  "RotationDirection",
                                  "CPreBalInterfaceFromNcRotationDirection::OnItemChanged BaseClass not called",
                                  "CPreBalInterfaceFromNcRotationDirection::OnItemFailure() BaseClass not called"};
const Table kTargetUnbalance = {"trimpageInterfaceFromNcTargetUnbalance",
                                CPreBalInterfaceFromNcTargetUnbalance::ms_AvailableVarTypes,
                                Count(CPreBalInterfaceFromNcTargetUnbalance::ms_AvailableVarTypes),
                                Table::eInteger,
                                "TargetUnbalance",
                                "CPreBalInterfaceFromNcTargetUnbalance::OnItemChanged BaseClass not called",
                                "CPreBalInterfaceFromNcTargetUnbalance::OnItemFailure() BaseClass not called"};
// The name is null because only the integer branch looks at it; DeliverReal stores the scaled
// value itself.
const Table kTestWeight = {"trimpageInterfaceFromNcTestWeight",
                           CPreBalInterfaceFromNcTestWeight::ms_AvailableVarTypes,
                           Count(CPreBalInterfaceFromNcTestWeight::ms_AvailableVarTypes),
                           Table::eReal,
                           nullptr,
                           "CPreBalInterfaceFromNcTestWeight::OnItemChanged BaseClass not called",
                           "CPreBalInterfaceFromNcTestWeight::OnItemFailure() BaseClass not called"};
// The change text stays empty because OnItemChanged returns for eIgnored before it reaches the
// check. Failures are still delivered, so the failure text is needed.
const Table kResult = {"trimpageInterfaceToNC",
                       CPreBalInterfaceToNC::ms_AvailableVarTypes,
                       Count(CPreBalInterfaceToNC::ms_AvailableVarTypes),
                       Table::eIgnored,
                       nullptr,
                       "",
                       "CPreBalInterfaceToNC::OnValurToNCFailure() BaseClass not called"};
const Table kWarnings = {"trimpageInterfaceToNCWarnings",
                         CPreBalInterfaceToNCWarnings::ms_AvailableVarTypes,
                         Count(CPreBalInterfaceToNCWarnings::ms_AvailableVarTypes),
                         Table::eIgnored,
                         nullptr,
                         "",
                         "CPreBalInterfaceToNCWarnings::OnValueToNCWarningFailure() BaseClass not called"};

// The item path of a link column of the active OPC connection (empty when the cell is empty).
std::string LinkPath(const char* column)
{
    // Returned as a std::string: in the CPreBalItem constructor this temporary lives until the
    // COPCItem constructor has returned, which keeps the c_str() pointer valid for that call.
    return COpcDatabase::GetInstance().GetOpcLinkItem(column).GetString();
}

VARTYPE LinkType(const char* column)
{
    return COpcDatabase::GetInstance().GetOpcLinkType(column);
}

}  // namespace

CPreBalFromNCInterface::~CPreBalFromNCInterface() = default;
CPreBalRotationDirectionInterface::~CPreBalRotationDirectionInterface() = default;
CPreBalTargetUnbalanceInterface::~CPreBalTargetUnbalanceInterface() = default;

int CPreBalInterfaceFromNC::GetNumberVarTypes()
{
    return Count(ms_AvailableVarTypes);
}

VARTYPE CPreBalInterfaceFromNC::GetVarTypeAt(int index)
{
    return PreBalVarTypeAt(ms_AvailableVarTypes, index);
}

int CPreBalInterfaceFromNcRotationDirection::GetNumberVarTypes()
{
    return Count(ms_AvailableVarTypes);
}

VARTYPE CPreBalInterfaceFromNcRotationDirection::GetVarTypeAt(int index)
{
    return PreBalVarTypeAt(ms_AvailableVarTypes, index);
}

int CPreBalInterfaceFromNcTargetUnbalance::GetNumberVarTypes()
{
    return Count(ms_AvailableVarTypes);
}

VARTYPE CPreBalInterfaceFromNcTargetUnbalance::GetVarTypeAt(int index)
{
    return PreBalVarTypeAt(ms_AvailableVarTypes, index);
}

int CPreBalInterfaceFromNcTestWeight::GetNumberVarTypes()
{
    return Count(ms_AvailableVarTypes);
}

VARTYPE CPreBalInterfaceFromNcTestWeight::GetVarTypeAt(int index)
{
    return PreBalVarTypeAt(ms_AvailableVarTypes, index);
}

int CPreBalInterfaceToNC::GetNumberVarTypes()
{
    return Count(ms_AvailableVarTypes);
}

VARTYPE CPreBalInterfaceToNC::GetVarTypeAt(int index)
{
    return PreBalVarTypeAt(ms_AvailableVarTypes, index);
}

int CPreBalInterfaceToNCWarnings::GetNumberVarTypes()
{
    return Count(ms_AvailableVarTypes);
}

VARTYPE CPreBalInterfaceToNCWarnings::GetVarTypeAt(int index)
{
    return PreBalVarTypeAt(ms_AvailableVarTypes, index);
}

// ---- the shared mechanism --------------------------------------------------------------------

CPreBalItem::CPreBalItem(COPCGroup* group, const char* name, const CPreBalItemTable& table)
    : COPCItem(group, name, LinkPath(table.link).c_str(), LinkType(table.link)), m_rTable(table)
{
}

bool CPreBalItem::ReadInt(int& value)
{
    // Null means that the read gave no value, so it is tested before the conversion dereferences
    // it. A conversion result of 0 counts as a failed read too.
    const COleVariant* const read = GetSyncValue();
    return read != nullptr && VariantToInt(value, *read, m_rTable.types, m_rTable.typeCount) != 0;
}

bool CPreBalItem::ReadDouble(double& value)
{
    const COleVariant* const read = GetSyncValue();
    return read != nullptr && VariantToDouble(value, *read, m_rTable.types, m_rTable.typeCount) != 0;
}

void CPreBalItem::OnItemChanged(const COleVariant& value, const FILETIME& timeStamp, WORD quality)
{
    if (m_rTable.delivery == CPreBalItemTable::eIgnored)
        return;
    int number = 0;
    double real = 0;
    const bool converted = m_rTable.delivery == CPreBalItemTable::eInteger
                               ? VariantToInt(number, value, m_rTable.types, m_rTable.typeCount) != 0
                               : VariantToDouble(real, value, m_rTable.types, m_rTable.typeCount) != 0;
    // A value that does not convert ends here: neither handler nor callback hears of it, and a
    // kept value stays as it was.
    if (!converted) {
        OPC_LOG(LOGLEVEL_ERROR, "wrong type");
        return;
    }
    // Cleared for each delivery; a flag left at 1 by an earlier one would hide an override that
    // does not call its base.
    m_OwnBaseClassCalled = 0;
    if (m_rTable.delivery == CPreBalItemTable::eInteger) {
        if (m_rTable.valueName != nullptr) {
            // Kept before the delivery, so that a handler or callback that looks at m_Value or
            // m_ValueText finds the new value.
            KeepValue(number);
            OPC_LOG(LOGLEVEL_DEBUG, "OnItemChanged: %s: %d, (%d)", m_rTable.valueName, number, number);
        }
        DeliverInteger(number, timeStamp, quality);
    } else {
        DeliverReal(real, timeStamp, quality);
    }
    // The callback has run by now, so a missing base call is reported but does not hold back the
    // delivery. The flag and the table are read after the callback, which must therefore not
    // destroy the item.
    OPC_CHECK(m_OwnBaseClassCalled, "%s", m_rTable.changedCheck);
}

// Not filtered by the delivery kind, so items with eIgnored get failures as well. Kept values are
// not cleared on this path: m_Value still shows the last number received, which may no longer be
// current.
void CPreBalItem::OnItemFailure()
{
    COPCItem::OnItemFailure();
    m_OwnBaseClassCalled = 0;
    DeliverFailure();
    OPC_CHECK(m_OwnBaseClassCalled, "%s", m_rTable.failureCheck);
}

bool CPreBalNCValueItem::GetValueFromNC(int& value)
{
    return ReadInt(value);
}

// Reads into a local first, so a failure changes neither the text nor the kept value. A reading of
// 3 sets m_Value to 3 and gives "3"; handler and callback are not called. The integer overload
// keeps nothing.
bool CPreBalNCValueItem::GetValueFromNC(CString& text)
{
    int value = 0;
    if (!ReadInt(value))
        return false;
    KeepValue(value);
    text = m_ValueText;
    OPC_LOG(LOGLEVEL_DEBUG, "GetValueFromNC: %s: %d, (%s)", m_rTable.valueName, m_Value, m_ValueText.GetString());
    return true;
}

void CPreBalNCValueItem::KeepValue(int value)
{
    m_Value = value;
    m_ValueText.Format("%d", value);
}

// ---- request ---------------------------------------------------------------------------------

CPreBalInterfaceFromNC::CPreBalInterfaceFromNC(COPCGroup* group, const char* name, CPreBalFromNCInterface* callback)
    : CPreBalItem(group, name, kRequest), m_pCallback(callback)
{
}

int CPreBalInterfaceFromNC::GetValueFromNC(int& value)
{
    return ReadInt(value) ? 1 : 0;
}

// Returns the result of SetSyncValue unchanged; nothing is kept in the item.
int CPreBalInterfaceFromNC::SetValueFromNC(int value)
{
    return SetSyncValue(COleVariant(value));
}

// The own handler comes first, so a derived class can update its state before the callback looks
// at it. Without a callback only the handler runs.
void CPreBalInterfaceFromNC::DeliverInteger(int value, const FILETIME& timeStamp, WORD quality)
{
    OnValueFromNCChanged(value, timeStamp, quality);
    if (m_pCallback != nullptr)
        m_pCallback->OnValueFromNCChanged(value, timeStamp, quality);
}

void CPreBalInterfaceFromNC::DeliverFailure()
{
    OnValueFromNCFailure();
    if (m_pCallback != nullptr)
        m_pCallback->OnValueFromNCFailure();
}

// An override must call this body. It only sets the flag that OnItemChanged checks after the
// delivery; without it the table's check text is reported, though the callback still runs.
void CPreBalInterfaceFromNC::OnValueFromNCChanged(int, const FILETIME&, WORD)
{
    m_OwnBaseClassCalled = 1;
}
void CPreBalInterfaceFromNC::OnValueFromNCFailure()
{
    m_OwnBaseClassCalled = 1;
}

// ---- rotation direction ----------------------------------------------------------------------

CPreBalInterfaceFromNcRotationDirection::CPreBalInterfaceFromNcRotationDirection(
    COPCGroup* group, const char* name, CPreBalRotationDirectionInterface* callback)
    : CPreBalNCValueItem(group, name, kRotationDirection), m_pCallback(callback)
{
}

CPreBalInterfaceFromNcRotationDirection::~CPreBalInterfaceFromNcRotationDirection() = default;

// The table names a value, so KeepValue has already stored this number when the call arrives.
void CPreBalInterfaceFromNcRotationDirection::DeliverInteger(int value, const FILETIME& timeStamp, WORD quality)
{
    OnValueFromNCRotationDirectionChanged(value, timeStamp, quality);
    if (m_pCallback != nullptr)
        m_pCallback->OnValueFromNCRotationDirectionChanged(value, timeStamp, quality);
}

void CPreBalInterfaceFromNcRotationDirection::DeliverFailure()
{
    OnValueFromNCRotationDirectionFailure();
    if (m_pCallback != nullptr)
        m_pCallback->OnValueFromNCRotationDirectionFailure();
}

void CPreBalInterfaceFromNcRotationDirection::OnValueFromNCRotationDirectionChanged(int, const FILETIME&, WORD)
{
    m_OwnBaseClassCalled = 1;
}

void CPreBalInterfaceFromNcRotationDirection::OnValueFromNCRotationDirectionFailure()
{
    m_OwnBaseClassCalled = 1;
}

// ---- target unbalance ------------------------------------------------------------------------

CPreBalInterfaceFromNcTargetUnbalance::CPreBalInterfaceFromNcTargetUnbalance(COPCGroup* group, const char* name,
                                                                             CPreBalTargetUnbalanceInterface* callback)
    : CPreBalNCValueItem(group, name, kTargetUnbalance), m_pCallback(callback)
{
}

void CPreBalInterfaceFromNcTargetUnbalance::DeliverInteger(int value, const FILETIME& timeStamp, WORD quality)
{
    OnValueFromNCTargetUnbalanceChanged(value, timeStamp, quality);
    if (m_pCallback != nullptr)
        m_pCallback->OnValueFromNCTargetUnbalanceChanged(value, timeStamp, quality);
}

void CPreBalInterfaceFromNcTargetUnbalance::DeliverFailure()
{
    // The handler's base body must set the flag here as for a change, because OnItemFailure makes
    // the same check with the failure text.
    OnValueFromNCTargetUnbalanceFailure();
    if (m_pCallback != nullptr)
        m_pCallback->OnValueFromNCTargetUnbalanceFailure();
}

void CPreBalInterfaceFromNcTargetUnbalance::OnValueFromNCTargetUnbalanceChanged(int, const FILETIME&, WORD)
{
    m_OwnBaseClassCalled = 1;
}

void CPreBalInterfaceFromNcTargetUnbalance::OnValueFromNCTargetUnbalanceFailure()
{
    m_OwnBaseClassCalled = 1;
}

// ---- test weight -----------------------------------------------------------------------------

CPreBalInterfaceFromNcTestWeight::CPreBalInterfaceFromNcTestWeight(COPCGroup* group, const char* name)
    : CPreBalItem(group, name, kTestWeight)
{
}

// The server's number counts hundredths, so 1250 becomes 12.5. The raw number stays in a local,
// and the caller's variable only receives the scaled value.
bool CPreBalInterfaceFromNcTestWeight::GetValueFromNC(double& value)
{
    double number = 0;
    if (!ReadDouble(number))
        return false;
    value = number / 100;
    return true;
}

// Builds on the double overload, so the scaling happens once: a raw 1250 gives "12.500". m_Value
// and m_ValueText are left alone.
bool CPreBalInterfaceFromNcTestWeight::GetValueFromNC(CString& text)
{
    double value = 0;
    if (!GetValueFromNC(value))
        return false;
    text.Format("%.3f", value);
    return true;
}

// Value and text are stored before the handler runs, and the handler gets the scaled value: a raw
// 50 arrives as 0.5 with the text "0.500". This class takes no callback, so a user follows changes
// by overriding the handler.
void CPreBalInterfaceFromNcTestWeight::DeliverReal(double value, const FILETIME& timeStamp, WORD quality)
{
    m_Value = value / 100;
    m_ValueText.Format("%.3f", m_Value);
    OnValueFromNCTestWeightChanged(m_Value, timeStamp, quality);
}

void CPreBalInterfaceFromNcTestWeight::DeliverFailure()
{
    OnValueFromNCTestWeightFailure();
}

void CPreBalInterfaceFromNcTestWeight::OnValueFromNCTestWeightChanged(double, const FILETIME&, WORD)
{
    m_OwnBaseClassCalled = 1;
}

void CPreBalInterfaceFromNcTestWeight::OnValueFromNCTestWeightFailure()
{
    m_OwnBaseClassCalled = 1;
}

// ---- results to the NC -----------------------------------------------------------------------

CPreBalInterfaceToNC::CPreBalInterfaceToNC(COPCGroup* group, const char* name) : CPreBalItem(group, name, kResult)
{
    // The element count comes from the text the server holds now and is not read again, so that
    // text must already have its final number of places.
    const COleVariant* const current = GetSyncValue();
    CString text;
    if (current == nullptr || !VariantToString(text, *current, ms_AvailableVarTypes, GetNumberVarTypes())) {
        OPC_CHECK_FALSE("impossible");
        // With a count of 0, SetNCData refuses each non-empty array.
        m_NumberOfElements = 0;
        return;
    }
    const std::string value = text.GetString();
    // "{0|0|0}" has two bars and so three elements. A text without a bar, even an empty one,
    // counts as one.
    m_NumberOfElements = 1 + static_cast<DWORD>(std::count(value.begin(), value.end(), '|'));
}

int CPreBalInterfaceToNC::SetNCData(const CArray<int, int const&>& data)
{
    // Checked before anything is written, so the server keeps its old text on a mismatch.
    if (static_cast<DWORD>(data.GetSize()) != m_NumberOfElements) {
        OPC_LOG(LOGLEVEL_ERROR, "Number of Elements:%d != NCData count:%d", static_cast<int>(m_NumberOfElements),
                static_cast<int>(data.GetSize()));
        return 0;
    }
    std::string text = "{";
    for (INT_PTR i = 0; i < data.GetSize(); ++i) {
        // A bar goes before each value but the first: 3, 0 and 7 give "{3|0|7}". That text again
        // has one bar less than values, so an item created later counts the same three.
        if (i > 0)
            text += '|';
        text += std::to_string(data[i]);
    }
    text += '}';
    return SetSyncValue(COleVariant(std::string_view(text)));
}

void CPreBalInterfaceToNC::DeliverFailure()
{
    OnValueToNCFailure();
}

void CPreBalInterfaceToNC::OnValueToNCFailure()
{
    m_OwnBaseClassCalled = 1;
}

// ---- warnings to the NC ----------------------------------------------------------------------

CPreBalInterfaceToNCWarnings::CPreBalInterfaceToNCWarnings(COPCGroup* group, const char* name)
    : CPreBalItem(group, name, kWarnings)
{
    // Unlike the result item, this one keeps nothing from the read; it only checks that the server
    // has a value of an accepted type.
    const COleVariant* const current = GetSyncValue();
    if (current == nullptr || !IsValidVarType(*current, ms_AvailableVarTypes, GetNumberVarTypes()))
        OPC_CHECK_FALSE("impossible");
}

int CPreBalInterfaceToNCWarnings::SetWarningMode(DWORD mode)
{
    return SetSyncValue(COleVariant(static_cast<long>(mode)));
}

void CPreBalInterfaceToNCWarnings::DeliverFailure()
{
    OnValueToNCWarningFailure();
}

// The item takes no callback, so overriding this is the way to hear of a failure; the override
// must still call this body.
void CPreBalInterfaceToNCWarnings::OnValueToNCWarningFailure()
{
    m_OwnBaseClassCalled = 1;
}
