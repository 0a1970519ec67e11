// The layout of the log file: the HTML page head and the header rows (program, installation,
// creation time, level, platform), one log line as HTML or text, the row that reports a changed
// master level, and the HTML footer. Pure functions, callable from any thread.
//
// The HTML file is written so that a browser and an XML parser both read it: attributes are
// quoted, empty elements closed, and "<" and "&" of texts escaped.
#pragma once

#include "platform/core/Types.h"

#include <string>
#include <string_view>

namespace journal {

// What the header rows show.
struct LogHeaderFacts {
    std::string versionText;  // "d.dd.bbbb": version and four-digit build number
    std::string rootDirectory;
    std::string executable;
    std::string controlPath;  // empty: not registered
    std::string createdAt;    // local time, strftime "%#c"
    bool truncated = false;   // the file restarts because it grew past its maximum size
    DWORD masterLevel = 0;
    std::string targetPlatform;
    std::string runningPlatform;  // empty when the version reporter gave nothing
};

// The page head (HTML only) and the header rows; HTML ends inside the opened pre element.
std::string BuildFileHeader(bool html, const LogHeaderFacts& facts);
// "v.vv (Build bbbb) [x64]" of a version text "v.vv.bbbb".
std::string FormatVersionRow(std::string_view versionText);
// The end of a line in the file.
inline constexpr std::string_view kFileLineEnd = "\r\n";
// One log line (without its final line feed) in the file's form, ended by CR LF: in HTML a span
// of class "logLine" with the colour (0xRRGGBB; 0 writes no style) and "<", "&" escaped.
void AppendFileLine(bool html, std::string_view line, DWORD color, std::string& out);
// The row that reports a new master level.
std::string BuildLevelChangeRow(bool html, DWORD level);
// Closes the pre element and the page (HTML only).
inline constexpr char kHtmlFooter[] = "\t\t</pre>\r\n\t</body>\r\n</html>\r\n";

// Appends text with "<" and "&" escaped for HTML.
void AppendHtmlEscaped(std::string_view text, std::string& out);

}  // namespace journal
