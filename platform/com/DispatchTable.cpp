/*
 * Turns a list of member entries into a fixed description that serves both calls and type
 * information. The constructor drops repeated members, indexes the rest by id, and only then
 * builds the function descriptions and the Info object, which reads from the table it belongs to.
 * Lookups by id use the sorted index, lookups by name go through the members in order. A call is
 * checked here for id, flags and argument count before the member's thunk loads the arguments and
 * runs the handler.
 */
#include "platform/com/DispatchTable.h"

#include "platform/com/internal/OutString.h"
#include "platform/com/internal/StaticObject.h"
#include "platform/core/DebugOutput.h"
#include "platform/core/Unicode.h"

#include <algorithm>

namespace platform::com {

// Thunk and result keep their defaults, so DispInterface::Invoke answers DISP_E_MEMBERNOTFOUND for
// an event and its description shows no result.
MemberEntry Event(DISPID id, std::string name, std::initializer_list<VARTYPE> parameters, std::string helpString)
{
    MemberEntry entry;
    entry.id = id;
    entry.name = std::move(name);
    entry.parameters.assign(parameters.begin(), parameters.end());
    entry.helpString = std::move(helpString);
    return entry;
}

// The interface's type information.
class DispInterface::Info final : public StaticObject<ITypeInfo> {
public:
    // Takes the member count once, so the owner's member list must be final before this runs.
    explicit Info(const DispInterface& owner) : m_owner(owner)
    {
        m_attributes.guid = owner.m_iid;
        m_attributes.lcid = 0;
        m_attributes.typekind = TKIND_DISPATCH;
        m_attributes.cFuncs = static_cast<WORD>(owner.m_members.size());
        m_attributes.cImplTypes = 0;
        m_attributes.wMajorVerNum = 0;
        m_attributes.wMinorVerNum = 0;
    }

    HRESULT GetTypeAttr(TYPEATTR** attributes) override
    {
        if (attributes == nullptr)
            return E_INVALIDARG;
        *attributes = &m_attributes;
        return S_OK;
    }
    void ReleaseTypeAttr(TYPEATTR*) override {}
    HRESULT GetFuncDesc(UINT index, FUNCDESC** description) override
    {
        if (description == nullptr)
            return E_INVALIDARG;
        // The description handed out below is the table's own, with const cast away only to suit
        // the signature; callers must not write to it.
        if (index >= m_owner.m_members.size())
            return TYPE_E_ELEMENTNOTFOUND;
        *description = const_cast<FUNCDESC*>(&m_owner.m_members[index].funcDesc);
        return S_OK;
    }
    void ReleaseFuncDesc(FUNCDESC*) override {}
    HRESULT GetNames(MEMBERID id, BSTR* names, UINT maxNames, UINT* count) override
    {
        if (names == nullptr || count == nullptr)
            return E_INVALIDARG;
        *count = 0;
        const MemberEntry* member = m_owner.Find(id);
        if (member == nullptr)
            return TYPE_E_ELEMENTNOTFOUND;
        // Without room for a name, a known member still succeeds with *count 0, and names[0] is
        // not touched.
        if (maxNames == 0)
            return S_OK;
        HRESULT hr = GiveString(member->name, &names[0]);
        if (SUCCEEDED(hr))
            *count = 1;
        return hr;
    }
    HRESULT GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* ids) override
    {
        return m_owner.GetIDsOfNames(names, count, ids);
    }
    HRESULT GetDocumentation(MEMBERID id, BSTR* name, BSTR* docString, DWORD* helpContext, BSTR* helpFile) override
    {
        const std::string* text = &m_owner.m_name;
        const std::string* help = &m_owner.m_helpString;
        // MEMBERID_NIL keeps the interface's own name and help string chosen above; another id
        // must belong to a member.
        if (id != MEMBERID_NIL) {
            const MemberEntry* member = m_owner.Find(id);
            if (member == nullptr)
                return TYPE_E_ELEMENTNOTFOUND;
            text = &member->name;
            help = &member->helpString;
        }
        if (helpContext != nullptr)
            *helpContext = 0;
        if (helpFile != nullptr)
            *helpFile = nullptr;
        HRESULT hr = GiveString(*text, name);
        if (SUCCEEDED(hr))
            hr = GiveString(*help, docString);
        return hr;
    }
    HRESULT GetImplTypeFlags(UINT, INT*) override { return TYPE_E_ELEMENTNOTFOUND; }
    HRESULT GetImplTypeInfo(UINT, ITypeInfo**) override { return TYPE_E_ELEMENTNOTFOUND; }

protected:
    const IID& OwnIid() const override { return IID_ITypeInfo; }

private:
    // Refers back to the table that owns this object through m_info, so the type information is
    // usable only while the table exists.
    const DispInterface& m_owner;
    TYPEATTR m_attributes{};
};

DispInterface::DispInterface(const IID& iid, std::string name, std::vector<MemberEntry> members, std::string helpString)
    : m_iid(iid), m_name(std::move(name)), m_helpString(std::move(helpString))
{
    m_members.reserve(members.size());
    for (MemberEntry& entry : members) {
        const std::u16string wide = Utf8ToUtf16(entry.name);
        // Compares with the members kept so far, so the first of several repeats wins.
        if (Find(entry.id) != nullptr || FindByName(wide) != nullptr) {
            OutputDebugStringA(("dispatch table " + m_name + ": member " + entry.name + " (id " +
                                std::to_string(entry.id) + ") repeats an earlier one and is left out\n")
                                   .c_str());
            continue;
        }
        Member member;
        member.entry = std::move(entry);
        m_members.push_back(std::move(member));
        // The entry has been moved from, so the id is read from the stored member.
        m_byId.emplace_back(m_members.back().entry.id, m_members.size() - 1);
        // Sorted after each insertion because Find, called for the next entry, does a binary
        // search. Ids 5 then 2 give {2, 1}, {5, 0}: the id, then the position in m_members.
        std::sort(m_byId.begin(), m_byId.end());
    }
    // The descriptions point into the members, which no longer move.
    for (Member& member : m_members) {
        for (VARTYPE vt : member.entry.parameters)
            member.parameterDescs.push_back(ELEMDESC{TYPEDESC{vt}});
        member.funcDesc.memid = member.entry.id;
        member.funcDesc.funckind = FUNC_DISPATCH;
        member.funcDesc.invkind = INVOKE_FUNC;
        member.funcDesc.cParams = static_cast<SHORT>(member.parameterDescs.size());
        // No parameter is optional, in line with Invoke, which accepts only the exact argument
        // count.
        member.funcDesc.cParamsOpt = 0;
        member.funcDesc.lprgelemdescParam = member.parameterDescs.empty() ? nullptr : member.parameterDescs.data();
        member.funcDesc.elemdescFunc = ELEMDESC{TYPEDESC{member.entry.result}};
    }
    // Built last, since Info copies the number of members.
    m_info = std::make_unique<Info>(*this);
}

// Defined here, where Info is a complete type, as the unique_ptr needs to delete it.
DispInterface::~DispInterface() = default;

const MemberEntry* DispInterface::Find(DISPID id) const
{
    // Finds the first id not below the wanted one, hence the equality test after it: with ids 2
    // and 5, a search for 3 stops at 5 and is rejected.
    const auto it = std::lower_bound(m_byId.begin(), m_byId.end(), id,
                                     [](const std::pair<DISPID, size_t>& one, DISPID key) { return one.first < key; });
    if (it == m_byId.end() || it->first != id)
        return nullptr;
    return &m_members[it->second].entry;
}

const MemberEntry* DispInterface::FindByName(std::u16string_view name) const
{
    for (const Member& member : m_members) {
        if (SameName(name, member.entry.name))
            return &member.entry;
    }
    return nullptr;
}

HRESULT DispInterface::Invoke(void* object, DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result,
                              UINT* argumentError) const
{
    const MemberEntry* member = Find(id);
    // Tests one bit, so DISPATCH_METHOD combined with other flags is accepted.
    if (member == nullptr || member->thunk == nullptr || (flags & DISPATCH_METHOD) == 0)
        return DISP_E_MEMBERNOTFOUND;
    if (params == nullptr)
        return E_INVALIDARG;
    if (params->cNamedArgs != 0)
        return DISP_E_NONAMEDARGS;
    // The thunk indexes rgvarg from the handler's parameter count without checking again, so a
    // different count must not get past this point.
    if (params->cArgs != member->parameters.size())
        return DISP_E_BADPARAMCOUNT;
    if (params->cArgs != 0 && params->rgvarg == nullptr)
        return E_INVALIDARG;
    return member->thunk(object, params, result, argumentError);
}

HRESULT DispInterface::GetIDsOfNames(LPOLESTR* names, UINT count, DISPID* ids) const
{
    if (count == 0)
        return S_OK;
    if (names == nullptr || ids == nullptr)
        return E_INVALIDARG;
    // Every output is set before the lookup, so that a failure leaves no id undefined.
    for (UINT i = 0; i < count; ++i)
        ids[i] = DISPID_UNKNOWN;
    if (names[0] == nullptr)
        return DISP_E_UNKNOWNNAME;
    const MemberEntry* member = FindByName(std::u16string_view(names[0]));
    if (member == nullptr)
        return DISP_E_UNKNOWNNAME;
    ids[0] = member->id;
    // With three names and a known member, ids[0] holds its id, the other two stay DISPID_UNKNOWN
    // and the call still reports DISP_E_UNKNOWNNAME.
    return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
}

ITypeInfo* DispInterface::TypeInfo() const
{
    // This reference is the caller's to release; the table goes on owning the object.
    m_info->AddRef();
    return m_info.get();
}

}  // namespace platform::com
