/*
 * Turns RTF or plain bytes into either a Document model or a plain string. Both read and plainText
 * test isRtf first: non-RTF bytes go through decodePlain, and RTF bytes go through detail::Parser
 * driven by one of two sinks that take the same callbacks (text, lineBreak, paragraph, pageBreak,
 * picture, pageProperty, finish). ModelSink appends runs and paragraphs straight into the document
 * and looks up fonts and colors in the parser's tables, so its parser pointer must be set before
 * run. TextSink only joins text with CRLF paragraph ends. After run, the caller calls finish to
 * trim what the final paragraph end leaves behind.
 */
#include "rtf/Reader.h"
#include "rtf/Parser.h"

namespace rtf {

using detail::CharState;

bool isRtf(QByteArrayView data)
{
    qsizetype i = 0;
    while (i < data.size() && (data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n'))
        ++i;
    return data.sliced(i).startsWith("{\\rtf") || data.sliced(i).startsWith("{\\urtf");
}

namespace {

// Non-RTF input: Windows-1250 text, control characters other than tab and line ends dropped.
QString decodePlain(QByteArrayView data)
{
    // Each kept byte becomes exactly one character through the table, so the reserve of
    // data.size() is never exceeded.
    const ByteTable &t = *singleByteTable(1250);
    QString s;
    s.reserve(data.size());
    for (char ch : data) {
        const uchar c = uchar(ch);
        if (c >= 0x20 || c == '\t' || c == '\r' || c == '\n')
            s += QChar(t[c]);
    }
    return s;
}

// Builds the model in place: paras aliases the document's paragraph list, and its last element is
// always the paragraph being filled.
struct ModelSink {
    static constexpr bool wantsPictureData = true;

    ModelSink(Document &d, const ReadOptions &o) : doc(d), paras(d.paragraphsForBuilding()), opts(o) {}

    // The parser's paragraph state never holds a break; the one the paragraph starts with stays.
    static void setFormat(Paragraph &para, const ParaFormat &p)
    {
        const Break b = para.format.breakBefore;
        para.format = p;
        para.format.breakBefore = b;
    }
    // The paragraph format is written again on every text callback, so the paragraph ends up with
    // the last format seen; text with an equal resolved format joins the previous run unless that
    // run is a picture.
    void text(const char16_t *s, qsizetype n, const CharState &c, const ParaFormat &p)
    {
        Paragraph &para = paras.last();
        setFormat(para, p);
        const CharFormat &f = resolve(c);
        if (!para.runs.isEmpty() && !para.runs.last().picture && para.runs.last().format == f)
            para.runs.last().text.append(QStringView(s, n));
        else
            para.runs.append(Run{f, QString(reinterpret_cast<const QChar *>(s), n), nullptr});
    }
    // Stored as a \v character inside the run; toTextDocument turns it into Qt's line separator.
    void lineBreak(const CharState &c, const ParaFormat &p)
    {
        const char16_t v = u'\v';
        text(&v, 1, c, p);
    }
    // Closes the current paragraph with the current format and mark format, then opens a new one
    // with the same formats and no runs; breaks counts these calls for finish.
    void paragraph(const CharState &c, const ParaFormat &p)
    {
        setFormat(paras.last(), p);
        paras.last().markFormat = resolve(c);
        paras.append(Paragraph{p, resolve(c), {}});
        ++breaks;
    }
    // A column or page break inside a paragraph ends it; the next paragraph starts with it.
    void pageBreak(Break b, const CharState &c, const ParaFormat &p)
    {
        // An empty paragraph takes the break itself, so two breaks in a row do not leave an empty
        // paragraph between them.
        if (!paras.last().runs.isEmpty())
            paragraph(c, p);
        paras.last().format.breakBefore = b;
    }
    // Edits a copy of the current page setup, or of a default one, and writes it back, so the
    // document gets a page setup only once a handled keyword arrives. Lengths are clamped to
    // 0..63360, so a negative margin becomes 0.
    void pageProperty(detail::Kw kw, bool has, int param)
    {
        PageSetup page = doc.pageSetup().value_or(PageSetup{});
        const int v = std::clamp(param, 0, 31680 * 2);
        switch (kw) {
        case detail::Kw::PaperW: page.paperWidth = v; break;
        case detail::Kw::PaperH: page.paperHeight = v; break;
        case detail::Kw::MargL: page.marginLeft = v; break;
        case detail::Kw::MargR: page.marginRight = v; break;
        case detail::Kw::MargT: page.marginTop = v; break;
        case detail::Kw::MargB: page.marginBottom = v; break;
        case detail::Kw::Landscape: page.landscape = true; break;
        // With no parameter the count resets to 1; otherwise it is kept within 1..99.
        case detail::Kw::Cols: page.columns = has ? std::clamp(param, 1, 99) : 1; break;
        case detail::Kw::ColsX: page.columnSpacing = v; break;
        case detail::Kw::LineBetCol: page.lineBetween = true; break;
        // Restores one column, spacing 720 and no line between columns, leaving paper size and
        // margins as they were.
        case detail::Kw::Sectd:
            if (!doc.pageSetup())
                return;  // a section reset alone sets nothing
            page.columns = 1;
            page.columnSpacing = 720;
            page.lineBetween = false;
            break;
        // Other keywords return before setPageSetup, so they never create a page setup.
        default: return;
        }
        doc.setPageSetup(page);
    }
    // A picture is a run of its own holding one PictureChar and a shared pointer to the picture.
    void picture(Picture &&pic, const CharState &c, const ParaFormat &p)
    {
        setFormat(paras.last(), p);
        paras.last().runs.append(
            Run{resolve(c), QString(QChar(PictureChar)), std::make_shared<const Picture>(std::move(pic))});
    }
    // The check on more than one paragraph keeps the document from being left with none.
    void finish()
    {
        // The final \par ends the last paragraph; it does not open an empty one.
        if (breaks > 0 && paras.size() > 1 && paras.last().runs.isEmpty())
            paras.removeLast();
    }

    // Returns a reference to one cached CharFormat that is rebuilt only when the state differs
    // from the last call, so callers copy it before calling again. An unknown font number falls
    // back to the default font. A font with a negative charset uses the charset of the document's
    // code page. A color index outside the table gives an invalid QColor, which toQt leaves unset.
    const CharFormat &resolve(const CharState &c)
    {
        if (haveCached && c == cachedState)
            return cached;
        CharFormat f = opts.defaultFormat;
        auto it = parser->fonts.constFind(c.font);
        if (it == parser->fonts.cend())
            it = parser->fonts.constFind(parser->defaultFont);
        if (it != parser->fonts.cend()) {
            if (!it->name.isEmpty())
                f.font = it->name;
            f.charset = it->charset >= 0 ? it->charset : charsetOfCodePage(parser->ansiCodePage());
        }
        f.size = c.size;
        f.bold = c.bold;
        f.italic = c.italic;
        f.underline = c.underline;
        f.color = c.color >= 0 && c.color < parser->colors.size() ? parser->colors[c.color] : QColor();
        f.offset = c.offset;
        f.script = c.script;
        cached = f;
        cachedState = c;
        haveCached = true;
        return cached;
    }

    Document &doc;
    QList<Paragraph> &paras;
    const ReadOptions &opts;
    // Set by read right after the parser is built; resolve dereferences it.
    detail::Parser<ModelSink> *parser = nullptr;
    int breaks = 0;
    CharState cachedState;
    CharFormat cached;
    bool haveCached = false;
};

// Follows the model path without building runs: paragraph ends and line breaks both become CRLF,
// and pictures add no text. paraLength only tells pageBreak and finish whether the open paragraph
// is empty.
struct TextSink {
    static constexpr bool wantsPictureData = false;

    void text(const char16_t *s, qsizetype n, const CharState &, const ParaFormat &)
    {
        out.append(QStringView(s, n));
        paraLength += n;
    }
    void lineBreak(const CharState &, const ParaFormat &)
    {
        out.append(QLatin1String("\r\n"));
        ++paraLength;
    }
    void paragraph(const CharState &, const ParaFormat &)
    {
        out.append(QLatin1String("\r\n"));
        paraLength = 0;
        ++breaks;
    }
    void picture(Picture &&, const CharState &, const ParaFormat &) { ++paraLength; }
    void pageBreak(Break, const CharState &c, const ParaFormat &p)
    {
        if (paraLength > 0)
            paragraph(c, p);
    }
    void pageProperty(detail::Kw, bool, int) {}
    // Drops the CRLF of a final paragraph end that nothing followed, as ModelSink::finish drops
    // the trailing empty paragraph.
    void finish()
    {
        if (breaks > 0 && paraLength == 0)
            out.chop(2);
    }

    QString out;
    qsizetype paraLength = 0;
    int breaks = 0;
};

}  // namespace

// Plain input is appended to the document's initial paragraph, with the default format as both
// text and mark format. For RTF, sink and parser point at each other because resolve reads the
// parser's font and color tables.
Document read(QByteArrayView data, const ReadOptions &options)
{
    Document doc;
    if (!isRtf(data)) {
        doc.lastParagraph().markFormat = options.defaultFormat;
        doc.appendText(decodePlain(data), options.defaultFormat);
        return doc;
    }
    doc.lastParagraph().markFormat = options.defaultFormat;
    ModelSink sink(doc, options);
    detail::Parser<ModelSink> parser(data, sink);
    sink.parser = &parser;
    parser.setInitialSize(options.defaultFormat.size);
    parser.run();
    sink.finish();
    return doc;
}

// Plain line ends are normalized in three steps: CRLF to LF first so it is not doubled, then lone
// CR to LF, then every LF to CRLF. For example, "a\rb\r\nc\n" becomes "a\r\nb\r\nc\r\n".
QString plainText(QByteArrayView data)
{
    if (!isRtf(data)) {
        QString s = decodePlain(data);
        s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        s.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        return s;
    }
    TextSink sink;
    // Only a capacity hint; the string still grows as needed.
    sink.out.reserve(data.size() / 4);
    detail::Parser<TextSink> parser(data, sink);
    parser.run();
    sink.finish();
    return sink.out;
}

}  // namespace rtf
