// The control-center program's command line: a tokenizer with its own quoting rules
// (CommandLineArguments), the options it groups the words into (CommandLineOption) and their
// meaning (CommandLineOptions: mode, window geometry, start screen, bus address, watch targets
// and flags). Parsed once at start-up on the UI thread; read-only afterwards. Owned by the
// application object.
#pragma once

#include "platform/core/CString.h"

#include <memory>
#include <string>
#include <vector>

// Where the window is placed inside the work area.
enum Anchor {
    AnchorNone = 0,
    AnchorCenter = 1,
    AnchorTopLeft = 2,
    AnchorTop = 3,
    AnchorTopRight = 4,
    AnchorRight = 5,
    AnchorBottomRight = 6,
    AnchorBottom = 7,
    AnchorBottomLeft = 8,
    AnchorLeft = 9,
};

// One option: /name or /name:value followed by its arguments.
struct CommandLineOption {
    std::string name;                    // lower case
    std::string value;                   // lower case; empty when none
    std::vector<std::string> arguments;  // letter case kept

    // "/name[:value]" then ` "argument"` for each argument.
    std::string toString() const;
};

// The tokenizer's result.
class CommandLineArguments {
public:
    // Fills the option list from the text; always 1.
    int split(const std::string& text);
    // Cuts the next word off `rest`; 0 when only blanks are left.
    static int nextToken(std::string& rest, std::string& token);

    const std::vector<std::unique_ptr<CommandLineOption>>& options() const { return m_options; }

private:
    std::string m_rest;
    std::vector<std::unique_ptr<CommandLineOption>> m_options;
};

struct WindowGeometryOption {
    int x = 0;  // position or offset, pixels
    int y = 0;
    int hasPosition = 0;
    int width = 0;  // pixels, or percent of the work area when the percent flag is set
    int height = 0;
    unsigned char widthInPercent = 0;
    unsigned char heightInPercent = 0;
    int anchor = AnchorNone;
};

class CommandLineOptions {
public:
    CommandLineOptions() = default;

    // reset, keep the text, tokenize, interpret every option in order (later ones win). An
    // unknown option is logged as a warning unless `reportUnknown` is false (a parse before the
    // program has named its log).
    void parse(const std::string& text, bool reportUnknown = true);
    // The defaults, except the command line, the geometry and the two autoclose texts.
    void reset();

    int hasPosition() const { return m_geometry.hasPosition; }
    int hasSize() const { return (m_geometry.width != 0 || m_geometry.height != 0) ? 1 : 0; }
    int hasAnchor() const { return m_geometry.anchor != AnchorNone ? 1 : 0; }
    int hasCustomGeometry() const { return (hasPosition() || hasSize() || hasAnchor()) ? 1 : 0; }
    static const char* anchorName(int anchor);

    std::string m_commandLine;
    int m_mode = 0;  // 1: viewer mode (/mode:start)
    WindowGeometryOption m_geometry;
    unsigned char m_externalStyleAndGeometry = 0;
    int m_autohideMode = 0;  // 0 none, 1 no usable target, 2 application, 3 window, 4 sub-window
    std::string m_autohideTarget;
    std::string m_autohideParent;
    std::string m_autocloseWindow;
    std::string m_autocloseApplication;
    int m_layer = -1;      // start screen; -1 none
    int m_startPage = -1;  // /startpage module:page; -1 none
    int m_startModule = -1;
    int m_pcAddress = -1;  // 100 to 109; -1 none
    int m_topmost = 0;
    int m_noExit = 0;
    int m_closeOnHide = 0;
    int m_autodisable = 0;
    int m_panelPC = 0;
    int m_noSize = 0;
    int m_fullscreen = 0;
    int m_frameless = 0;
    int m_noMenu = 0;
    int m_multipleInstances = 0;

private:
    void parseGeometryWords(const std::vector<std::string>& words);
    bool parseSize(const std::string& word);
};
