/*
 * Converts between the rtf Document model and a Qt QTextDocument for editing, in both directions.
 * Paired toQt and fromQt functions map character and paragraph formats. Values Qt cannot hold
 * exactly, such as half-point sizes, twips indents, charset, offset, keep-with-next, break kind,
 * page setup and picture bytes, travel in custom properties. fromQt prefers these only while the
 * editor's visible value still matches them. toTextDocument clears and rebuilds the target,
 * registering each picture as an image resource, and fromTextDocument walks blocks and fragments
 * back into paragraphs and runs.
 */
#include "rtf/TextDocumentBridge.h"
#include "rtf/Writer.h"
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QUrl>
#include <cmath>

namespace rtf {

// The comparison ignores case, and any family that starts with Wingdings counts, for example
// "Wingdings 2".
static bool isSymbolFont(const QString &name)
{
    return name.compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0
           || name.startsWith(QLatin1String("Wingdings"), Qt::CaseInsensitive)
           || name.compare(QLatin1String("Webdings"), Qt::CaseInsensitive) == 0;
}

// Both the point size and the raw half-point size are stored, so fromQt can tell whether the
// editor changed the size.
QTextCharFormat toQt(const CharFormat &f)
{
    QTextCharFormat q;
    q.setFontFamilies(QStringList{f.font});
    q.setFontPointSize(f.pointSize());
    q.setProperty(HalfPointsProperty, f.size);
    q.setFontWeight(f.bold ? QFont::Bold : QFont::Normal);
    q.setFontItalic(f.italic);
    q.setFontUnderline(f.underline);
    if (f.color.isValid())
        q.setForeground(f.color);
    q.setProperty(CharsetProperty, f.charset);
    q.setProperty(OffsetProperty, f.offset);
    switch (f.script) {
    case Script::Super: q.setVerticalAlignment(QTextCharFormat::AlignSuperScript); break;
    case Script::Sub: q.setVerticalAlignment(QTextCharFormat::AlignSubScript); break;
    // Only normal script shows the offset. For example, offset 6 at size 24 gives 100 * 6 / 240 =
    // 2.5 percent; super and sub ignore it for display but still carry it.
    case Script::Normal:
        q.setVerticalAlignment(QTextCharFormat::AlignNormal);
        // Shown as a shift of the baseline, in percent of the font's height.
        if (f.offset)
            q.setBaselineOffset(100.0 * f.offset / (f.size * 10.0));
        break;
    }
    return q;
}

// Starts from base and overrides only the properties the Qt format actually has, so anything unset
// keeps the base value.
CharFormat fromQt(const QTextCharFormat &q, const CharFormat &base)
{
    CharFormat f = base;
    const QStringList families = q.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        f.font = families.first();
    // A carried charset wins. Otherwise a symbol font gets the symbol charset, and a font changed
    // away from a symbol-charset base gets the east-European charset instead of inheriting the
    // symbol one.
    if (q.hasProperty(CharsetProperty))
        f.charset = q.intProperty(CharsetProperty);
    else if (isSymbolFont(f.font))
        f.charset = SymbolCharset;  // a symbol font picked in the editor
    else if (f.font != base.font && base.charset == SymbolCharset)
        f.charset = EastEuropeCharset;
    // For example, a carried 21 with a point size of 10.5 is kept; if the editor set 11 pt, the
    // size becomes 22. A size that rounds to 0 becomes 1.
    if (q.hasProperty(QTextFormat::FontPointSize)) {
        const int half = int(std::lround(q.fontPointSize() * 2));
        // The exact size survives unless the editor changed it.
        f.size = q.hasProperty(HalfPointsProperty) && std::abs(q.intProperty(HalfPointsProperty) / 2.0 - q.fontPointSize()) < 0.01
                     ? q.intProperty(HalfPointsProperty)
                     : std::max(half, 1);
    }
    // Only weights above Medium count as bold.
    if (q.hasProperty(QTextFormat::FontWeight))
        f.bold = q.fontWeight() > QFont::Medium;
    if (q.hasProperty(QTextFormat::FontItalic))
        f.italic = q.fontItalic();
    if (q.hasProperty(QTextFormat::FontUnderline) || q.hasProperty(QTextFormat::TextUnderlineStyle))
        f.underline = q.fontUnderline();
    if (q.hasProperty(QTextFormat::ForegroundBrush)) {
        const QBrush b = q.foreground();
        // A foreground with no brush means no explicit color.
        f.color = b.style() == Qt::NoBrush ? QColor() : b.color();
    }
    if (q.hasProperty(OffsetProperty))
        f.offset = q.intProperty(OffsetProperty);
    // Any alignment other than super or sub reads as normal script.
    if (q.hasProperty(QTextFormat::TextVerticalAlignment)) {
        switch (q.verticalAlignment()) {
        case QTextCharFormat::AlignSuperScript: f.script = Script::Super; break;
        case QTextCharFormat::AlignSubScript: f.script = Script::Sub; break;
        default: f.script = Script::Normal; break;
        }
    }
    return f;
}

// The tolerance is half a pixel. For example, carried twips are kept when the margin differs from
// twips / TwipsPerPixel by less than 0.5; otherwise the pixel value is converted and rounded.
static int twipsFrom(const QTextBlockFormat &q, int prop, double pixels)
{
    // The exact twips survive unless the editor moved the margin.
    if (q.hasProperty(prop) && std::abs(q.intProperty(prop) / TwipsPerPixel - pixels) < 0.5)
        return q.intProperty(prop);
    return int(std::lround(pixels * TwipsPerPixel));
}

// What the editor has no place for travels in properties of its own: the keep-with-next flag and
// the column break of a paragraph, the page setup of the document.
namespace {
// The two block properties are ids above QTextFormat::UserProperty; the page setup is a dynamic
// property on the document object, keyed by name.
constexpr int KeepNextProperty = QTextFormat::UserProperty + 40;  // bool (block format)
constexpr int BreakProperty = QTextFormat::UserProperty + 41;     // int, Break (block format)
constexpr char PageSetupProperty[] = "rtfPageSetup";              // QList<int> (the QTextDocument)
}

// Indents go to Qt in pixels and also as raw twips. Keep-with-next and the break kind are set only
// when present, and a page break is also mapped to Qt's always-before page break policy.
QTextBlockFormat toQt(const ParaFormat &p)
{
    QTextBlockFormat q;
    q.setNonBreakableLines(p.keep);
    if (p.keepNext)
        q.setProperty(KeepNextProperty, true);
    if (p.breakBefore != Break::None)
        q.setProperty(BreakProperty, int(p.breakBefore));
    if (p.breakBefore == Break::Page)
        q.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    q.setLeftMargin(p.leftIndent / TwipsPerPixel);
    q.setTextIndent(p.firstIndent / TwipsPerPixel);
    q.setProperty(LeftIndentProperty, p.leftIndent);
    q.setProperty(FirstIndentProperty, p.firstIndent);
    switch (p.align) {
    case Align::Left: q.setAlignment(Qt::AlignLeft); break;
    case Align::Center: q.setAlignment(Qt::AlignHCenter); break;
    case Align::Right: q.setAlignment(Qt::AlignRight); break;
    case Align::Justify: q.setAlignment(Qt::AlignJustify); break;
    }
    return q;
}

// A carried break kind is clamped to 0..2 before the cast; without one, Qt's always-before policy
// reads as a page break. Alignment tests center, then right, then justify; anything else keeps the
// ParaFormat default.
ParaFormat fromQt(const QTextBlockFormat &q)
{
    ParaFormat p;
    p.keep = q.nonBreakableLines();
    p.keepNext = q.boolProperty(KeepNextProperty);
    if (q.hasProperty(BreakProperty))
        p.breakBefore = Break(std::clamp(q.intProperty(BreakProperty), 0, 2));
    else if (q.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        p.breakBefore = Break::Page;
    p.leftIndent = twipsFrom(q, LeftIndentProperty, q.leftMargin());
    p.firstIndent = twipsFrom(q, FirstIndentProperty, q.textIndent());
    const Qt::Alignment a = q.alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignHCenter)
        p.align = Align::Center;
    else if (a & Qt::AlignRight)
        p.align = Align::Right;
    else if (a & Qt::AlignJustify)
        p.align = Align::Justify;
    return p;
}

// Registers the rendered image under a name made unique by serial, such as rtf-picture:3. The size
// comes from the goal size in twips when it is nonzero, else from width and height, scaled by
// percent: goal width 0, width 200 and scaleX 50 give 100. The original bytes, kind and six
// geometry numbers are stored so pictureOf can restore the picture.
static QTextImageFormat imageFormat(const Picture &pic, const CharFormat &f, QTextDocument &doc, int serial)
{
    QTextImageFormat q;
    q.merge(toQt(f));
    const QString name = QStringLiteral("rtf-picture:%1").arg(serial);
    doc.addResource(QTextDocument::ImageResource, QUrl(name), pictureImage(pic));
    q.setName(name);
    const double w = pic.goalWidth ? pic.goalWidth / TwipsPerPixel : pic.width;
    const double h = pic.goalHeight ? pic.goalHeight / TwipsPerPixel : pic.height;
    q.setWidth(w * pic.scaleX / 100.0);
    q.setHeight(h * pic.scaleY / 100.0);
    q.setProperty(PictureDataProperty, pic.data);
    q.setProperty(PictureKindProperty, int(pic.kind));
    q.setProperty(PictureGeometryProperty, QVariant::fromValue(QList<int>{pic.width, pic.height, pic.goalWidth,
                                                                          pic.goalHeight, pic.scaleX, pic.scaleY}));
    return q;
}

// A picture is rebuilt from properties only when the format has data and exactly six geometry
// values; otherwise the shown image is converted, and its displayed size becomes the goal size in
// twips.
static Picture pictureOf(const QTextImageFormat &q, const QTextDocument &doc)
{
    const QList<int> g = q.property(PictureGeometryProperty).value<QList<int>>();
    if (q.hasProperty(PictureDataProperty) && g.size() == 6) {
        Picture p;
        p.kind = Picture::Kind(q.intProperty(PictureKindProperty));
        p.data = q.property(PictureDataProperty).toByteArray();
        p.width = g[0], p.height = g[1], p.goalWidth = g[2], p.goalHeight = g[3], p.scaleX = g[4], p.scaleY = g[5];
        return p;
    }
    // An image the editor inserted itself: keep it as PNG at the size it is shown.
    const QVariant res = doc.resource(QTextDocument::ImageResource, QUrl(q.name()));
    const QImage img = res.value<QImage>();
    Picture p = pictureFromImage(img);
    if (q.width() > 0)
        p.goalWidth = int(std::lround(q.width() * TwipsPerPixel));
    if (q.height() > 0)
        p.goalHeight = int(std::lround(q.height() * TwipsPerPixel));
    return p;
}

// The page setup is stored as ten ints in a fixed order that fromTextDocument reads back by
// position; with no page setup, an empty QVariant replaces any earlier value. The first paragraph
// reuses the block of the cleared document, and later ones are inserted. Each block also carries
// its mark format, and picture serials count from 1 within each call.
void toTextDocument(const Document &doc, QTextDocument &target)
{
    target.clear();
    target.setDefaultFont(QFont(QStringLiteral("Arial"), 8));
    QVariant page;
    if (const auto &ps = doc.pageSetup())
        page = QVariant::fromValue(QList<int>{ps->paperWidth, ps->paperHeight, ps->marginLeft, ps->marginRight, ps->marginTop,
                                              ps->marginBottom, ps->landscape, ps->columns, ps->columnSpacing, ps->lineBetween});
    target.setProperty(PageSetupProperty, page);
    QTextCursor c(&target);
    c.beginEditBlock();
    int serial = 0;
    const QList<Paragraph> &paras = doc.paragraphs();
    for (qsizetype i = 0; i < paras.size(); ++i) {
        const Paragraph &p = paras[i];
        QTextBlockFormat bf = toQt(p.format);
        bf.setProperty(MarkFormatProperty, QVariant::fromValue(QTextFormat(toQt(p.markFormat))));
        if (i == 0) {
            c.setBlockFormat(bf);
            c.setBlockCharFormat(toQt(p.markFormat));
        } else {
            c.insertBlock(bf, toQt(p.markFormat));
        }
        for (const Run &r : p.runs) {
            if (r.picture) {
                c.insertImage(imageFormat(*r.picture, r.format, target, ++serial));
            } else {
                QString t = r.text;
                // Reverses the line separator to \v mapping done by fromTextDocument.
                t.replace(QLatin1Char('\v'), QChar(QChar::LineSeparator));
                c.insertText(t, toQt(r.format));
            }
        }
    }
    c.endEditBlock();
}

// Uses the same merge rule as ModelSink::text: consecutive text runs with equal format join, and
// pictures never merge.
static void appendRun(Paragraph &p, Run &&r)
{
    if (!r.picture && !p.runs.isEmpty() && !p.runs.last().picture && p.runs.last().format == r.format)
        p.runs.last().text += r.text;
    else
        p.runs.append(std::move(r));
}

// The base format takes the document's default family and size, with the point size doubled and
// rounded to half points, and fills in whatever a fragment leaves unset. The model's initial
// paragraphs are discarded before rebuilding.
Document fromTextDocument(const QTextDocument &source)
{
    CharFormat base = defaultTaskFormat();
    const QFont df = source.defaultFont();
    if (!df.family().isEmpty())
        base.font = df.family();
    if (df.pointSizeF() > 0)
        base.size = int(std::lround(df.pointSizeF() * 2));
    if (isSymbolFont(base.font))
        base.charset = SymbolCharset;

    Document doc;
    QList<Paragraph> &paras = doc.paragraphsForBuilding();
    paras.clear();
    for (QTextBlock b = source.begin(); b.isValid(); b = b.next()) {
        Paragraph p{fromQt(b.blockFormat()), fromQt(b.charFormat(), base), {}};
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const QTextCharFormat cf = frag.charFormat();
            const CharFormat f = fromQt(cf, base);
            if (cf.isImageFormat()) {
                const Picture pic = pictureOf(cf.toImageFormat(), source);
                // An image fragment that covers several positions yields one picture run per
                // position, each holding its own copy of the picture.
                for (qsizetype k = 0; k < frag.length(); ++k)
                    appendRun(p, Run{f, QString(QChar(PictureChar)), std::make_shared<const Picture>(pic)});
                continue;
            }
            QString t = frag.text();
            t.replace(QChar(QChar::LineSeparator), QLatin1Char('\v'));
            appendRun(p, Run{f, t, nullptr});
        }
        // An empty paragraph shows its break's attributes; a filled one keeps what it was read with.
        const QTextBlockFormat bf = b.blockFormat();
        if (!p.runs.isEmpty()) {
            // For a filled block, the carried mark format wins; otherwise the format of the last
            // run is used.
            if (bf.hasProperty(MarkFormatProperty))
                p.markFormat = fromQt(bf.property(MarkFormatProperty).value<QTextFormat>().toCharFormat(), base);
            else
                p.markFormat = p.runs.last().format;
        }
        paras.append(std::move(p));
    }
    // An empty source still gives one paragraph, with the base format as its mark format.
    if (paras.isEmpty())
        paras.append(Paragraph{{}, base, {}});
    const QList<int> page = source.property(PageSetupProperty).value<QList<int>>();
    // Only a value with exactly ten ints is accepted, read in the order toTextDocument writes
    // them.
    if (page.size() == 10)
        doc.setPageSetup(PageSetup{page[0], page[1], page[2], page[3], page[4], page[5], page[6] != 0, page[7], page[8], page[9] != 0});
    return doc;
}

// Resets the editor document to what toTextDocument makes of a default-constructed Document.
void prepareTaskDocument(QTextDocument &doc)
{
    toTextDocument(Document(), doc);
}

// Positions and sizes are collected first and applied afterwards, because merging formats can
// split or join the fragments being walked. Fragments without an explicit point size are left
// alone, and the whole change is one undo step. For example, 10 pt with factor 1.5 becomes 15 pt;
// the half-point property no longer matches, so fromQt later takes the new size.
void scaleFontSizes(QTextDocument &doc, double factor)
{
    if (factor == 1.0)
        return;
    struct Run { int position, length; qreal size; };
    QList<Run> runs;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (const QTextFragment frag = it.fragment(); frag.charFormat().hasProperty(QTextFormat::FontPointSize))
                runs.append({frag.position(), frag.length(), frag.charFormat().fontPointSize()});
    QTextCursor c(&doc);
    c.beginEditBlock();
    for (const Run &r : runs) {
        c.setPosition(r.position);
        c.setPosition(r.position + r.length, QTextCursor::KeepAnchor);
        QTextCharFormat scaled;
        scaled.setFontPointSize(r.size * factor);
        c.mergeCharFormat(scaled);
    }
    c.endEditBlock();
}

}  // namespace rtf
