// Fonts and text of the device contexts: LOGFONT to Qt fonts, TextOut, ExtTextOut, DrawText
// and the text measurements. Texts are UTF-8.
#include "platform/ui/internal/GdiInternal.h"
#include "platform/ui/internal/ShownTexts.h"

#include "platform/core/LastError.h"
#include "platform/ui/UiServices.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QHash>
#include <QGuiApplication>
#include <QString>
#include <QStringList>
#include <QTextLayout>
#include <QThread>

#include <array>
#include <atomic>
#include <cmath>
#include <cstring>

namespace platform::ui::detail {

namespace {

// The Windows faces the system names, mapped to the fonts that are installed everywhere
// here (DejaVu). The condensed sans face has about the widths of Windows' dialog fonts.
QStringList FamiliesFor(const char* face, BYTE pitchAndFamily)
{
    const QString name = QString::fromUtf8(face).trimmed();
    const QString lower = name.toLower();
    static const char* const kSans[] = {
        "",       "ms shell dlg", "ms shell dlg 2", "ms sans serif", "microsoft sans serif",
        "tahoma", "segoe ui",     "arial",          "helvetica",     "verdana",
        "system", "calibri",      "trebuchet ms",   "sans serif",    "sans"};
    static const char* const kMono[] = {"courier new", "courier",  "lucida console", "consolas",
                                        "fixedsys",    "terminal", "monospace"};
    static const char* const kSerif[] = {"times new roman", "times", "georgia", "serif", "ms serif"};
    for (const char* mono : kMono) {
        if (lower == QLatin1String(mono))
            return {QStringLiteral("DejaVu Sans Mono")};
    }
    for (const char* serif : kSerif) {
        if (lower == QLatin1String(serif))
            return {QStringLiteral("DejaVu Serif")};
    }
    for (const char* sans : kSans) {
        if (lower == QLatin1String(sans)) {
            if (lower.isEmpty() && (pitchAndFamily & 0x3) == FIXED_PITCH)
                return {QStringLiteral("DejaVu Sans Mono")};
            return {QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")};
        }
    }
    return {name, QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")};
}

bool HaveFontDatabase()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

FontObject* CurrentFontObject(const DcAttributes& a)
{
    return a.fontObject ? a.fontObject : FindFont(GetStockObject(SYSTEM_FONT));
}

// What a thread keeps for each of its last `Slots` fonts, a font known by its LOGFONT (from which
// its Qt font is made): a view that makes a font object for every paint finds what it kept with
// the one it made before. A font not kept takes the place of the one kept longest.
template <typename Kept, std::size_t Slots>
class PerFont {
public:
    Kept* Find(const LOGFONT& log)
    {
        for (Entry& entry : m_entries) {
            if (entry.used && std::memcmp(&entry.log, &log, sizeof(LOGFONT)) == 0)
                return &entry.kept;
        }
        return nullptr;
    }
    // A fresh place for `log`.
    Kept& Add(const LOGFONT& log)
    {
        Entry& entry = m_entries[m_next];
        m_next = (m_next + 1) % Slots;
        entry = Entry{true, log, Kept{}};
        return entry.kept;
    }
    void Clear() { m_entries = {}; }

private:
    struct Entry {
        bool used = false;
        LOGFONT log{};
        Kept kept{};
    };
    std::array<Entry, Slots> m_entries{};
    std::size_t m_next = 0;
};

// What a thread keeps per text for its last `Slots` fonts; a font keeps at most `MaxTexts` texts
// and starts again when full.
template <typename Value, std::size_t Slots, qsizetype MaxTexts>
class PerFontTexts {
public:
    const Value* Find(const LOGFONT& log, const QString& text)
    {
        const Texts& texts = For(log);
        const auto found = texts.constFind(text);
        return found != texts.constEnd() ? &*found : nullptr;
    }
    const Value& Insert(const LOGFONT& log, const QString& text, Value value)
    {
        Texts& texts = For(log);
        if (texts.size() >= MaxTexts)
            texts.clear();
        return *texts.insert(text, std::move(value));
    }
    void Clear() { m_fonts.Clear(); }

private:
    using Texts = QHash<QString, Value>;

    Texts& For(const LOGFONT& log)
    {
        Texts* texts = m_fonts.Find(log);
        return texts != nullptr ? *texts : m_fonts.Add(log);
    }

    PerFont<Texts, Slots> m_fonts;
};

// Lets `forget` run when the application of the calling thread ends (once per application, when
// a program makes another): what a thread keeps of fonts holds the application's font engines.
void ForgetWhenTheApplicationEnds(bool& registered, void (*forget)())
{
    if (registered)
        return;
    const QCoreApplication* application = QCoreApplication::instance();
    if (application != nullptr && application->thread() == QThread::currentThread())
        qAddPostRoutine(forget);
    registered = application != nullptr;
}

// The width of `text` in the font `object` (whose metrics `metrics` are). A thread keeps the
// widths it measured last: repaints measure the same cell, label and caption texts again, and
// measuring shapes the whole text.
int TextWidth(const FontObject& object, const QFontMetrics& metrics, const QString& text)
{
    // A page paints with a dozen fonts or so (captions, labels, scales, buttons, each child
    // window its own); fewer places than that would let one paint push out the next's.
    thread_local PerFontTexts<int, 16, 4096> t_widths;
    if (const int* width = t_widths.Find(object.log, text))
        return *width;
    return t_widths.Insert(object.log, text, metrics.horizontalAdvance(text));
}

QString FromUtf8(LPCSTR text, int count)
{
    if (!text)
        return QString();
    const qsizetype length = count < 0 ? static_cast<qsizetype>(std::strlen(text)) : count;
    return QString::fromUtf8(text, length);
}

int LineHeight(const QFontMetrics& metrics)
{
    return metrics.ascent() + metrics.descent();
}

// One line of DrawText, with the position of its mnemonic underline (-1: none).
struct TextLine {
    QString text;
    int underline = -1;
    int width = 0;  // pixels, measured once
};

// Removes the '&' prefixes: "&&" stands for '&', "&x" underlines x.
TextLine StripPrefix(const QString& text, bool hideUnderline)
{
    TextLine line;
    line.text.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) {
            ++i;
            if (text[i] != QLatin1Char('&') && !hideUnderline)
                line.underline = static_cast<int>(line.text.size());
        } else if (text[i] == QLatin1Char('&')) {
            continue;  // a trailing single '&' shows nothing
        }
        line.text += text[i];
    }
    return line;
}

QString ExpandTabs(const QString& text, int tabWidth, const QFontMetrics& metrics)
{
    if (!text.contains(QLatin1Char('\t')))
        return text;
    QString out;
    for (QChar c : text) {
        if (c != QLatin1Char('\t')) {
            out += c;
            continue;
        }
        const int width = metrics.horizontalAdvance(out);
        const int next = (width / tabWidth + 1) * tabWidth;
        const int space = std::max(1, metrics.horizontalAdvance(QLatin1Char(' ')));
        out += QString((next - width + space - 1) / space, QLatin1Char(' '));
    }
    return out;
}

// Breaks one paragraph at spaces so that each line fits `width`; a word wider than the
// width stays whole on its own line, as Windows does without DT_EDITCONTROL, or with
// `breakWords` (DT_EDITCONTROL, as an edit control wraps) breaks after its last character that
// fits (at least one per line).
void WrapParagraph(const TextLine& paragraph, int width, const QFontMetrics& metrics, bool breakWords,
                   std::vector<TextLine>& out)
{
    const QString& text = paragraph.text;
    if (text.isEmpty()) {
        out.push_back(paragraph);
        return;
    }
    qsizetype start = 0;
    while (start < text.size()) {
        // The first word always goes on the line; further words while the line still fits.
        qsizetype end = text.indexOf(QLatin1Char(' '), start);
        if (end < 0)
            end = text.size();
        while (end < text.size()) {
            qsizetype next = text.indexOf(QLatin1Char(' '), end + 1);
            if (next < 0)
                next = text.size();
            if (metrics.horizontalAdvance(text.mid(start, next - start)) > width)
                break;
            end = next;
        }
        if (breakWords && metrics.horizontalAdvance(text.mid(start, end - start)) > width) {
            qsizetype fits = start + 1;
            while (fits < end && metrics.horizontalAdvance(text.mid(start, fits + 1 - start)) <= width)
                ++fits;
            end = fits;
        }
        TextLine line;
        line.text = text.mid(start, end - start);
        if (paragraph.underline >= start && paragraph.underline < end)
            line.underline = static_cast<int>(paragraph.underline - start);
        out.push_back(std::move(line));
        start = end;
        while (start < text.size() && text[start] == QLatin1Char(' '))
            ++start;
    }
}

void DrawUnderline(QPainter& painter, const QFontMetrics& metrics, const TextLine& line, int x, int baseline)
{
    if (line.underline < 0 || line.underline >= line.text.size())
        return;
    const int from = x + metrics.horizontalAdvance(line.text.left(line.underline));
    const int width = metrics.horizontalAdvance(line.text.at(line.underline));
    const int y = baseline + std::max(1, metrics.underlinePos());
    painter.fillRect(QRect(from, y, std::max(1, width), std::max(1, metrics.lineWidth())), painter.pen().color());
}

}  // namespace

QFont MakeQFont(const LOGFONT& log)
{
    QFont font;
    font.setFamilies(FamiliesFor(log.lfFaceName, log.lfPitchAndFamily));
    font.setKerning(false);  // GDI places characters by their own advances
    font.setWeight(static_cast<QFont::Weight>(std::clamp<int>(log.lfWeight > 0 ? log.lfWeight : FW_NORMAL, 1, 1000)));
    font.setItalic(log.lfItalic != 0);
    font.setUnderline(log.lfUnderline != 0);
    font.setStrikeOut(log.lfStrikeOut != 0);
    switch (log.lfQuality) {
    case NONANTIALIASED_QUALITY:
        font.setStyleStrategy(QFont::NoAntialias);
        break;
    case ANTIALIASED_QUALITY:
    case CLEARTYPE_QUALITY:
        font.setStyleStrategy(QFont::PreferAntialias);
        break;
    default:
        break;
    }
    int pixels = 12;
    if (log.lfHeight < 0) {
        pixels = -log.lfHeight;
    } else if (log.lfHeight > 0) {
        // A cell height: find the em size whose ascent + descent fits it.
        pixels = std::max<int>(1, static_cast<int>(std::lround(log.lfHeight * 0.8)));
        if (HaveFontDatabase()) {
            font.setPixelSize(100);
            const QFontMetrics reference(font);
            const int cell = std::max(1, LineHeight(reference));
            pixels = std::max<int>(1, static_cast<int>(std::lround(log.lfHeight * 100.0 / cell)));
            font.setPixelSize(pixels);
            while (pixels > 1 && LineHeight(QFontMetrics(font)) > log.lfHeight)
                font.setPixelSize(--pixels);
        }
    }
    font.setPixelSize(std::max(1, pixels));
    if (log.lfWidth > 0 && HaveFontDatabase()) {
        const int average = QFontMetrics(font).averageCharWidth();
        if (average > 0)
            font.setStretch(std::clamp<int>(log.lfWidth * 100 / average, 1, 4000));
    }
    return font;
}

namespace {

// The Qt fonts a thread made last. A page makes its font objects anew each time it opens, and a
// fitted text (CTextRect) makes one for every paint; making the Qt font of a cell height measures
// the face at several sizes.
using MadeFonts = PerFont<QFont, 32>;

MadeFonts& ThreadMadeFonts()
{
    thread_local MadeFonts t_fonts;
    return t_fonts;
}

thread_local bool t_forgetFontsAtEnd = false;

void ForgetMadeFonts()
{
    ThreadMadeFonts().Clear();
    t_forgetFontsAtEnd = false;
}

QFont MadeFont(const LOGFONT& log)
{
    MadeFonts& fonts = ThreadMadeFonts();
    ForgetWhenTheApplicationEnds(t_forgetFontsAtEnd, ForgetMadeFonts);
    if (const QFont* made = fonts.Find(log))
        return *made;
    return fonts.Add(log) = MakeQFont(log);
}

}  // namespace

void FontObject::Resolve() const
{
    std::call_once(m_once, [this] {
        if (HaveFontDatabase()) {
            m_font = MadeFont(log);
            m_metrics.emplace(m_font);
        } else {
            m_font = MakeQFont(log);  // before the application: not kept (no font database)
        }
    });
}

const QFont& FontObject::Font() const
{
    Resolve();
    return m_font;
}

const QFontMetrics& FontObject::Metrics() const
{
    Resolve();
    if (m_metrics)
        return *m_metrics;
    // The font was first used before the GUI application existed: measure it now.
    thread_local std::optional<QFontMetrics> late;
    late.emplace(m_font);
    return *late;
}

LOGFONT DefaultGuiLogFont()
{
    LOGFONT log{};
    log.lfHeight = -11;  // 8 points at 96 dpi
    log.lfWeight = FW_NORMAL;
    log.lfCharSet = DEFAULT_CHARSET;
    log.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    std::strncpy(log.lfFaceName, "MS Shell Dlg", LF_FACESIZE - 1);
    return log;
}

const QFont& DefaultGuiFont()
{
    return FindFont(GetStockObject(DEFAULT_GUI_FONT))->Font();
}

const QFont& DcState::CurrentFont() const
{
    return CurrentFontObject(a)->Font();
}

const QFontMetrics& DcState::CurrentMetrics() const
{
    return CurrentFontObject(a)->Metrics();
}

void DcState::ApplyTextTools(QPainter& painter)
{
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const FontObject* font = CurrentFontObject(a);
    if (m_appliedFont != font) {
        painter.setFont(font->Font());
        m_appliedFont = font;
    }
    painter.setPen(QColor(ToRgb(a.textColor)));
}

const LOGFONT& DcState::CurrentLogFont() const
{
    return CurrentFontObject(a)->log;
}

}  // namespace platform::ui::detail

namespace uidetail = platform::ui::detail;

namespace {

// A text shaped in a font: its glyph runs with their baseline `ascent` below the top.
struct ShapedText {
    QList<QGlyphRun> runs;
    qreal ascent = 0;
};

using ShapedTexts = uidetail::PerFontTexts<ShapedText, 8, 1024>;

ShapedTexts& ThreadShapedTexts()
{
    thread_local ShapedTexts t_texts;
    return t_texts;
}

// The glyph runs hold the application's font engines (see ForgetWhenTheApplicationEnds).
thread_local bool t_forgetAtEnd = false;

void ForgetShapedTexts()
{
    ThreadShapedTexts().Clear();
    t_forgetAtEnd = false;
}

// `text` shaped in `font` (the Qt font of `object`). A thread keeps the texts it shaped last:
// repaints draw the same labels, values and captions again, and drawing a string shapes it anew.
const ShapedText& Shaped(const uidetail::FontObject& object, const QFont& font, const QString& text)
{
    ShapedTexts& texts = ThreadShapedTexts();
    uidetail::ForgetWhenTheApplicationEnds(t_forgetAtEnd, ForgetShapedTexts);
    if (const ShapedText* kept = texts.Find(object.log, text))
        return *kept;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    ShapedText shaped;
    if (line.isValid()) {
        shaped.runs = layout.glyphRuns();
        shaped.ascent = line.ascent();
    }
    return texts.Insert(object.log, text, std::move(shaped));
}

// Draws one run of text with its reference point at the top-left corner (logical).
void DrawRun(uidetail::DcState& dc, QPainter& painter, const QFontMetrics& metrics, const QString& text, int x, int y,
             const INT* dx)
{
    const int escapement = dc.CurrentLogFont().lfEscapement;
    dc.ApplyTextTools(painter);
    if (escapement != 0) {
        painter.save();
        painter.translate(x, y);
        painter.rotate(-escapement / 10.0);  // tenths of a degree, counter-clockwise
        painter.drawText(QPoint(0, metrics.ascent()), text);
        painter.restore();
        dc.PainterRestored();
        return;
    }
    if (!dx) {
        const QFont& font = painter.font();
        if (font.underline() || font.strikeOut() || font.overline()) {
            painter.drawText(QPoint(x, y + metrics.ascent()), text);
            return;
        }
        const ShapedText& shaped = Shaped(*uidetail::CurrentFontObject(dc.a), font, text);
        const QPointF origin(x, y + metrics.ascent() - shaped.ascent);
        for (const QGlyphRun& run : shaped.runs)
            painter.drawGlyphRun(origin, run);
        return;
    }
    int position = x;
    int index = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size();
        const QString character = text.mid(i, pair ? 2 : 1);
        painter.drawText(QPoint(position, y + metrics.ascent()), character);
        position += dx[index++];
        if (pair)
            ++i;
    }
}

}  // namespace

BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int count)
{
    return ExtTextOut(hdc, x, y, 0, nullptr, text, count < 0 ? 0 : static_cast<UINT>(count), nullptr);
}

BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const INT* dx)
{
    uidetail::DcState* dc = uidetail::FindOrFail(hdc);
    if (!dc)
        return FALSE;
    if (!uidetail::HaveFontDatabase()) {
        SetLastError(ERROR_NOT_READY);
        return FALSE;
    }
    QPainter* painter = dc->Painter();
    if (!painter)
        return FALSE;
    const QString string = uidetail::FromUtf8(text, static_cast<int>(count));
    const QFontMetrics& metrics = dc->CurrentMetrics();
    int width = 0;
    if (dx) {
        int characters = 0;
        for (qsizetype i = 0; i < string.size(); ++i) {
            if (!(string[i].isHighSurrogate() && i + 1 < string.size()))
                width += dx[characters++];
        }
    } else {
        width = uidetail::TextWidth(*uidetail::CurrentFontObject(dc->a), metrics, string);
    }
    const int height = uidetail::LineHeight(metrics);

    // Reference point from the text alignment.
    const UINT align = dc->a.textAlign;
    if (align & TA_UPDATECP) {
        x = dc->a.currentPos.x();
        y = dc->a.currentPos.y();
    }
    int left = x;
    if ((align & TA_CENTER) == TA_CENTER)
        left = x - width / 2;
    else if ((align & TA_CENTER) == TA_RIGHT)
        left = x - width;
    int top = y;
    if ((align & TA_BASELINE) == TA_BASELINE)
        top = y - metrics.ascent();
    else if ((align & TA_BASELINE) == TA_BOTTOM)
        top = y - height;
    if (align & TA_UPDATECP)
        dc->a.currentPos = QPoint((align & TA_CENTER) == TA_RIGHT ? x - width : x + width, y);

    const bool clipped = (options & ETO_CLIPPED) && rect;
    QRect box;
    if (rect && !IsRectEmpty(rect))
        box = uidetail::ToQRect(*rect);
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    if ((options & ETO_OPAQUE) && !box.isEmpty()) {
        painter->fillRect(box, QColor(uidetail::ToRgb(dc->a.bkColor)));
        dc->MarkDrawnLogical(box);
    }
    if (string.isEmpty())
        return TRUE;
    uidetail::RecordShownText(string);
    const QRect textBox(left, top, std::max(width, 1), height);
    if (clipped) {
        painter->save();
        painter->setClipRect(box, Qt::IntersectClip);
    }
    if (dc->a.bkMode == OPAQUE && !(options & ETO_OPAQUE) && dc->CurrentLogFont().lfEscapement == 0)
        painter->fillRect(textBox, QColor(uidetail::ToRgb(dc->a.bkColor)));
    DrawRun(*dc, *painter, metrics, string, left, top, dx);
    if (clipped) {
        painter->restore();
        dc->PainterRestored();
    }
    dc->MarkDrawnLogical(dc->CurrentLogFont().lfEscapement == 0
                             ? textBox
                             : textBox.adjusted(-width - height, -width - height, width + height, width + height));
    return TRUE;
}

int DrawText(HDC hdc, LPCSTR text, int count, LPRECT rect, UINT format)
{
    uidetail::DcState* dc = uidetail::FindOrFail(hdc);
    if (!dc || !rect)
        return 0;
    if (!uidetail::HaveFontDatabase()) {
        SetLastError(ERROR_NOT_READY);
        return 0;
    }
    const QFontMetrics& metrics = dc->CurrentMetrics();
    const int lineHeight =
        uidetail::LineHeight(metrics) + ((format & DT_EXTERNALLEADING) ? std::max(0, metrics.leading()) : 0);
    QString string = uidetail::FromUtf8(text, count);
    const int tabWidth = 8 * std::max(1, metrics.averageCharWidth());
    string = uidetail::ExpandTabs(string, tabWidth, metrics);

    // Paragraphs, then lines.
    std::vector<uidetail::TextLine> lines;
    const bool prefix = !(format & DT_NOPREFIX);
    const bool hide = (format & DT_HIDEPREFIX) != 0;
    const int boxWidth = rect->right - rect->left;
    // The paragraphs as the shown-texts record takes them: whole, before wrapping and eliding.
    std::vector<uidetail::TextLine> paragraphs;
    if (format & DT_SINGLELINE) {
        string.replace(QLatin1String("\r\n"), QLatin1String(" "));
        string.replace(QLatin1Char('\n'), QLatin1Char(' '));
        string.remove(QLatin1Char('\r'));
        lines.push_back(prefix ? uidetail::StripPrefix(string, hide) : uidetail::TextLine{string, -1});
        paragraphs.push_back(lines.back());
    } else {
        string.remove(QLatin1Char('\r'));
        for (const QString& paragraph : string.split(QLatin1Char('\n'))) {
            const uidetail::TextLine stripped =
                prefix ? uidetail::StripPrefix(paragraph, hide) : uidetail::TextLine{paragraph, -1};
            paragraphs.push_back(stripped);
            if (format & DT_WORDBREAK)
                uidetail::WrapParagraph(stripped, boxWidth, metrics, (format & DT_EDITCONTROL) != 0, lines);
            else
                lines.push_back(stripped);
        }
    }
    const uidetail::FontObject& fontObject = *uidetail::CurrentFontObject(dc->a);
    if (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS)) {
        const Qt::TextElideMode mode = (format & DT_PATH_ELLIPSIS) ? Qt::ElideMiddle : Qt::ElideRight;
        for (uidetail::TextLine& line : lines) {
            // The kept width: a pane or label that fits its box is not shaped again to tell.
            if (uidetail::TextWidth(fontObject, metrics, line.text) > boxWidth) {
                line.text = metrics.elidedText(line.text, mode, std::max(0, boxWidth));
                line.underline = -1;
            }
        }
    }

    int widest = 0;
    for (uidetail::TextLine& line : lines) {
        line.width = uidetail::TextWidth(fontObject, metrics, line.text);
        widest = std::max(widest, line.width);
    }
    const int totalHeight = lineHeight * static_cast<int>(lines.size());

    if (format & DT_CALCRECT) {
        if (format & DT_WORDBREAK)
            rect->right = std::max<LONG>(rect->right, rect->left + widest);
        else
            rect->right = rect->left + widest;
        rect->bottom = rect->top + totalHeight;
        return totalHeight;
    }

    int y = rect->top;
    if (format & DT_SINGLELINE) {
        const int boxHeight = rect->bottom - rect->top;
        if (format & DT_VCENTER)
            y = rect->top + (boxHeight - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            y = rect->bottom - lineHeight;
    }
    const int result = (y - rect->top) + totalHeight;
    QPainter* painter = dc->Painter();
    if (!painter)
        return 0;
    const QRect box = uidetail::ToQRect(CRect(rect));
    // Clipping costs a saved painter state; text that fits its box needs none.
    const bool fits = widest <= boxWidth && y >= rect->top && y + totalHeight <= rect->bottom;
    const bool clip = !(format & DT_NOCLIP) && !fits;
    if (!(format & DT_NOCLIP) && box.isEmpty())
        return result;
    if (clip) {
        painter->save();
        painter->setClipRect(box, Qt::IntersectClip);
    }
    if (!(format & DT_PREFIXONLY)) {
        for (const uidetail::TextLine& paragraph : paragraphs)
            uidetail::RecordShownText(paragraph.text);
    }
    for (const uidetail::TextLine& line : lines) {
        const int width = line.width;
        int x = rect->left;
        if (format & DT_CENTER)
            x = rect->left + (boxWidth - width) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - width;
        if (!(format & DT_PREFIXONLY)) {
            if (dc->a.bkMode == OPAQUE && width > 0) {
                painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
                painter->fillRect(QRect(x, y, width, lineHeight), QColor(uidetail::ToRgb(dc->a.bkColor)));
            }
            DrawRun(*dc, *painter, metrics, line.text, x, y, nullptr);
        } else {
            dc->ApplyTextTools(*painter);
        }
        DrawUnderline(*painter, metrics, line, x, y + metrics.ascent());
        dc->MarkDrawnLogical(QRect(x, y, std::max(width, 1), lineHeight));
        y += lineHeight;
    }
    if (clip) {
        painter->restore();
        dc->PainterRestored();
    }
    return result;
}

BOOL GetTextExtentPoint32(HDC hdc, LPCSTR text, int count, LPSIZE size)
{
    uidetail::DcState* dc = uidetail::FindOrFail(hdc);
    if (!dc || !size || count < 0 || (!text && count > 0) || !uidetail::HaveFontDatabase())
        return FALSE;
    const QFontMetrics& metrics = dc->CurrentMetrics();
    size->cx = metrics.horizontalAdvance(uidetail::FromUtf8(text, count));
    size->cy = uidetail::LineHeight(metrics);
    return TRUE;
}

namespace platform {

namespace {

std::atomic<int> g_digitizedAspectX{0};  // 0: the default, 96
std::atomic<int> g_digitizedAspectY{0};

LONG DigitizedAspect(bool horizontal)
{
    const int aspect = (horizontal ? g_digitizedAspectX : g_digitizedAspectY).load(std::memory_order_relaxed);
    return aspect > 0 ? aspect : 96;
}

}  // namespace

void SetDigitizedAspect(int aspectX, int aspectY)
{
    g_digitizedAspectX.store(aspectX > 0 ? aspectX : 0, std::memory_order_relaxed);
    g_digitizedAspectY.store(aspectY > 0 ? aspectY : 0, std::memory_order_relaxed);
}

}  // namespace platform

BOOL GetTextMetrics(HDC hdc, LPTEXTMETRIC tm)
{
    uidetail::DcState* dc = uidetail::FindOrFail(hdc);
    if (!dc || !tm || !uidetail::HaveFontDatabase())
        return FALSE;
    const QFont& font = dc->CurrentFont();
    const LOGFONT& log = dc->CurrentLogFont();
    const QFontMetrics metrics(font);
    *tm = TEXTMETRIC{};
    tm->tmAscent = metrics.ascent();
    tm->tmDescent = metrics.descent();
    tm->tmHeight = tm->tmAscent + tm->tmDescent;
    tm->tmInternalLeading = std::max<LONG>(0, tm->tmHeight - font.pixelSize());
    tm->tmExternalLeading = std::max(0, metrics.leading());
    tm->tmAveCharWidth = metrics.averageCharWidth();
    tm->tmMaxCharWidth = metrics.maxWidth();
    tm->tmWeight = log.lfWeight > 0 ? log.lfWeight : FW_NORMAL;
    tm->tmDigitizedAspectX = platform::DigitizedAspect(true);
    tm->tmDigitizedAspectY = platform::DigitizedAspect(false);
    tm->tmFirstChar = ' ';
    tm->tmLastChar = '~';
    tm->tmDefaultChar = '?';
    tm->tmBreakChar = ' ';
    tm->tmItalic = log.lfItalic;
    tm->tmUnderlined = log.lfUnderline;
    tm->tmStruckOut = log.lfStrikeOut;
    // As on Windows, the low bit set means a variable pitch; 0x06: vector, TrueType.
    tm->tmPitchAndFamily = static_cast<BYTE>((font.fixedPitch() ? 0 : 1) | 0x06 | (log.lfPitchAndFamily & 0xF0));
    tm->tmCharSet = log.lfCharSet;
    return TRUE;
}

int GetTextFace(HDC hdc, int count, LPSTR faceName)
{
    uidetail::DcState* dc = uidetail::FindOrFail(hdc);
    if (!dc)
        return 0;
    const char* face = dc->CurrentLogFont().lfFaceName;
    const int length = static_cast<int>(std::strlen(face));
    if (!faceName)
        return length + 1;
    if (count <= 0)
        return 0;
    const int n = std::min(length, count - 1);
    std::memcpy(faceName, face, static_cast<size_t>(n));
    faceName[n] = '\0';
    return n;
}
