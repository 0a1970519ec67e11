// The class library's serialisation: CObject with run-time class information, the registry of
// serialisable classes (DECLARE_SERIAL / IMPLEMENT_SERIAL), and CArchive, a binary archive over a
// CFile that writes and reads little-endian values and the archive's text form. Used on any
// thread; an archive belongs to the thread that uses it and does not own its file.
//
// Faults are CArchiveException objects thrown as pointers (as the layer's CFileException):
// reading past the end of the file (endOfFile), writing to a loading archive (readOnly),
// reading from a storing one (writeOnly). The file's own faults pass through as CFileException.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Export.h"
#include "platform/core/File.h"
#include "platform/core/Types.h"

class CObject;
class CArchive;

// One serialisable class: its name, its schema number and how to create an object of it.
struct PLATFORM_API CRuntimeClass {
    const char* m_lpszClassName;
    int m_nObjectSize;                  // bytes
    UINT m_wSchema;                     // 0xFFFF: not serialisable
    CObject* (*m_pfnCreateObject)();    // null: not creatable
    const CRuntimeClass* m_pBaseClass;  // null for CObject

    // A new object of the class (owned by the caller), null when the class is not creatable.
    CObject* CreateObject() const;
    BOOL IsDerivedFrom(const CRuntimeClass* base) const;
    // A class registered by IMPLEMENT_SERIAL under that name, null when none is.
    static const CRuntimeClass* FromName(const char* className);
};

// Registers a serialisable class for CRuntimeClass::FromName when its library loads.
struct PLATFORM_API CRuntimeClassRegistration {
    explicit CRuntimeClassRegistration(const CRuntimeClass* runtimeClass);
    ~CRuntimeClassRegistration();
    CRuntimeClassRegistration(const CRuntimeClassRegistration&) = delete;
    CRuntimeClassRegistration& operator=(const CRuntimeClassRegistration&) = delete;

    const CRuntimeClass* m_pClass;
};

class PLATFORM_API CObject {
public:
    virtual const CRuntimeClass* GetRuntimeClass() const;
    virtual ~CObject();
    virtual void Serialize(CArchive& ar);
    virtual void AssertValid() const {}
    virtual void Dump() const {}

    BOOL IsKindOf(const CRuntimeClass* runtimeClass) const;
    BOOL IsSerializable() const;

    static const CRuntimeClass classCObject;

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_SERIAL(class_name)                                                                                     \
public:                                                                                                                \
    static const CRuntimeClass class##class_name;                                                                      \
    const CRuntimeClass* GetRuntimeClass() const override;                                                             \
    static CObject* CreateObject();

#define IMPLEMENT_SERIAL(class_name, base_class_name, schema)                                                          \
    CObject* class_name::CreateObject()                                                                                \
    {                                                                                                                  \
        return new class_name;                                                                                         \
    }                                                                                                                  \
    const CRuntimeClass class_name::class##class_name = {#class_name, static_cast<int>(sizeof(class_name)), (schema),  \
                                                         &class_name::CreateObject, RUNTIME_CLASS(base_class_name)};   \
    const CRuntimeClass* class_name::GetRuntimeClass() const                                                           \
    {                                                                                                                  \
        return RUNTIME_CLASS(class_name);                                                                              \
    }                                                                                                                  \
    static const CRuntimeClassRegistration g_registration##class_name(RUNTIME_CLASS(class_name));

class PLATFORM_API CArchiveException : public CException {
public:
    enum { none, genericException, readOnly, endOfFile, writeOnly, badIndex, badClass, badSchema };

    explicit CArchiveException(int cause = none, LPCSTR archiveName = nullptr);
    ~CArchiveException() override;
    BOOL GetErrorMessage(LPSTR buffer, UINT maxError, UINT* helpContext = nullptr) const override;

    int m_cause;
    CString m_strFileName;
};

class PLATFORM_API CArchive {
public:
    enum Mode : UINT { store = 0, load = 1 };

    // The archive reads from (load) or writes to (store) the file from its current position.
    // bufferSize is accepted for the class library's signature; writes go to the file at once.
    CArchive(CFile* file, UINT mode, int bufferSize = 4096);
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return m_nMode == load; }
    BOOL IsStoring() const { return m_nMode == store; }
    CFile* GetFile() const { return m_pFile; }

    // Exactly `count` bytes; fewer at the end of the file throw endOfFile.
    void Read(void* buffer, UINT count);
    void Write(const void* buffer, UINT count);
    void Flush();
    // Ends the archive (flushes a storing one); the file stays open.
    void Close();

    CArchive& operator<<(BYTE value);
    CArchive& operator<<(WORD value);
    CArchive& operator<<(int value);
    CArchive& operator<<(DWORD value);
    CArchive& operator<<(ULONGLONG value);
    CArchive& operator<<(double value);
    // One byte, 0 or 1.
    CArchive& operator<<(bool value);
    // The text form: a length byte below 255, else 0xFF and a 16-bit length below 0xFFFE, else
    // 0xFF, 0xFFFF and a 32-bit length; then the bytes without terminator. Reading also takes a
    // 64-bit length (after 0xFF, 0xFFFF, 0xFFFFFFFF) and the wide form (0xFF, 0xFFFE, then the
    // length in these forms and 16-bit little-endian characters, turned into UTF-8).
    CArchive& operator<<(const CString& text);

    // The element count of a collection: a 16-bit count below 0xFFFF, else 0xFFFF and a 32-bit
    // count below 0xFFFFFFFF, else 0xFFFFFFFF and a 64-bit count.
    void WriteCount(DWORD_PTR count);
    DWORD_PTR ReadCount();

    CArchive& operator>>(BYTE& value);
    CArchive& operator>>(WORD& value);
    CArchive& operator>>(int& value);
    CArchive& operator>>(DWORD& value);
    CArchive& operator>>(ULONGLONG& value);
    CArchive& operator>>(double& value);
    // One byte; any value other than 0 reads as true.
    CArchive& operator>>(bool& value);
    CArchive& operator>>(CString& text);

private:
    // The length of a text; `wide` tells whether the wide form's marker came first.
    ULONGLONG ReadTextLength(bool& wide);
    template <typename T>
    CArchive& Put(T value);
    template <typename T>
    CArchive& Get(T& value);

    CFile* m_pFile;  // not owned
    UINT m_nMode;
};
