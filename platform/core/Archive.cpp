/*
 * Keeps a process-wide table of class descriptions by name, answers questions about an object's
 * class by walking the chain of base descriptions, and moves values between memory and a file. The
 * stream operators for numbers go through Put and Get to Write and Read, which check the archive's
 * direction and throw when it is wrong. Texts and element counts start with a length whose size
 * grows in steps, where the highest values of a short form announce a longer one. The writing and
 * reading halves must therefore change together, or existing files become unreadable.
 */
#include "platform/core/Archive.h"

#include <bit>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// Put and Get copy a value's memory as it stands, so on a big-endian machine the bytes would come
// out reversed.
static_assert(std::endian::native == std::endian::little, "the archive writes the machine's byte order");

namespace {

struct RuntimeClassRegistry {
    std::mutex lock;
    std::map<std::string, const CRuntimeClass*> byName;
};

// Built on first use, because registrations are static objects whose constructors may run before
// the globals of this file are ready.
RuntimeClassRegistry& RuntimeClasses()
{
    static RuntimeClassRegistry registry;
    return registry;
}

}  // namespace

// ---- CRuntimeClass and CObject --------------------------------------------------------------

CObject* CRuntimeClass::CreateObject() const
{
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const
{
    // The walk starts at the class itself, so a class counts as derived from itself. Descriptions
    // are compared by address, not by name, and a null base gives FALSE because the loop ends
    // before comparing it.
    for (const CRuntimeClass* c = this; c != nullptr; c = c->m_pBaseClass)
        if (c == base)
            return TRUE;
    return FALSE;
}

const CRuntimeClass* CRuntimeClass::FromName(const char* className)
{
    if (className == nullptr)
        return nullptr;
    RuntimeClassRegistry& registry = RuntimeClasses();
    // The lock covers the lookup, not the use of the result. The description belongs to the
    // library that registered it and is valid only while that library stays loaded.
    std::lock_guard guard(registry.lock);
    const auto it = registry.byName.find(className);
    return it == registry.byName.end() ? nullptr : it->second;
}

CRuntimeClassRegistration::CRuntimeClassRegistration(const CRuntimeClass* runtimeClass) : m_pClass(runtimeClass)
{
    RuntimeClassRegistry& registry = RuntimeClasses();
    std::lock_guard guard(registry.lock);
    // A later registration under the same name replaces the earlier one. If B replaces A,
    // unloading A finds B's pointer and leaves it, while unloading B removes the name altogether.
    registry.byName[runtimeClass->m_lpszClassName] = runtimeClass;
}

CRuntimeClassRegistration::~CRuntimeClassRegistration()
{
    RuntimeClassRegistry& registry = RuntimeClasses();
    std::lock_guard guard(registry.lock);
    const auto it = registry.byName.find(m_pClass->m_lpszClassName);
    // A library unloading takes only its own registration away.
    if (it != registry.byName.end() && it->second == m_pClass)
        registry.byName.erase(it);
}

// The null base ends the walk in IsDerivedFrom, and the null creator makes CreateObject return
// null.
const CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr, nullptr};

const CRuntimeClass* CObject::GetRuntimeClass() const
{
    return &classCObject;
}

CObject::~CObject() = default;

void CObject::Serialize(CArchive&) {}

BOOL CObject::IsKindOf(const CRuntimeClass* runtimeClass) const
{
    // The virtual call picks the description of the object's real class. A class without
    // DECLARE_SERIAL answers as its nearest base that has one.
    return GetRuntimeClass()->IsDerivedFrom(runtimeClass);
}

BOOL CObject::IsSerializable() const
{
    return GetRuntimeClass()->m_wSchema != 0xFFFF;
}

// ---- CArchiveException ----------------------------------------------------------------------

CArchiveException::CArchiveException(int cause, LPCSTR archiveName)
    : m_cause(cause), m_strFileName(archiveName ? archiveName : "")
{
}

CArchiveException::~CArchiveException() = default;

BOOL CArchiveException::GetErrorMessage(LPSTR buffer, UINT maxError, UINT* helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    // Indexed by m_cause, so the order must follow the enum in CArchiveException, from none (0) to
    // badSchema (7).
    static const char* const texts[] = {"No error.",
                                        "An unexpected error occurred while reading or writing an archive.",
                                        "An attempt was made to write to an archive opened for loading.",
                                        "An unexpected end of file was reached while reading an archive.",
                                        "An attempt was made to read from an archive opened for storing.",
                                        "An archive has an invalid format.",
                                        "An archive contains an object of an unexpected class.",
                                        "An archive contains an object with an unsupported schema."};
    if (buffer == nullptr || maxError == 0 || m_cause < 0 || m_cause > badSchema)
        return FALSE;
    std::string text = texts[m_cause];
    if (!m_strFileName.IsEmpty())
        text += std::string(" (") + m_strFileName.GetString() + ")";
    // maxError includes the terminator: with 5, "No error." is cut to "No e" plus the null, and
    // the result is still TRUE.
    const std::size_t n = std::min<std::size_t>(text.size(), maxError - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return TRUE;
}

// ---- CArchive -------------------------------------------------------------------------------

CArchive::CArchive(CFile* file, UINT mode, int) : m_pFile(file), m_nMode(mode == load ? load : store) {}

CArchive::~CArchive() = default;

void CArchive::Read(void* buffer, UINT count)
{
    if (!IsLoading())
        throw new CArchiveException(CArchiveException::writeOnly);
    auto* bytes = static_cast<unsigned char*>(buffer);
    UINT done = 0;
    // A file may deliver fewer bytes than asked for, so reading goes on until the count is
    // reached. A count of 0 reads nothing and does not throw; on endOfFile the buffer keeps the
    // bytes already read.
    while (done < count) {
        const UINT got = m_pFile->Read(bytes + done, count - done);
        if (got == 0)
            throw new CArchiveException(CArchiveException::endOfFile);
        done += got;
    }
}

void CArchive::Write(const void* buffer, UINT count)
{
    if (!IsStoring())
        throw new CArchiveException(CArchiveException::readOnly);
    m_pFile->Write(buffer, count);
}

void CArchive::Flush()
{
    if (IsStoring())
        m_pFile->Flush();
}

void CArchive::Close()
{
    Flush();
}

// The size of T is the size in the file, so changing an operator's parameter type changes the
// format.
template <typename T>
CArchive& CArchive::Put(T value)
{
    Write(&value, sizeof value);
    return *this;
}

template <typename T>
CArchive& CArchive::Get(T& value)
{
    Read(&value, sizeof value);
    return *this;
}

CArchive& CArchive::operator<<(BYTE value)
{
    return Put(value);
}
CArchive& CArchive::operator<<(WORD value)
{
    return Put(value);
}
CArchive& CArchive::operator<<(int value)
{
    return Put(value);
}
CArchive& CArchive::operator<<(DWORD value)
{
    return Put(value);
}
CArchive& CArchive::operator<<(ULONGLONG value)
{
    return Put(value);
}
CArchive& CArchive::operator<<(double value)
{
    return Put(value);
}
CArchive& CArchive::operator<<(bool value)
{
    // Stored through a BYTE so that the format does not depend on the size of bool.
    return Put(static_cast<BYTE>(value ? 1 : 0));
}

CArchive& CArchive::operator<<(const CString& text)
{
    // The length counts bytes, not characters. 200 bytes start with C8, 300 with FF 2C 01, and
    // 65534 already needs the long form, FF FF FF FE FF 00 00.
    const auto length = static_cast<DWORD>(text.GetLength());
    if (length < 0xFF) {
        *this << static_cast<BYTE>(length);
    } else if (length < 0xFFFE) {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(length);
    } else {
        // 0xFFFE after the 0xFF marks the wide form, so a 16-bit length stops below it.
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << length;
    }
    Write(text.GetString(), length);
    return *this;
}

void CArchive::WriteCount(DWORD_PTR count)
{
    // 0xFFFF is the marker for the next form and cannot be a short count: 65534 is stored as FE
    // FF, but 65535 as FF FF followed by FF FF 00 00.
    if (count < 0xFFFF) {
        *this << static_cast<WORD>(count);
        return;
    }
    *this << static_cast<WORD>(0xFFFF);
    if (count < 0xFFFFFFFFu) {
        *this << static_cast<DWORD>(count);
        return;
    }
    *this << static_cast<DWORD>(0xFFFFFFFFu) << static_cast<ULONGLONG>(count);
}

DWORD_PTR CArchive::ReadCount()
{
    WORD shortCount = 0;
    *this >> shortCount;
    if (shortCount != 0xFFFF)
        return shortCount;
    DWORD middle = 0;
    *this >> middle;
    if (middle != 0xFFFFFFFFu)
        return middle;
    ULONGLONG count = 0;
    *this >> count;
    return static_cast<DWORD_PTR>(count);
}

CArchive& CArchive::operator>>(BYTE& value)
{
    return Get(value);
}
CArchive& CArchive::operator>>(WORD& value)
{
    return Get(value);
}
CArchive& CArchive::operator>>(int& value)
{
    return Get(value);
}
CArchive& CArchive::operator>>(DWORD& value)
{
    return Get(value);
}
CArchive& CArchive::operator>>(ULONGLONG& value)
{
    return Get(value);
}
CArchive& CArchive::operator>>(double& value)
{
    return Get(value);
}

CArchive& CArchive::operator>>(bool& value)
{
    // Read as a byte first, because a bool object holding anything but 0 or 1 would be undefined
    // behaviour.
    BYTE byte = 0;
    Get(byte);
    value = byte != 0;
    return *this;
}

ULONGLONG CArchive::ReadTextLength(bool& wide)
{
    wide = false;
    // Runs at most twice, the second time only after the wide marker. FF FE FF 03 gives wide and
    // length 3, so 6 bytes of characters follow.
    for (;;) {
        BYTE shortLength = 0;
        *this >> shortLength;
        if (shortLength != 0xFF)
            return shortLength;
        WORD middle = 0;
        *this >> middle;
        // Once the wide marker has been seen, a second 0xFFFE is no marker but the plain length
        // 65534, which the next test returns.
        if (middle == 0xFFFE && !wide) {
            // The wide form: its length follows in the same forms, then 16-bit characters.
            wide = true;
            continue;
        }
        if (middle < 0xFFFF)
            return middle;
        DWORD length = 0;
        *this >> length;
        if (length < 0xFFFFFFFFu)
            return length;
        ULONGLONG longLength = 0;
        *this >> longLength;
        return longLength;
    }
}

CArchive& CArchive::operator>>(CString& text)
{
    bool wide = false;
    const ULONGLONG length = ReadTextLength(wide);
    // A damaged length must not allocate more than the file still holds.
    const ULONGLONG remaining = m_pFile->GetLength() - m_pFile->Seek(0, CFile::current);
    const ULONGLONG bytes = wide ? length * 2 : length;
    // The length is tested as well as the byte count because doubling can wrap: a wide length of
    // 2^63 gives 0 bytes but still exceeds the remainder. The INT32_MAX limit keeps the casts to
    // int and UINT below from losing bits.
    if (length > remaining || bytes > remaining || length > static_cast<ULONGLONG>(INT32_MAX))
        throw new CArchiveException(CArchiveException::endOfFile);
    if (length == 0) {
        text = CString();
        return *this;
    }
    if (wide) {
        std::vector<BYTE> raw(static_cast<size_t>(bytes));
        Read(raw.data(), static_cast<UINT>(bytes));
        std::vector<char16_t> characters(static_cast<size_t>(length));
        // Each character is put together low byte first, so E9 00 becomes 0x00E9. In UTF-8 that
        // takes two bytes, so the resulting text can be longer than the stored length.
        for (size_t i = 0; i < characters.size(); ++i)
            characters[i] = static_cast<char16_t>(raw[2 * i] | (raw[2 * i + 1] << 8));
        text = CString(CStringW(characters.data(), static_cast<int>(length)));
        return *this;
    }
    // Read into a buffer of its own, so the caller's text stays unchanged if Read throws. The
    // length is passed on explicitly because the stored bytes have no terminator.
    std::vector<char> characters(static_cast<size_t>(length));
    Read(characters.data(), static_cast<UINT>(length));
    text = CString(characters.data(), static_cast<int>(length));
    return *this;
}
