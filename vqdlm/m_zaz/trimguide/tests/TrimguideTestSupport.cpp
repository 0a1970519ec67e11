// The installation of the guide page's test program (see TrimguideTestSupport.h).
#include "TrimguideTestSupport.h"

namespace trimguidetest {

const kvtest::OdbcTestInstallation& Installation()
{
    static const kvtest::OdbcTestInstallation installation;
    return installation;
}

void EmptyDatabase()
{
    EXPECT_TRUE(kvtest::WriteFile(Installation().DbFile("PBConfig"), ""));
}

}  // namespace trimguidetest
