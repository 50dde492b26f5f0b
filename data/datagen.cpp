// Builds the files shipped beside the program from the readable sources in this folder:
// TYPY.RAW and SCHEMAT.RAW (the types and print schemas of every new bank), Poziomy.txt and
// Standardy.txt in the program's code page, the folder "dane", and the sample bank "Przykład.FBK".
//   pytalnik-datagen SOURCE_DIR OUTPUT_DIR
#include "bank/BankCheck.h"
#include "bank/FirstRun.h"
#include "bank/Schema.h"
#include "bank/RawFile.h"
#include "bank/BackupTool.h"
#include "platform/Ansi.h"
#include "platform/Prompter.h"
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>

using namespace pyt;
using namespace pyt::bank;

namespace {

[[noreturn]] void die(const QString &why)
{
    // Prints the reason with the program's prefix and exits with 1. The function is noreturn, so
    // its callers need no return value after it.
    fprintf(stderr, "pytalnik-datagen: %s\n", qPrintable(why));
    exit(1);
}

QJsonDocument readJson(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        die(path + QStringLiteral(": ") + f.errorString());
    QJsonParseError e;
    QJsonDocument d = QJsonDocument::fromJson(f.readAll(), &e);
    // fromJson returns a null document on a parse error, so the caller always gets a parsed
    // document or the program has ended.
    if (d.isNull())
        die(path + QStringLiteral(": ") + e.errorString());
    return d;
}

// Rich text as the editor writes it: Arial 8 pt, Central European character set, paragraphs by
// line, letters outside ASCII as \'hh of Windows-1250.
QByteArray rtf(const QString &text)
{
    QByteArray body;
    const QByteArray ansi = toAnsi(text);
    // Escaping works on the code-page bytes, not on characters. A newline becomes \par, a
    // backslash or brace is escaped, and a byte of 0x80 or above becomes \' with two lowercase hex
    // digits, so 0xB9 becomes \'b9.
    for (char ch : ansi) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\n')
            body += "\\par\r\n";
        else if (c == '\\' || c == '{' || c == '}')
            body += '\\' + QByteArray(1, ch);
        else if (c >= 0x80)
            body += "\\'" + QByteArray::number(c, 16).rightJustified(2, '0');
        else
            body += ch;
    }
    // The closing \par makes the last line a paragraph as well.
    return "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fnil\\fcharset238 Arial;}}\r\n\\f0\\fs16 " + body + "\\par\r\n}";
}

// Small drawings for the sample's tasks and groups; BMP or JPEG as teachers add them.
QByteArray picture(const QString &kind, const char *format)
{
    // Every drawing uses a 240 by 160 white canvas.
    QImage img(240, 160, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 3));
    // An unknown kind, including the empty string from a missing "obraz" key, falls through to the
    // rows of arcs.
    if (kind == QLatin1String("trojkat")) {
        const QPointF pts[] = {{30, 140}, {210, 140}, {90, 25}};
        p.setBrush(QColor(255, 230, 150));
        p.drawPolygon(pts, 3);
    } else if (kind == QLatin1String("kolo")) {
        p.setBrush(QColor(170, 210, 255));
        p.drawEllipse(QPointF(120, 80), 65, 65);
        p.drawLine(QPointF(120, 80), QPointF(185, 80));
    } else if (kind == QLatin1String("wykres")) {
        p.drawLine(20, 140, 230, 140);
        p.drawLine(20, 140, 20, 10);
        p.setPen(QPen(QColor(200, 40, 40), 3));
        const QPointF pts[] = {{20, 140}, {70, 100}, {120, 90}, {170, 40}, {220, 30}};
        p.drawPolyline(pts, 5);
    } else {
        p.setPen(QPen(QColor(30, 90, 200), 3));
        for (int y = 30; y < 160; y += 30)
            for (int x = 0; x < 240; x += 40)
                p.drawArc(x, y, 40, 20, 0, 180 * 16);
    }
    p.end();
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    // If the format cannot be written, the bytes are cleared and the buffer rewound, then BMP is
    // written, so no partial data is left in front of it.
    if (!img.save(&buf, format)) {
        bytes.clear();
        buf.seek(0);
        img.save(&buf, "BMP");
    }
    return bytes;
}

// Answers false to both questions, which bazy_nowe and createNewBank put to their host.
class Quiet : public BankHost {
    bool rememberBank() const override { return false; }
    bool firstRunSample() const override { return false; }
};

// For each column the value comes from the row, then from defaults, and null otherwise. A rich
// column always goes through rtf, so when it is missing in both places it gets the RTF of an empty
// text, not null.
void insertRow(BankDatabase &db, const Table &t, const QJsonObject &defaults, const QJsonObject &row,
               const QStringList &richColumns = {})
{
    fb::Statement st(db.transaction(), insertStatement(t));
    for (const Column &c : t.columns) {
        QJsonValue v = row.contains(c.name) ? row.value(c.name) : defaults.value(c.name);
        QVariant value;
        if (richColumns.contains(c.name))
            value = rtf(v.toString());
        else if (!v.isUndefined() && !v.isNull())
            value = v.toVariant();
        st.set(c.name, value);
    }
    st.execute();
}

// Returns the first matching ID; if there is no match the program ends, naming the table and the
// value.
int idOf(BankDatabase &db, const QString &table, const QString &column, const QString &value)
{
    fb::Statement st(db.transaction(), QStringLiteral("select ID from %1 where %2 = :V").arg(table, column));
    st.set(QStringLiteral("V"), value);
    st.execute();
    if (!st.next())
        die(QStringLiteral("%1: brak %2").arg(table, value));
    return st.value(0).toInt();
}

int next(BankDatabase &db, const char *generator)
{
    // Steps the named generator by 1, and the value it returns becomes the new row's ID.
    return int(fb::generatorValue(db.transaction(), QLatin1String(generator), 1));
}

void buildSample(BankDatabase &db, const QJsonObject &src)
{
    // The new-bank command leaves one empty task; the sample starts its numbering afresh.
    db.execute(QStringLiteral("delete from ZADANIA"));
    // The history rows in the source name tasks by number, so the tasks must be numbered afresh in
    // the order of the "zadania" array for those numbers to match.
    fb::setGenerator(db.transaction(), QStringLiteral("IDAUTOZ"), 0);
    for (const QJsonValue &a : src.value(QStringLiteral("autorzy")).toArray()) {
        fb::Statement st(db.transaction(), QStringLiteral("insert into AUTORZY (ID, NAZWISKO) values (:ID, :N)"));
        st.set(QStringLiteral("ID"), next(db, "IDAUTOA"));
        st.set(QStringLiteral("N"), a.toString());
        st.execute();
    }
    const QJsonObject sections = src.value(QStringLiteral("dzialy")).toObject();
    // QJsonObject keeps its keys sorted, so sections get their IDs in alphabetical order of their
    // names, not in the file's order.
    for (auto it = sections.begin(); it != sections.end(); ++it) {
        const int d = next(db, "IDAUTOD");
        fb::Statement st(db.transaction(), QStringLiteral("insert into DZIALY (ID, NAZWA) values (:ID, :N)"));
        st.set(QStringLiteral("ID"), d);
        st.set(QStringLiteral("N"), it.key());
        st.execute();
        for (const QJsonValue &t : it.value().toArray()) {
            fb::Statement y(db.transaction(), QStringLiteral("insert into TEMATY (ID, NR_DZIALU, TEMAT) values (:ID, :D, :T)"));
            y.set(QStringLiteral("ID"), next(db, "IDAUTOY"));
            y.set(QStringLiteral("D"), d);
            y.set(QStringLiteral("T"), t.toString());
            y.execute();
        }
    }
    for (const QJsonValue &gv : src.value(QStringLiteral("grupy")).toArray()) {
        const QJsonObject g = gv.toObject();
        const int id = next(db, "IDAUTOG");
        fb::Statement st(db.transaction(), QStringLiteral("insert into GRUPY (ID, NAZWA, WSTEP) values (:ID, :N, :W)"));
        st.set(QStringLiteral("ID"), id);
        st.set(QStringLiteral("N"), g.value(QStringLiteral("NAZWA")).toString());
        st.set(QStringLiteral("W"), rtf(g.value(QStringLiteral("WSTEP")).toString()));
        st.execute();
        fb::Statement b(db.transaction(), QStringLiteral("insert into BITMAPYGRUP (ID, NR_GRUPY, BITMAPA) values (:ID, :G, :B)"));
        b.set(QStringLiteral("ID"), next(db, "IDAUTOBG"));
        b.set(QStringLiteral("G"), id);
        // Each group gets exactly one picture, always BMP.
        b.set(QStringLiteral("B"), picture(g.value(QStringLiteral("obraz")).toString(), "BMP"));
        b.execute();
    }
    const QString insertTask = QStringLiteral(
        "insert into ZADANIA (ID, PYTANIE, W1, W2, W3, W4, W5, KLUCZ, NR_TYPU, NR_AUTORA, DATA, NR_DZIALU, PRZEST_WAR, "
        "POZIOM, STANDARD, NR_TEMATU, NR_GRUPY, WAGA, KOMENTARZ) values (:ID, :PYTANIE, :W1, :W2, :W3, :W4, :W5, :KLUCZ, "
        ":NR_TYPU, :NR_AUTORA, :DATA, :NR_DZIALU, :PRZEST_WAR, :POZIOM, :STANDARD, :NR_TEMATU, :NR_GRUPY, :WAGA, :KOMENTARZ)");
    int pictures = 0;
    QDateTime date(QDate(2023, 9, 4), QTime(8, 0));
    for (const QJsonValue &tv : src.value(QStringLiteral("zadania")).toArray()) {
        const QJsonObject t = tv.toObject();
        const int id = next(db, "IDAUTOZ");
        // The section is found by name; an unknown name ends the program.
        const int section = idOf(db, QStringLiteral("DZIALY"), QStringLiteral("NAZWA"), t.value(QStringLiteral("d")).toString());
        fb::Statement topic(db.transaction(), QStringLiteral("select ID from TEMATY where NR_DZIALU = :D and TEMAT = :T"));
        topic.set(QStringLiteral("D"), section);
        topic.set(QStringLiteral("T"), t.value(QStringLiteral("t")).toString());
        topic.execute();
        topic.next();
        fb::Statement st(db.transaction(), insertTask);
        st.set(QStringLiteral("ID"), id);
        st.set(QStringLiteral("PYTANIE"), rtf(t.value(QStringLiteral("q")).toString()));
        const QJsonArray w = t.value(QStringLiteral("w")).toArray();
        // At most five answers are stored; missing ones are null, and any beyond the fifth are
        // ignored.
        for (int n = 1; n <= 5; ++n)
            st.set(QStringLiteral("W%1").arg(n), n <= w.size() ? QVariant(rtf(w.at(n - 1).toString())) : QVariant());
        st.set(QStringLiteral("KLUCZ"), t.value(QStringLiteral("k")).toString());
        st.set(QStringLiteral("NR_TYPU"), t.value(QStringLiteral("typ")).toInt());
        st.set(QStringLiteral("NR_AUTORA"), idOf(db, QStringLiteral("AUTORZY"), QStringLiteral("NAZWISKO"), t.value(QStringLiteral("a")).toString()));
        st.set(QStringLiteral("DATA"), date);
        // Each task is dated three days after the one before.
        date = date.addDays(3);
        st.set(QStringLiteral("NR_DZIALU"), section);
        // PRZEST_WAR is 0 for type 4 and 1 for every other type.
        st.set(QStringLiteral("PRZEST_WAR"), t.value(QStringLiteral("typ")).toInt() == 4 ? 0 : 1);
        st.set(QStringLiteral("POZIOM"), t.value(QStringLiteral("p")).toInt());
        st.set(QStringLiteral("STANDARD"), t.value(QStringLiteral("s")).toInt());
        st.set(QStringLiteral("NR_TEMATU"), topic.value(0));
        st.set(QStringLiteral("NR_GRUPY"), t.contains(QStringLiteral("g"))
                   ? QVariant(idOf(db, QStringLiteral("GRUPY"), QStringLiteral("NAZWA"), t.value(QStringLiteral("g")).toString()))
                   : QVariant());
        st.set(QStringLiteral("WAGA"), 1);
        st.set(QStringLiteral("KOMENTARZ"), t.contains(QStringLiteral("komentarz"))
                   ? QVariant(rtf(t.value(QStringLiteral("komentarz")).toString())) : QVariant());
        st.execute();
        if (t.contains(QStringLiteral("obraz"))) {
            fb::Statement b(db.transaction(), QStringLiteral("insert into BITMAPY (ID, NR_ZADANIA, BITMAPA) values (:ID, :Z, :B)"));
            b.set(QStringLiteral("ID"), next(db, "IDAUTOB"));
            b.set(QStringLiteral("Z"), id);
            // Pictured tasks alternate by a counter: the first gets BMP, the second JPEG, and so
            // on.
            b.set(QStringLiteral("B"), picture(t.value(QStringLiteral("obraz")).toString(), (pictures++ % 2) ? "JPEG" : "BMP"));
            b.execute();
        }
    }
    for (const QJsonValue &hv : src.value(QStringLiteral("historia")).toArray()) {
        // Each history entry is an array of five: task number, ISO date (stored at midnight), MOC,
        // LATWOSC and OPUSZCZENIA.
        const QJsonArray h = hv.toArray();
        fb::Statement st(db.transaction(), QStringLiteral(
            "insert into HISTORIA (ID, NR_ZADANIA, DATA, MOC, LATWOSC, OPUSZCZENIA) values (:ID, :Z, :D, :M, :L, :O)"));
        st.set(QStringLiteral("ID"), next(db, "IDAUTOH"));
        st.set(QStringLiteral("Z"), h.at(0).toInt());
        st.set(QStringLiteral("D"), QDateTime(QDate::fromString(h.at(1).toString(), Qt::ISODate), QTime(0, 0)));
        st.set(QStringLiteral("M"), h.at(2).toDouble());
        st.set(QStringLiteral("L"), h.at(3).toInt());
        st.set(QStringLiteral("O"), h.at(4).toInt());
        st.execute();
    }
    // The whole sample is committed once, at the end.
    db.commit();
}

void writeAnsiCopy(const QString &from, const QString &to)
{
    QFile in(from), out(to);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        die(from + QStringLiteral(" -> ") + to);
    QString text = QString::fromUtf8(in.readAll());
    // CRLF is first folded to LF, so existing CRLF pairs are not doubled; "a\r\nb\n" becomes
    // "a\nb\n" and then "a\r\nb\r\n".
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    out.write(toAnsi(text));
}

}

int main(int argc, char **argv)
{
    // A platform already set by the caller is kept; otherwise offscreen is set before the GUI
    // application is built.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc != 3)
        die(QStringLiteral("użycie: pytalnik-datagen KATALOG_ŹRÓDŁOWY KATALOG_WYJŚCIOWY"));
    QTemporaryDir work;
    // The generator must not touch the settings of whoever builds the program.
    qputenv("XDG_CONFIG_HOME", work.filePath(QStringLiteral("config")).toUtf8());
    QGuiApplication app(argc, argv);
    const QDir src(QString::fromLocal8Bit(argv[1]));
    const QDir out(QString::fromLocal8Bit(argv[2]));
    QDir().mkpath(out.path());
    qputenv("PYTALNIK_BIN_DIR", out.path().toUtf8());
    try {
        writeAnsiCopy(src.filePath(QStringLiteral("Poziomy.txt")), out.filePath(QStringLiteral("Poziomy.txt")));
        writeAnsiCopy(src.filePath(QStringLiteral("Standardy.txt")), out.filePath(QStringLiteral("Standardy.txt")));
        // The old "dane" folder is removed first, so files deleted from the source do not linger
        // in the output.
        QDir(out.filePath(QStringLiteral("dane"))).removeRecursively();
        if (!copyFolder(src.filePath(QStringLiteral("dane")), out.filePath(QStringLiteral("dane"))))
            die(QStringLiteral("kopiowanie folderu dane"));

        Quiet host;
        {
            BankDatabase db;
            BankSession s;
            // The work bank lives in the temporary folder; only the two RAW files written from it
            // reach the output.
            s.NewBankName = work.filePath(QStringLiteral("raw.FDB"));
            if (!bazy_nowe(db, s, host))
                die(QStringLiteral("nie powstała baza robocza"));
            for (const QJsonValue &v : readJson(src.filePath(QStringLiteral("typy.json"))).array())
                insertRow(db, schemaTable(QStringLiteral("TYPY")), {}, v.toObject(), {QStringLiteral("SCHEMAT")});
            const QJsonObject schemas = readJson(src.filePath(QStringLiteral("schematy.json"))).object();
            for (const QJsonValue &v : schemas.value(QStringLiteral("rows")).toArray())
                insertRow(db, schemaTable(QStringLiteral("SCHEMAT")), schemas.value(QStringLiteral("defaults")).toObject(), v.toObject());
            // The rows are committed before WriteRawFile reads the tables back.
            db.commitRetaining();
            rawfile::WriteRawFile(db, QStringLiteral("TYPY"), out.path());
            rawfile::WriteRawFile(db, QStringLiteral("SCHEMAT"), out.path());
        }
        const QString sample = work.filePath(QStringLiteral("Przykład.FDB"));
        {
            BankDatabase db;
            BankSession s;
            // The sample bank is created first and connected separately, before it is filled.
            if (!createNewBank(db, s, host, sample))
                die(QStringLiteral("nie powstała baza przykładowa"));
            db.connect(sample, s);
            buildSample(db, readJson(src.filePath(QStringLiteral("przyklad.json"))).object());
            db.disconnect();
        }
        const QString fbk = out.filePath(QString::fromUtf8(kSampleBackup));
        // Any old backup is removed before the new one is written.
        QFile::remove(fbk);
        QString why;
        if (!bank::backupDatabase(sample, fbk, &why))
            die(why);
    } catch (const fb::Error &e) {
        die(e.text());
    } catch (const UserError &e) {
        die(e.text());
    }
    return 0;
}
