// The log file as a real program leaves it: header, lines, dumps, the level change row and the
// footer, for a fixed clock, in text and in HTML; the HTML file read by an XML parser.
#include "platform/core/Time.h"
#include "ProbeRun.h"
#include "vqlib/vqbas/util/ZRVersion.h"

#include <gtest/gtest.h>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>

#include <filesystem>
#include <string>

namespace LogFileTests {

namespace {

using namespace journaltest;

// The clock given to the probe. It must agree with kStamp, which the expected lines start with,
// and with the CTime in ExpectedHeaderRows, which repeats the same moment without milliseconds.
constexpr char kClock[] = "2024-03-05 14:07:09.250";
constexpr char kStamp[] = "2024-03-05 14:07:09.250";

// The layout scenario's application at the fixed clock.
ProbeOptions LayoutOptions()
{
    // The name also decides the default log file name: with no configured Filename the tests find
    // the log as "log_Layout_Test.htm", the blank turned into an underscore.
    ProbeOptions options = Named("Layout Test");
    options.clock = kClock;
    return options;
}

// Pads on the right and never cuts. The size check also keeps the unsigned subtraction from
// wrapping round when the text is longer than the width.
std::string Pad(const std::string& text, size_t width)
{
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// A line of the default format "DATETIME [THREAD] <LEVELSTRING!14ID!6> MESSAGE".
std::string DefaultLine(const std::string& tid, const std::string& level, const std::string& id,
                        const std::string& message)
{
    // Pad does not cut as "!14" and "!6" do, so level names and identifiers passed in must fit
    // those widths. The line end is left to the caller.
    return std::string(kStamp) + " [" + tid + "] <" + Pad(level, 14) + Pad(id, 6) + "> " + message;
}

// The 16 bytes of the captioned dump, shared by the text and HTML tests, as digits and commas need
// no escaping.
std::string DumpBytesText()
{
    return "0x41, 0x42, 0x00, 0x7A, 0x7F, 0x30, 0x31, 0xFF, 0x20, 0x7E, 0x3C, 0x26, 0x10, 0x71, 0x72, 0x73";
}

// The label carries its colon. The value is inserted as it stands, so for HTML it may already hold
// markup.
struct HeaderRow {
    std::string label;
    std::string value;
};

// The header rows this machine gives for the probe at the fixed clock.
std::vector<HeaderRow> ExpectedHeaderRows(const ProbeInstall& install, bool html)
{
    // Both version texts come from the same helpers at run time, because they depend on the
    // machine and cannot be written down as constants.
    CString target;
    GetTargetWindowsVersionString(target);
    CString running;
    GetRunningWindowsVersionString(running, std::filesystem::path(journaltest::ProbeProgram()).parent_path().c_str());
    running.Trim();
    // "%#c" gives the long date and time form of the current locale, so the text is computed
    // instead of spelled out.
    const std::string created = CTime(2024, 3, 5, 14, 7, 9).Format("%#c").StdString();
    // These six rows come first in either format. Only the "not registered" mark differs, as HTML
    // wraps it in a red span, which the element count in HtmlTableAndLinesAreWellFormed has to
    // include.
    std::vector<HeaderRow> rows = {
        {"Bridgehead Version:", "3.74 (Build 0722) [x64]"},
        {"BridgeheadC RootDir:", install.Root()},
        {"Executable:", std::filesystem::canonical(journaltest::ProbeProgram()).string()},
        {"ActiveX Control:", html ? "<span style=\"color: red;\">??? not registered ???"
                                    "</span>"
                                  : "??? not registered ???"},
        {"Logfile created at:", created},
        {"Level:", "0x0000000F"},
    };
    // An unknown running version, or one equal to the target, gives a single platform row;
    // otherwise both are listed. The header therefore has seven or eight rows, and tests should
    // take the number from this list.
    if (running.IsEmpty() || running == target) {
        rows.push_back({"Platform:", target.StdString()});
    } else {
        rows.push_back({"Compat. Platform:", target.StdString()});
        rows.push_back({"Running Platform:", running.StdString()});
    }
    return rows;
}

// The page from its first line through the body tag. The picture line that follows is not part of
// it, since its data is only partly compared.
std::string HtmlHead()
{
    const char* lines[] = {
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">",
        "<html>",
        "\t<head>",
        "\t\t<meta http-equiv=\"content-type\" content=\"text/html; charset=UTF-8\">",
        "\t\t<title>Korvel Logfile</title>",
        "\t\t<meta content=\"False\" name=\"vs_snapToGrid\">",
        "\t\t<meta content=\"False\" name=\"vs_showGrid\">",
        "\t\t<style type=\"text/css\">",
        "\t\t    body, body * {",
        "\t\t        font-family: Courier, Lucida Console, Consolas, monospace;",
        "\t\t        font-size: 13px;",
        "\t\t    }",
        "\t\t    .header {",
        "\t\t    }",
        "\t\t    .header th {",
        "\t\t        text-align: right;",
        "\t\t        font-weight: bold;",
        "\t\t        padding-right: 1em;",
        "\t\t    }",
        "\t\t    .log {",
        "\t\t        margin: 2em 0;",
        "\t\t    }",
        "\t\t    .logLine {",
        "\t\t    }",
        "\t\t</style>",
        "\t</head>",
        "\t<body>",
    };
    std::string head;
    for (const char* line : lines)
        head += std::string(line) + "\r\n";
    return head;
}

// Configuring a ".txt" name selects the text format. The file is compared as a whole, so an extra
// blank line or a footer would fail the test.
TEST(LogFile, TextLayoutForAFixedClock)
{
    ProbeInstall install;
    ProbeResult result;
    // A fatal assertion inside RunToEnd only leaves that function. The wrapper stops this test
    // too, so it does not go on with an empty result.
    ASSERT_NO_FATAL_FAILURE(
        RunToEnd(install, "layout", LayoutOptions(), {{"config", "Filename", "layout.txt"}}, result));
    // Thread id and dump address change with every run, so the probe reports them as facts. The
    // address fact comes without "0x", which is added below.
    const std::string tid = result.facts.at("tid");
    const std::string dump = "Dump: 0x" + result.facts.at("dump");

    std::string expected;
    for (const HeaderRow& row : ExpectedHeaderRows(install, false))
        expected += row.label + " " + row.value + "\r\n";
    expected += DefaultLine(tid, "Error", "", "disk <full> & more") + "\r\n";
    expected += DefaultLine(tid, "Warning", "", "warning 2") + "\r\n";
    expected += DefaultLine(tid, "Information", "ID42", "information") + "\r\n";
    expected += DefaultLine(tid, "Success", "", "success") + "\r\n";
    expected +=
        DefaultLine(tid, "Information", "", dump + "[4] ->\t0x41, 0x42, 0x00, 0x7A, " + std::string(72, ' ') + "AB.z") +
        "\r\n";
    // The line breaks inside a captioned dump do not repeat the line prefix; only its first row
    // has the time, thread and level.
    expected += DefaultLine(tid, "Information", "",
                            "frame 7\r\n\t\t\t" + dump + "[16] ->\r\n\t\t\t" + DumpBytesText() + "\tAB.z.01. ~<&.qrs") +
                "\r\n";
    // The level change row has no time or thread. The mask goes from 0x0000000F in the header to
    // 0x0000800F, and the Debug line comes after the change.
    expected += "Level: 0x0000800F\r\n";
    expected += DefaultLine(tid, "Debug", "", "debug after level change") + "\r\n";

    EXPECT_EQ(kvtest::ReadFile(install.LogFile("layout.txt")), expected);
}

// Compares the page in three parts: the head, the start of the picture line, and all that follows
// the picture. The base64 data between the last two is left out of the comparison.
TEST(LogFile, HtmlLayoutForAFixedClock)
{
    ProbeInstall install;
    ProbeResult result;
    ASSERT_NO_FATAL_FAILURE(RunToEnd(install, "layout", LayoutOptions(), {}, result));
    const std::string tid = result.facts.at("tid");
    const std::string dump = "Dump: 0x" + result.facts.at("dump");

    const std::string file = kvtest::ReadFile(install.LogFile("log_Layout_Test.htm"));
    const std::string head = HtmlHead();
    // Must be fatal: later offsets count from head.size(), and substr throws if the file is
    // shorter than that.
    ASSERT_EQ(file.substr(0, head.size()), head);
    // The picture line: a PNG in a data URL.
    const size_t pictureEnd = file.find("\" />", head.size());
    // Without the end mark, the final substr would be called with npos and throw.
    ASSERT_NE(pictureEnd, std::string::npos);
    const std::string picture = "\t\t<img width=117 height=20 alt=\"\" style=\"float: right; margin: 1em;\" "
                                "src=\"data:image/png;base64,";
    EXPECT_EQ(file.substr(head.size(), picture.size()), picture);

    // An empty colour leaves out the whole style attribute, as for Information lines.
    auto span = [](const std::string& color, const std::string& text) {
        return "<span class=\"logLine\"" + (color.empty() ? std::string() : " style=\"color: #" + color + "\"") + ">" +
               text + "</span>\r\n";
    };
    const std::string lt = "&lt;";
    // Only "<" is escaped and ">" stays as it is. Padding is counted before escaping, so the
    // columns line up as the browser shows them.
    auto line = [&](const std::string& level, const std::string& id, const std::string& message) {
        return std::string(kStamp) + " [" + tid + "] " + lt + Pad(level, 14) + Pad(id, 6) + "> " + message;
    };
    // Starts with the end mark of the picture line, because the compared part of the file begins
    // at pictureEnd.
    std::string expected = "\" />\r\n\t\t<table class=\"header\">";
    for (const HeaderRow& row : ExpectedHeaderRows(install, true))
        expected += "<tr><th>" + row.label + "</th><td>" + row.value + "</td></tr>\r\n";
    expected += "</table>\r\n<pre class=\"log\">\r\n";
    expected += span("FF0000", line("Error", "", "disk &lt;full> &amp; more"));
    expected += span("FF9900", line("Warning", "", "warning 2"));
    expected += span("", line("Information", "ID42", "information"));
    expected += span("009900", line("Success", "", "success"));
    expected +=
        span("", line("Information", "", dump + "[4] ->\t0x41, 0x42, 0x00, 0x7A, " + std::string(72, ' ') + "AB.z"));
    // The text column of the dump is escaped too: "~<&" becomes "~&lt;&amp;". The whole dump, line
    // breaks included, sits in one span.
    expected += span(
        "", line("Information", "",
                 "frame 7\r\n\t\t\t" + dump + "[16] ->\r\n\t\t\t" + DumpBytesText() + "\tAB.z.01. ~&lt;&amp;.qrs"));
    // The level change stands in a div of its own, so it does not add to the span count in the
    // next test.
    expected += "<div><strong>Level:</strong> 0x0000800F</div>\r\n";
    expected += span("707070", line("Debug", "", "debug after level change"));
    expected += "\t\t</pre>\r\n\t</body>\r\n</html>\r\n";
    EXPECT_EQ(file.substr(pictureEnd), expected);
}

// Collects parse errors instead of throwing, so the parser returns and the test can report them.
// Errors and fatal errors count alike, warnings are ignored, and the text of the first one is kept
// because later ones often follow from it.
class CountingErrorHandler : public xercesc::HandlerBase {
public:
    void error(const xercesc::SAXParseException& e) override { Record(e); }
    void fatalError(const xercesc::SAXParseException& e) override { Record(e); }
    void warning(const xercesc::SAXParseException&) override {}
    int errors = 0;
    std::string first;

private:
    void Record(const xercesc::SAXParseException& e)
    {
        // The old count is compared, so the text is stored for the first error while the counter
        // rises for each.
        if (errors++ == 0) {
            // transcode allocates the string, and it must go back through XMLString::release once
            // it has been copied.
            char* text = xercesc::XMLString::transcode(e.getMessage());
            first = std::string(text) + " at line " + std::to_string(e.getLineNumber());
            xercesc::XMLString::release(&text);
        }
    }
};

// Counts the elements of a tag name in the parsed document.
XMLSize_t CountElements(xercesc::DOMDocument* document, const char* tag)
{
    // The DOM takes XMLCh strings, so the tag is converted first and released after the length has
    // been read.
    XMLCh* name = xercesc::XMLString::transcode(tag);
    const XMLSize_t count = document->getElementsByTagName(name)->getLength();
    xercesc::XMLString::release(&name);
    return count;
}

// The page head is HTML 4.0 (empty elements without "/>", unquoted sizes) and is checked line by
// line above; what follows it, the header table and the lines, must nest properly with every
// "<" of a message escaped, so it reads as XML.
TEST(LogFile, HtmlTableAndLinesAreWellFormed)
{
    ProbeInstall install;
    ProbeResult result;
    // Runs without the fixed clock, since only the structure is checked here and no time text is
    // compared.
    ASSERT_NO_FATAL_FAILURE(RunToEnd(install, "layout", Named("Layout Test"), {}, result));
    const std::string page = kvtest::ReadFile(install.LogFile("log_Layout_Test.htm"));
    const size_t table = page.find("<table class=\"header\">");
    const size_t end = page.rfind("</body>");
    ASSERT_NE(table, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    // XML allows one root element, but the table and the pre block are siblings. The cut stops
    // before the page's own closing tag, so a new body pair is put round them.
    const std::string file = "<body>" + page.substr(table, end - table) + "</body>";

    // Xerces must be initialized before any of its objects exist. The inner block makes the
    // parser, the handler and the source go out of scope before Terminate is called.
    xercesc::XMLPlatformUtils::Initialize();
    {
        xercesc::XercesDOMParser parser;
        // The fragment has no DTD, so validation is off and only the nesting and escaping are
        // judged.
        parser.setValidationScheme(xercesc::XercesDOMParser::Val_Never);
        parser.setLoadExternalDTD(false);
        parser.setDoNamespaces(false);
        CountingErrorHandler handler;
        parser.setErrorHandler(&handler);
        // The source reads the memory of "file" without taking ownership, so the string must
        // outlive the parse. "log.htm" is only an identifier for the source, and no such file is
        // opened.
        xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(file.data()), file.size(), "log.htm");
        parser.parse(source);
        EXPECT_EQ(handler.errors, 0) << handler.first;
        xercesc::DOMDocument* document = parser.getDocument();
        ASSERT_NE(document, nullptr);
        // The seven lines are error, warning, information, success, two dumps and debug. A dump of
        // several rows still counts once.
        EXPECT_EQ(CountElements(document, "span"), 8u);  // seven lines and the "not registered" mark
        EXPECT_EQ(CountElements(document, "pre"), 1u);
        EXPECT_EQ(CountElements(document, "tr"), ExpectedHeaderRows(install, true).size());
    }
    xercesc::XMLPlatformUtils::Terminate();
}

}  // namespace

}  // namespace LogFileTests
