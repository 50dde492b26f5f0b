/*
 * Test helpers locate the RTF fixture files and load them as raw bytes. They also flatten an
 * rtf::Document into a single string, so one QCOMPARE between two documents prints exactly where
 * they differ. describe renders one character format, and dump walks every paragraph and run,
 * applying describe to each run and to each paragraph mark.
 */
#pragma once
// Shared by the rich-text tests: fixture paths and a readable dump of a document's runs.
#include "rtf/Document.h"
#include <QDir>
#include <QFile>
#include <QStringList>

namespace rtftest {

inline QString fixtureDir()
{
    // The fixture root is built from this environment variable, so the tests find their files only
    // when it is set.
    return qEnvironmentVariable("PYTALNIK_SOURCE_DIR") + QStringLiteral("/tests/rtf/fixtures");
}

inline QByteArray readBytes(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened yields an empty array instead of an error, so a missing fixture
    // shows up as a read of empty input.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QStringList rtfFixtures()
{
    QStringList out;
    // The list is sorted by name, which keeps data rows in a stable order; entryList gives bare
    // names, so each is joined back to a full path.
    for (const QString &n : QDir(fixtureDir()).entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name))
        out << fixtureDir() + QLatin1Char('/') + n;
    return out;
}

inline QString describe(const rtf::CharFormat &f)
{
    // Flags are added only when set, so bold Arial at size 16 with charset 238 prints as
    // "Arial/16/cs238/b".
    QString s = QStringLiteral("%1/%2/cs%3").arg(f.font).arg(f.size).arg(f.charset);
    if (f.bold) s += QStringLiteral("/b");
    if (f.italic) s += QStringLiteral("/i");
    if (f.underline) s += QStringLiteral("/u");
    if (f.color.isValid()) s += QLatin1Char('/') + f.color.name();
    if (f.offset) s += QStringLiteral("/off%1").arg(f.offset);
    if (f.script == rtf::Script::Super) s += QStringLiteral("/super");
    if (f.script == rtf::Script::Sub) s += QStringLiteral("/sub");
    return s;
}

// "text[attrs]" per run, paragraphs separated by " | ": a whole document on one comparable line.
inline QString dump(const rtf::Document &d)
{
    QStringList paras;
    for (const rtf::Paragraph &p : d.paragraphs()) {
        QString s = QStringLiteral("<li%1 fi%2 a%3 mark %4>")
                        .arg(p.format.leftIndent).arg(p.format.firstIndent).arg(int(p.format.align))
                        .arg(describe(p.markFormat));
        for (const rtf::Run &r : p.runs)
            s += (r.picture ? QStringLiteral("{pict %1 %2b}").arg(int(r.picture->kind)).arg(r.picture->data.size())
                            : r.text)
                 + QLatin1Char('[') + describe(r.format) + QLatin1Char(']');
        paras << s;
    }
    return paras.join(QStringLiteral(" | "));
}

}  // namespace rtftest
