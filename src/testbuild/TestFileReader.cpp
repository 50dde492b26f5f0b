// Reading a test back from its key, selection and text files.
#include "TestFileReader.h"
#include "VersionsInternal.h"
#include "bank/Schema.h"
#include "fb/Firebird.h"
#include "platform/Ansi.h"
#include "platform/Prompter.h"
#include "platform/ScopeGuard.h"
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace pyt::testbuild {

// The question addTask asks when the bank has no task with this ID; a Yes there skips the task and
// the reading goes on, a No stops it.
QString filemsg::missingTask(int id)
{
    return QStringLiteral("Brak w bazie danych zadania nr: %1, Kontynuować otwieranie?").arg(id);
}

namespace {

// "Błąd odczytu pliku przeplotu." and then what was wrong.
bool readFailed(const QString &fault)
{
    // Always returns false, so a reader can end with `return readFailed(...)`; an empty fault
    // shows only the general read error.
    Prompter::current().error(QString::fromUtf8(filemsg::kReadError));
    if (!fault.isEmpty())
        Prompter::current().error(fault);
    return false;
}

}

// A null host is replaced by m_noHost, whose members do nothing, so m_host is never null and is
// called without checks.
TestFileReader::TestFileReader(CurrentTest &test, TransactionSource transaction, TestFileHost *host)
    : m_test(test), m_transaction(std::move(transaction)), m_host(host ? host : &m_noHost)
{
}

// Only the last dot is cut: "dir/test.v1.txt" gives "dir/test.v1_Xchg.TXT", and a name without a
// dot keeps all of it.
QString TestFileReader::keyChangeFile(const QString &file)
{
    const QFileInfo fi(file);
    QString name = fi.fileName();
    if (const qsizetype dot = name.lastIndexOf(QLatin1Char('.')); dot >= 0)
        name.truncate(dot);
    return fi.path() + QLatin1Char('/') + name + QStringLiteral("_Xchg.TXT");
}

// Three outcomes: a file that does not exist gives an empty list, not nullopt; one that cannot be
// opened or decoded gives nullopt after its messages; otherwise its lines. keyFile adds the open
// message and the read-error line only for the key file.
std::optional<QStringList> TestFileReader::load(const QString &file, bool keyFile)
{
    QFile f(file);
    if (!f.exists())
        return QStringList();
    if (!f.open(QIODevice::ReadOnly)) {
        if (keyFile)
            Prompter::current().error(filemsg::openFailed(file));
        readFailed({});
        return std::nullopt;
    }
    const auto text = decodeTestFile(f.readAll());
    if (!text) {
        if (keyFile)
            Prompter::current().error(QString::fromUtf8(filemsg::kReadError));
        Prompter::current().error(filemsg::utf16(file));
        return std::nullopt;
    }
    return textLines(*text);
}

// Looks up one task by ID; when found it is appended to the grid through DodajJedno. When not, the
// Yes/No question decides: Yes means Skipped, No means Stop.
TestFileReader::Found TestFileReader::addTask(int id)
{
    fb::Statement st(m_transaction(), QStringLiteral("SELECT ID, Nr_Tematu, Pytanie FROM ZADANIA WHERE ID = ?"));
    st.set(0, id);
    st.execute();
    if (st.next()) {
        m_test.DodajJedno({st.value(0), st.value(1), st.value(2)}, false);
        return Found::Added;
    }
    Message m;
    m.caption = QString::fromUtf8(testmsg::kCaption);
    m.text = filemsg::missingTask(id);
    m.icon = Icon::Question;
    m.buttons = Yes | No;
    m.defaultButton = Yes;
    return Prompter::current().show(m) == Yes ? Found::Skipped : Found::Stop;
}

// Each interleave column of versions 2 … V must hold every row 1 … n once, and each answer order
// every variant 1 … slots once. With n = 3, column 2,3,1 fits and 2,2,1 fails at the second 2.
// With V = 1 or slots = 0 the matching loop does not run.
bool TestFileReader::interleaveFits(int versions, int slots) const
{
    const TestVersions &tv = m_test.versions();
    const int n = m_test.ilewGridzie();
    for (int v = 1; v <= versions - 1; ++v) {
        QSet<int> seen;
        for (int pos = 1; pos <= n; ++pos) {
            const int row = tv.przeplot(pos, v);
            if (row < 1 || row > n || seen.contains(row))
                return false;
            seen.insert(row);
        }
    }
    for (int r = 1; r <= n; ++r)
        for (int m = 1; m <= versions; ++m) {
            QSet<int> seen;
            for (int s = 1; s <= slots; ++s) {
                const int variant = tv.Mieszanie(r, m, s);
                if (variant < 1 || variant > slots || seen.contains(variant))
                    return false;
                seen.insert(variant);
            }
        }
    return true;
}

// Everything is taken from the grid's count n after the reading, not from the file's declared
// numbers.
void TestFileReader::finish(const QString &file)
{
    const int n = m_test.ilewGridzie();
    m_host->setSpinTest(n);
    m_test.host().PokazLiczbeWybranych(QString::number(n));
    m_test.setTestZapisany(true);
    m_test.LiczbaZadan = n;
    m_test.OdswiezTematy();
    m_test.host().rowsChanged(1);
    m_test.host().RysujSlupki(1);
    m_test.OstatniPlikTestu = file;
    m_host->testFileRead(file);
}

bool TestFileReader::OtworzSchematTestu(const QString &file)
{
    // A missing file returns false with no message, unlike load, which would give an empty list.
    if (file.isEmpty() || !QFileInfo::exists(file))
        return false;
    const auto loaded = load(file, true);
    if (!loaded)
        return false;  // the test stays as it was
    const QStringList &lines = *loaded;
    if (lines.isEmpty())
        return readFailed(QStringLiteral("Plik %1 jest pusty.").arg(file));
    TestVersions &tv = m_test.versions();
    tv.ResetujZnaczniki();
    if (!m_test.Wyczysc())
        return false;
    CurrentTestHost &host = m_test.host();
    host.WstrzymajWidoki();
    // The guard resumes the views on every return below, the early failures included.
    const ScopeGuard resume([&host] { host.WznowWidoki(); });

    const KeyFileLayout layout = analyseKeyFile(lines);
    // A layout fault is reported after the test was already cleared, so the grid stays empty.
    if (layout.hasFault)
        return readFailed(layout.fault);
    if (layout.seed)
        tv.setZiarno(*layout.seed);
    m_host->setSpinWersji(layout.versions);
    // The wanted number is K, the task lines of the file, even when fewer tasks are added later.
    m_test.ZalozonaLiczba = layout.taskLines;
    m_host->setSpinTest(layout.taskLines);

    int kept = 0;  // K'
    {
        // item lines count from 0, so F + K − 1 is the index of the last interleave line.
        host.PokazPostep(QString::fromUtf8(filemsg::kProgress), layout.first + layout.taskLines - 1);
        // Closes the progress on each way out of the block: the end, the Stop return and the entry
        // fault.
        const ScopeGuard close([&host] { host.closeProgress(); });
        for (const KeyFileEntry &e : layout.entries) {
            host.setProgress(e.line);
            const Found found = addTask(e.id);
            // After a No the reading ends without finish: the file is not recorded and false is
            // returned.
            if (found == Found::Stop) {
                // What was added stays; its versions are made anew to match it.
                tv.InicjujPrzeplot_i_Klucz();
                tv.ZerujMieszanie();
                host.PokazLiczbeWybranych(QString::number(m_test.ilewGridzie()));
                host.rowsChanged(1);
                host.RysujSlupki(1);
                return false;
            }
            kept += found == Found::Added ? 1 : 0;
        }
        // The entry fault is reported only after the good entries before it were added.
        if (layout.hasEntryFault)
            return readFailed(layout.entryFault);
    }
    const int rows = kept;
    // Fresh tables for the rows now in the grid, before the file's columns overwrite them.
    tv.InicjujPrzeplot_i_Klucz();
    // The j-th interleave line gives row j of the table, as far as tasks were read.
    for (int j = 1; j <= rows; ++j) {
        const KeyFileEntry &e = layout.entries[j - 1];
        if (!e.columnFault.isEmpty())
            return readFailed(e.columnFault);
        // Field c holds version c + 1, since version 1 always shows the grid order.
        for (int c = 1; c <= e.columns.size(); ++c)
            tv.setPrzeplot(j, c, e.columns[c - 1]);
    }
    // Orders are zeroed first; when readOrders returns none (another number of order lines), slots
    // is 0 and the check below passes on the interleave alone.
    tv.ZerujMieszanie();
    const KeyFileOrders orders = readOrders(lines, layout, rows);
    if (orders.hasFault)
        return readFailed(orders.fault);
    // The parsed orders count from 0, the versions engine from 1.
    for (int r = 0; r < int(orders.orders.size()); ++r)
        for (int m = 0; m < layout.versions; ++m)
            for (int s = 0; s < orders.slots; ++s)
                tv.setMieszanie(r + 1, m + 1, s + 1, orders.orders[r][m][s]);

    // A skipped or repeated task, or an edited file, leaves tables that do not describe the test.
    if (m_test.ilewGridzie() != int(layout.entries.size()) || !interleaveFits(layout.versions, orders.slots)) {
        tv.InicjujPrzeplot_i_Klucz();
        tv.ZerujMieszanie();
        Prompter::current().warning(QString::fromUtf8(filemsg::kInterleaveRebuilt));
    }
    finish(file);
    return true;
}

bool TestFileReader::OtworzWyborZadan(const QString &file)
{
    // A missing file gives an empty list here, so the test is still cleared and the warning about
    // nothing to read follows.
    const auto loaded = load(file, false);
    if (!loaded)
        return false;  // the test stays as it was
    if (!m_test.Wyczysc())
        return false;
    CurrentTestHost &host = m_test.host();
    host.WstrzymajWidoki();
    const ScopeGuard resume([&host] { host.WznowWidoki(); });
    const QStringList &lines = *loaded;
    const TextFileScan scan = scanTextFile(lines);
    if (scan.empty) {
        Prompter::current().warning(QString::fromUtf8(filemsg::kNothingToRead));
        return false;
    }
    TestVersions &tv = m_test.versions();
    tv.ResetujZnaczniki();
    // Every line counts except a six-field header, capped at kMaxTasks: 31 lines with a header
    // give 30.
    const int wanted = std::min(int(lines.size()) - scan.header, kMaxTasks);
    m_test.ZalozonaLiczba = wanted;
    m_host->setSpinTest(wanted);
    bool stopped = false;
    {
        // Item lines count from 0, so lines − 1 is the last one.
        if (lines.size() >= 2)
            host.PokazPostep(QString::fromUtf8(filemsg::kProgress), int(lines.size()) - 1);
        const ScopeGuard close([&host] { host.closeProgress(); });
        bool full = false;
        for (const TextFileItem &item : scan.items) {
            host.setProgress(item.line);
            // A test holds at most its wanted number of tasks: one message, not one a line.
            if (m_test.ilewGridzie() >= m_test.ZalozonaLiczba) {
                if (!full)
                    Prompter::current().warning(QString::fromUtf8(testmsg::kOverWanted));
                full = true;
                continue;
            }
            // Skipped tasks are not added and so do not count toward the limit above; a Stop
            // leaves the loop, yet the reading still ends with true.
            if (addTask(item.id) == Found::Stop) {
                stopped = true;
                break;
            }
        }
    }
    // The seed from the "&" line is used only when the loop was not stopped.
    if (!stopped && scan.seed)
        tv.setZiarno(*scan.seed);
    tv.ZerujMieszanie();
    // The interleave and key are rebuilt for the new rows before the key changes read them.
    tv.InicjujPrzeplot_i_Klucz();
    WczytajZamianyKlucza(file);
    finish(file);
    return true;
}

// Does nothing when the change file is missing, cannot be opened or decoded, or the test is empty.
// Line t of the file belongs to grid row t; lines beyond n are not read.
void TestFileReader::WczytajZamianyKlucza(const QString &file)
{
    QFile f(keyChangeFile(file));
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return;
    const auto text = decodeTestFile(f.readAll());
    if (!text)
        return;
    const QStringList lines = textLines(*text);
    const int n = m_test.ilewGridzie();
    if (n == 0)
        return;
    // The number of variants of each task, so that a letter the task does not have is left out.
    QStringList st{QStringLiteral("SELECT Z.ID, T.ILEWARIANTOW FROM ZADANIA Z LEFT JOIN TYPY T ON T.ID = Z.NR_TYPU WHERE Z.ID IN (")};
    for (int r = 1; r <= n; ++r)
        st << (r == 1 ? QString() : QStringLiteral(", ")) + QString::number(m_test.idNumber(r));
    st << QStringLiteral(")");
    QHash<int, int> variants;
    {
        fb::Statement q(m_transaction(), bank::joinLines(st));
        q.execute();
        for (const QVariantList &row : q.fetchAll())
            variants.insert(toInt(row.value(0)), toInt(row.value(1)));
    }
    TestVersions &tv = m_test.versions();
    // A line is its task digits, one separator character, then the letter: "12 b" gives B, while
    // "12b" and "12" change nothing.
    for (int t = 1; t <= n && t <= lines.size(); ++t) {
        const QString &line = lines[t - 1];
        qsizetype i = 0;
        while (i < line.size() && line[i].isDigit())
            ++i;
        if (i + 1 >= line.size())
            continue;  // digits only: nothing changes
        const QChar letter = line[i + 1].toUpper();
        const QString old = tv.Klucze().value(t - 1);
        // A count of 4 accepts A to D; only a key that is one character long is changed.
        const int count = std::min(variants.value(m_test.idNumber(t)), kSlots);
        if (old.size() != 1 || letter < QLatin1Char('A') || letter.unicode() >= 'A' + count)
            continue;
        // The task of grid row t, wherever each version shows it.
        for (int v = 1; v <= kVersions; ++v) {
            int pos = v == 1 ? t : 0;
            for (int p = 1; p <= n && pos == 0; ++p)
                if (tv.przeplot(p, v - 1) == t)
                    pos = p;
            if (pos > 0)
                tv.ZamianaDystrMieszany(pos, v, QString(letter), old);
        }
    }
}

}
