// The pages' tests: answers every message box with OK and keeps its text, for the life of the
// object. The test's thread; owned by the test.
#pragma once

#include "platform/core/MessageBox.h"
#include "platform/testing/MessageBoxAnswer.h"

#include <string>
#include <vector>

namespace kvtest {

class CRecordedBoxes {
public:
    CRecordedBoxes()
    {
        m_Previous = platform::SetMessageBoxHook([this](const platform::MessageBoxRequest& box) {
            m_Texts.push_back(box.text);
            return IDOK;
        });
    }
    ~CRecordedBoxes() { platform::SetMessageBoxHook(m_Previous); }
    CRecordedBoxes(const CRecordedBoxes&) = delete;
    CRecordedBoxes& operator=(const CRecordedBoxes&) = delete;
    std::vector<std::string> m_Texts;

private:
    platform::MessageBoxHandler m_Previous;
};

}  // namespace kvtest
