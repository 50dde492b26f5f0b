/*
 * Converts between the rich-text document model and a small HTML subset, in both directions, and
 * lists the formatting a round trip keeps. toHtml walks paragraphs and runs, wraps each run in
 * span, b, i, u, sup or sub tags, and escapes text so that spaces survive a browser's folding.
 * Each picture in the text becomes a numbered file appended to the caller's list. fromHtml drives
 * a one-pass HtmlReader that scans characters, entities and tags, keeps a stack of open inline
 * tags with the format each replaced, and uses pending-break flags to decide when a new paragraph
 * starts. looks flattens a document into per-paragraph runs of visible attributes, so two
 * documents can be compared after a round trip.
 */
#include "HtmlText.h"
#include "rtf/Writer.h"
#include <QBuffer>
#include <QHash>
#include <QImage>

namespace pyt::exchange {

namespace {

// An explicit script wins. Otherwise a raised or lowered baseline offset is read as a script:
// offset 3 with Script::Normal gives Super, and offset -2 gives Sub.
rtf::Script scriptOf(const rtf::CharFormat &f)
{
    if (f.script != rtf::Script::Normal)
        return f.script;
    return f.offset > 0 ? rtf::Script::Super : f.offset < 0 ? rtf::Script::Sub : rtf::Script::Normal;
}

// next(i): the character after text[i] in the paragraph, QChar() at its end.
template<class Next>
void escapeInto(QString &out, QStringView text, bool &afterSpace, Next next)
{
    // afterSpace carries across calls, so a space or break at the end of one run still counts when
    // the next run begins. toHtml starts it true for each paragraph, which protects a leading
    // space.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        // Tab and the in-paragraph break \v are white space HTML would fold. The tab goes out as a
        // character reference and \v as <br>, which the reader turns back into \v.
        case '\t': out += QLatin1String("&#9;"); break;
        case '\v': out += QLatin1String("<br>"); break;
        case 0xA0: out += QLatin1String("&nbsp;"); break;
        case ' ':
            // A space HTML would fold: the first of a paragraph, one after another, one before or
            // after a break, the last of a paragraph.
            out += afterSpace || next(i).isNull() || next(i) == u'\v' ? QLatin1String("&#32;") : QLatin1String(" ");
            break;
        default:
            // Other control characters go out as decimal references, so U+0001 becomes "&#1;".
            // entityAt reads these back because it refuses only code 0.
            if (c.unicode() < 0x20)
                out += QStringLiteral("&#%1;").arg(c.unicode());
            else
                out += c;
        }
        // A break counts as a space for the next character, so a space right after <br> is written
        // as &#32;.
        afterSpace = c == u' ' || c == u'\v';
    }
}

// JPEG and PNG data are copied unchanged with their suffix. Any other picture kind is rendered
// through rtf::pictureImage and saved as PNG, so the returned suffix is only ever "jpg" or "png".
QString pictureFile(const rtf::Picture &p, QByteArray &bytes)
{
    if (p.kind == rtf::Picture::Jpeg) {
        bytes = p.data;
        return QStringLiteral("jpg");
    }
    if (p.kind == rtf::Picture::Png) {
        bytes = p.data;
        return QStringLiteral("png");
    }
    // The buffer writes straight into the caller's bytes array.
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    rtf::pictureImage(p).save(&b, "PNG");
    return QStringLiteral("png");
}

}

// Every paragraph becomes one <p>, including an empty one. Pictures are numbered from the current
// size of files plus one, so with prefix "obraz" and two files already listed, the next picture is
// "obraz3.png" or "obraz3.jpg".
QString toHtml(const rtf::Document &doc, QList<HtmlFile> &files, const QString &prefix)
{
    QString out;
    for (const rtf::Paragraph &p : doc.paragraphs()) {
        out += QLatin1String("<p>");
        bool afterSpace = true;
        // The whole paragraph's text is joined first so that the lookahead for a run's last
        // character can see the first character of the next run.
        QString para;
        for (const rtf::Run &r : p.runs)
            para += r.text;
        qsizetype offset = 0;
        for (const rtf::Run &r : p.runs) {
            // at is this run's start within para. offset advances before any continue, so picture
            // runs still keep later lookups aligned with para.
            const qsizetype at = offset;
            offset += r.text.size();
            if (r.picture) {
                QByteArray bytes;
                const QString suffix = pictureFile(*r.picture, bytes);
                const QString name = prefix + QString::number(files.size() + 1) + QLatin1Char('.') + suffix;
                files.append({name, bytes});
                out += QLatin1String("<img src=\"") + kPluginFile + name + QLatin1String("\" alt=\"\">");
                // A picture is not a space, so a space right after it is written plain.
                afterSpace = false;
                continue;
            }
            const rtf::CharFormat &f = r.format;
            const rtf::Script s = scriptOf(f);
            QString open, close;
            // Open tags are appended and close tags prepended, so closing mirrors opening and the
            // colour span is outermost, e.g. <span style="color:#ff0000"><b><i>x</i></b></span>.
            if (f.color.isValid()) {
                open += QLatin1String("<span style=\"color:") + f.color.name() + QLatin1String("\">");
                close.prepend(QLatin1String("</span>"));
            }
            auto tag = [&](bool on, const char *name) {
                if (!on)
                    return;
                open += QLatin1Char('<') + QLatin1String(name) + QLatin1Char('>');
                close.prepend(QLatin1String("</") + QLatin1String(name) + QLatin1Char('>'));
            };
            tag(f.bold, "b");
            tag(f.italic, "i");
            tag(f.underline, "u");
            // scriptOf yields a single value, so at most one of sup and sub is opened.
            tag(s == rtf::Script::Super, "sup");
            tag(s == rtf::Script::Sub, "sub");
            out += open;
            // For a run's last character the lambda reads the next run's first character from
            // para. At the paragraph end it returns a null QChar, which escapeInto treats as the
            // end of the paragraph.
            escapeInto(out, r.text, afterSpace, [&](qsizetype i) { return at + i + 1 < para.size() ? para[at + i + 1] : QChar(); });
            out += close;
        }
        out += QLatin1String("</p>");
    }
    return out;
}

// ---- reading ----

namespace {

// Built once on first use as a function-local static and shared by every lookup. Names are matched
// exactly, so case matters.
const QHash<QString, char16_t> &namedEntities()
{
    static const QHash<QString, char16_t> names{
        {QStringLiteral("amp"), u'&'},    {QStringLiteral("lt"), u'<'},      {QStringLiteral("gt"), u'>'},
        {QStringLiteral("quot"), u'"'},   {QStringLiteral("apos"), u'\''},   {QStringLiteral("nbsp"), 0xA0},
        {QStringLiteral("ndash"), 0x2013}, {QStringLiteral("mdash"), 0x2014}, {QStringLiteral("hellip"), 0x2026},
        {QStringLiteral("bdquo"), 0x201E}, {QStringLiteral("rdquo"), 0x201D}, {QStringLiteral("ldquo"), 0x201C},
        {QStringLiteral("lsquo"), 0x2018}, {QStringLiteral("rsquo"), 0x2019}, {QStringLiteral("laquo"), 0xAB},
        {QStringLiteral("raquo"), 0xBB},  {QStringLiteral("deg"), 0xB0},    {QStringLiteral("times"), 0xD7},
        {QStringLiteral("divide"), 0xF7}, {QStringLiteral("plusmn"), 0xB1}, {QStringLiteral("sup2"), 0xB2},
        {QStringLiteral("sup3"), 0xB3},   {QStringLiteral("middot"), 0xB7}, {QStringLiteral("copy"), 0xA9},
        {QStringLiteral("euro"), 0x20AC}, {QStringLiteral("shy"), 0xAD}};
    return names;
}

// "&…;" at html[i]: the characters it stands for and its length; nothing when it is no entity.
bool entityAt(QStringView html, qsizetype i, QString &text, qsizetype &length)
{
    // An entity longer than 12 characters from & to ; is refused, so a stray & far before some
    // unrelated ; is kept as text. For "&amp;", semi - i is 4.
    const qsizetype semi = html.indexOf(u';', i);
    if (semi < 0 || semi - i > 12)
        return false;
    const QStringView body = html.mid(i + 1, semi - i - 1);
    char32_t code = 0;
    bool ok = false;
    if (body.startsWith(u'#')) {
        // "&#x41;" and "&#X41;" are read as hexadecimal and "&#65;" as decimal; all three give
        // "A".
        const bool hex = body.size() > 1 && (body[1] == u'x' || body[1] == u'X');
        code = body.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
        // Zero, values past the Unicode range and surrogate halves are refused, so fromUcs4 only
        // receives a Unicode scalar value.
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
    } else {
        const auto it = namedEntities().constFind(body.toString());
        if (it == namedEntities().constEnd())
            return false;
        code = *it;
    }
    // A code above 0xFFFF becomes a surrogate pair, so text may be two QChars long. length covers
    // everything from & through ;.
    text = QString::fromUcs4(&code, 1);
    length = semi - i + 1;
    return true;
}

QColor cssColor(QStringView style)
{
    // "color: #rrggbb" or "color:rgb(r, g, b)" or a colour name; background-color is not ours.
    qsizetype at = 0;
    while ((at = style.indexOf(QLatin1String("color"), at, Qt::CaseInsensitive)) >= 0) {
        // A "color" preceded by a hyphen, as in background-color, is skipped. at is advanced first
        // so that the search resumes past this match.
        const bool background = at > 0 && (style[at - 1] == u'-');
        at += 5;
        if (background)
            continue;
        qsizetype colon = at;
        while (colon < style.size() && style[colon].isSpace())
            ++colon;
        // A "color" not followed by a colon, such as one inside a value, is passed over and the
        // search continues.
        if (colon >= style.size() || style[colon] != u':')
            continue;
        // The value runs to the next semicolon, or to the end of the style when there is none.
        qsizetype end = style.indexOf(u';', colon);
        const QString value = style.mid(colon + 1, end < 0 ? -1 : end - colon - 1).trimmed().toString();
        if (value.startsWith(QLatin1String("rgb"), Qt::CaseInsensitive)) {
            const qsizetype a = value.indexOf(u'('), b = value.indexOf(u')');
            // "rgb(255, 0, 0)" splits into three numbers. Any fourth part, as in rgba, is ignored.
            const QStringList parts = value.mid(a + 1, b - a - 1).split(u',');
            if (parts.size() >= 3)
                return QColor(parts[0].trimmed().toInt(), parts[1].trimmed().toInt(), parts[2].trimmed().toInt());
            return {};
        }
        // Names and hex forms go to QColor::fromString. An unparseable value gives an invalid
        // colour, which callers treat as no colour.
        QColor c = QColor::fromString(value);
        return c;
    }
    return {};
}

// Matches the name case-insensitively, but only where it follows white space, so "data-src" is not
// taken for "src". Returns an empty string when no match has an = after it.
QString attribute(QStringView tag, QLatin1StringView name)
{
    qsizetype at = 0;
    while ((at = tag.indexOf(name, at, Qt::CaseInsensitive)) >= 0) {
        const bool start = at > 0 && tag[at - 1].isSpace();
        qsizetype i = at + name.size();
        // at moves past the match before the checks, so every continue resumes the search further
        // on.
        at = i;
        if (!start)
            continue;
        while (i < tag.size() && tag[i].isSpace())
            ++i;
        if (i >= tag.size() || tag[i] != u'=')
            continue;
        ++i;
        while (i < tag.size() && tag[i].isSpace())
            ++i;
        if (i >= tag.size())
            return {};
        QString value;
        // A quoted value runs to the matching quote, or to the end of the tag body if that quote
        // is missing. An unquoted value stops at white space or >.
        if (tag[i] == u'"' || tag[i] == u'\'') {
            const QChar q = tag[i];
            const qsizetype end = tag.indexOf(q, i + 1);
            value = tag.mid(i + 1, end < 0 ? -1 : end - i - 1).toString();
        } else {
            qsizetype end = i;
            while (end < tag.size() && !tag[end].isSpace() && tag[end] != u'>')
                ++end;
            value = tag.mid(i, end - i).toString();
        }
        // Entities inside the value (&amp; in a file name).
        QString decoded;
        // Example: src="a&amp;b.png" yields "a&b.png". An & that starts no entity is kept as it
        // is.
        for (qsizetype k = 0; k < value.size(); ++k) {
            QString t;
            qsizetype len = 0;
            if (value[k] == u'&' && entityAt(value, k, t, len)) {
                decoded += t;
                k += len - 1;
            } else {
                decoded += value[k];
            }
        }
        return decoded;
    }
    return {};
}

// Reads HTML one tag, entity, word or run of white space at a time into m_doc. Inline tags change
// m_format. Block tags move between paragraphs through m_needBreak. m_lineStart and m_lastSpace
// fold white space the way a browser does. Image sources go to m_images when it is set.
class HtmlReader {
public:
    explicit HtmlReader(QStringList *images) : m_images(images) {}

    rtf::Document read(QStringView html)
    {
        // A fresh Document starts with one paragraph. Clearing its runs leaves it empty, so the
        // first <p> reuses it instead of leaving an empty paragraph in front.
        m_doc = rtf::Document();
        m_doc.paragraphsForBuilding().first().runs.clear();
        for (qsizetype i = 0; i < html.size();) {
            const QChar c = html[i];
            if (c == u'<') {
                i = tag(html, i);
            } else if (c == u'&') {
                QString t;
                qsizetype len = 0;
                if (entityAt(html, i, t, len)) {
                    text(t, false);
                    i += len;
                } else {
                    // A bare & that starts no entity is kept as text.
                    text(QStringLiteral("&"), false);
                    ++i;
                }
            } else if (c.isSpace() && c != QChar(0xA0)) {
                // A run of white space, newlines included, collapses into one folded space.
                // No-break spaces are excluded and travel as ordinary text.
                while (i < html.size() && html[i].isSpace() && html[i] != QChar(0xA0))
                    ++i;
                text(QStringLiteral(" "), true);
            } else {
                qsizetype end = i + 1;
                // A word runs until a tag, an entity or a folding white-space character.
                while (end < html.size() && html[end] != u'<' && html[end] != u'&' && !(html[end].isSpace() && html[end] != QChar(0xA0)))
                    ++end;
                text(html.mid(i, end - i).toString(), false);
                i = end;
            }
        }
        // A trailing folded space is dropped, as a browser would drop it.
        dropFoldedSpace();
        // When the last paragraph holds only pictures, its text is empty. If it is not the only
        // paragraph, its separator is removed so no empty paragraph trails.
        if (m_imageParagraph && m_doc.paragraphs().size() > 1 && m_doc.paragraphs().last().runs.isEmpty())
            m_doc.remove(m_doc.length() - 1, 1);
        return m_doc;
    }

private:
    // One entry of the inline-tag stack: the tag's name and the format in force before it,
    // restored when the tag closes.
    struct Open {
        QString name;
        rtf::CharFormat before;
    };

    void dropFoldedSpace()
    {
        // Removes the last character only when text() appended it as a folded space. A space from
        // &#32; or &nbsp; never sets m_lastSpace.
        if (m_lastSpace && m_doc.length() > 0) {
            m_doc.remove(m_doc.length() - 1, 1);
            m_lastSpace = false;
        }
    }
    void startParagraph()
    {
        dropFoldedSpace();
        const bool empty = m_doc.paragraphs().last().runs.isEmpty();
        // A new paragraph opens when a block has closed or the current paragraph has text.
        // "<p></p><p>x</p>" keeps an empty first paragraph. A picture-only paragraph is reused,
        // though, so "<p><img></p><p>x</p>" gives the single paragraph "x".
        if (!(m_imageParagraph && empty) && (m_needBreak || !empty))
            m_doc.appendParagraph(rtf::defaultTaskFormat(), {});
        m_imageParagraph = false;
        m_needBreak = false;
        m_lineStart = true;
    }
    void text(const QString &t, bool folded)
    {
        if (m_skip > 0)
            return;
        // A folded space is dropped at line start, after another folded space, or before a pending
        // break. "<p> a </p>" reads as "a": the leading space is dropped here, and the trailing
        // one by dropFoldedSpace at </p>.
        if (folded && (m_lineStart || m_lastSpace || m_needBreak))
            return;
        // Text after a closed block starts the next paragraph only now. Closing tags at the very
        // end therefore leave no empty paragraph.
        if (m_needBreak)
            startParagraph();
        m_doc.appendText(t, m_format);
        m_lineStart = false;
        m_lastSpace = folded;
        m_imageParagraph = false;
    }

    qsizetype tag(QStringView html, qsizetype i)
    {
        // A comment is skipped whole. An unterminated one consumes the rest of the input.
        if (html.mid(i, 4) == QLatin1String("<!--")) {
            const qsizetype end = html.indexOf(QLatin1String("-->"), i + 4);
            return end < 0 ? html.size() : end + 3;
        }
        const qsizetype end = html.indexOf(u'>', i);
        // An unclosed < consumes the rest of the input.
        if (end < 0)
            return html.size();
        QStringView body = html.mid(i + 1, end - i - 1).trimmed();
        // The name stops at the first non-alphanumeric character, so "<br/>" and "<br class=x>"
        // both give "br".
        const bool closing = body.startsWith(u'/');
        if (closing)
            body = body.mid(1);
        qsizetype n = 0;
        while (n < body.size() && (body[n].isLetterOrNumber()))
            ++n;
        const QString name = body.left(n).toString().toLower();
        // Bodies with no letter first, such as <!DOCTYPE …> or <?xml …?>, are skipped whole.
        if (name.isEmpty())
            return end + 1;
        const bool block = name == u"p" || name == u"div" || name == u"li" || name == u"tr" || name == u"blockquote"
                           || name == u"pre" || (name.size() == 2 && name[0] == u'h' && name[1].isDigit());
        // script and style count nesting in m_skip. While it is positive, text() drops everything.
        if (name == u"script" || name == u"style") {
            if (!closing)
                ++m_skip;
            else if (m_skip > 0)
                --m_skip;
            return end + 1;
        }
        if (block) {
            // A closing block only marks a pending break. The next content or block opening acts
            // on it.
            if (closing) {
                dropFoldedSpace();
                m_needBreak = true;
            } else {
                startParagraph();
            }
            return end + 1;
        }
        // A pending break is honoured first, so "</p><br>" starts a new paragraph before adding
        // the line break \v.
        if (name == u"br") {
            if (m_needBreak)
                startParagraph();
            dropFoldedSpace();
            m_doc.appendText(QStringLiteral("\v"), m_format);
            m_imageParagraph = false;
            m_lineStart = true;
            m_lastSpace = false;
            return end + 1;
        }
        if (name == u"img") {
            if (m_needBreak)
                startParagraph();
            // Only a picture that comes before any text marks the paragraph as picture-only. The
            // image itself never enters m_doc.
            if (m_doc.paragraphs().last().runs.isEmpty())
                m_imageParagraph = true;
            if (m_images) {
                QString src = attribute(body, QLatin1StringView("src"));
                // The plugin-file prefix is stripped. Percent-encoding is left in the name for the
                // caller.
                if (src.startsWith(kPluginFile))
                    src = src.mid(kPluginFile.size());
                m_images->append(src);
            }
            return end + 1;
        }
        rtf::CharFormatChange change;
        if (name == u"b" || name == u"strong")
            change.bold = true;
        else if (name == u"i" || name == u"em")
            change.italic = true;
        else if (name == u"u" || name == u"ins")
            change.underline = true;
        else if (name == u"sup")
            change.script = rtf::Script::Super;
        else if (name == u"sub")
            change.script = rtf::Script::Sub;
        else if (name == u"span" || name == u"font") {
            if (!closing) {
                const QString style = attribute(body, QLatin1StringView("style"));
                QColor c = cssColor(style);
                // A <font> without a usable CSS colour falls back to its color attribute.
                if (!c.isValid() && name == u"font")
                    c = QColor::fromString(attribute(body, QLatin1StringView("color")));
                if (c.isValid())
                    change.color = c;
                const QString lower = style.toLower();
                // These are substring tests on the lowercased style. "font-weight:700" and
                // "font-weight: bold" both set bold, and any "underline" sets underline.
                if (lower.contains(QLatin1String("font-weight")) && (lower.contains(QLatin1String("bold")) || lower.contains(QLatin1String("700"))))
                    change.bold = true;
                if (lower.contains(QLatin1String("font-style")) && lower.contains(QLatin1String("italic")))
                    change.italic = true;
                if (lower.contains(QLatin1String("underline")))
                    change.underline = true;
            }
        } else {
            return end + 1;  // a tag that carries nothing of ours
        }
        // A self-closing inline tag such as <b/> changes nothing.
        if (body.endsWith(u'/'))
            return end + 1;
        if (closing) {
            // Restores the format saved by the innermost open tag of that name and drops it with
            // every tag opened after it. Misnested "<b><i>x</b>y" thus leaves y plain. A closing
            // tag with no matching opener does nothing.
            for (qsizetype k = m_open.size() - 1; k >= 0; --k)
                if (m_open[k].name == name) {
                    m_format = m_open[k].before;
                    m_open.resize(k);
                    break;
                }
        } else {
            m_open.append({name, m_format});
            change.applyTo(m_format);
        }
        return end + 1;
    }

    // May be null, in which case image sources are not collected.
    QStringList *m_images;
    rtf::Document m_doc;
    rtf::CharFormat m_format = rtf::defaultTaskFormat();
    QList<Open> m_open;
    // Nesting depth of open script and style elements.
    int m_skip = 0;
    // A block has closed; the next text, picture or break starts a new paragraph.
    bool m_needBreak = false;
    // Nothing has been written since the paragraph or line began, so folded spaces are dropped.
    bool m_lineStart = true;
    // The last character appended is a folded space, which dropFoldedSpace may still remove.
    bool m_lastSpace = false;
    bool m_imageParagraph = false;  // the paragraph holds only pictures so far
};

}

// Each call builds a fresh reader, so no state carries over between calls.
rtf::Document fromHtml(QStringView html, QStringList *images)
{
    return HtmlReader(images).read(html);
}

// CRLF is normalised to LF before the text is appended. Splitting it into paragraphs is left to
// appendText.
rtf::Document fromPlain(const QString &text)
{
    rtf::Document d;
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    d.appendText(t, rtf::defaultTaskFormat());
    return d;
}

// Picture runs are skipped, and the script comes from scriptOf, so an offset-based superscript
// equals an explicit one. Neighbours equal in everything but text are joined: bold "a" followed by
// bold "b" becomes one bold "ab".
QList<QList<LookRun>> looks(const rtf::Document &doc)
{
    QList<QList<LookRun>> out;
    for (const rtf::Paragraph &p : doc.paragraphs()) {
        QList<LookRun> runs;
        for (const rtf::Run &r : p.runs) {
            if (r.picture)
                continue;
            LookRun l{r.text, r.format.bold, r.format.italic, r.format.underline, scriptOf(r.format), r.format.color};
            if (!runs.isEmpty()) {
                // A copy of the previous run with this run's text lets the defaulted == compare
                // every other attribute.
                LookRun probe = runs.last();
                probe.text = l.text;
                if (probe == l) {
                    runs.last().text += l.text;
                    continue;
                }
            }
            runs.append(l);
        }
        out.append(runs);
    }
    return out;
}

}
