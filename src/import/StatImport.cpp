/*
 * Runs the statistics import against one bank. importFile decodes the file, asks the host for the
 * date and separator, parses the whole file, then asks for a tag. It then walks the parsed lines
 * against the set of task IDs in the bank. The host may accept, change or refuse each entry, until
 * the user chooses to take the rest. The accepted entries are stored with a single appendHistory
 * call. The host hears finished on every exit, and run and SpeedstatystClick wrap importFile with
 * the closing message and the file dialog.
 */
#include "StatImport.h"
#include "platform/FileFilters.h"
#include "bank/BankCheck.h"
#include "bank/BankDatabase.h"
#include "platform/ScopeGuard.h"
#include <QFile>
#include <QSet>

namespace pyt::import {

using tasks::HistoryEntry;

QString importmsg::openFailed(const QString &path)
{
    return QStringLiteral("Wystąpił błąd podczas próby otwarcia pliku:\n") + path;
}

QString importmsg::missingTask(int id)
{
    return QStringLiteral("Brak w bazie zadania o numerze: %1 -dane dotyczące tego zadania zostaną pominięte.\nKontynuować wczytywanie?")
        .arg(id);
}

QString importmsg::done(int count)
{
    return QStringLiteral("Wczytano dane statystyczne %1 zadań.").arg(count);
}

QString askTagLetter(Prompter &prompter)
{
    // The loop repeats until the answer is usable: "ab" or "1" asks again. A cancelled prompt
    // gives "L", which passes as one letter.
    for (;;) {
        const std::optional<QString> answer = prompter.input(QString::fromUtf8(importmsg::kTagCaption),
                                                             QString::fromUtf8(importmsg::kTagPrompt), QStringLiteral("L"));
        const QString t = answer ? answer->trimmed().toUpper() : QStringLiteral("L");
        if (t.isEmpty() || t == QLatin1String("*"))
            return {};
        if (t.size() == 1 && t[0].isLetter())
            return t;
    }
}

QString StatImportHost::askTagLetterDefault()
{
    return askTagLetter(Prompter::current());
}

bool StatImportHost::skipMissingTask(const StatLine &line)
{
    return Prompter::current().show({QStringLiteral("Pytalnik"), importmsg::missingTask(line.taskId), Icon::Question,
                                     Yes | No, Yes, true})
        == Yes;
}

StatImport::StatImport(bank::BankDatabase &db, bank::BankSession &session, StatImportHost &host)
    : m_db(db), m_session(session), m_host(host)
{
}

StatImportResult StatImport::SpeedstatystClick(const QString &folder)
{
    FileDialog d;
    d.caption = QString::fromUtf8(importmsg::kFileCaption);
    d.filter = filters::Statistics;
    d.folder = folder;
    const QString path = Prompter::current().chooseFile(d);
    // A cancelled dialog or a vanished file returns an empty result without any message, and run
    // is not called.
    if (path.isEmpty() || !QFile::exists(path))
        return {};
    return run(path);
}

bool importSucceeded(const StatImportResult &r)
{
    return !r.failed && r.counted > 0;
}

QString closingMessage(const StatImportResult &r)
{
    return importSucceeded(r) ? importmsg::done(r.counted) : QString::fromUtf8(importmsg::kNothingRead);
}

StatImportResult StatImport::run(const QString &path)
{
    const StatImportResult r = importFile(path);
    if (importSucceeded(r))
        Prompter::current().notice(closingMessage(r));
    else
        Prompter::current().warning(closingMessage(r));
    return r;
}

StatImportResult StatImport::importFile(const QString &path)
{
    StatImportResult r;
    Prompter &p = Prompter::current();
    bool stored = false;
    // The guard calls finished on every return, exceptions included. It captures stored by
    // reference, so it reports the value at exit, which becomes true only after at least one entry
    // is written.
    const ScopeGuard finish([&] { m_host.finished(stored); });

    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        p.error(importmsg::openFailed(path));
        return r;
    }
    const QStringList lines = statLines(decodeStatFile(f.readAll()));
    // The host stores the edited task before anything else is asked. A false answer ends the
    // import, with finished(false) still called.
    if (lines.isEmpty() || !m_host.storeCurrentTask())
        return r;
    std::optional<QDate> date = m_host.askDate(QDate::currentDate());
    if (!date)
        return r;
    const std::optional<QChar> sep = m_host.askSeparator(detectSeparator(lines.first()));
    if (!sep)
        return r;
    StatFile file;
    try {
        // The whole file is checked before the tag is asked or anything is written, so a refused
        // file leaves the bank untouched.
        file = readStatFile(lines, *sep);
    } catch (const UserError &e) {
        p.error(e.text());
        r.failed = true;
        return r;
    }
    // The tag is cleared even when the file has no header. It is set only when the history table
    // has a TAG column.
    m_session.TagNowychWpisow.clear();
    if (bank::HistoriaMaKolumneTAG(m_db))
        m_session.TagNowychWpisow = m_host.askTag();
    if (!file.header)
        return r;

    QSet<int> tasks;
    for (const QString &id : m_db.firstColumn(QStringLiteral("select ID from ZADANIA")))
        tasks.insert(id.toInt());

    QList<HistoryEntry> accepted;
    bool all = false;
    // After "Wszystkie", askEntry is no longer called: answer stays Wszystkie and entry is the
    // proposal. Its date is the one the user left on the answering line, since date was updated
    // then. "Nie" counts the line but stores nothing, and leaves the date as it was.
    for (const StatLine &line : std::as_const(file.lines)) {
        if (!tasks.contains(line.taskId)) {
            if (!m_host.skipMissingTask(line))
                break;
            r.skippedLines << line.lineNo;
            continue;
        }
        m_host.showTask(line.taskId, all);
        HistoryEntry proposed{line.taskId, *date, line.moc(), line.latwosc,
                              line.opuszczenia < 0 ? QVariant() : QVariant(line.opuszczenia)};
        HistoryEntry entry = proposed;
        EntryAnswer answer = EntryAnswer::Wszystkie;
        if (!all) {
            answer = m_host.askEntry(proposed, entry);
            if (answer == EntryAnswer::Przerwij)
                break;
            if (answer == EntryAnswer::Wszystkie) {
                all = true;
                // The bar's maximum is the count of all parsed lines, including those already
                // answered or skipped.
                m_host.startAll(int(file.lines.size()));
            }
            if (answer != EntryAnswer::Nie)
                date = entry.date;
        }
        m_host.step();
        ++r.counted;
        if (answer != EntryAnswer::Nie)
            accepted << entry;
    }

    // What was accepted goes in at once, also after "Przerwij" or a "No" to a missing task.
    try {
        tasks::appendHistory(m_db.attachment(), accepted, m_session.TagNowychWpisow);
    } catch (const fb::Error &e) {
        p.error(QString::fromUtf8(tasks::histmsg::kStoreFailed) + QLatin1Char('\n') + e.text());
        r.failed = true;
        return r;
    }
    // A database error returns before this point, so stored stays false and finished reports
    // nothing written.
    r.stored = int(accepted.size());
    stored = r.stored > 0;
    if (stored)
        m_host.setDataHistorii(accepted.last().date);
    return r;
}

}
