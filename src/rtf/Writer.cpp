/*
 * Turns a Document into RTF bytes and converts kept pictures to and from QImage. RtfWriter::run
 * first writes the paragraph body into its own buffer. While it does, fontIndex and colorIndex
 * build the font and colour tables in order of first use. Only then does it assemble the header,
 * the tables and the page setup in front of the body, because the \f and \cf numbers the body uses
 * are known only after the whole document has been walked. write() runs a fresh RtfWriter for each
 * call, and the picture helpers at the end share no state with it.
 */
#include "rtf/Writer.h"
#include "rtf/CodePage.h"
#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QtEndian>

namespace rtf {

namespace {

// Fonts are told apart by name and character set together, so Arial with charset 238 and Arial
// with charset 0 get two table entries and two \f numbers.
struct FontKey {
    QString name;
    int charset;
    bool operator==(const FontKey &) const = default;
};

// Used for one run(): the font list, the colour list and the body start empty and are only ever
// appended to.
class RtfWriter {
public:
    explicit RtfWriter(const Document &d) : doc(d) {}
    QByteArray run();

private:
    int fontIndex(const CharFormat &f);
    int colorIndex(const QColor &c);
    void collect();
    void charFormat(const CharFormat &f);
    void paraFormat(const ParaFormat &p);
    void text(const QString &s, int charset);
    void picture(const Picture &p);
    void space();

    const Document &doc;
    // The position in this list is the \f number written into the body and into the font table.
    QList<FontKey> fonts;
    // Holds the colours without the automatic entry, so the \cf number of colors[i] is i + 1.
    QList<QColor> colors;
    QByteArray body;
};

// A linear lookup that appends unseen fonts, so numbers follow first use: Arial/238, Times/238,
// Arial/238 give \f0, \f1, \f0.
int RtfWriter::fontIndex(const CharFormat &f)
{
    const FontKey k{f.font, f.charset};
    qsizetype i = fonts.indexOf(k);
    if (i < 0) {
        fonts.append(k);
        i = fonts.size() - 1;
    }
    return int(i);
}

int RtfWriter::colorIndex(const QColor &c)
{
    if (!c.isValid())
        return 0;  // \cf0: the automatic colour, the empty first entry of the table
    // QColor::rgb() is opaque RGB, so colours given as HSV or with another alpha compare equal
    // when their red, green and blue agree, and they share one table entry.
    const QColor rgb = QColor(c.rgb());
    qsizetype i = colors.indexOf(rgb);
    if (i < 0) {
        colors.append(rgb);
        i = colors.size() - 1;
    }
    return int(i) + 1;
}

void RtfWriter::space()
{
    // A control word needs a delimiter only before text that could continue it.
    body += ' ';
}

void RtfWriter::charFormat(const CharFormat &f)
{
    // \plain first resets every character attribute, so only the attributes that are on need
    // writing, and a run that turns bold off needs no \b0.
    body += "\\plain\\f" + QByteArray::number(fontIndex(f)) + "\\fs" + QByteArray::number(f.size);
    if (f.bold) body += "\\b";
    if (f.italic) body += "\\i";
    if (f.underline) body += "\\ul";
    // Zero is the automatic colour, which \plain already restores, so no \cf is written for it.
    if (const int c = colorIndex(f.color)) body += "\\cf" + QByteArray::number(c);
    // \up/\dn count half-points; the offset is kept in twips.
    if (f.offset > 0) body += "\\up" + QByteArray::number((f.offset + 5) / 10);
    if (f.offset < 0) body += "\\dn" + QByteArray::number((-f.offset + 5) / 10);
    if (f.script == Script::Super) body += "\\super";
    if (f.script == Script::Sub) body += "\\sub";
    space();
}

void RtfWriter::paraFormat(const ParaFormat &p)
{
    // \pard restores the default paragraph attributes, so only the ones that differ are written
    // after it; \intbl places the paragraph in the row that run() opens.
    body += "\\pard";
    if (p.rowWidth > 0) body += "\\intbl";
    if (p.leftIndent) body += "\\li" + QByteArray::number(p.leftIndent);
    if (p.firstIndent) body += "\\fi" + QByteArray::number(p.firstIndent);
    switch (p.align) {
    case Align::Left: break;
    case Align::Center: body += "\\qc"; break;
    case Align::Right: body += "\\qr"; break;
    case Align::Justify: body += "\\qj"; break;
    }
    if (p.keep) body += "\\keep";
    if (p.keepNext) body += "\\keepn";
    if (p.breakBefore == Break::Column) body += "\\column";
    if (p.breakBefore == Break::Page) body += "\\page";
}

void RtfWriter::text(const QString &s, int charset)
{
    // The code page of the run's character set decides how characters beyond ASCII are spelled.
    const int cp = codePageOfCharset(charset);
    const bool cp1250 = cp == 1250 || cp == 0;  // DEFAULT_CHARSET falls back to \ansicpg1250
    const bool symbol = cp == SymbolCodePage;
    static const char hex[] = "0123456789abcdef";
    for (const QChar ch : s) {
        const char16_t c = ch.unicode();
        // These three are RTF syntax and must be escaped; tab and vertical tab become \tab and
        // \line.
        if (c == '\\' || c == '{' || c == '}') {
            body += '\\';
            body += char(c);
        } else if (c == '\t') {
            body += "\\tab ";
        } else if (c == '\v') {
            body += "\\line ";
        } else if (c >= 0x20 && c < 0x7F) {
            // DEL is escaped like the bytes above it: a double-byte font would read it raw as a
            // part of the text around it.
            body += char(c);
        } else if (c < 0x20) {
            // Other control characters, carriage returns and line feeds among them, are dropped:
            // paragraphs end by the structure run() walks, not by characters in the text.
            continue;
        } else {
            int b = -1;
            if (cp1250)
                b = toWindows1250(c);
            else if (symbol && c < 0x100)
                b = c;
            // \'hh gives the code-page byte as two lower-case hex digits.
            if (b >= 0) {
                body += "\\'";
                body += hex[b >> 4];
                body += hex[b & 15];
            } else {
                body += "\\u" + QByteArray::number(qint16(c)) + '?';
            }
        }
    }
}

void RtfWriter::picture(const Picture &p)
{
    // The group opens with the format, then the size; goal sizes are written only when non-zero
    // and scales only when they differ from 100.
    body += "{\\pict";
    switch (p.kind) {
    case Picture::Png: body += "\\pngblip"; break;
    case Picture::Jpeg: body += "\\jpegblip"; break;
    case Picture::Dib: body += "\\dibitmap0"; break;
    }
    body += "\\picw" + QByteArray::number(p.width) + "\\pich" + QByteArray::number(p.height);
    if (p.goalWidth) body += "\\picwgoal" + QByteArray::number(p.goalWidth);
    if (p.goalHeight) body += "\\pichgoal" + QByteArray::number(p.goalHeight);
    if (p.scaleX != 100) body += "\\picscalex" + QByteArray::number(p.scaleX);
    if (p.scaleY != 100) body += "\\picscaley" + QByteArray::number(p.scaleY);
    body += '\n';
    // Hex digits straight into the body, 64 bytes (128 digits) a line.
    static const char digits[] = "0123456789abcdef";
    const qsizetype n = p.data.size();
    const qsizetype at = body.size();
    // Room for two digits per byte plus one newline per started 64-byte line: 130 bytes need 260
    // digits and 3 newlines, the last after the 2 bytes of the third line. With no data nothing is
    // added and the group closes right after the newline above.
    body.resize(at + n * 2 + (n + 63) / 64);
    char *out = body.data() + at;
    const uchar *in = reinterpret_cast<const uchar *>(p.data.constData());
    for (qsizetype i = 0; i < n; ++i) {
        *out++ = digits[in[i] >> 4];
        *out++ = digits[in[i] & 15];
        if (i % 64 == 63 || i == n - 1)
            *out++ = '\n';
    }
    body += '}';
}

QByteArray RtfWriter::run()
{
    const QList<Paragraph> &paras = doc.paragraphs();
    body.reserve(doc.length() * 2 + 256);
    bool inRow = false;
    for (qsizetype pi = 0; pi < paras.size(); ++pi) {
        const Paragraph &para = paras[pi];
        // Consecutive paragraphs with a row width share one row, whose single \cellx takes the
        // width of the row's first paragraph.
        if (para.format.rowWidth > 0 && !inRow) {
            // No borders, no cell padding: the row is only a frame the text cannot be split out of.
            body += "\\trowd\\trkeep\\trgaph0\\trleft0\\cellx" + QByteArray::number(para.format.rowWidth) + '\n';
            inRow = true;
        }
        paraFormat(para.format);
        // The character format written last; it is null at each paragraph start, so the first run
        // of each paragraph writes its format in full after \pard.
        const CharFormat *current = nullptr;
        for (const Run &r : para.runs) {
            if (!current || !(*current == r.format)) {
                charFormat(r.format);
                current = &r.format;
            }
            // A picture run still has its character format written before the \pict group.
            if (r.picture)
                picture(*r.picture);
            else
                text(r.text, r.format.charset);
        }
        // The break carries its own attributes (an empty paragraph's height comes from them).
        if (!current || !(*current == para.markFormat))
            charFormat(para.markFormat);
        // The row closes at a paragraph marked rowEnd, at the last paragraph, or before a
        // paragraph outside a row. With three row paragraphs whose second is marked rowEnd, the
        // first ends with \par, the second with \cell\row, and the third opens a new \trowd.
        if (inRow && (para.format.rowEnd || pi + 1 == paras.size() || paras[pi + 1].format.rowWidth == 0)) {
            body += "\\cell\\row\n";
            inRow = false;
        } else {
            body += "\\par\n";
        }
    }

    // The header is built only now, after the body has filled the tables; \deff0 points at the
    // first font met.
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1250\\deff0\\deflang1045{\\fonttbl";
    // With no paragraphs no font was met, yet the table still needs an entry for \deff0 to name.
    if (fonts.isEmpty())
        fonts.append(FontKey{QStringLiteral("Arial"), EastEuropeCharset});
    for (qsizetype i = 0; i < fonts.size(); ++i) {
        out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset" + QByteArray::number(fonts[i].charset) + ' ';
        // text() writes into body, so the body is set aside, the escaped font name taken from the
        // emptied buffer and the body put back. The name is escaped with EastEuropeCharset, not
        // with the font's own charset.
        const QByteArray saved = std::exchange(body, {});
        text(fonts[i].name, EastEuropeCharset);
        out += std::exchange(body, saved);
        out += ";}";
    }
    out += "}\n";
    // Without any coloured run the colour table is left out; every \cf was omitted as well, since
    // colorIndex returned 0.
    if (!colors.isEmpty()) {
        out += "{\\colortbl ;";
        for (const QColor &c : colors)
            out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue"
                   + QByteArray::number(c.blue()) + ';';
        out += "}\n";
    }
    // Paper size and margins go into the document header, landscape and columns again into the
    // section attributes below; without a page setup neither is written.
    if (const auto &page = doc.pageSetup()) {
        const auto n = [](int v) { return QByteArray::number(v); };
        out += "\\paperw" + n(page->paperWidth) + "\\paperh" + n(page->paperHeight) + "\\margl" + n(page->marginLeft)
               + "\\margr" + n(page->marginRight) + "\\margt" + n(page->marginTop) + "\\margb" + n(page->marginBottom);
        if (page->landscape)
            out += "\\landscape";
        out += '\n';
    }
    out += "\\viewkind4\\uc1";
    if (const auto &page = doc.pageSetup()) {
        out += "\\sectd";
        if (page->landscape)
            out += "\\lndscpsxn";
        if (page->columns > 1) {
            out += "\\cols" + QByteArray::number(page->columns) + "\\colsx" + QByteArray::number(page->columnSpacing);
            if (page->lineBetween)
                out += "\\linebetcol";
        }
        out += '\n';
    }
    out += body;
    out += "}\n";
    return out;
}

}  // namespace

QByteArray write(const Document &doc)
{
    return RtfWriter(doc).run();
}

// Images with an alpha channel are converted to Format_RGB32 before writing; a failed write gives
// an empty array.
QByteArray imageToDib(const QImage &image)
{
    QByteArray bmp;
    QBuffer buf(&bmp);
    buf.open(QIODevice::WriteOnly);
    QImageWriter w(&buf, "BMP");
    if (!w.write(image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_RGB32) : image))
        return {};
    return bmp.mid(14);  // drop BITMAPFILEHEADER
}

// toHex gives lower-case digits on one line; when the image cannot be written, the group holds no
// data.
QByteArray bitmapToRtf(const QImage &image)
{
    return "{\\rtf1 {\\pict\\dibitmap " + imageToDib(image).toHex() + " }}";
}

QImage pictureImage(const Picture &p)
{
    QByteArray bytes = p.data;
    const char *format = p.kind == Picture::Png ? "PNG" : p.kind == Picture::Jpeg ? "JPEG" : "BMP";
    // Only the DIB kind needs rebuilding, since PNG and JPEG data are already whole files.
    if (p.kind == Picture::Dib) {
        // Put back the file header a BMP reader expects: "BM", size, reserved, offset of the bits.
        if (bytes.size() < 40)
            return {};
        // Little-endian fields of the info header: its size at 0, the bit count at 14, the
        // compression at 16 and the colours used at 32.
        const quint32 headerSize = qFromLittleEndian<quint32>(bytes.constData());
        const quint16 bitCount = qFromLittleEndian<quint16>(bytes.constData() + 14);
        quint32 colorsUsed = bytes.size() >= 36 ? qFromLittleEndian<quint32>(bytes.constData() + 32) : 0;
        // A paletted bitmap that states no colour count has the full palette: 8 bits give 256
        // entries.
        if (colorsUsed == 0 && bitCount <= 8)
            colorsUsed = 1u << bitCount;
        const quint32 compression = qFromLittleEndian<quint32>(bytes.constData() + 16);
        // Compression 3 with a 40-byte header means three 4-byte colour masks follow the header.
        const quint32 masks = (compression == 3 && headerSize == 40) ? 12 : 0;
        QByteArray file(14, '\0');
        file[0] = 'B';
        file[1] = 'M';
        qToLittleEndian<quint32>(quint32(14 + bytes.size()), file.data() + 2);
        // The offset of the pixel bits from the file start: a 40-byte header at 8 bits with no
        // masks gives 14 + 40 + 0 + 256 × 4 = 1078.
        qToLittleEndian<quint32>(14 + headerSize + masks + colorsUsed * 4, file.data() + 10);
        bytes = file + bytes;
    }
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    QImageReader r(&buf, format);
    return r.read();
}

// Kept as PNG whatever the source format. The goal size is the pixel size at 15 twips a pixel, so
// 200 × 100 pixels give 3000 × 1500 twips.
Picture pictureFromImage(const QImage &image)
{
    Picture p;
    p.kind = Picture::Png;
    QBuffer buf(&p.data);
    buf.open(QIODevice::WriteOnly);
    image.save(&buf, "PNG");
    p.width = image.width();
    p.height = image.height();
    p.goalWidth = image.width() * 15;  // 96 dpi: 15 twips a pixel
    p.goalHeight = image.height() * 15;
    return p;
}

}  // namespace rtf
