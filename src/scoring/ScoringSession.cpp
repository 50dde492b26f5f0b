// The scoring session file and the exported results.
#include "ScoringSession.h"
#include "platform/Ansi.h"
#include "platform/Prompter.h"
#include "platform/SaveWhole.h"
#include "testbuild/KeyFiles.h"
#include "testbuild/TestFileParse.h"
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace pyt::scoring {

namespace {

// Written as "format" and compared on reading, so JSON with any other format text is refused.
const QLatin1String kFormat("Pytalnik: ocena testu");

QJsonArray strings(const QStringList &list)
{
    return QJsonArray::fromStringList(list);
}

QStringList stringsOf(const QJsonValue &v)
{
    QStringList out;
    for (const QJsonValue &x : v.toArray())
        out << x.toString();
    return out;
}

// Quotes a field only when it holds ";", a quote or a newline, and doubles inner quotes, so a"b
// becomes "a""b"; other text goes out unchanged.
QString csvField(const QString &text)
{
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')))
        return text;
    return QLatin1Char('"') + QString(text).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// Text inside RTF: Windows-1250 characters as \'hh, others as \uN?.
QByteArray rtfText(const QString &text)
{
    QByteArray out;
    for (QChar c : text) {
        if (c == u'\\' || c == u'{' || c == u'}')
            out += '\\' + QByteArray(1, char(c.unicode()));
        else if (c.unicode() < 128)
            out += char(c.unicode());
        else if (fitsAnsi(QStringView(&c, 1)))
            out += "\\'" + toAnsi(QStringView(&c, 1)).toHex();
        else
            out += "\\u" + QByteArray::number(qint16(c.unicode())) + '?';
    }
    return out;
}

// Each row repeats its cell definitions. \cellx takes the running right edge, so widths 600 and
// 3400 put edges at 600 and 4000 twips. Row 0 is set in bold as the heading.
QByteArray rtfTable(const QList<int> &widths, const QList<QStringList> &rows)
{
    QByteArray out;
    for (int r = 0; r < rows.size(); ++r) {
        out += "\\trowd\\trgaph70";
        int right = 0;
        for (int w : widths) {
            right += w;
            out += "\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx" + QByteArray::number(right);
        }
        out += '\n';
        for (const QString &cell : rows[r])
            out += "\\pard\\intbl" + QByteArray(r == 0 ? "\\b " : " ") + rtfText(cell) + (r == 0 ? "\\b0" : "") + "\\cell\n";
        out += "\\row\n";
    }
    // The plain paragraph after the last row leaves the table before any text that follows.
    return out + "\\pard\\par\n";
}

}

QString powerName(PowerMethod m)
{
    return m == PowerMethod::PointBiserial ? QStringLiteral("korelacja punktowo-biseryjna z resztą testu")
                                           : QStringLiteral("wskaźnik grup skrajnych (górne i dolne 27%)");
}

QString multiRuleName(MultiRule m)
{
    return m == MultiRule::AllOrNothing ? QStringLiteral("wszystko albo nic")
                                        : QStringLiteral("częściowo: (trafne − błędne) / poprawne litery");
}

// Pupils are kept as typed: version and answers stay text, so a session reopens with the same
// cells even where they could not be scored.
QByteArray sessionBytes(const ScoringSession &s)
{
    QJsonObject o;
    o[QStringLiteral("format")] = kFormat;
    o[QStringLiteral("wersjaFormatu")] = 1;
    o[QStringLiteral("plikKlucza")] = s.keyPath;
    o[QStringLiteral("klucz")] = strings(s.keyLines);
    o[QStringLiteral("data")] = s.date.isValid() ? s.date.toString(Qt::ISODate) : QString();
    o[QStringLiteral("skala")] = s.rules.scale.text();
    o[QStringLiteral("wielokrotne")] = s.rules.multi == MultiRule::Partial ? QStringLiteral("częściowo") : QStringLiteral("wszystko");
    // Only UpperLower27 is written "27". readSession maps "27" back and anything else to
    // PointBiserial, just as only "częściowo" reads back as Partial.
    o[QStringLiteral("moc")] = s.power == PowerMethod::UpperLower27 ? QStringLiteral("27") : QStringLiteral("biseryjna");
    QJsonArray pupils;
    for (const Pupil &p : s.pupils)
        pupils.append(QJsonObject{{QStringLiteral("uczeń"), p.name}, {QStringLiteral("wersja"), p.version},
                                  {QStringLiteral("odpowiedzi"), strings(p.answers)}});
    o[QStringLiteral("uczniowie")] = pupils;
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

// Refuses, in order, JSON that does not parse or has a foreign format, a format version other than
// 1, a scale GradeScale::parse rejects, and a key fromLines rejects. Other missing fields read as
// empty.
ScoringSession readSession(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    const QJsonObject o = doc.object();
    // A failed parse gives an empty object, so its format is empty too and the same message covers
    // both cases.
    if (doc.isNull() || o.value(QStringLiteral("format")).toString() != kFormat)
        throw UserError(QStringLiteral("To nie jest plik oceny testu zapisany przez Pytalnik."));
    if (o.value(QStringLiteral("wersjaFormatu")).toInt() != 1)
        throw UserError(QStringLiteral("Plik oceny testu zapisała nowsza wersja programu."));
    ScoringSession s;
    s.keyPath = o.value(QStringLiteral("plikKlucza")).toString();
    s.keyLines = stringsOf(o.value(QStringLiteral("klucz")));
    // An empty or malformed date gives an invalid QDate, which matches the empty text sessionBytes
    // writes for an invalid one.
    s.date = QDate::fromString(o.value(QStringLiteral("data")).toString(), Qt::ISODate);
    s.rules.scale = GradeScale::parse(o.value(QStringLiteral("skala")).toString());
    s.rules.multi = o.value(QStringLiteral("wielokrotne")).toString() == QStringLiteral("częściowo") ? MultiRule::Partial
                                                                                                     : MultiRule::AllOrNothing;
    s.power = o.value(QStringLiteral("moc")).toString() == QLatin1String("27") ? PowerMethod::UpperLower27 : PowerMethod::PointBiserial;
    for (const QJsonValue &v : o.value(QStringLiteral("uczniowie")).toArray()) {
        const QJsonObject p = v.toObject();
        s.pupils << Pupil{p.value(QStringLiteral("uczeń")).toString(), p.value(QStringLiteral("wersja")).toString(),
                          stringsOf(p.value(QStringLiteral("odpowiedzi")))};
    }
    // The key built here is dropped and any UserError passes through; the session keeps only the
    // lines.
    ScoringKey::fromLines(s.keyLines);  // a damaged key is refused now, not at the first score
    return s;
}

void saveSession(const QString &path, const ScoringSession &s)
{
    saveExport(path, sessionBytes(s));
}

ScoringSession loadSession(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw UserError(testbuild::filemsg::openFailed(path));
    return readSession(f.readAll());
}

// An unscored pupil's row leaves version, points and percent empty but still gives the maximum,
// with the fault in the last column. Every line, the last one too, ends in CR LF, after the UTF-8
// mark.
QByteArray resultsCsv(const TestScore &score)
{
    QStringList lines{QStringLiteral("Uczeń;Wersja;Punkty;Maks.;Procent;Ocena;Uwagi")};
    for (const PupilResult &p : score.pupils)
        lines << QStringList{csvField(p.name), p.scored() ? QString::number(p.version) : QString(),
                             p.scored() ? number(p.total) : QString(), number(p.maximum),
                             p.scored() ? number(p.percent) : QString(), p.grade, csvField(p.fault)}
                     .join(QLatin1Char(';'));
    return "\xEF\xBB\xBF" + (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

QByteArray resultsRtf(const QString &title, const TestScore &score, const std::vector<ItemStat> &stats,
                      const ScoringRules &rules, PowerMethod power)
{
    // The header declares code page 1250, which matches the \'hh bytes rtfText writes for
    // non-ASCII text.
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset238 Arial;}}\n"
                     "\\paperw11906\\paperh16838\\margl1134\\margr1134\\margt1134\\margb1134\\f0\\fs20\n";
    out += "\\pard\\sa120\\b\\fs28 " + rtfText(title) + "\\b0\\fs20\\par\n";
    out += "\\pard\\sa60 " + rtfText(QStringLiteral("Skala ocen (ocena: od ilu %): ") + rules.scale.text()) + "\\par\n";
    out += "\\pard\\sa60 " + rtfText(QStringLiteral("Zadania wielokrotnego wyboru: ") + multiRuleName(rules.multi)) + "\\par\n";
    out += "\\pard\\sa120 " + rtfText(QStringLiteral("Moc różnicująca: ") + powerName(power)) + "\\par\n";
    QList<QStringList> rows{{QStringLiteral("Lp."), QStringLiteral("Uczeń"), QStringLiteral("Wersja"), QStringLiteral("Punkty"),
                             QStringLiteral("Procent"), QStringLiteral("Ocena")}};
    int lp = 0;
    for (const PupilResult &p : score.pupils)
        rows << QStringList{QString::number(++lp), p.name, p.scored() ? QString::number(p.version) : QString(),
                            p.scored() ? number(p.total) + QStringLiteral(" / ") + number(p.maximum) : p.fault,
                            p.scored() ? number(p.percent) + QLatin1Char('%') : QString(), p.grade};
    out += rtfTable({600, 3400, 900, 2400, 1200, 900}, rows);
    QList<QStringList> tasks{{QStringLiteral("Nr"), QStringLiteral("Zadanie"), QStringLiteral("Łatwość"), QStringLiteral("Moc"),
                              QStringLiteral("Opuszczenia"), QStringLiteral("Wybrane odpowiedzi")}};
    for (const ItemStat &s : stats)
        tasks << QStringList{QString::number(s.row + 1), QStringLiteral("*%1").arg(s.taskId),
                             s.scored ? number(s.easiness) + QLatin1Char('%') : QStringLiteral("bez klucza"),
                             s.scored ? number(s.power, 2) : QString(), number(s.omissions) + QLatin1Char('%'), distractorText(s)};
    out += "\\pard\\sa120\\b " + rtfText(QStringLiteral("Zadania")) + "\\b0\\par\n";
    out += rtfTable({600, 1100, 1100, 900, 1300, 4600}, tasks);
    return out + "}\n";
}

// A failure reported by saveWhole becomes a UserError naming the path; sessions are saved through
// the same call.
void saveExport(const QString &path, const QByteArray &bytes)
{
    if (!saveWhole(path, bytes))
        throw UserError(testbuild::filemsg::saveFailed(path));
}

}
