// The random drawing of step 3: what the selection still offers, the pool, the draws, and the
// clean-up of the test's task texts.
#include "CurrentTest.h"
#include "VersionsInternal.h"
#include "bank/BankCheck.h"
#include "bank/Dataset.h"
#include "bank/Schema.h"
#include "platform/Prompter.h"
#include "platform/ScopeGuard.h"
#include "selection/KryteriaSprawdzone.h"
#include "selection/SelectionQuery.h"
#include "tasks/TextCleanup.h"
#include <QSet>

namespace pyt::testbuild {

namespace {

// '12', '40', '7': the IDs are numbers from the grid, never its text.
QString quotedList(const QList<int> &values)
{
    QStringList parts;
    for (int v : values)
        parts << QLatin1Char('\'') + QString::number(v) + QLatin1Char('\'');
    return parts.join(QStringLiteral(", "));
}

QString word(int n)
{
    return bank::SlowoZadania(QString::number(n));
}

}

QString testmsg::drawOverWanted(int count)
{
    return QStringLiteral("Dodanie z bazy ") + QString::number(count) + QStringLiteral(" zadań do już wybranych ")
           + QStringLiteral("spowoduje przekroczenie założonej liczby zadań w teście");
}

QString testmsg::tooFewInSelection(int available, bool topics, int freeTopics)
{
    QString text = QStringLiteral("W bazie podane kryteria wyboru spełnia tylko ") + QString::number(available) + word(available)
                   + QLatin1Char('.');
    if (topics)
        text += QStringLiteral("\n") + QStringLiteral("W tym przypisany unikalny temat ma ") + QString::number(freeTopics)
                + word(freeTopics) + QLatin1Char('.');
    return text;
}

QStringList statementTopicsInTest(const QList<int> &ids, const QStringList &taskStatement)
{
    QStringList lines{QStringLiteral("select distinct NR_TEMATU from zadania where (ID in("),
                      quotedList(ids) + QStringLiteral(")) and ("), QStringLiteral("(NR_TEMATU > 0) and (ID in(")};
    lines = selection::ZmienSQL(lines, taskStatement);
    lines << QStringLiteral(")))");
    return lines;
}

QStringList statementFreeTopics(const QList<int> &topics, const QStringList &taskStatement)
{
    QStringList lines{QStringLiteral("select count(distinct NR_TEMATU) ile "), QStringLiteral("from zadania where ")};
    if (!topics.isEmpty())
        lines << QStringLiteral("(not NR_TEMATU in(") + quotedList(topics) + QStringLiteral(")) and (");
    lines << QStringLiteral("ID in(");
    lines = selection::ZmienSQL(lines, taskStatement);
    lines << QStringLiteral(")");
    if (!topics.isEmpty())
        lines << QStringLiteral(")");
    return lines;
}

QStringList statementWithoutTopic(const QList<int> &ids, const QStringList &taskStatement)
{
    QStringList lines{QStringLiteral("select count(*) ile"), QStringLiteral("from zadania where (NR_TEMATU is null) and (")};
    if (!ids.isEmpty())
        lines << QStringLiteral("not ID in(") + quotedList(ids) + QStringLiteral(")) and (");
    lines << QStringLiteral("ID in(");
    lines = selection::ZmienSQL(lines, taskStatement);
    lines << QStringLiteral("))");
    return lines;
}

// Runs a counting statement on the scratch query; the first column of the first row, and of
// every row into values when asked.
int CurrentTest::countOn(bank::Dataset &scratch, const QStringList &lines, QList<int> *values)
{
    if (m_log)
        m_log->append(bank::joinLines(lines));
    scratch.close();
    scratch.setSelectSQL(lines);
    const ScopeGuard closeScratch([&] { scratch.close(); });
    scratch.open();
    int first = 0;
    bool any = false;
    for (bool more = scratch.first(); more; more = scratch.next()) {
        const int v = toInt(scratch.value(0));
        if (!any)
            first = v;
        any = true;
        if (!values)
            break;
        *values << v;
    }
    return first;
}

CurrentTest::Counted CurrentTest::count(DrawData &data, int k)
{
    Counted c;
    if (!CheckTemat) {
        data.tasks.fetchAll();
        c.available = data.tasks.recordCount();
        return c;
    }
    const QStringList statement = data.tasks.selectSQL();
    const QList<int> inTest = ids();
    QList<int> topics;
    if (k > 0)
        countOn(data.scratch, statementTopicsInTest(inTest, statement), &topics);
    c.freeTopics = countOn(data.scratch, statementFreeTopics(topics, statement));
    c.available = countOn(data.scratch, statementWithoutTopic(k > 0 ? inTest : QList<int>{}, statement)) + c.freeTopics;
    return c;
}

int CurrentTest::Losuj(DrawData data)
{
    m_host->showWaiting();
    const ScopeGuard closeWaiting([&] {
        m_host->closeWaiting();
        showCount();
    });
    if (!m_host->selectionWindowOpen() && !selection::KryteriaSprawdzone())
        throw UserError(QString::fromUtf8(testmsg::kCheckCriteria));
    const int k = ilewGridzie();
    if (CheckTemat)
        OdswiezTematy();
    const Counted c = count(data, k);
    if (ZalozonaLiczba < DoPobrania + k) {
        Prompter::current().warning(testmsg::drawOverWanted(DoPobrania));
        return 0;
    }
    if (c.available < DoPobrania) {
        Prompter::current().warning(c.available > 0 ? testmsg::tooFewInSelection(c.available, CheckTemat, c.freeTopics)
                                                    : QString::fromUtf8(testmsg::kNoneLeft));
        return 0;
    }
    return drawFrom(data);
}

int CurrentTest::drawFrom(DrawData &data)
{
    bank::Dataset &q = data.tasks;
    q.disableControls();
    m_host->WstrzymajWidoki();
    const QVariant remembered = q.currentRow() >= 0 ? q.value(QStringLiteral("ID")) : QVariant();
    const ScopeGuard resume([&] {
        m_host->WznowWidoki();
        q.enableControls();
        if (!remembered.isNull())
            q.locate(QStringLiteral("ID"), remembered);
    });

    q.fetchAll();
    const int idField = q.fieldIndex(QStringLiteral("ID"));
    const int topicField = q.fieldIndex(QStringLiteral("NR_TEMATU"));
    const int questionField = q.fieldIndex(QStringLiteral("PYTANIE"));
    const int m = q.recordCount();
    std::vector<int> pool(m);
    for (int i = 0; i < m; ++i)
        pool[i] = toInt(q.valueAt(i, idField));
    QSet<int> inTest;
    for (int id : ids())
        inTest.insert(id);
    int r = m;
    for (int &id : pool)
        if (inTest.contains(id)) {
            id = 0;
            --r;
        }
    int d = DoPobrania;
    Generator &g = m_versions.generator();
    g.reseedFromClock();
    int cursor = -1;
    if (r == 0)
        Prompter::current().warning(QString::fromUtf8(testmsg::kPoolExhausted));

    int added = 0;
    while (r >= 1 && d >= 1) {
        int i;
        do {
            i = kolejnosc == DrawOrder::Kolejno ? ++cursor : g.Random(m);
        } while (pool[i] == 0);
        const QVariant idValue = q.valueAt(i, idField);
        if (idValue.isNull())
            throw UserError(QString::fromUtf8(testmsg::kDatabaseError));
        const QVariant topic = topicField >= 0 ? q.valueAt(i, topicField) : QVariant();
        pool[i] = 0;
        --r;
        if (PowtorzonyTemat(topic.isNull() ? 0 : topic.toInt(), true)) {
            // Only tasks of topics already present were left: the drawing cannot go on.
            if (r == 0)
                Prompter::current().warning(QString::fromUtf8(testmsg::kPoolExhausted));
            continue;
        }
        // The question is read for the tasks that go in only.
        const QVariant question = questionField >= 0 ? q.valueAt(i, questionField) : QVariant();
        if (DodajJedno({idValue, topic, question}, false))
            ++added;
        --d;
        m_host->processEvents();
        if (r == 0 && d > 0)
            Prompter::current().warning(QString::fromUtf8(testmsg::kPoolExhausted));
    }
    m_versions.InicjujPrzeplot_i_Klucz();
    m_versions.setPrzeplotAktualny(false);
    m_host->RysujSlupki(1);
    return added;
}

int CurrentTest::UsunZbedneOdstepy(bank::Dataset &tasks, bank::StoreSwitches &switches)
{
    if (!Prompter::current().yesNo(QString::fromUtf8(testmsg::kCleanQuestion)))
        return -1;
    const int n = ilewGridzie();
    if (n == 0)
        throw UserError(QString::fromUtf8(testmsg::kCleanTooFew));
    m_host->beforeCleaning();
    int changedCount = 0;
    {
        m_host->PokazPostep(QString::fromUtf8(testmsg::kCleanProgress), n);
        const ScopeGuard closeProgress([&] { m_host->closeProgress(); });
        for (int row = 1; row <= n; ++row) {
            if (m_host->stopRequested())
                break;
            if (!tasks.locate(QStringLiteral("ID"), idNumber(row)))
                continue;
            m_host->rowsChanged(row);
            m_host->processEvents();
            m_host->setProgress(row);
            if (tasks::CzyszczenieTekstu(tasks, switches))
                ++changedCount;
        }
    }
    Prompter::current().notice(testmsg::cleaned(changedCount));
    return changedCount;
}

}
