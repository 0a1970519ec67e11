/*
 * Holds two switches in memory and writes both to the configuration file whenever one is set. Save
 * works on a CVQXMLConfig of its own; if that cannot be opened or saved, the switch keeps its new
 * value here and the store's text goes to m_errorText.
 */
#include "vqlib/vqbas/config/VOXAInfo.h"

#include "vqlib/vqbas/config/VQXMLConfig.h"

namespace {

constexpr char kVoxaSection[] = "system_4700";

}  // namespace

CVQVOXAInfo::CVQVOXAInfo() = default;

CVQVOXAInfo::~CVQVOXAInfo()
{
    if (m_bInitialised != 0)
        Reset();
}

bool CVQVOXAInfo::Init()
{
    if (m_bInitialised != 0)
        return false;
    m_bInitialised = 1;
    m_bAvailable = 0;
    m_bEnabled = 0;
    return true;
}

int CVQVOXAInfo::Reset()
{
    m_bEnabled = 0;
    m_bFuncChange = 1;
    m_bInitialised = 0;
    return 0;
}

bool CVQVOXAInfo::SetEnable(int enable)
{
    m_bEnabled = enable;
    return Save();
}

bool CVQVOXAInfo::SetEnableFuncChange(int enable)
{
    m_bFuncChange = enable;
    return Save();
}

bool CVQVOXAInfo::Save()
{
    CVQXMLConfig config;
    if (!config.Open()) {
        m_errorText = config.GetErrorText();
        return false;
    }
    // SetInt changes the document in memory; config.Save brings it to disk.
    config.SetInt(kVoxaSection, "EnableVOXA", m_bEnabled);
    config.SetInt(kVoxaSection, "EnableVOXAFuncChange", m_bFuncChange);
    if (config.Save() == 0) {
        m_errorText = config.GetErrorText();
        return false;
    }
    return true;
}
