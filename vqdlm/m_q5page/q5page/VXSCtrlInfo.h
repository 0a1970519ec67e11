// The records of q5page about the group's HMI control: a soft key (CVXSCtrlBtnInfo), an
// application instance (CVXSCtrlInstInfo), a page type (CVXSCtrlTypeInfo) and a page
// (CVXSCtrlPageInfo), the owning list CQLList and the lists and containers of the three
// information records that the page chooser fills through the control wrapper.
// Thread: the UI thread. Lists and containers own their records.
#pragma once

#include "platform/core/CString.h"
#include "platform/ui/AfxGdi.h"
#include "vqdlm/m_q5page/q5page/Q5PageExport.h"

#include <cstdint>
#include <vector>

class CVXSCtrlOcx;

// One soft key of the HMI control. Its icon belongs to the record.
class Q5PAGE_API CVXSCtrlBtnInfo {
public:
    static constexpr int kIconSide = 32;  // pixels

    CVXSCtrlBtnInfo() = default;
    ~CVXSCtrlBtnInfo();
    // A copy loads its own icon from the source's icon file.
    CVXSCtrlBtnInfo(const CVXSCtrlBtnInfo& other);
    CVXSCtrlBtnInfo& operator=(const CVXSCtrlBtnInfo& other);

    // Fills an empty button (0 when it exists); the icon is loaded from a non-empty icon file at
    // kIconSide pixels.
    int Create(const CString& key, const CString& caption, const CString& iconFile, int position, int visible,
               int enabled, int eventId);
    // Refills an existing button (0 when it does not exist).
    int Change(const CString& key, const CString& caption, const CString& iconFile, int position, int visible,
               int enabled, int eventId);
    // Empties the button and destroys its icon.
    void Destroy();
    // A button exists when it has an icon, a key or an event identifier.
    int IsCreated() const { return m_hIcon != nullptr || !m_strKey.IsEmpty() || m_nEventId != 0; }

    CString m_strKey;
    CString m_strCaption;
    CString m_strIconFile;
    int m_nPosition = 0;
    int m_bVisible = 0;
    int m_bEnabled = 0;
    int m_nEventId = 0;
    HICON m_hIcon = nullptr;

private:
    void Fill(const CString& key, const CString& caption, const CString& iconFile, int position, int visible,
              int enabled, int eventId);
};

// One application instance of the HMI.
class Q5PAGE_API CVXSCtrlInstInfo {
public:
    int Create(int instance, int function);
    int IsCreated() const { return m_nInstID > 0; }
    void Destroy() { m_nInstID = m_nFuncID = -1; }
    int GetInstID() const { return m_nInstID; }
    int GetFuncID() const { return m_nFuncID; }
    int IsSY() const { return m_nFuncID == 0; }
    int IsIP() const { return m_nFuncID == 1; }
    int IsPP() const { return m_nFuncID == 2; }
    int IsBF() const { return m_nFuncID == 3; }
    int IsAE() const { return m_nFuncID == 4; }
    int IsND() const { return m_nFuncID == 5; }
    int IsAD() const { return m_nFuncID == 6; }
    int IsPO() const { return m_nFuncID == 7; }
    int IsDG() const { return m_nFuncID == 8; }
    int IsMC() const { return m_nFuncID == 9; }
    int IsAC() const { return m_nFuncID == 10; }
    // The language text of the function code.
    CString GetName() const;
    CString GetLstName() const;
    CString GetCmbName() const;

    // The text key of a function code.
    static const char* NameKey(int function);

private:
    int m_nInstID = -1;
    int m_nFuncID = -1;
};

// A page type of the HMI.
class Q5PAGE_API CVXSCtrlTypeInfo {
public:
    int Create(int type);
    int IsCreated() const { return m_nType >= 0; }
    void Destroy() { m_nType = -1; }
    int GetType() const { return m_nType; }
    CString GetName() const;
    CString GetLstName() const;
    CString GetCmbName() const;

private:
    int m_nType = -1;
};

// A page of the HMI; 999 the root page, 1000 the automatic page, 1001 the chosen one.
class Q5PAGE_API CVXSCtrlPageInfo {
public:
    static constexpr int kRootPage = 999;
    static constexpr int kAutomaticPage = 1000;
    static constexpr int kChosenPage = 1001;

    CVXSCtrlPageInfo() = default;
    CVXSCtrlPageInfo(int instance, int function, int page, int type, int attribute1, int attribute2,
                     const CString& name = CString(), const CString& iconFile = CString());
    // Copies the six numbers and the name.
    CVXSCtrlPageInfo(const CVXSCtrlPageInfo& other);
    // Copies the six numbers only.
    CVXSCtrlPageInfo& operator=(const CVXSCtrlPageInfo& other);

    int IsCreated() const { return m_nInstID > 0; }
    void Destroy() { m_nInstID = -1; }
    CString GetName() const { return m_strName; }
    CString GetLstName() const;
    CString GetCmbName() const;

    int m_nInstID = -1;
    int m_nFuncID = 1;
    int m_nPageNr = kChosenPage;
    int m_nPageType = 1;
    int m_nAttribute1 = 0;
    int m_nAttribute2 = 0;
    CString m_strName;
    CString m_strIconFile;
};

// A list of pointers that owns its elements (header-only: each user compiles its own copy).
template <typename T>
class CQLList {
public:
    CQLList() = default;
    ~CQLList() { RemoveAll(TRUE); }
    CQLList(const CQLList&) = delete;
    CQLList& operator=(const CQLList&) = delete;

    void AddTail(T element) { m_elements.push_back(element); }
    int GetCount() const { return static_cast<int>(m_elements.size()); }
    T GetAt(int index) const { return m_elements[static_cast<size_t>(index)]; }
    // Empties the list, deleting each element when `deleteElements` is set.
    void RemoveAll(BOOL deleteElements)
    {
        if (deleteElements) {
            for (T element : m_elements)
                delete element;
        }
        m_elements.clear();
    }

private:
    std::vector<T> m_elements;
};

using CVXSCtrlInstInfoList = CQLList<CVXSCtrlInstInfo*>;
using CVXSCtrlTypeInfoList = CQLList<CVXSCtrlTypeInfo*>;
using CVXSCtrlPageInfoList = CQLList<CVXSCtrlPageInfo*>;

// The instances the HMI control offers.
class Q5PAGE_API CVXSCtrlInstInfoContainer {
public:
    int Create(CVXSCtrlOcx* wrapper);
    int IsCreated() const { return m_list.GetCount() > 0; }
    void Destroy() { m_list.RemoveAll(TRUE); }
    const CVXSCtrlInstInfoList& GetList() const { return m_list; }
    CVXSCtrlInstInfoList& GetList() { return m_list; }

private:
    CVXSCtrlInstInfoList m_list;
};

// The page types the HMI control offers.
class Q5PAGE_API CVXSCtrlTypeInfoContainer {
public:
    int Create(CVXSCtrlOcx* wrapper);
    int IsCreated() const { return m_list.GetCount() > 0; }
    void Destroy() { m_list.RemoveAll(TRUE); }
    const CVXSCtrlTypeInfoList& GetList() const { return m_list; }
    CVXSCtrlTypeInfoList& GetList() { return m_list; }

private:
    CVXSCtrlTypeInfoList m_list;
};

// The pages of one instance and type.
class Q5PAGE_API CVXSCtrlPageInfoContainer {
public:
    // Rebuilds the list for the instance and type; 0 when an argument is missing or the wrapper fails.
    int Create(CVXSCtrlOcx* wrapper, const CVXSCtrlInstInfo* instance, const CVXSCtrlTypeInfo* type);
    int IsCreated() const { return m_instance.IsCreated(); }
    void Destroy();
    const CVXSCtrlPageInfoList& GetList() const { return m_list; }
    CVXSCtrlPageInfoList& GetList() { return m_list; }

private:
    CVXSCtrlPageInfoList m_list;
    CVXSCtrlInstInfo m_instance;
    CVXSCtrlTypeInfo m_type;
};
