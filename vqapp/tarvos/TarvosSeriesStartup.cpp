// CTarvosCtrl: the series start-up files (CSeriesStartupFiles).
#include "vqapp/tarvos/TarvosCtrl.h"
#include "vqapp/tarvos/TarvosCtrlImpl.h"

SHORT CTarvosCtrl::CreateSeriesStartup(LPCSTR strXMLFile)
{
    return m_impl->CreateSeriesStartup(strXMLFile);
}

SHORT CTarvosCtrl::CImpl::CreateSeriesStartup(LPCSTR strXMLFile)
{
    return m_seriesStartup.Create(strXMLFile);
}

SHORT CTarvosCtrl::ImportSeriesStartup(LPCSTR strFileName, SHORT dbImport, SHORT* moduleConfiguration,
                                       LONG numberOfModules)
{
    return m_impl->ImportSeriesStartup(strFileName, dbImport, moduleConfiguration, numberOfModules);
}

SHORT CTarvosCtrl::CImpl::ImportSeriesStartup(LPCSTR strFileName, SHORT dbImport, SHORT* moduleConfiguration,
                                              LONG numberOfModules)
{
    return m_seriesStartup.Import(strFileName, dbImport, moduleConfiguration, numberOfModules);
}
