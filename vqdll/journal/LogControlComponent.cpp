/*
 * Seeds a component's section of the settings store, reads the switches back and turns them into
 * what the component is given. Descriptions gathered by AddLevelDescription only wait in the entry
 * until the next SyncRegistry walks them, after the fixed levels. Both methods hold the entry's
 * lock throughout.
 */
#include "vqdll/journal/LogControlComponent.h"

#include "vqdll/journal/LogComponent.h"
#include "vqdll/journal/RegistrySync.h"
#include "vqdll/journal/internal/StopOnAssert.h"

namespace {

struct FixedLevel {
    const char* name;
    DWORD level;
    DWORD color;
};
constexpr FixedLevel kFixedLevels[] = {
    {"Error", kLogLevelError, 0xFF0000u},
    {"Warning", kLogLevelWarning, 0xFF9900u},
    {"Information", kLogLevelInformation, 0x000000u},
    {"Success", kLogLevelSuccess, 0x009900u},
    {"Debug", kLogLevelDebug, kLogDefaultColor},
};

}  // namespace

CLogControlComponent::CLogControlComponent(CLogComponentInterface* component, const char* name)
    : m_component(component), m_name(name)
{
}

void CLogControlComponent::AddLevelDescription(const char* name, DWORD level, DWORD color)
{
    std::lock_guard lock(m_mutex);
    m_levels.push_back({CString(name), level, color});
}

void CLogControlComponent::SyncRegistry(CRegistrySync& store, DWORD masterLevel, int processStopOnAssert)
{
    std::lock_guard lock(m_mutex);
    DWORD colors[CLogComponent::kColorCount];
    // The whole table is handed over at the end, so slots that no description fills, index 0 among
    // them, need a colour first.
    for (DWORD& color : colors)
        color = kLogDefaultColor;

    const char* section = m_name;
    store.WriteDefault(section, "_Level", m_level);
    store.WriteDefault(section, "_Version", m_version);
    store.WriteDefault(section, "_StopOnAssert", kStopOnAssertOn);
    // The current value is the fallback, so a later sync falls back to the level read last.
    m_level = store.ReadStoredNumber(section, "_Level", m_level);
    m_version = store.ReadStoredNumber(section, "_Version", m_version);
    m_stopOnAssert = static_cast<int>(store.ReadStoredNumber(section, "_StopOnAssert", kStopOnAssertOn));

    if (m_component != nullptr) {
        // A master of 0x0F and an own level of 0xFFFFFFFF give 0x0F; either mask can only take
        // bits away.
        m_component->hlpSetLevel(masterLevel & m_level);
        m_component->hlpSetStopOnAssert(m_stopOnAssert != 0 && processStopOnAssert != 0 ? 1 : 0);
    }

    // Number and colour are written but not read back, so the pushed colours come from the
    // descriptions.
    auto describe = [&](const char* name, DWORD level, DWORD color) {
        const DWORD number = CLogComponent::ld(level);
        // Bit 31 has no entry in the 32-entry table (its number is 32) and keeps the grey.
        if (number > 0 && number < CLogComponent::kColorCount)
            colors[number] = color;
        store.WriteDefault(section, name, number);
        const CString colorKey = CString(name) + "_Color";
        store.WriteDefault(section, colorKey, color);
    };
    for (const FixedLevel& fixed : kFixedLevels)
        describe(fixed.name, fixed.level, fixed.color);
    // Coming second, a component's description replaces the fixed colour of the same bit.
    for (const CLevelDescription& description : m_levels)
        describe(description.name, description.level, description.color);

    if (m_component != nullptr)
        m_component->hlpSetLevelColors(colors, CLogComponent::kColorCount);
}
