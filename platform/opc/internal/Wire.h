// The frames between OPC proxies and the server host on a Unix stream socket: a 32-bit length
// (little endian, counting the bytes after it), a kind byte, a 32-bit sequence number and the
// payload. Calls name the object (0 the server, else a group or domain id) and the method;
// results carry the HRESULT first; callbacks carry the group object and the data of an
// IOPCDataCallback call. Pure encoding, any thread.
#pragma once

#include "platform/com/Bstr.h"
#include "platform/com/OleTypes.h"
#include "platform/core/Time.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <sys/socket.h>

namespace platform::opc::wire {

enum class Kind : uint8_t { Call = 1, Result = 2, Callback = 3 };

enum class Method : uint16_t {
    AddGroup = 1,
    RemoveGroup,
    ValidateItems,
    AddItems,
    RemoveItems,
    SyncRead,
    SyncWrite,
    AsyncRead,
    Advise,
    Unadvise,
    ReleaseObject,  // no result is sent
    BindDomain,
    MapFile,
    Ping,  // object 0, no arguments: S_OK from a host that serves
};

enum class CallbackKind : uint8_t { DataChange = 1, ReadComplete = 2 };

constexpr size_t kHeaderSize = 4 + 1 + 4;
constexpr uint32_t kMaxFrame = 16u * 1024u * 1024u;  // a peer announcing more is broken

// Appends values to a frame being built; Finish writes the length.
class Writer {
public:
    void Begin(Kind kind, uint32_t sequence)
    {
        m_bytes.clear();
        U32(0);
        U8(static_cast<uint8_t>(kind));
        U32(sequence);
    }
    const std::string& Finish()
    {
        const uint32_t length = static_cast<uint32_t>(m_bytes.size() - 4);
        for (int i = 0; i < 4; ++i)
            m_bytes[static_cast<size_t>(i)] = static_cast<char>((length >> (8 * i)) & 0xFF);
        return m_bytes;
    }
    void U8(uint8_t v) { m_bytes.push_back(static_cast<char>(v)); }
    void U16(uint16_t v) { Raw(v); }
    void U32(uint32_t v) { Raw(v); }
    void I32(int32_t v) { Raw(v); }
    void U64(uint64_t v) { Raw(v); }
    void F32(float v) { Raw(v); }
    void F64(double v) { Raw(v); }
    void Text(std::u16string_view text)
    {
        U32(static_cast<uint32_t>(text.size()));
        m_bytes.append(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t));
    }
    void Time(const FILETIME& t)
    {
        U32(t.dwLowDateTime);
        U32(t.dwHighDateTime);
    }
    // Scalars of the known types and BSTR; anything else goes as VT_EMPTY.
    void Variant(const VARIANT& v)
    {
        switch (v.vt) {
        case VT_I1:
            U16(v.vt);
            U8(static_cast<uint8_t>(v.cVal));
            return;
        case VT_UI1:
            U16(v.vt);
            U8(v.bVal);
            return;
        case VT_I2:
            U16(v.vt);
            U16(static_cast<uint16_t>(v.iVal));
            return;
        case VT_UI2:
            U16(v.vt);
            U16(v.uiVal);
            return;
        case VT_BOOL:
            U16(v.vt);
            U16(static_cast<uint16_t>(v.boolVal));
            return;
        case VT_I4:
            U16(v.vt);
            I32(v.lVal);
            return;
        case VT_INT:
            U16(v.vt);
            I32(v.intVal);
            return;
        case VT_UI4:
            U16(v.vt);
            U32(v.ulVal);
            return;
        case VT_UINT:
            U16(v.vt);
            U32(v.uintVal);
            return;
        case VT_R4:
            U16(v.vt);
            F32(v.fltVal);
            return;
        case VT_R8:
            U16(v.vt);
            F64(v.dblVal);
            return;
        case VT_NULL:
            U16(v.vt);
            return;
        case VT_BSTR:
            U16(v.vt);
            Text(BstrView(v.bstrVal));
            return;
        default:
            U16(VT_EMPTY);
            return;
        }
    }
    size_t Size() const { return m_bytes.size(); }

private:
    template <typename T>
    void Raw(T v)
    {
        char bytes[sizeof(T)];
        std::memcpy(bytes, &v, sizeof(T));  // the hosts are little endian
        m_bytes.append(bytes, sizeof(T));
    }
    std::string m_bytes;
};

// Reads values of one frame's payload. A read past the end sets the failure flag and gives 0;
// the receiver checks Ok() once at the end.
class Reader {
public:
    Reader(const char* data, size_t size) : m_data(data), m_size(size) {}
    bool Ok() const { return m_ok; }
    uint8_t U8() { return Raw<uint8_t>(); }
    uint16_t U16() { return Raw<uint16_t>(); }
    uint32_t U32() { return Raw<uint32_t>(); }
    int32_t I32() { return Raw<int32_t>(); }
    uint64_t U64() { return Raw<uint64_t>(); }
    float F32() { return Raw<float>(); }
    double F64() { return Raw<double>(); }
    std::u16string Text()
    {
        const uint32_t count = U32();
        if (!m_ok || count > (m_size - m_offset) / sizeof(char16_t)) {
            m_ok = false;
            return {};
        }
        std::u16string text(count, u'\0');
        std::memcpy(text.data(), m_data + m_offset, count * sizeof(char16_t));
        m_offset += count * sizeof(char16_t);
        return text;
    }
    FILETIME Time()
    {
        FILETIME t{};
        t.dwLowDateTime = U32();
        t.dwHighDateTime = U32();
        return t;
    }
    // Into a variant that holds nothing (VariantInit'ed); a BSTR is allocated.
    void Variant(VARIANT* v)
    {
        const VARTYPE vt = U16();
        switch (vt) {
        case VT_I1:
            v->cVal = static_cast<CHAR>(U8());
            break;
        case VT_UI1:
            v->bVal = U8();
            break;
        case VT_I2:
            v->iVal = static_cast<SHORT>(U16());
            break;
        case VT_UI2:
            v->uiVal = U16();
            break;
        case VT_BOOL:
            v->boolVal = static_cast<VARIANT_BOOL>(U16());
            break;
        case VT_I4:
            v->lVal = I32();
            break;
        case VT_INT:
            v->intVal = I32();
            break;
        case VT_UI4:
            v->ulVal = U32();
            break;
        case VT_UINT:
            v->uintVal = U32();
            break;
        case VT_R4:
            v->fltVal = F32();
            break;
        case VT_R8:
            v->dblVal = F64();
            break;
        case VT_NULL:
        case VT_EMPTY:
            break;
        case VT_BSTR: {
            const std::u16string text = Text();
            if (!m_ok)
                return;
            v->bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
            break;
        }
        default:
            m_ok = false;
            return;
        }
        if (m_ok)
            v->vt = vt;
    }

private:
    template <typename T>
    T Raw()
    {
        T v{};
        if (!m_ok || m_size - m_offset < sizeof(T)) {
            m_ok = false;
            return v;
        }
        std::memcpy(&v, m_data + m_offset, sizeof(T));
        m_offset += sizeof(T);
        return v;
    }
    const char* m_data;
    size_t m_size;
    size_t m_offset = 0;
    bool m_ok = true;
};

// Sends a whole frame on a blocking socket (whose send time-out bounds each part); false when the
// peer is gone or the time-out ran out.
inline bool SendAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace platform::opc::wire
