// What the files of the trimguide_tests program share: the program's application (named once)
// and a string array made of names. Test thread only.
#pragma once

#include "platform/testing/ui/UiTestKit.h"
#include "vqdll/plantdata/StringArray.h"

#include <initializer_list>

namespace trimguidetest {

inline const bool g_application = kvtest::ui::UseApplication("trimguide_tests");

inline Base::CStringArray Names(std::initializer_list<const char*> names)
{
    Base::CStringArray array;
    for (const char* name : names)
        array.Add(name);
    return array;
}

}  // namespace trimguidetest
