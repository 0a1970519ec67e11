// The band quick menus a CAEWindow holds while they are open (FrequencyQuickMenus.cpp): complete
// wherever the window is made or destroyed, as its std::unique_ptr deletes them.
#pragma once

#include "vqdlm/m_harrier/harrier_freq/AEWindow.h"
#include "vqlib/vqgui/harriersetconfiguration/HarrierSetConfiguration.h"

#include <array>
#include <memory>

namespace HarrierFreq {

struct CAEWindow::BandMenus {
    int moduleID = 0;
    std::array<std::unique_ptr<CHarrierSetConfiguration>, kBands> menus;
};

}  // namespace HarrierFreq
