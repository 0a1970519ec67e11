// CTarvosCtrl: the series start-up files (CSeriesStartupFiles).
#include "vqapp/tarvos/TarvosCtrl.h"
#include "vqapp/tarvos/TarvosCtrlImpl.h"

// Hands the container's calls to create and import series start-up files to the implementation's
// series start-up part, with arguments unchecked and its result returned unchanged.
SHORT CTarvosCtrl::CreateSeriesStartup(LPCSTR strXMLFile)
{
    return m_impl->SeriesStartup().Create(strXMLFile);
}

SHORT CTarvosCtrl::ImportSeriesStartup(LPCSTR strFileName, SHORT dbImport, SHORT* moduleConfiguration,
                                       LONG numberOfModules)
{
    return m_impl->SeriesStartup().Import(strFileName, dbImport, moduleConfiguration, numberOfModules);
}
