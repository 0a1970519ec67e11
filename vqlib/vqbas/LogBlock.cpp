/*
 * Ties a log block to a C++ scope: the constructor starts it and the destructor ends it, so early
 * returns close it too.
 */
#include "vqlib/vqbas/LogBlock.h"

CLogBlock::CLogBlock(CLogComponent* component) : m_pComponent(component)
{
    if (m_pComponent != nullptr && m_pComponent->GetLevel() != 0)
        m_pComponent->LogStartBlock();
    m_bActive = true;
}

CLogBlock::~CLogBlock()
{
    if (!m_bActive || m_pComponent == nullptr || m_pComponent->GetLevel() == 0)
        return;
    if (!m_strFile.IsEmpty())
        m_pComponent->LogEndBlock(m_strFile, m_dwLine, m_strFunction, m_dwLevel, m_strLevelName);
    else
        m_pComponent->LogEndBlock();
}

void CLogBlock::SetPosition(const char* file, DWORD line, const char* function, DWORD level, const char* levelName)
{
    // Nothing is logged here; the destructor reads these values, so the last call wins.
    m_strFile = file;
    m_dwLine = line;
    m_strFunction = function;
    m_dwLevel = level;
    m_strLevelName = levelName;
}
