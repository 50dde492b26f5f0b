/*
 * Fills the level and standard tables of a new bank from text files in the shipped folder, or from
 * built-in rows when a file is missing or empty. Each list's display name goes to a setting,
 * either from the file's first line or from a default. After the rows are written, the table's
 * generator is reset and the work is committed with the transaction kept open. readTextLines
 * decodes such files as UTF-8, falling back to fromAnsi.
 */
#include "DefaultLists.h"
#include "platform/Ansi.h"
#include "platform/Paths.h"
#include "platform/SettingsStore.h"
#include "BankCheck.h"
#include <QDir>
#include <QFile>
#include <QStringDecoder>

namespace pyt::bank {

namespace {

// One list: its table, generator, file name, settings key, default display name and built-in rows.
struct ListSource {
    const char *table;
    const char *generator;
    const char *file;
    const char *setting;
    const char *defaultName;
    QStringList defaultRows;
};

void build(BankDatabase &db, const ListSource &list)
{
    const QString table = QLatin1String(list.table);
    const QStringList lines = readTextLines(QDir(shippedFolder()).filePath(QLatin1String(list.file)));
    const bool empty = db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt() == 0;
    auto append = [&](int id, const QString &name) {
        fb::Statement st(db.transaction(), QStringLiteral("insert into %1 (ID, NAZWA) values (:ID, :NAZWA)").arg(table));
        st.set(QStringLiteral("ID"), id);
        st.set(QStringLiteral("NAZWA"), name);
        st.execute();
    };
    // An unreadable file and an empty file both lead here; the built-in rows are written only into
    // an empty table.
    if (lines.isEmpty()) {
        if (empty)
            for (int i = 0; i < list.defaultRows.size(); ++i)
                append(i + 1, list.defaultRows.at(i));
    } else {
        bool fill = true;
        if (lines.first().contains(QLatin1String("NAZWA="))) {
            SettingsStore::write(QLatin1String(list.setting), lines.first().mid(6));
            fill = empty;
        }
        if (fill)
            for (int n = 1; n < lines.size(); ++n)
                append(n, lines.at(n));
    }
    // The default display name fills the setting only when neither the file nor an earlier run set
    // it.
    if (SettingsStore::read(QLatin1String(list.setting)).isEmpty())
        SettingsStore::write(QLatin1String(list.setting), QLatin1String(list.defaultName));
    // The rows carry their own IDs; the generator must not hand out one of them again.
    resetGenerator(db, table, QLatin1String(list.generator));
    db.commitRetaining();
}

}

QStringList readTextLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = f.readAll();
    // A leading three-byte marker is dropped before decoding.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // When the bytes are not valid UTF-8, the whole file is decoded again from the original bytes
    // with fromAnsi.
    if (utf8.hasError())
        text = fromAnsi(bytes);
    // Windows line ends become single breaks; a lone carriage return stays inside its line.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    // Example: "a\nb\n" gives {"a", "b"}. An empty file splits into one empty string, which is
    // removed here, so it reads the same as a missing file.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();  // the line break of the last line starts no new line
    return lines;
}

void ZbudujTablePoziom(BankDatabase &db)
{
    // Built-in levels are the names 1 to 4, and they get IDs 1 to 4.
    build(db, {"POZIOMY", "IDAUTOP", "Poziomy.txt", "NAZWApoziomy", "Poziom",
               {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}});
}

void ZbudujTableStandard(BankDatabase &db)
{
    // The single built-in standard "A" gets ID 1.
    build(db, {"STANDARDY", "IDAUTOST", "Standardy.txt", "NAZWAstandardy", "Standard", {QStringLiteral("A")}});
}

}
