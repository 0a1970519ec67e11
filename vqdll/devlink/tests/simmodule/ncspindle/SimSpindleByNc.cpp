/*
 * Polls one text item of the NC over OPC and turns the request in it into spindle calls on the
 * simulated Wren. A reader thread, started by the constructor and joined by the destructor, opens
 * the link, reads the item, parses the text and applies the result. A failed open or read discards
 * the link, and the next pass builds a new one. The stop flag is the state shared between the
 * destructor and that thread.
 */
#include "SimSpindleByNc.h"

#include "SimWren.h"

#include "platform/com/Creation.h"
#include "platform/com/TaskMemory.h"
#include "platform/com/Unknown.h"
#include "platform/com/Variant.h"
#include "platform/opc/OpcInterfaces.h"

#include <chrono>
#include <cstdlib>

namespace simmodule {

namespace {

constexpr auto kReadPeriod = std::chrono::milliseconds(100);
constexpr auto kRetryPeriod = std::chrono::milliseconds(500);

std::u16string Wide(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

}  // namespace

// One item of the NC read through its OPC server; empty when the NC is not there.
class CSimSpindleByNc::CLink {
public:
    CLink(const std::string& progId, const std::string& path)
    {
        CLSID clsid{};
        CComPtr<IUnknown> unknown;
        CComPtr<OPC_IF::IOPCItemMgt> items;
        OPC_IF::OPCHANDLE group = 0;
        DWORD revised = 0;
        const std::u16string wideProgId = Wide(progId);
        // The chain stops at the first failure, which leaves m_io null, so Open() is what tells
        // the caller the outcome.
        if (FAILED(CLSIDFromProgID(wideProgId.c_str(), &clsid)) ||
            FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_SERVER, OPC_IF::IID_IOPCServer,
                                    reinterpret_cast<void**>(&m_server))) ||
            FAILED(m_server->AddGroup(u"simmodule spindle", FALSE, 100, 1, nullptr, nullptr, 0x400, &group, &revised,
                                      OPC_IF::IID_IOPCItemMgt, &unknown)) ||
            FAILED(unknown->QueryInterface(OPC_IF::IID_IOPCItemMgt, reinterpret_cast<void**>(&items))) ||
            FAILED(items->QueryInterface(OPC_IF::IID_IOPCSyncIO, reinterpret_cast<void**>(&m_io))))
            return;
        std::u16string widePath = Wide(path);
        OPC_IF::OPCITEMDEF definition{};
        definition.szAccessPath = const_cast<LPWSTR>(u"");
        definition.szItemID = widePath.data();
        definition.hClient = 1;
        definition.vtRequestedDataType = VT_BSTR;
        OPC_IF::OPCITEMRESULT* results = nullptr;
        HRESULT* errors = nullptr;
        const HRESULT added = items->AddItems(1, &definition, &results, &errors);
        // AddItems can succeed as a call while the item itself is rejected, so the item's own
        // error counts too.
        const bool ok = SUCCEEDED(added) && results != nullptr && errors != nullptr && SUCCEEDED(errors[0]);
        if (ok)
            m_item = results[0].hServer;
        CoTaskMemFree(results);
        CoTaskMemFree(errors);
        // Without a valid item handle the link must not look open.
        if (!ok)
            m_io.Release();
    }

    bool Open() const { return m_io != nullptr; }

    // The item's text; none when the read failed (the link is then of no further use).
    std::optional<std::string> Read()
    {
        OPC_IF::OPCITEMSTATE* states = nullptr;
        HRESULT* errors = nullptr;
        const HRESULT read = m_io->Read(OPC_IF::OPC_DS_DEVICE, 1, &m_item, &states, &errors);
        std::optional<std::string> text;
        if (SUCCEEDED(read) && states != nullptr && errors != nullptr && SUCCEEDED(errors[0]) &&
            states[0].vDataValue.vt == VT_BSTR && states[0].vDataValue.bstrVal != nullptr) {
            text.emplace();
            for (const OLECHAR* c = states[0].vDataValue.bstrVal; *c != 0; ++c)
                text->push_back(*c < 0x80 ? static_cast<char>(*c) : '?');
        }
        // The string in the variant is an allocation of its own, so it is cleared before the array
        // holding it is freed.
        if (states != nullptr)
            VariantClear(&states[0].vDataValue);
        CoTaskMemFree(states);
        CoTaskMemFree(errors);
        return text;
    }

private:
    CComPtr<OPC_IF::IOPCServer> m_server;
    CComPtr<OPC_IF::IOPCSyncIO> m_io;
    OPC_IF::OPCHANDLE m_item = 0;
};

// The thread starts during initialisation, so the members Run uses must be declared before
// m_reader.
CSimSpindleByNc::CSimSpindleByNc(CSimWren& wren, std::string progId, std::string path)
    : m_wren(wren), m_progId(std::move(progId)), m_path(std::move(path)), m_reader([this] { Run(); })
{
}

CSimSpindleByNc::~CSimSpindleByNc()
{
    {
        // Setting the flag under the lock keeps the reader from missing the signal between its
        // check and its wait.
        std::lock_guard lock(m_stopLock);
        m_stop = true;
    }
    m_stopSignal.notify_all();
    m_reader.join();
}

// Reads the two numbers after the first brace: "{12|3}" and "{12|3|500}" both give step 12 and
// action 3, while "{12}" gives nothing because no second number follows.
std::optional<CSimSpindleByNc::Request> CSimSpindleByNc::Parse(const std::string& text)
{
    const size_t open = text.find('{');
    if (open == std::string::npos)
        return std::nullopt;
    const char* begin = text.c_str() + open + 1;
    char* end = nullptr;
    const long step = std::strtol(begin, &end, 10);
    if (end == begin || *end != '|')
        return std::nullopt;
    begin = end + 1;
    const long action = std::strtol(begin, &end, 10);
    if (end == begin || (*end != '|' && *end != '}'))
        return std::nullopt;
    return Request{static_cast<int>(step), static_cast<int>(action)};
}

void CSimSpindleByNc::Run()
{
    std::optional<CLink> link;
    std::unique_lock lock(m_stopLock);
    while (!m_stop) {
        // The lock is not held during the OPC calls, which may take long; the destructor can set
        // the flag meanwhile, but its join still waits for the call to return.
        lock.unlock();
        if (!link || !link->Open())
            link.emplace(m_progId, m_path);
        std::optional<std::string> text;
        if (link->Open())
            text = link->Read();
        // Text that does not parse keeps the link, since only a failed read drops it.
        if (!text)
            link.reset();
        else if (const std::optional<Request> request = Parse(*text))
            Apply(*request);
        // Counted after Apply, so a counted read has already had its effect on the Wren.
        if (text)
            ++m_reads;
        lock.lock();
        m_stopSignal.wait_for(lock, text ? kReadPeriod : kRetryPeriod, [this] { return m_stop; });
    }
}

void CSimSpindleByNc::Apply(const Request& request)
{
    // The item is read again every 100 ms, so an unchanged request must not act twice; a new step
    // with the same action does act again.
    if (m_last && m_last->step == request.step && m_last->action == request.action)
        return;
    m_last = request;
    // The step is checked before the action, so a low step ends the pre-balancing whatever action
    // comes with it.
    if (request.step <= kLastStepWithoutRun)
        m_wren.EndPreBalancing();
    else if (request.action == kSpindleStop)
        m_wren.StopSpindle();
    else if (request.action == kSetSpindleSpeed || request.action == kSpindleStart)
        m_wren.StartSpindle();
}

}  // namespace simmodule
