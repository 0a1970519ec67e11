/*
 * Turns the command line text into option fields in two passes. The tokenizer cuts off one word at
 * a time; a word with a leading slash opens an option, and the words after it become that option's
 * arguments. CommandLineOptions::parse then goes through the options in order and sets the fields,
 * handing the arguments of /mode:start and /mode:size to the geometry parsers. A geometry word
 * that cannot be read ends the reading of that option's words but keeps what was set before it.
 */
#include "vqapp/cockpit/CommandLineOptions.h"

#include "vqapp/cockpit/CockpitLog.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string Lower(std::string text)
{
    // The cast to unsigned char keeps a character outside ASCII from reaching tolower as a
    // negative number, which would be undefined.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool StartsWith(const std::string& text, const char* prefix)
{
    // With position 0, rfind can match only at the start, so the rest of the text is not searched.
    return text.rfind(prefix, 0) == 0;
}

struct AnchorWord {
    const char* word;
    int anchor;
};

// The words stand in lower case because parseGeometryWords lowers the name before comparing; an
// entry with a capital letter would never match.
constexpr AnchorWord kAnchorWords[] = {
    {"center", AnchorCenter},           {"middle", AnchorCenter},  {"c", AnchorCenter},      {"m", AnchorCenter},
    {"topleft", AnchorTopLeft},         {"tl", AnchorTopLeft},     {"top", AnchorTop},       {"t", AnchorTop},
    {"topright", AnchorTopRight},       {"tr", AnchorTopRight},    {"right", AnchorRight},   {"r", AnchorRight},
    {"bottomright", AnchorBottomRight}, {"br", AnchorBottomRight}, {"bottom", AnchorBottom}, {"b", AnchorBottom},
    {"bottomleft", AnchorBottomLeft},   {"bl", AnchorBottomLeft},  {"left", AnchorLeft},     {"l", AnchorLeft},
};

// One size value: an integer, in percent (clamped to 1..100) when a '%' follows its first character.
bool ParseSizeValue(const std::string& part, int& value, unsigned char& percent)
{
    // Only the leading integer counts: "800" gives 800 pixels, "150%" gives 100 percent and "0%"
    // gives 1 percent. Text without a leading number fails and leaves both results untouched.
    int number = 0;
    if (std::sscanf(part.c_str(), "%d", &number) != 1)
        return false;
    const size_t sign = part.find('%');
    percent = (sign != std::string::npos && sign > 0) ? 1 : 0;
    if (percent)
        number = std::clamp(number < 2 ? 1 : number, 1, 100);
    value = number;
    return true;
}

}  // namespace

std::string CommandLineOption::toString() const
{
    std::string text = "/" + name;
    if (!value.empty())
        text += ":" + value;
    // Quotation marks inside an argument are not escaped, so the result need not split back into
    // the same words.
    for (const std::string& argument : arguments)
        text += " \"" + argument + "\"";
    return text;
}

int CommandLineArguments::nextToken(std::string& rest, std::string& token)
{
    token.clear();
    size_t i = 0;
    while (i < rest.size() && IsBlank(rest[i]))
        ++i;
    if (i == rest.size()) {
        rest.clear();
        return 0;
    }
    // Backslashes are counted and held back until the next character shows what they mean. Before
    // an ordinary character they are all kept; before a quotation mark inside a quoted part they
    // are halved and the mark becomes text, so "a\"b" in quotes yields a"b.
    size_t backslashes = 0;
    char quote = 0;
    for (; i < rest.size(); ++i) {
        const char c = rest[i];
        // A blank inside quotes or right after a backslash belongs to the word.
        if (IsBlank(c) && backslashes == 0 && quote == 0)
            break;
        if (c == '"' || c == '\'') {
            if (quote == 0) {
                quote = c;
            } else if (c == quote && backslashes == 0) {
                quote = 0;
            } else {
                // Reached inside a quoted part by a mark of the other kind or by one that follows
                // a backslash; neither closes the quote.
                token.append(backslashes / 2, '\\');
                token += c;
                backslashes = 0;
            }
        } else if (c == '\\') {
            ++backslashes;
        } else {
            token.append(backslashes, '\\');
            token += c;
            backslashes = 0;
        }
    }
    // Only the end of the text can leave backslashes pending, since a blank ends a word only when
    // none are held.
    if (i == rest.size())
        token.append(backslashes, '\\');
    rest = rest.substr(i);
    return 1;
}

int CommandLineArguments::split(const std::string& text)
{
    m_options.clear();
    m_rest = text;
    std::string token;
    while (nextToken(m_rest, token)) {
        // The quotes are already gone here, so a quoted word with a leading slash opens an option
        // too. An empty quoted word becomes an empty argument, and words before the first option
        // are dropped.
        if (!token.empty() && token[0] == '/') {
            auto option = std::make_unique<CommandLineOption>();
            const std::string word = token.substr(1);
            const size_t colon = word.find(':');
            // Without a colon the position is npos and substr takes the whole word as the name.
            option->name = Lower(word.substr(0, colon));
            if (colon != std::string::npos)
                option->value = Lower(word.substr(colon + 1));
            m_options.push_back(std::move(option));
        } else if (!m_options.empty()) {
            m_options.back()->arguments.push_back(token);
        }
    }
    return 1;
}

const char* CommandLineOptions::anchorName(int anchor)
{
    // The order must follow the values of the Anchor enumeration, because the anchor is the index.
    static const char* const names[] = {"None",  "Center",      "TopLeft", "Top",        "TopRight",
                                        "Right", "BottomRight", "Bottom",  "BottomLeft", "Left"};
    return (anchor >= 0 && anchor <= AnchorLeft) ? names[anchor] : "???";
}

// Since the geometry and the autoclose texts stay, a second parse on the same object keeps them
// unless the new text sets them again.
void CommandLineOptions::reset()
{
    m_mode = 0;
    m_externalStyleAndGeometry = 0;
    m_autohideMode = 0;
    m_autohideTarget.clear();
    m_autohideParent.clear();
    m_layer = -1;
    m_startPage = -1;
    m_startModule = -1;
    m_pcAddress = -1;
    m_topmost = m_noExit = m_closeOnHide = m_autodisable = m_panelPC = 0;
    m_noSize = m_fullscreen = m_frameless = m_noMenu = m_multipleInstances = 0;
}

bool CommandLineOptions::parseSize(const std::string& word)
{
    // The search starts at the second character, so a leading x does not count as the separator
    // between width and height.
    const size_t x = word.find('x', 1);
    const bool prefixed = StartsWith(word, "S:");
    if (!prefixed && x == std::string::npos)
        return false;
    std::string text = Lower(word);
    const size_t prefix = StartsWith(text, "s:") ? 2 : 0;
    text = text.substr(prefix);
    // Without an x both texts stay the same, so "S:50%" means 50 percent for width and height
    // alike.
    std::string widthText = text;
    std::string heightText = text;
    // For "S:800x600" the x is at 5 and the prefix is 2 long: the width is the 3 characters "800",
    // and the height starts at 4 of the shortened text, "600".
    if (x != std::string::npos && x >= prefix) {
        widthText = text.substr(0, x - prefix);
        heightText = text.substr(x - prefix + 1);
    }
    int width = 0;
    int height = 0;
    unsigned char widthPercent = 0;
    unsigned char heightPercent = 0;
    // Both values must be readable before the geometry is touched, so a half-valid size changes
    // nothing.
    if (!ParseSizeValue(widthText, width, widthPercent) || !ParseSizeValue(heightText, height, heightPercent))
        return false;
    m_geometry.width = width;
    m_geometry.height = height;
    m_geometry.widthInPercent = widthPercent;
    m_geometry.heightInPercent = heightPercent;
    return true;
}

void CommandLineOptions::parseGeometryWords(const std::vector<std::string>& words)
{
    for (const std::string& word : words) {
        if (word.find("external") != std::string::npos) {
            m_externalStyleAndGeometry = 1;
            continue;
        }
        const size_t comma = word.find(',');
        const size_t dollar = word.find('$');
        if (comma != std::string::npos || dollar != std::string::npos) {
            // A missing character has the position npos, the largest value, so the comparison
            // picks the separator that is present, or the first one when both are.
            const char* format = (comma < dollar) ? "%d,%d" : "%d$%d";
            int x = 0;
            int y = 0;
            if (std::sscanf(word.c_str(), format, &x, &y) != 2)
                return;
            m_geometry.x = x;
            m_geometry.y = y;
            m_geometry.hasPosition = 1;
        }
        if (word.find('x') != std::string::npos || StartsWith(word, "S:")) {
            if (!parseSize(word))
                return;
        }
        if (StartsWith(word, "A:")) {
            const std::string name = Lower(word.substr(2));
            // The prefix "A:" must be a capital, but the name may have any case: "A:TL" is lowered
            // to "tl" and gives AnchorTopLeft.
            const auto found = std::find_if(std::begin(kAnchorWords), std::end(kAnchorWords),
                                            [&](const AnchorWord& entry) { return name == entry.word; });
            if (found == std::end(kAnchorWords))
                return;
            m_geometry.anchor = found->anchor;
        }
    }
}

void CommandLineOptions::parse(const std::string& text, bool reportUnknown)
{
    reset();
    m_commandLine = text;
    CommandLineArguments arguments;
    arguments.split(text);
    for (const auto& option : arguments.options()) {
        const std::string& name = option->name;
        const std::string& value = option->value;
        const std::vector<std::string>& args = option->arguments;
        // An option without arguments gets an empty text here, so the branches below can pass it
        // to atoi, which then gives 0.
        const std::string first = args.empty() ? std::string() : args.front();
        if (name == "mode") {
            // A later /mode takes back viewer mode unless its value is "start" again, while
            // geometry that was already read stays.
            m_mode = 0;
            if (value == "start") {
                m_mode = 1;
                parseGeometryWords(args);
            } else if (value == "size") {
                parseGeometryWords(args);
            } else if (value == "multi") {
                m_multipleInstances = 1;
            }
        } else if (name == "autohide") {
            // Mode 1 stands until both a known kind and an argument are found, so
            // "/autohide:window" without a name stays at 1.
            m_autohideMode = 1;
            m_autohideTarget.clear();
            m_autohideParent.clear();
            if (!args.empty()) {
                if (value == "application" || value == "window") {
                    m_autohideMode = value == "application" ? 2 : 3;
                    m_autohideTarget = first;
                } else if (value == "subwindow") {
                    m_autohideMode = 4;
                    m_autohideTarget = first;
                    // "Main$Child" gives the parent "Main" and the target "Child"; without a
                    // dollar sign the whole text is the target and the parent stays empty.
                    const size_t dollar = first.find('$');
                    if (dollar != std::string::npos) {
                        m_autohideParent = first.substr(0, dollar);
                        m_autohideTarget = first.substr(dollar + 1);
                    }
                }
            }
        } else if (name == "autoclose") {
            if (!args.empty() && value == "application")
                m_autocloseApplication = first;
            else if (!args.empty() && value == "window")
                m_autocloseWindow = first;
        } else if (name == "topmost") {
            m_topmost = 1;
        } else if (name == "layer") {
            m_layer = std::atoi(first.c_str());
        } else if (name == "startpage") {
            const size_t colon = first.find(':');
            // "2:15" gives module 2 and page 15; without a colon both keep their former values.
            if (colon != std::string::npos) {
                m_startModule = std::atoi(first.substr(0, colon).c_str());
                m_startPage = std::atoi(first.substr(colon + 1).c_str());
            }
        } else if (name == "noexit") {
            m_noExit = 1;
        } else if (name == "autodisable") {
            m_autodisable = 1;
        } else if (name == "closeonhide") {
            m_closeOnHide = 1;
        } else if (name == "pc4700") {
            m_panelPC = m_noSize = m_fullscreen = m_frameless = 1;
        } else if (name == "nosize") {
            m_noSize = 1;
        } else if (name == "frameless") {
            m_frameless = 1;
        } else if (name == "fullscreen") {
            m_fullscreen = 1;
        } else if (name == "external-style-and-geometry") {
            m_externalStyleAndGeometry = 1;
        } else if (name == "nomenu") {
            m_noMenu = 1;
        } else if (name == "pcaddress") {
            m_pcAddress = std::atoi(first.c_str());
            // Text that is no number becomes 0 through atoi and so ends as -1, like any address
            // out of range.
            if (m_pcAddress < 100 || m_pcAddress > 109)
                m_pcAddress = -1;
        } else if (name == "multiple-instances") {
            m_multipleInstances = 1;
        } else if (reportUnknown) {
            COCKPIT_LOG(LOGLEVEL_WARNING, "unknown command line parameter \"%s\"", option->toString().c_str());
        }
    }
}
