/*
 * Builds the display texts of instances, page types and pages, keeps soft-key records together
 * with their icons, and fills the lists of a page chooser. A soft key alternates between empty and
 * filled: Create accepts an empty one, Change a filled one, and Destroy releases the icon in
 * between. Instance and type texts go from a code to a language key, then to its text, and finally
 * get the number in front; pages use their stored name instead. The containers empty themselves
 * before they ask the wrapper for records, so a failed rebuild does not leave the previous records
 * behind.
 */
#include "vqdlm/m_q5page/q5page/VXSCtrlInfo.h"

#include "platform/ui/DcDib.h"
#include "platform/ui/UserApi.h"
#include "vqdlm/m_q5page/q5page/VXSCtrlOcx.h"
#include "vqdll/lexicon/Lexicon.h"

namespace {

// The language text of a key, empty when the language has none.
CString TextOrEmpty(const char* key)
{
    // GetText answers the key itself when it finds no text, so an unchanged key counts as missing
    // and does not reach the screen.
    const CString text = GetText(key);
    return text == key ? CString() : text;
}

// The name is appended after formatting, so a percent sign in it is not read as a format. With
// "%03d - ", 7 and "Main" the result is "007 - Main".
CString Numbered(const char* format, int number, const CString& name)
{
    CString text;
    text.Format(format, number);
    return text + name;
}

}  // namespace

// --- CVXSCtrlBtnInfo -------------------------------------------------------------------------------

CVXSCtrlBtnInfo::~CVXSCtrlBtnInfo()
{
    Destroy();
}

CVXSCtrlBtnInfo::CVXSCtrlBtnInfo(const CVXSCtrlBtnInfo& other)
{
    // The member defaults make the new button empty, which Create requires.
    Create(other.m_strKey, other.m_strCaption, other.m_strIconFile, other.m_nPosition, other.m_bVisible,
           other.m_bEnabled, other.m_nEventId);
}

CVXSCtrlBtnInfo& CVXSCtrlBtnInfo::operator=(const CVXSCtrlBtnInfo& other)
{
    // Without this test a self-assignment would empty the source strings before they are copied.
    if (this != &other) {
        Destroy();
        Create(other.m_strKey, other.m_strCaption, other.m_strIconFile, other.m_nPosition, other.m_bVisible,
               other.m_bEnabled, other.m_nEventId);
    }
    return *this;
}

// Overwrites m_hIcon without releasing it, so callers must make sure that the button is empty
// first.
void CVXSCtrlBtnInfo::Fill(const CString& key, const CString& caption, const CString& iconFile, int position,
                           int visible, int enabled, int eventId)
{
    m_strKey = key;
    m_strCaption = caption;
    m_strIconFile = iconFile;
    m_nPosition = position;
    m_bVisible = visible;
    m_bEnabled = enabled;
    m_nEventId = eventId;
    // LoadImage without LR_SHARED gives an icon that this record must destroy. A file that cannot
    // be loaded leaves the handle null, and the button then exists through its key or event
    // identifier.
    m_hIcon = iconFile.IsEmpty() ? nullptr
                                 : static_cast<HICON>(LoadImage(nullptr, iconFile.GetString(), IMAGE_ICON, kIconSide,
                                                                kIconSide, LR_LOADFROMFILE));
}

int CVXSCtrlBtnInfo::Create(const CString& key, const CString& caption, const CString& iconFile, int position,
                            int visible, int enabled, int eventId)
{
    if (IsCreated())
        return 0;
    Fill(key, caption, iconFile, position, visible, enabled, eventId);
    return 1;
}

int CVXSCtrlBtnInfo::Change(const CString& key, const CString& caption, const CString& iconFile, int position,
                            int visible, int enabled, int eventId)
{
    if (!IsCreated())
        return 0;
    // Releases the old icon before Fill replaces the handle. The arguments are references, so they
    // must not be this button's own strings, which are emptied here.
    Destroy();
    Fill(key, caption, iconFile, position, visible, enabled, eventId);
    return 1;
}

void CVXSCtrlBtnInfo::Destroy()
{
    m_strKey.Empty();
    m_strCaption.Empty();
    m_strIconFile.Empty();
    m_nPosition = 0;
    m_bVisible = 0;
    m_bEnabled = 0;
    m_nEventId = 0;
    if (m_hIcon != nullptr)
        DestroyIcon(m_hIcon);
    // The null handle lets Destroy run again, as the destructor does after an explicit call,
    // without destroying the icon twice.
    m_hIcon = nullptr;
}

// --- CVXSCtrlInstInfo ------------------------------------------------------------------------------

int CVXSCtrlInstInfo::Create(int instance, int function)
{
    // Both numbers are stored even when the answer is 0; IsCreated applies the same test, instance
    // above 0.
    m_nInstID = instance;
    m_nFuncID = function;
    return instance > 0 ? 1 : 0;
}

const char* CVXSCtrlInstInfo::NameKey(int function)
{
    // The order must match the function codes tested by IsSY to IsAC: code 4 gives "Q5_CMB_ISAE",
    // code 11 the fallback key.
    static const char* const kKeys[] = {"Q5_CMB_ISSY", "Q5_CMB_ISIP", "Q5_CMB_ISPP", "Q5_CMB_ISBF",
                                        "Q5_CMB_ISAE", "Q5_CMB_ISND", "Q5_CMB_ISAD", "Q5_CMB_ISPO",
                                        "Q5_CMB_ISDG", "Q5_CMB_ISMC", "Q5_CMB_ISAC"};
    if (function < 0 || function > 10)
        return "Q5_CMB_ISXX";
    return kKeys[function];
}

CString CVXSCtrlInstInfo::GetName() const
{
    return TextOrEmpty(NameKey(m_nFuncID));
}

CString CVXSCtrlInstInfo::GetLstName() const
{
    return Numbered("%03d\t", m_nInstID, GetName());
}

CString CVXSCtrlInstInfo::GetCmbName() const
{
    return Numbered("%03d - ", m_nInstID, GetName());
}

// --- CVXSCtrlTypeInfo ------------------------------------------------------------------------------

int CVXSCtrlTypeInfo::Create(int type)
{
    m_nType = type;
    // Type 0 is valid here, unlike instance 0 above; -1 marks an empty record.
    return type >= 0 ? 1 : 0;
}

CString CVXSCtrlTypeInfo::GetName() const
{
    static const char* const kKeys[] = {"Q5_CMB_TYP0", "Q5_CMB_TYP1", "Q5_CMB_TYP2", "Q5_CMB_TYP3"};
    if (m_nType < 0 || m_nType > 3)
        return CString();
    return TextOrEmpty(kKeys[m_nType]);
}

CString CVXSCtrlTypeInfo::GetLstName() const
{
    return Numbered("%03d\t", m_nType, GetName());
}

CString CVXSCtrlTypeInfo::GetCmbName() const
{
    return Numbered("%03d - ", m_nType, GetName());
}

// --- CVXSCtrlPageInfo ------------------------------------------------------------------------------

CVXSCtrlPageInfo::CVXSCtrlPageInfo(int instance, int function, int page, int type, int attribute1, int attribute2,
                                   const CString& name, const CString& iconFile)
    : m_nInstID(instance), m_nFuncID(function), m_nPageNr(page), m_nPageType(type), m_nAttribute1(attribute1),
      m_nAttribute2(attribute2), m_strName(name), m_strIconFile(iconFile)
{
}

CVXSCtrlPageInfo::CVXSCtrlPageInfo(const CVXSCtrlPageInfo& other)
    : m_nInstID(other.m_nInstID), m_nFuncID(other.m_nFuncID), m_nPageNr(other.m_nPageNr),
      m_nPageType(other.m_nPageType), m_nAttribute1(other.m_nAttribute1), m_nAttribute2(other.m_nAttribute2),
      m_strName(other.m_strName)
{
}

CVXSCtrlPageInfo& CVXSCtrlPageInfo::operator=(const CVXSCtrlPageInfo& other)
{
    m_nInstID = other.m_nInstID;
    m_nFuncID = other.m_nFuncID;
    m_nPageNr = other.m_nPageNr;
    m_nPageType = other.m_nPageType;
    m_nAttribute1 = other.m_nAttribute1;
    m_nAttribute2 = other.m_nAttribute2;
    return *this;
}

CString CVXSCtrlPageInfo::GetLstName() const
{
    return Numbered("%03d\t", m_nPageNr, m_strName);
}

CString CVXSCtrlPageInfo::GetCmbName() const
{
    return Numbered("%03d - ", m_nPageNr, m_strName);
}

// --- containers ------------------------------------------------------------------------------------

int CVXSCtrlInstInfoContainer::Create(CVXSCtrlOcx* wrapper)
{
    Destroy();
    return wrapper != nullptr ? wrapper->CreateInstInfoList(m_list) : 0;
}

int CVXSCtrlTypeInfoContainer::Create(CVXSCtrlOcx* wrapper)
{
    Destroy();
    return wrapper != nullptr ? wrapper->CreateTypeInfoList(m_list) : 0;
}

int CVXSCtrlPageInfoContainer::Create(CVXSCtrlOcx* wrapper, const CVXSCtrlInstInfo* instance,
                                      const CVXSCtrlTypeInfo* type)
{
    Destroy();
    // Checked after Destroy, so a missing argument also leaves the container empty.
    if (wrapper == nullptr || instance == nullptr || type == nullptr)
        return 0;
    if (wrapper->CreatePageInfoList(m_list, *instance, *type) == 0)
        return 0;
    // Remembered only after success, because IsCreated looks at the instance and not at the list:
    // a created container may hold no pages.
    m_instance = *instance;
    m_type = *type;
    return 1;
}

void CVXSCtrlPageInfoContainer::Destroy()
{
    m_list.RemoveAll(TRUE);
    m_instance.Destroy();
    m_type.Destroy();
}
