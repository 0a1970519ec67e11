/*
 * Builds the pieces of the log file as strings, each in an HTML and a plain text form chosen by
 * the html flag. BuildFileHeader comes first in a file and in HTML leaves a pre element open; the
 * output of AppendFileLine and BuildLevelChangeRow then follows inside it until kHtmlFooter closes
 * the page. The functions keep no state, so the caller must pass the same html flag for the whole
 * life of a file.
 */
#include "vqdll/journal/format/LogFileLayout.h"

#include <cstdio>

namespace journal {
namespace {

// The picture of the page head: 117 x 20 pixels, PNG.
constexpr char kHeadPicture[] =
    "iVBORw0KGgoAAAANSUhEUgAAAHUAAAAUCAMAAACEcoJxAAAACVBMVEX///8fOmjo7vaqAG6LAAAAKklEQVR42mNgGEGAcSDAqK30tpUJ"
    "CGjJHrV11NZRW6ln62iJOExsHUEAAFuyCFEAxVsEAAAAAElFTkSuQmCC";

// One line of the page head, indented by the tabs and then the blanks. A null text marks the place
// where BuildFileHeader puts the picture.
struct HeadLine {
    int tabs;
    int blanks;
    const char* text;
};

// The page head. The last line (the header table) has no line end of its own.
constexpr HeadLine kHead[] = {
    {0, 0, "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">"},
    {0, 0, "<html>"},
    {1, 0, "<head>"},
    // The page's bytes are UTF-8, the encoding of every text of this system.
    {2, 0, "<meta http-equiv=\"content-type\" content=\"text/html; charset=UTF-8\">"},
    {2, 0, "<title>Korvel Logfile</title>"},
    {2, 0, "<meta content=\"False\" name=\"vs_snapToGrid\">"},
    {2, 0, "<meta content=\"False\" name=\"vs_showGrid\">"},
    {2, 0, "<style type=\"text/css\">"},
    {2, 4, "body, body * {"},
    {2, 8, "font-family: Courier, Lucida Console, Consolas, monospace;"},
    {2, 8, "font-size: 13px;"},
    {2, 4, "}"},
    {2, 4, ".header {"},
    {2, 4, "}"},
    {2, 4, ".header th {"},
    {2, 8, "text-align: right;"},
    {2, 8, "font-weight: bold;"},
    {2, 8, "padding-right: 1em;"},
    {2, 4, "}"},
    {2, 4, ".log {"},
    {2, 8, "margin: 2em 0;"},
    {2, 4, "}"},
    {2, 4, ".logLine {"},
    {2, 4, "}"},
    {2, 0, "</style>"},
    {1, 0, "</head>"},
    {1, 0, "<body>"},
    {2, 0, nullptr},  // the picture
    {2, 0, "<table class=\"header\">"},
};

// Adds one header row: a table row in HTML, otherwise label, blank and value, as in "Level:
// 0x0000800F". The label is escaped in HTML in any case. A caller sets valueIsMarkup only for a
// value that is finished HTML, since it is then copied unescaped; in plain text the flag has no
// effect.
void AppendRow(bool html, std::string_view label, std::string_view value, bool valueIsMarkup, std::string& out)
{
    if (html) {
        out += "<tr><th>";
        AppendHtmlEscaped(label, out);
        out += "</th><td>";
        if (valueIsMarkup)
            out += value;
        else
            AppendHtmlEscaped(value, out);
        out += "</td></tr>\r\n";
    } else {
        out += label;
        out += ' ';
        out += value;
        out += "\r\n";
    }
}

std::string HexLevel(DWORD level)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(level));
    return text;
}

}  // namespace

// Copies the stretches between special characters in one piece. For "a<b&c" it appends a, the
// entity for "<", b, the entity for "&", and the last append adds c. Quotes are left alone, so the
// result suits element content but not attribute values. The text must not point into out, whose
// buffer can move while it grows.
void AppendHtmlEscaped(std::string_view text, std::string& out)
{
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '<' && c != '&')
            continue;
        out.append(text.substr(start, i - start));
        out += c == '<' ? "&lt;" : "&amp;";
        start = i + 1;
    }
    out.append(text.substr(start));
}

// Cuts by position: "1.23.0456" gives "1.23 (Build 0456) [x64]", and the character between the two
// parts is dropped whatever it is.
std::string FormatVersionRow(std::string_view versionText)
{
    const std::string_view version = versionText.substr(0, 4);
    // The size test keeps substr from throwing on a text shorter than five characters; "1.23"
    // gives an empty build number.
    const std::string_view build = versionText.size() > 5 ? versionText.substr(5, 4) : std::string_view();
    std::string row(version);
    row += " (Build ";
    row += build;
    row += ") [x64]";
    return row;
}

std::string BuildFileHeader(bool html, const LogHeaderFacts& facts)
{
    std::string out;
    if (html) {
        const size_t count = sizeof kHead / sizeof kHead[0];
        for (size_t i = 0; i < count; ++i) {
            out.append(static_cast<size_t>(kHead[i].tabs), '\t');
            out.append(static_cast<size_t>(kHead[i].blanks), ' ');
            if (kHead[i].text != nullptr) {
                out += kHead[i].text;
            } else {
                // The picture is embedded as base64 data, so the log page needs no second file
                // beside it.
                out += "<img width=117 height=20 alt=\"\" style=\"float: right; margin: 1em;\" "
                       "src=\"data:image/png;base64,";
                out += kHeadPicture;
                out += "\" />";
            }
            // The table tag gets no line end, so the first header row follows it directly.
            if (i + 1 < count)
                out += "\r\n";
        }
    }

    AppendRow(html, "Bridgehead Version:", FormatVersionRow(facts.versionText), false, out);
    AppendRow(html, "BridgeheadC RootDir:", facts.rootDirectory, false, out);
    AppendRow(html, "Executable:", facts.executable, false, out);
    // A missing path is shown in red in HTML. That value brings its own tags and must go in as
    // markup, while the plain text form gets only the words.
    if (!facts.controlPath.empty())
        AppendRow(html, "ActiveX Control:", facts.controlPath, false, out);
    else if (html)
        AppendRow(html, "ActiveX Control:",
                  "<span style=\"color: red;\">??? not registered ???"
                  "</span>",
                  true, out);
    else
        AppendRow(html, "ActiveX Control:", "??? not registered ???", false, out);
    AppendRow(html, "Logfile created at:", facts.createdAt, false, out);
    if (facts.truncated)
        AppendRow(html, "Truncation info:", "log file reset due to exceeded size", false, out);
    AppendRow(html, "Level:", HexLevel(facts.masterLevel), false, out);
    // One row is enough when the running platform is unknown or equal to the target; only when
    // they differ are both named, under other labels.
    if (facts.runningPlatform.empty() || facts.runningPlatform == facts.targetPlatform) {
        AppendRow(html, "Platform:", facts.targetPlatform, false, out);
    } else {
        AppendRow(html, "Compat. Platform:", facts.targetPlatform, false, out);
        AppendRow(html, "Running Platform:", facts.runningPlatform, false, out);
    }

    // Closes the table opened by the last line of kHead. The pre element makes browsers keep the
    // blanks and line ends of the log lines.
    if (html)
        out += "</table>\r\n<pre class=\"log\">\r\n";
    return out;
}

void AppendFileLine(bool html, std::string_view line, DWORD color, std::string& out)
{
    if (html) {
        out += "<span class=\"logLine\"";
        // Colour 0 leaves the line in the page's own colour, so black cannot be asked for
        // explicitly.
        if (color != 0) {
            char style[40];
            // Six digits are the minimum, so 0xFF prints as #0000FF. A value above 0xFFFFFF prints
            // up to eight digits, which still fits the buffer.
            std::snprintf(style, sizeof style, " style=\"color: #%06X\"", static_cast<unsigned>(color));
            out += style;
        }
        out += '>';
        AppendHtmlEscaped(line, out);
        out += "</span>";
    } else {
        out += line;
    }
    out += kFileLineEnd;
}

std::string BuildLevelChangeRow(bool html, DWORD level)
{
    // The level is shown as in the header's "Level:" row, so both can be compared digit by digit.
    const std::string value = HexLevel(level);
    if (html)
        return "<div><strong>Level:</strong> " + value + "</div>\r\n";
    return "Level: " + value + "\r\n";
}

}  // namespace journal
