/*
 * Turns failed checks of the engine into one finished message for the base library's reporter, and
 * writes matrices row by row to the engine's log component.
 */
#include "vqdlm/m_zaz/trimguide/prebalancing/PrebalancingLog.h"

#include "vqlib/vqbas/BaseLog.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace Trimguide {

CLogComponent* g_pLogTrimguide = nullptr;

namespace {

CLogComponent g_componentTrimguide("trimguide", &g_pLogTrimguide);

}  // namespace

namespace Prebalancing {

void ReportFailedCheck(const char* file, DWORD line, const char* function, const char* expression, bool shown,
                       const char* format, ...)
{
    char message[512];
    va_list args;
    va_start(args, format);
    // Longer messages are cut to 511 characters plus the terminator.
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    // Passed through "%s" so that percent signs in the finished text are not read as formats
    // again.
    Base::ReportFailedCheck(g_pLogTrimguide, file, line, function, expression, nullptr, shown, "%s", message);
}

void DumpMatrix(const math::matrix<double>& m, const char* file, DWORD line, const char* function, const char* label)
{
    CLogComponent* const component = g_pLogTrimguide;
    // Tested before any text is built, so a dump costs little while the level is off.
    if (component == nullptr || (component->GetLevel() & 0x1000u) == 0)
        return;
    // Keeps the columns aligned: label "K" gives "K =" in row 0 and three blanks below.
    const std::string blanks(std::string(label).size(), ' ');
    for (std::size_t r = 0; r < m.RowNo(); ++r) {
        std::string text = r == 0 ? std::string(label) + " =" : "  " + blanks;
        text += " |";
        for (std::size_t c = 0; c < m.ColNo(); ++c) {
            char element[64];
            std::snprintf(element, sizeof element, "%10.4lf  ", m(r, c));
            text += element;
        }
        text += "|";
        component->Log(file, line, function, 0x1000u, "PbMath", "%s", text.c_str());
    }
}

}  // namespace Prebalancing

}  // namespace Trimguide
