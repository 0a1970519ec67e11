// Records what an updater's callbacks report during a run; the callbacks may come on its worker
// thread, the reads on the test's thread (one lock).
#pragma once

#include "deviceconfiguration/dll/firmwareloader/FlashFalconUP.h"

#include <mutex>
#include <string>
#include <vector>

namespace flashtest {

// Collects the state texts, state numbers, errors and device errors that an updater reports, each
// kind in its own list and in order of arrival. The recorder's constructor registers the
// callbacks, so it has to be created before the run it is to observe. Device errors are kept as
// this struct, whose comparison covers all five values, so that tests can compare whole lists.
struct DeviceError {
    DWORD type, status, info1;
    int info2, info3;
    bool operator==(const DeviceError&) const = default;
};

class CFlashRunRecorder {
public:
    // The callbacks hold this pointer and nothing here takes them back, so the recorder must live
    // as long as the updater can still call them.
    explicit CFlashRunRecorder(Flash::FlashFalconUP& updater)
    {
        updater.RegisterStateChangedCallback(Flash::FlashFalconUP::StateTextCallback([this](const std::string& text) {
            std::lock_guard lock(m_lock);
            m_texts.push_back(text);
        }));
        updater.RegisterStateChangedCallback(Flash::FlashFalconUP::StateNumberCallback([this](DWORD state) {
            std::lock_guard lock(m_lock);
            m_numbers.push_back(state);
        }));
        updater.RegisterErrorCallback([this](const std::string& text) {
            std::lock_guard lock(m_lock);
            m_errors.push_back(text);
        });
        updater.RegisterDeviceErrorCallback([this](DWORD type, DWORD status, DWORD info1, int info2, int info3) {
            std::lock_guard lock(m_lock);
            m_deviceErrors.push_back({type, status, info1, info2, info3});
        });
    }

    // Returns a copy made under the lock, so the caller can go through it while the run adds more.
    // Two getters called in turn may show different moments of the run.
    std::vector<std::string> Texts() const
    {
        std::lock_guard lock(m_lock);
        return m_texts;
    }
    std::vector<DWORD> Numbers() const
    {
        std::lock_guard lock(m_lock);
        return m_numbers;
    }
    std::vector<std::string> Errors() const
    {
        std::lock_guard lock(m_lock);
        return m_errors;
    }
    std::vector<DeviceError> DeviceErrors() const
    {
        std::lock_guard lock(m_lock);
        return m_deviceErrors;
    }

private:
    mutable std::mutex m_lock;
    std::vector<std::string> m_texts;
    std::vector<DWORD> m_numbers;
    std::vector<std::string> m_errors;
    std::vector<DeviceError> m_deviceErrors;
};

}  // namespace flashtest
