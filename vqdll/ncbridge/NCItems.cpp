/*
 * Turns raw OPC values into typed text, numbers, modes and languages, and passes them to the
 * callbacks of each item class. A received value enters through OnItemChanged, is converted by the
 * class's table, and goes out through DeliverChanged, while a failure goes through OnItemFailure
 * and DeliverFailure. Both ways share m_BaseClassCalled: it is cleared before the callback, set by
 * the base body and checked afterwards. The Get methods take a separate path: they read
 * synchronously through ReadValue, convert by the same table and return 0 or 1 without running a
 * callback themselves.
 */
#include "vqdll/ncbridge/NCItems.h"

#include "vqdll/ncbridge/NcbridgeLog.h"
#include "vqdll/ncbridge/OPCGroup.h"
#include "vqdll/plantdata/OpcDatabase.h"

#include <iterator>
#include <string>

// The value types of each item, in the order a configuration editor offers them.
const VARTYPE CAccessRights::ms_AvailableVarTypes[7] = {VT_BSTR, VT_I1, VT_I2, VT_I4, VT_UI1, VT_UI2, VT_UI4};
// The bounds are part of the declared types, so adding or removing a type means changing the
// number here and in the class declaration alike. The counts used elsewhere come from std::size
// and follow by themselves.
const VARTYPE CActualSpindleSpeed::ms_AvailableVarTypes[7] = {VT_BSTR, VT_I2, VT_I4, VT_R4, VT_R8, VT_UI2, VT_UI4};
const VARTYPE CCmdSpindleSpeed::ms_AvailableVarTypes[7] = {VT_BSTR, VT_I2, VT_I4, VT_R4, VT_R8, VT_UI2, VT_UI4};
const VARTYPE CCurrentAxisPosition::ms_AvailableVarTypes[7] = {VT_BSTR, VT_I2, VT_I4, VT_R4, VT_R8, VT_UI2, VT_UI4};
const VARTYPE CLanguageSelection::ms_AvailableVarTypes[7] = {VT_BSTR, VT_I1, VT_I2, VT_I4, VT_UI1, VT_UI2, VT_UI4};
const VARTYPE COperatingModeItem::ms_AvailableVarTypes[7] = {VT_BSTR, VT_I1, VT_I2, VT_I4, VT_UI1, VT_UI2, VT_UI4};
const VARTYPE CScreenSwitch::ms_AvailableVarTypes[7] = {VT_BSTR, VT_I1, VT_I2, VT_I4, VT_UI1, VT_UI2, VT_UI4};
const VARTYPE CSpindleDriveLoad::ms_AvailableVarTypes[9] = {VT_BSTR, VT_I1,  VT_I2,  VT_I4, VT_R4,
                                                            VT_R8,   VT_UI1, VT_UI2, VT_UI4};
const VARTYPE CSpindleName::ms_AvailableVarTypes[1] = {VT_BSTR};

namespace {

// Binds a class's own type array and its length into one table, so the count cannot drift from the
// array. The two messages are both plain strings: swapped arguments would compile and put the
// wrong text in the check.
template <class Item>
constexpr CNCItemTable NCItemTable(const char* link, const char* changedCheck, const char* failureCheck)
{
    return {link, Item::ms_AvailableVarTypes, static_cast<int>(std::size(Item::ms_AvailableVarTypes)), changedCheck,
            failureCheck};
}

// The items keep a reference to their table, not a copy, so each table must outlive its items;
// these live at namespace scope. They consist of addresses and sizes only, which lets them be
// ready before constructors of static objects run.
const CNCItemTable kAccessRightsTable =
    NCItemTable<CAccessRights>("AccessLevel", "CAccessRights::OnAccessRightsChanged() BaseClass not called",
                               "CAccessRights::OnAccessRightsFailure() BaseClass not called");
const CNCItemTable kActualSpeedTable = NCItemTable<CActualSpindleSpeed>(
    "ActualSpindleSpeed", "CActualSpindleSpeed::OnActualSpindleSpeedItemChanged() BaseClass not called",
    "CActualSpindleSpeed::OnActualSpindleSpeedItemFailure() BaseClass not called");
const CNCItemTable kCmdSpeedTable = NCItemTable<CCmdSpindleSpeed>(
    "CmdSpindleSpeed", "CCmdSpindleSpeed::OnCmdSpindleSpeedItemChanged() BaseClass not called",
    "CCmdSpindleSpeed::OnCmdSpindleSpeedItemFailure() BaseClass not called");
// No link column: the path comes later through EnableOpcLink, so this table goes with the
// constructor that takes only a name.
const CNCItemTable kAxisPositionTable = NCItemTable<CCurrentAxisPosition>(
    nullptr, "CCurrentAxisPosition::OnCurrentAxisPositionItemChanged() BaseClass not called",
    "CCurrentAxisPosition::OnCurrentAxisPositionItemFailure() BaseClass not called");
const CNCItemTable kLanguageTable =
    NCItemTable<CLanguageSelection>("Language", "CLanguageSelection::OnLanguageSelectionChanged BaseClass not called",
                                    "CLanguageSelection::OnLanguageSelectionFailure() BaseClass not called");
const CNCItemTable kOperatingModeTable = NCItemTable<COperatingModeItem>(
    "OperatingMode", "COperatingModeItem::OnOperationModeItemChanged BaseClass not called",
    "COperatingModeItem::OnOperationModeItemFailure() BaseClass not called");
const CNCItemTable kScreenSwitchTable =
    NCItemTable<CScreenSwitch>("ScreenSwitch", "CScreenSwitch::OnScreenChanged() BaseClass not called",
                               "CScreenSwitch::OnScreenFailure() BaseClass not called");
const CNCItemTable kDriveLoadTable =
    NCItemTable<CSpindleDriveLoad>("DriveLoad", "CSpindleDriveLoad::OnSpindleDriveLoadItemChanged BaseClass not called",
                                   "CSpindleDriveLoad::OnSpindleDriveLoadItemFailiure() BaseClass not called");
const CNCItemTable kSpindleNameTable =
    NCItemTable<CSpindleName>("SpindleName", "CSpindleName::OnItemChanged BaseClass not called",
                              "CSpindleName::OnSpindleNameItemFailiure() BaseClass not called");

// The NC's language codes by number.
const char* const kNCLanguageCodes[] = {"gr", "uk", "fr", "it", "es", "cz", "pt", "tr", "hu", "ro", "se"};

// Returns an owning string, so the path no longer depends on the object the database call
// returned. In the CNCItem constructor the result lives until the COPCItem constructor has
// finished, which keeps its c_str() valid for that call. A null column gives an empty path.
std::string NCItemLinkPath(const char* column)
{
    return column != nullptr ? COpcDatabase::GetInstance().GetOpcLinkItem(column).GetString() : "";
}

// A null column gives VT_BSTR. The cast gives the constant the type VARTYPE, matching the declared
// result.
VARTYPE NCItemLinkType(const char* column)
{
    return column != nullptr ? COpcDatabase::GetInstance().GetOpcLinkType(column) : static_cast<VARTYPE>(VT_BSTR);
}

}  // namespace

// ---- the shared mechanism --------------------------------------------------------------------

CNCItem::CNCItem(COPCGroup* group, const char* name, const CNCItemTable& table)
    : COPCItem(group, name, NCItemLinkPath(table.link).c_str(), NCItemLinkType(table.link)), m_rTable(table)
{
}

// Passes neither group nor path to the base; only the table is fixed here, so conversion rules are
// in place before the item joins anything.
CNCItem::CNCItem(const char* name, const CNCItemTable& table) : COPCItem(name), m_rTable(table) {}

// The base class handles the failure first, then the class's own callback runs through the virtual
// DeliverFailure. The flag has to be cleared in between: it still holds 1 from an earlier
// delivery, and without the reset an override that skips its base body would pass the check
// unnoticed.
void CNCItem::OnItemFailure()
{
    COPCItem::OnItemFailure();
    m_BaseClassCalled = 0;
    DeliverFailure();
    OPC_CHECK(m_BaseClassCalled, "%s", m_rTable.failureCheck);
}

// The closing half of DeliverChanged, kept out of line so that the template in the header does not
// need the logging macro. It is meaningful only directly after the callback, before another
// delivery resets the flag.
void CNCItem::CheckChanged()
{
    OPC_CHECK(m_BaseClassCalled, "%s", m_rTable.changedCheck);
}

// The two conversions below follow the same pattern: the table's type list decides what is
// accepted, and a refusal is logged here, so callers just return. The Read methods call the
// Variant functions directly and therefore do not log "wrong type" themselves.
int CNCItem::ConvertText(CString& text, const VARIANT& value) const
{
    if (VariantToString(text, value, m_rTable.types, m_rTable.typeCount))
        return 1;
    OPC_LOG(LOGLEVEL_ERROR, "wrong type");
    return 0;
}

int CNCItem::ConvertInt(int& number, const VARIANT& value) const
{
    if (VariantToInt(number, value, m_rTable.types, m_rTable.typeCount))
        return 1;
    OPC_LOG(LOGLEVEL_ERROR, "wrong type");
    return 0;
}

int CNCItem::ConvertDouble(double& number, const VARIANT& value) const
{
    if (VariantToDouble(number, value, m_rTable.types, m_rTable.typeCount))
        return 1;
    OPC_LOG(LOGLEVEL_ERROR, "wrong type");
    return 0;
}

// An item without an item collection is not read at all. Callers get null for it, the same answer
// as for a failed read, and need only one test.
const COleVariant* CNCItem::ReadValue(FILETIME* timeStamp)
{
    return GetItemCollection() != nullptr ? GetSyncValue(timeStamp) : nullptr;
}

// The null test must stand before the conversion, since && then keeps a missing value from being
// dereferenced. The result goes to the caller only; members holding the last received value are
// not set here.
int CNCItem::ReadText(CString& text)
{
    const COleVariant* read = ReadValue();
    return read != nullptr && VariantToString(text, *read, m_rTable.types, m_rTable.typeCount) ? 1 : 0;
}

int CNCItem::ReadInt(int& number)
{
    const COleVariant* read = ReadValue();
    return read != nullptr && VariantToInt(number, *read, m_rTable.types, m_rTable.typeCount) ? 1 : 0;
}

// Valid indexes run from 0 to count - 1; a negative or too large one gives VT_EMPTY, which none of
// the type arrays contains. For CSpindleName, index 0 gives VT_BSTR and index 1 gives VT_EMPTY.
VARTYPE CNCItem::VarTypeAt(const VARTYPE* types, int count, int index)
{
    return index >= 0 && index < count ? types[index] : static_cast<VARTYPE>(VT_EMPTY);
}

// Converts into a local first, so a value that does not convert leaves m_Value and m_ValueText as
// the matching pair of the last good one, and no callback runs.
void CNCRealItem::OnItemChanged(const COleVariant& value, const FILETIME& timeStamp, WORD quality)
{
    double number = 0;
    if (!ConvertDouble(number, value))
        return;
    m_Value = number;
    // Number and text must both be set before delivery, because DeliverReal takes no value and the
    // classes pass these two members on. A value of 1234.5678 gives the text "1234.568".
    m_ValueText.Format("%.3f", m_Value);
    // Capturing by reference is sound because DeliverChanged runs the lambda at once and does not
    // keep it.
    DeliverChanged([&] { DeliverReal(timeStamp, quality); });
}

int CNCRealItem::ReadReal(double& value, FILETIME* timeStamp)
{
    const COleVariant* read = ReadValue(timeStamp);
    return read != nullptr && VariantToDouble(value, *read, m_rTable.types, m_rTable.typeCount) ? 1 : 0;
}

// Formats the value just read, not m_Value, so the text can be newer than m_ValueText. When the
// read fails, the caller's text stays as it was; a read value of 0.5 gives "0.500".
int CNCRealItem::ReadRealText(CString& text, FILETIME* timeStamp)
{
    double value = 0;
    if (!ReadReal(value, timeStamp))
        return 0;
    text.Format("%.3f", value);
    return 1;
}

// ---- the accepted types of each class --------------------------------------------------------

#define KV_NC_ITEM_TYPES(Class)                                                                                        \
    int Class::GetNumberVarTypes()                                                                                     \
    {                                                                                                                  \
        return static_cast<int>(std::size(ms_AvailableVarTypes));                                                      \
    }                                                                                                                  \
    VARTYPE Class::GetVarTypeAt(int index)                                                                             \
    {                                                                                                                  \
        return VarTypeAt(ms_AvailableVarTypes, GetNumberVarTypes(), index);                                            \
    }

// Each line defines the two static functions in the scope of its class, so the array name resolves
// to that class's own list. A new item class needs a line here, or its declared functions stay
// undefined.
KV_NC_ITEM_TYPES(CAccessRights)
KV_NC_ITEM_TYPES(CActualSpindleSpeed)
KV_NC_ITEM_TYPES(CCmdSpindleSpeed)
KV_NC_ITEM_TYPES(CCurrentAxisPosition)
KV_NC_ITEM_TYPES(CLanguageSelection)
KV_NC_ITEM_TYPES(COperatingModeItem)
KV_NC_ITEM_TYPES(CScreenSwitch)
KV_NC_ITEM_TYPES(CSpindleDriveLoad)
KV_NC_ITEM_TYPES(CSpindleName)

#undef KV_NC_ITEM_TYPES

// ---- access rights ---------------------------------------------------------------------------

CAccessRights::CAccessRights(COPCGroup* group, const char* name) : CNCItem(group, name, kAccessRightsTable) {}

// One value must yield both the text and the number. If either conversion fails, m_AccessRights
// keeps the previous text and nothing is delivered; after a failed text conversion the number is
// not tried, so the error is logged once.
void CAccessRights::OnItemChanged(const COleVariant& value, const FILETIME& timeStamp, WORD quality)
{
    CString text;
    int level = 0;
    if (!ConvertText(text, value) || !ConvertInt(level, value))
        return;
    m_AccessRights = text;
    DeliverChanged([&] { OnAccessRightsChanged(m_AccessRights, level, timeStamp, quality); });
}

int CAccessRights::GetAccessRights(CString& text)
{
    return ReadText(text);
}

int CAccessRights::GetAccessRights(int& level)
{
    return ReadInt(level);
}

// The base bodies of the callbacks, here and in the other classes, do nothing but set the flag
// that is checked after delivery. An override must call its base body at some point before it
// returns.
void CAccessRights::OnAccessRightsChanged(const CString&, int, const FILETIME&, WORD)
{
    m_BaseClassCalled = 1;
}
void CAccessRights::OnAccessRightsFailure()
{
    m_BaseClassCalled = 1;
}

// ---- speeds, drive load and axis position ----------------------------------------------------

CActualSpindleSpeed::CActualSpindleSpeed(COPCGroup* group, const char* name)
    : CNCRealItem(group, name, kActualSpeedTable)
{
}

void CActualSpindleSpeed::OnActualSpindleSpeedItemChanged(const double&, const CString&, const FILETIME&, WORD)
{
    m_BaseClassCalled = 1;
}

void CActualSpindleSpeed::OnActualSpindleSpeedItemFailure()
{
    m_BaseClassCalled = 1;
}

CCmdSpindleSpeed::CCmdSpindleSpeed(COPCGroup* group, const char* name) : CNCRealItem(group, name, kCmdSpeedTable) {}

void CCmdSpindleSpeed::OnCmdSpindleSpeedItemChanged(const double&, const CString&, const FILETIME&, WORD)
{
    m_BaseClassCalled = 1;
}

void CCmdSpindleSpeed::OnCmdSpindleSpeedItemFailure()
{
    m_BaseClassCalled = 1;
}

CSpindleDriveLoad::CSpindleDriveLoad(COPCGroup* group, const char* name) : CNCRealItem(group, name, kDriveLoadTable) {}

void CSpindleDriveLoad::OnSpindleDriveLoadItemChanged(const double&, const CString&, const FILETIME&, WORD)
{
    m_BaseClassCalled = 1;
}

void CSpindleDriveLoad::OnSpindleDriveLoadItemFailure()
{
    m_BaseClassCalled = 1;
}

// The group is only remembered and not joined. As a plain pointer it must stay valid for as long
// as EnableOpcLink may be called.
CCurrentAxisPosition::CCurrentAxisPosition(COPCGroup* group, const char* name)
    : CNCRealItem(name, kAxisPositionTable), m_pGroup(group)
{
}

// The type is passed on as given and not compared with ms_AvailableVarTypes, but received values
// are still converted by that list. The result is that of SetItemName.
int CCurrentAxisPosition::EnableOpcLink(const char* itemPath, VARTYPE type)
{
    return SetItemName(m_pGroup, itemPath, type);
}

void CCurrentAxisPosition::OnCurrentAxisPositionItemChanged(const double&, const CString&, const FILETIME&, WORD)
{
    m_BaseClassCalled = 1;
}

void CCurrentAxisPosition::OnCurrentAxisPositionItemFailure()
{
    m_BaseClassCalled = 1;
}

// ---- language --------------------------------------------------------------------------------

CLanguageSelection::CLanguageSelection(COPCGroup* group, const char* name) : CNCItem(group, name, kLanguageTable) {}

// The number is at once the enum value and the index into kNCLanguageCodes, so both lists must
// keep the same order and length. With eleven codes, 2 gives fr and 10 gives se, while -1 and 11
// give Unknown.
CLanguageSelection::eLanguage CLanguageSelection::GetLanguageFromNumber(int number)
{
    return number >= 0 && number < static_cast<int>(std::size(kNCLanguageCodes)) ? static_cast<eLanguage>(number)
                                                                                 : Unknown;
}

// A value that yields no number ends here, whatever its text. Otherwise the text may still replace
// the number: "FR" matches the code at index 2 regardless of case, so 2 is delivered. A text such
// as "5" matches no code and leaves the converted number alone.
void CLanguageSelection::OnItemChanged(const COleVariant& value, const FILETIME& timeStamp, WORD quality)
{
    int number = 0;
    if (!ConvertInt(number, value))
        return;
    CString text;
    // Uses VariantToString directly instead of ConvertText because a missing text is no error
    // here: nothing is logged and the number already converted stands.
    if (VariantToString(text, value, m_rTable.types, m_rTable.typeCount)) {
        for (int code = 0; code < static_cast<int>(std::size(kNCLanguageCodes)); ++code) {
            if (text.CompareNoCase(kNCLanguageCodes[code]) == 0) {
                number = code;
                OPC_LOG(LOGLEVEL_DEBUG, "CLanguageSelection::OnItemChanged(BSTR): new language %d", number);
                break;
            }
        }
    }
    OPC_LOG(LOGLEVEL_INFO, "language selection from OPC: %d", number);
    // A number outside the code list is delivered too, as Unknown together with the raw number, so
    // an override can still tell which value arrived.
    DeliverChanged([&] { OnLanguageSelectionChanged(GetLanguageFromNumber(number), number, timeStamp, quality); });
}

int CLanguageSelection::GetLanguage(int& number)
{
    return ReadInt(number);
}

// A result of 1 means that a number was read, not that it names a known language: language may
// then be Unknown. On 0 the caller's variable is unchanged.
int CLanguageSelection::GetLanguage(eLanguage& language)
{
    int number = 0;
    if (!GetLanguage(number))
        return 0;
    language = GetLanguageFromNumber(number);
    return 1;
}

void CLanguageSelection::OnLanguageSelectionChanged(eLanguage, int, const FILETIME&, WORD)
{
    m_BaseClassCalled = 1;
}
void CLanguageSelection::OnLanguageSelectionFailure()
{
    m_BaseClassCalled = 1;
}

// ---- operating mode --------------------------------------------------------------------------

COperatingModeItem::COperatingModeItem(COPCGroup* group, const char* name) : CNCItem(group, name, kOperatingModeTable)
{
}

// Either output may be null, so callers ask only for what they need. The texts are indexed by the
// enum values, so their order must follow JOG, MDA, AUTO: 1 gives MDA and "MDA", while 7 is
// reported and gives Unknown.
void COperatingModeItem::IntToOperatingMode(int number, eOperatingMode* mode, CString* text)
{
    static const char* const kModeTexts[] = {"JOG", "MDA", "AUTO"};
    eOperatingMode found = Unknown;
    if (number >= 0 && number < static_cast<int>(std::size(kModeTexts)))
        found = static_cast<eOperatingMode>(number);
    else
        OPC_CHECK_FALSE("unknown type");
    if (mode != nullptr)
        *mode = found;
    // Unknown must be tested before indexing: its value 255 lies far outside the three texts.
    if (text != nullptr)
        *text = found == Unknown ? "Unknown" : kModeTexts[found];
}

// An unrecognised number does not stop delivery; the callback then receives Unknown and the text
// "Unknown". Only a value that does not convert to a number is dropped.
void COperatingModeItem::OnItemChanged(const COleVariant& value, const FILETIME& timeStamp, WORD quality)
{
    int number = 0;
    if (!ConvertInt(number, value))
        return;
    eOperatingMode mode = Unknown;
    CString text;
    IntToOperatingMode(number, &mode, &text);
    DeliverChanged([&] { OnOperationModeItemChanged(mode, text, timeStamp, quality); });
}

// Returns 1 for any number that was read, with mode set to Unknown if it is not one of the three.
// A failed read leaves mode untouched.
int COperatingModeItem::GetOperatingMode(eOperatingMode& mode)
{
    int number = 0;
    if (!ReadInt(number))
        return 0;
    IntToOperatingMode(number, &mode, nullptr);
    return 1;
}

int COperatingModeItem::GetOperatingMode(CString& text)
{
    int number = 0;
    if (!ReadInt(number))
        return 0;
    IntToOperatingMode(number, nullptr, &text);
    return 1;
}

void COperatingModeItem::OnOperationModeItemChanged(eOperatingMode, const CString&, const FILETIME&, WORD)
{
    m_BaseClassCalled = 1;
}

void COperatingModeItem::OnOperationModeItemFailure()
{
    m_BaseClassCalled = 1;
}

// ---- screen switch ---------------------------------------------------------------------------

CScreenSwitch::CScreenSwitch(COPCGroup* group, const char* name) : CNCItem(group, name, kScreenSwitchTable) {}

// Text and number come from the same value and both are required. m_Screen changes only after both
// conversions succeed, so it keeps the last good number through bad values.
void CScreenSwitch::OnItemChanged(const COleVariant& value, const FILETIME& timeStamp, WORD quality)
{
    CString text;
    int screen = 0;
    if (!ConvertText(text, value) || !ConvertInt(screen, value))
        return;
    m_Screen = screen;
    DeliverChanged([&] { OnScreenChanged(text, m_Screen, timeStamp, quality); });
}

int CScreenSwitch::GetScreen(CString& text)
{
    return ReadText(text);
}

int CScreenSwitch::GetScreen(int& screen)
{
    return ReadInt(screen);
}

void CScreenSwitch::OnScreenChanged(const CString&, int, const FILETIME&, WORD)
{
    m_BaseClassCalled = 1;
}
void CScreenSwitch::OnScreenFailure()
{
    m_BaseClassCalled = 1;
}

// ---- spindle name ----------------------------------------------------------------------------

CSpindleName::CSpindleName(COPCGroup* group, const char* name) : CNCItem(group, name, kSpindleNameTable) {}

// The name is not stored in the item: text is a local that ends with this call. An override that
// needs the name later must copy it rather than keep the reference.
void CSpindleName::OnItemChanged(const COleVariant& value, const FILETIME& timeStamp, WORD quality)
{
    CString text;
    if (!ConvertText(text, value))
        return;
    DeliverChanged([&] { OnSpindleNameItemChanged(text, timeStamp, quality); });
}

int CSpindleName::GetSpindleName(CString& text)
{
    return ReadText(text);
}

void CSpindleName::OnSpindleNameItemChanged(const CString&, const FILETIME&, WORD)
{
    m_BaseClassCalled = 1;
}
void CSpindleName::OnSpindleNameItemFailure()
{
    m_BaseClassCalled = 1;
}
