/*
 * Shared code of the quiz-format exchange: the text of a read error, the choice of reader by
 * format, and helpers the GIFT, Moodle XML and Aiken code share. fractions turns a key into the
 * per-cent grades Moodle uses, and keyFromFractions turns such grades back into letters.
 * categoryPath and splitCategory map a section and topic to a category path and back. bankPicture
 * and platformPicture convert pictures between what the bank stores and what a platform file
 * carries. None of the helpers keeps state between calls.
 */
#include "Exchange.h"
#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <cmath>

namespace pyt::exchange {

QString ReadError::text() const
{
    QString where;
    if (line > 0)
        where = QStringLiteral("Wiersz %1").arg(line);
    if (!question.isEmpty())
        where += (where.isEmpty() ? QStringLiteral("Pytanie „") : QStringLiteral(", pytanie „")) + question + QStringLiteral("”");
    return (where.isEmpty() ? QString() : where + QStringLiteral(": ")) + what + QStringLiteral(".\nNie wczytano żadnego zadania.");
}

ReadResult readFile(Format format, QByteArrayView bytes)
{
    switch (format) {
    case Format::MoodleXml: return readMoodleXml(bytes);
    case Format::Gift: return readGift(bytes);
    // Aiken breaks out to the shared return, so a value outside the listed cases is also read as
    // Aiken.
    case Format::Aiken: break;
    }
    return readAiken(bytes);
}

namespace detail {

QList<double> fractions(const Item &item)
{
    const qsizetype n = item.variants.size();
    // right counts only key letters among the first n letters; a key letter beyond the last
    // variant is not counted.
    qsizetype right = 0;
    for (qsizetype s = 0; s < n; ++s)
        right += item.key.contains(QChar(char16_t(u'A' + s))) ? 1 : 0;
    QList<double> f;
    for (qsizetype s = 0; s < n; ++s) {
        const bool correct = item.key.contains(QChar(char16_t(u'A' + s)));
        // Example with four variants and key "AC": single gives 100, 0, 100, 0; several correct
        // gives 50, −50, 50, −50. When right is 0, every wrong variant gets 0.
        if (item.single)
            f << (correct ? 100.0 : 0.0);
        else if (correct)
            f << 100.0 / double(right);
        else
            f << (right == 0 ? 0.0 : -100.0 / double(n - right));
    }
    return f;
}

QString fractionText(double percent)
{
    // Five decimals, then trailing zeros and a bare point are cut: 100/3 gives "33.33333" and −50
    // gives "-50". A tiny negative value that prints as "-0" becomes "0".
    QString t = QString::number(percent, 'f', 5);
    while (t.endsWith(u'0'))
        t.chop(1);
    if (t.endsWith(u'.'))
        t.chop(1);
    return t == QLatin1String("-0") ? QStringLiteral("0") : t;
}

QString keyFromFractions(const QList<double> &fractions, bool single)
{
    // best starts at 0, so when every fraction is 0 or below, no letter is taken and the key is
    // empty.
    double best = 0;
    for (double f : fractions)
        best = std::max(best, f);
    QString key;
    // Only the first ten variants can become letters A–J. With single, every variant within 1e-6
    // of the highest positive fraction is taken, so 50, 50, 0 gives "AB".
    for (qsizetype s = 0; s < fractions.size() && s < 10; ++s) {
        const double f = fractions[s];
        if (single ? (f > 0 && std::abs(f - best) < 1e-6) : f > 0)
            key += QChar(char16_t(u'A' + s));
    }
    return key;
}

static bool plainIs(const rtf::Document &d, const QString &text)
{
    if (d.plainText().trimmed() != text)
        return false;
    for (const rtf::Paragraph &p : d.paragraphs())
        for (const rtf::Run &r : p.runs)
            if (r.picture || r.format.bold || r.format.italic || r.format.underline || r.format.isShifted() || r.format.color.isValid())
                return false;
    // Besides the trimmed text, the text must match untrimmed and sit in exactly one paragraph,
    // with no picture, emphasis, shift or colour in any run.
    return d.paragraphs().size() == 1 && d.plainText() == text;
}

bool isTrueFalse(const Item &item)
{
    return !item.schemaVariants && item.variants.size() == 2 && item.single && item.key.size() == 1
           && plainIs(item.variants[0], QStringLiteral("Prawda")) && plainIs(item.variants[1], QStringLiteral("Fałsz"));
}

rtf::Document plainDocument(const QString &text)
{
    rtf::Document d;
    d.appendText(text, rtf::defaultTaskFormat());
    return d;
}

QString questionName(const Item &item)
{
    // Picture characters are removed so that only words remain. Text over 60 characters is cut at
    // 60, then back to its last space if that space lies past position 30, and an ellipsis is
    // added.
    QString words = item.question.plainText().simplified();
    words.remove(QChar(rtf::PictureChar));
    if (words.size() > 60) {
        words.truncate(60);
        const qsizetype space = words.lastIndexOf(u' ');
        if (space > 30)
            words.truncate(space);
        words += QStringLiteral("…");
    }
    return item.id > 0 ? QString::number(item.id) + QStringLiteral(" ") + words : words;
}

QString categoryPath(const QString &section, const QString &topic)
{
    // Doubling "/" lets splitCategory tell a slash inside a name from a separator. A topic is
    // written only under a non-empty section.
    auto part = [](QString s) { return s.replace(u'/', QStringLiteral("//")); };
    QString path = QStringLiteral("$course$");
    if (!section.isEmpty()) {
        path += u'/' + part(section);
        if (!topic.isEmpty())
            path += u'/' + part(topic);
    }
    return path;
}

void splitCategory(const QString &path, QString &section, QString &topic)
{
    QStringList parts;
    QString cur;
    // "//" becomes a literal "/"; a single "/" ends a part. Example:
    // "$course$/Fizyka/Ruch//Pęd/Wstęp" gives the section "Fizyka" and the topic "Ruch/Pęd /
    // Wstęp".
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (path[i] == u'/') {
            if (i + 1 < path.size() && path[i + 1] == u'/') {
                cur += u'/';
                ++i;
                continue;
            }
            parts << cur.trimmed();
            cur.clear();
        } else {
            cur += path[i];
        }
    }
    parts << cur.trimmed();
    // Empty parts are dropped; then a leading "$…$" part and then a leading "top" are removed
    // before the section is taken.
    parts.removeAll(QString());
    if (!parts.isEmpty() && parts.first().startsWith(u'$') && parts.first().endsWith(u'$'))
        parts.removeFirst();
    if (!parts.isEmpty() && parts.first() == QLatin1String("top"))
        parts.removeFirst();
    section = parts.value(0);
    topic = parts.size() > 1 ? parts.mid(1).join(QStringLiteral(" / ")) : QString();
}

QByteArray bankPicture(const QByteArray &file)
{
    // A file starting with the JPEG marker bytes or "BM" is kept byte for byte. Any other file is
    // decoded and saved as a 32-bit BMP, ARGB32 when it has an alpha channel.
    if (file.startsWith("\xFF\xD8") || file.startsWith("BM"))
        return file;
    QBuffer in;
    in.setData(file);
    in.open(QIODevice::ReadOnly);
    QImageReader r(&in);
    const QImage img = r.read();
    if (img.isNull())
        return {};
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.convertToFormat(img.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32).save(&b, "BMP");
    return out;
}

QByteArray platformPicture(const QByteArray &bankBytes, QString &suffix)
{
    // Only the first byte is tested: anything not starting with 'B' is passed on as a "jpg" file,
    // and a bank bitmap is re-encoded as PNG.
    if (!bankBytes.startsWith('B')) {
        suffix = QStringLiteral("jpg");
        return bankBytes;
    }
    QImage img;
    img.loadFromData(bankBytes, "BMP");
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    suffix = QStringLiteral("png");
    return out;
}

}

}
