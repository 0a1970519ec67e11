// Window classes: RegisterClass(Ex), UnregisterClass, GetClassInfo(Ex).
#include "platform/core/LastError.h"
#include "platform/core/internal/MsgInternalWindow.h"
#include "platform/core/Window.h"

#include <cctype>

namespace platform::detail {

namespace {

// MAKEINTATOM packs a 16-bit number into the pointer, so a value such as 0xC001 is a number and
// must not be read as a string. NULL passes this test as well, so callers that treat it
// differently check for it first.
bool IsAtomName(LPCSTR name)
{
    return reinterpret_cast<uintptr_t>(name) <= 0xFFFF;
}

// Builds the map key, so "MyClass" and "MYCLASS" both become "myclass". The name must be a real
// string, neither NULL nor an atom.
std::string Folded(LPCSTR name)
{
    std::string folded(name);
    // The cast to unsigned char matters for bytes above 0x7F: where char is signed they would
    // reach std::tolower as negative values, which is undefined behaviour.
    for (char& c : folded)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}

}  // namespace

ClassRegistry& ClassRegistry::Instance()
{
    // Never destroyed: windows may outlive static destruction order.
    static ClassRegistry* registry = new ClassRegistry;
    return *registry;
}

// Copies the caller's strings into a new record, then publishes it under the lock. Returns 0 with
// the last error set on failure, and then neither map has changed.
ATOM ClassRegistry::Register(const WNDCLASSEX& wndClass)
{
    // The order counts: the NULL and atom tests must come before the name is dereferenced to see
    // whether it is empty.
    if (!wndClass.lpszClassName || IsAtomName(wndClass.lpszClassName) || !*wndClass.lpszClassName ||
        !wndClass.lpfnWndProc || wndClass.cbWndExtra < 0 || wndClass.cbClsExtra < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto record = std::make_shared<WindowClassRecord>();
    record->name = wndClass.lpszClassName;
    record->style = wndClass.style;
    record->wndProc = wndClass.lpfnWndProc;
    record->cbClsExtra = wndClass.cbClsExtra;
    record->cbWndExtra = wndClass.cbWndExtra;
    record->hInstance = wndClass.hInstance;
    record->hIcon = wndClass.hIcon;
    record->hCursor = wndClass.hCursor;
    record->hbrBackground = wndClass.hbrBackground;
    record->hIconSm = wndClass.hIconSm;
    if (wndClass.lpszMenuName && !IsAtomName(wndClass.lpszMenuName)) {
        // menuName points into the record's own string, so it lives as long as the record. A
        // copied record would still point into the original's buffer.
        record->menuNameText = wndClass.lpszMenuName;
        record->menuName = record->menuNameText.c_str();
    } else {
        record->menuName = wndClass.lpszMenuName;  // NULL or an integer resource id
    }

    const std::string key = Folded(wndClass.lpszClassName);
    // Held from the duplicate check through both inserts, so two threads registering the same name
    // cannot both succeed.
    std::lock_guard lock(m_mutex);
    if (m_byName.count(key)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    // Find a free atom; there are 16384 of them and classes are few.
    for (int tries = 0; tries < 0x4000; ++tries) {
        // Wrapping from 0xFFFF to 0xC000 gives a cycle of 0x4000 values, equal to the loop's
        // limit. The cursor moves on after a success too, so a released atom is not handed out
        // again straight away.
        const ATOM atom = m_nextAtom;
        m_nextAtom = m_nextAtom == 0xFFFF ? 0xC000 : static_cast<ATOM>(m_nextAtom + 1);
        if (!m_byAtom.count(atom)) {
            record->atom = atom;
            break;
        }
    }
    if (!record->atom) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    // Both maps share one record and must be filled and erased together, since a class can be
    // looked up by name or by atom.
    m_byName.emplace(key, record);
    m_byAtom.emplace(record->atom, record);
    return record->atom;
}

BOOL ClassRegistry::Unregister(LPCSTR nameOrAtom)
{
    // Find locks m_mutex itself, so it has to run before the lock below is taken. Another thread
    // may unregister the class in between, which is why the atom is looked up again under the
    // lock.
    std::shared_ptr<WindowClassRecord> record = Find(nameOrAtom);
    std::lock_guard lock(m_mutex);
    if (!record || !m_byAtom.count(record->atom)) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    if (record->windowCount.load() > 0) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    // The key comes from the record's name because the argument may have been an atom.
    m_byName.erase(Folded(record->name.c_str()));
    m_byAtom.erase(record->atom);
    return TRUE;
}

// The returned pointer keeps the record alive even if the class is unregistered afterwards. A miss
// sets no last error; that is left to the caller.
std::shared_ptr<WindowClassRecord> ClassRegistry::Find(LPCSTR nameOrAtom) const
{
    if (!nameOrAtom)
        return nullptr;
    std::lock_guard lock(m_mutex);
    if (IsAtomName(nameOrAtom)) {
        const auto it = m_byAtom.find(static_cast<ATOM>(reinterpret_cast<uintptr_t>(nameOrAtom)));
        return it != m_byAtom.end() ? it->second : nullptr;
    }
    const auto it = m_byName.find(Folded(nameOrAtom));
    return it != m_byName.end() ? it->second : nullptr;
}

}  // namespace platform::detail

using platform::detail::ClassRegistry;
using platform::detail::WindowClassRecord;

ATOM RegisterClass(const WNDCLASS* wndClass)
{
    if (!wndClass) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Zero-initialising leaves hIconSm null, the one class attribute WNDCLASS cannot supply.
    WNDCLASSEX ex{};
    ex.cbSize = sizeof ex;
    ex.style = wndClass->style;
    ex.lpfnWndProc = wndClass->lpfnWndProc;
    ex.cbClsExtra = wndClass->cbClsExtra;
    ex.cbWndExtra = wndClass->cbWndExtra;
    ex.hInstance = wndClass->hInstance;
    ex.hIcon = wndClass->hIcon;
    ex.hCursor = wndClass->hCursor;
    ex.hbrBackground = wndClass->hbrBackground;
    ex.lpszMenuName = wndClass->lpszMenuName;
    ex.lpszClassName = wndClass->lpszClassName;
    return ClassRegistry::Instance().Register(ex);
}

ATOM RegisterClassEx(const WNDCLASSEX* wndClass)
{
    // The size is checked here because Register does not look at cbSize.
    if (!wndClass || wndClass->cbSize != sizeof(WNDCLASSEX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return ClassRegistry::Instance().Register(*wndClass);
}

BOOL UnregisterClass(LPCSTR className, HINSTANCE /*hInstance: classes are keyed by name alone*/)
{
    return ClassRegistry::Instance().Unregister(className);
}

BOOL GetClassInfoEx(HINSTANCE /*hInstance*/, LPCSTR className, WNDCLASSEX* wndClass)
{
    const std::shared_ptr<WindowClassRecord> record = ClassRegistry::Instance().Find(className);
    if (!record) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    if (!wndClass) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // cbSize is written, not checked, so the caller need not fill it in beforehand.
    wndClass->cbSize = sizeof(WNDCLASSEX);
    wndClass->style = record->style;
    wndClass->lpfnWndProc = record->wndProc;
    wndClass->cbClsExtra = record->cbClsExtra;
    wndClass->cbWndExtra = record->cbWndExtra;
    wndClass->hInstance = record->hInstance;
    wndClass->hIcon = record->hIcon;
    wndClass->hCursor = record->hCursor;
    wndClass->hbrBackground = record->hbrBackground;
    wndClass->lpszMenuName = record->menuName;
    // The registry's copy: valid while the class stays registered.
    wndClass->lpszClassName = record->name.c_str();
    wndClass->hIconSm = record->hIconSm;
    return TRUE;
}

BOOL GetClassInfo(HINSTANCE hInstance, LPCSTR className, WNDCLASS* wndClass)
{
    WNDCLASSEX ex{};
    // Tested before the lookup, so a null output reports ERROR_INVALID_PARAMETER even for an
    // unknown class; GetClassInfoEx reports the missing class first.
    if (!wndClass) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!GetClassInfoEx(hInstance, className, &ex))
        return FALSE;
    wndClass->style = ex.style;
    wndClass->lpfnWndProc = ex.lpfnWndProc;
    wndClass->cbClsExtra = ex.cbClsExtra;
    wndClass->cbWndExtra = ex.cbWndExtra;
    wndClass->hInstance = ex.hInstance;
    wndClass->hIcon = ex.hIcon;
    wndClass->hCursor = ex.hCursor;
    wndClass->hbrBackground = ex.hbrBackground;
    wndClass->lpszMenuName = ex.lpszMenuName;
    wndClass->lpszClassName = ex.lpszClassName;
    return TRUE;
}
