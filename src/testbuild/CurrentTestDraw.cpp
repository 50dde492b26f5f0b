// The random drawing of step 3: what the selection still offers, the pool, the draws, and the
// clean-up of the test's task texts.
#include "CurrentTest.h"
#include "VersionsInternal.h"
#include "bank/BankCheck.h"
#include "bank/Dataset.h"
#include "bank/Schema.h"
#include "fb/Firebird.h"
#include "platform/Prompter.h"
#include "platform/ScopeGuard.h"
#include "selection/KryteriaSprawdzone.h"
#include "selection/SelectionQuery.h"
#include "tasks/TextCleanup.h"
#include <QRegularExpression>
#include <QSet>
#include <memory>

namespace pyt::testbuild {

namespace {

// '12', '40', '7': the IDs are numbers from the grid, never its text.
QString quotedList(const QList<int> &values)
{
    // Each ID becomes a quoted number, and the parts are joined by a comma and a space: {12, 40}
    // gives '12', '40'. An empty list gives an empty string, so the statements below that may get
    // one leave their IN clause out.
    QStringList parts;
    for (int v : values)
        parts << QLatin1Char('\'') + QString::number(v) + QLatin1Char('\'');
    return parts.join(QStringLiteral(", "));
}

QString word(int n)
{
    // The word that follows a count in the messages, chosen by bank::SlowoZadania from the
    // number's text. The callers put it straight after the number.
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
    // The second sentence, on tasks with a topic of their own, is added only when the topic box is
    // checked. That matches Counted::freeTopics, which is 0 otherwise.
    QString text = QStringLiteral("W bazie podane kryteria wyboru spełnia tylko ") + QString::number(available) + word(available)
                   + QLatin1Char('.');
    if (topics)
        text += QStringLiteral("\n") + QStringLiteral("W tym przypisany unikalny temat ma ") + QString::number(freeTopics)
                + word(freeTopics) + QLatin1Char('.');
    return text;
}

QStringList statementTopicsInTest(const QList<int> &ids, const QStringList &taskStatement)
{
    // ZmienSQL splices the selection's condition in after the last opening line. The three closing
    // parentheses balance the three left open by the last two lines. NR_TEMATU > 0 keeps null and
    // zero topics out of the list.
    QStringList lines{QStringLiteral("select distinct NR_TEMATU from zadania where (ID in("),
                      quotedList(ids) + QStringLiteral(")) and ("), QStringLiteral("(NR_TEMATU > 0) and (ID in(")};
    lines = selection::ZmienSQL(lines, taskStatement);
    lines << QStringLiteral(")))");
    return lines;
}

QStringList statementFreeTopics(const QList<int> &topics, const QStringList &taskStatement)
{
    QStringList lines{QStringLiteral("select count(distinct NR_TEMATU) ile "), QStringLiteral("from zadania where ")};
    // With no topics to exclude, both the not-in clause and the closing parenthesis added for it
    // at the end are dropped, so the parentheses stay balanced.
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
    // Counts the selection's tasks that have no topic and are not in the test yet; each of them
    // can be drawn without a topic clash. With no IDs the not-in clause is left out, and the
    // trailing )) closes ID in( and the group opened after is null.
    QStringList lines{QStringLiteral("select count(*) ile"), QStringLiteral("from zadania where (NR_TEMATU is null) and (")};
    if (!ids.isEmpty())
        lines << QStringLiteral("not ID in(") + quotedList(ids) + QStringLiteral(")) and (");
    lines << QStringLiteral("ID in(");
    lines = selection::ZmienSQL(lines, taskStatement);
    lines << QStringLiteral("))");
    return lines;
}

QStringList statementPool(const QStringList &taskStatement)
{
    // Only the first line is checked, against the head select X.* from ZADANIA X in any case. The
    // lookahead stops a longer alias from matching. The rest of the statement is kept, so the
    // narrow statement yields the same rows in the same order.
    static const QRegularExpression head(QStringLiteral("^\\s*select\\s+X\\.\\*\\s+from\\s+ZADANIA\\s+X(?=\\s|$)"),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList lines = taskStatement;
    if (lines.isEmpty() || !head.match(lines.first()).hasMatch())
        return {};
    lines.first().replace(head, QStringLiteral("select X.ID, X.NR_TEMATU FROM ZADANIA X"));
    return lines;
}

// Runs a counting statement on the scratch query; the first column of the first row, and of
// every row into values when asked.
int CurrentTest::countOn(bank::Dataset &scratch, const QStringList &lines, QList<int> *values)
{
    // The statement is logged before it runs, so a statement that fails is in the log too.
    if (m_log)
        m_log->append(bank::joinLines(lines));
    scratch.close();
    scratch.setSelectSQL(lines);
    // The guard closes the scratch query on every exit, including an exception from open or from
    // reading, so the next statement starts from a closed query.
    const ScopeGuard closeScratch([&] { scratch.close(); });
    scratch.open();
    int first = 0;
    bool any = false;
    // With no rows the result is 0. Without values the loop stops after the first row. With
    // values, every row's first column is collected, and the first one is also returned.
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

// The pool: the selection's tasks in the task dataset's order. Fetching every row of the task
// dataset (every column of 50 000 tasks) costs far more than the drawing itself, so the same
// statement is run reading the ID and the topic only; a statement of another shape is read from
// the dataset.
CurrentTest::Pool CurrentTest::readPool(bank::Dataset &tasks)
{
    Pool pool;
    const QStringList lines = statementPool(tasks.selectSQL());
    // The narrow statement runs on its own through the current transaction. A null ID or topic is
    // read as 0, and row -1 tells drawFrom to fetch the question by ID.
    if (!lines.isEmpty()) {
        fb::Statement st(m_transaction(), bank::joinLines(lines));
        st.execute();
        while (st.next())
            pool.push_back({st.isNull(0) ? 0 : st.value(0).toInt(), st.isNull(1) ? 0 : st.value(1).toInt(), -1});
        return pool;
    }
    // Otherwise every row of the dataset is fetched and read by position; without a NR_TEMATU
    // field every topic is 0. The row number lets drawFrom read the question from the dataset
    // itself.
    tasks.fetchAll();
    const int idField = tasks.fieldIndex(QStringLiteral("ID"));
    const int topicField = tasks.fieldIndex(QStringLiteral("NR_TEMATU"));
    const int m = tasks.recordCount();
    pool.reserve(size_t(m));
    for (int i = 0; i < m; ++i)
        pool.push_back({toInt(tasks.valueAt(i, idField)), topicField >= 0 ? toInt(tasks.valueAt(i, topicField)) : 0, i});
    return pool;
}

CurrentTest::Counted CurrentTest::count(DrawData &data, int k, Pool &pool)
{
    Counted c;
    // Without the topic box, the pool is read here and its size is what is available, tasks
    // already in the test included. With the box, the pool is left empty and drawFrom reads it.
    if (!CheckTemat) {
        pool = readPool(data.tasks);
        c.available = int(pool.size());
        return c;
    }
    const QStringList statement = data.tasks.selectSQL();
    const QList<int> inTest = ids();
    QList<int> topics;
    // With an empty grid the topics query is skipped, and the free-topic count covers every topic
    // of the selection.
    if (k > 0)
        countOn(data.scratch, statementTopicsInTest(inTest, statement), &topics);
    c.freeTopics = countOn(data.scratch, statementFreeTopics(topics, statement));
    // Each free topic can give at most one task, so available is the topic-less tasks plus the
    // free topics. Example: topics 3 and 5 in the test, the selection holding topics 3, 5, 7 and 8
    // and two topic-less tasks outside the test, gives freeTopics 2 and available 4.
    c.available = countOn(data.scratch, statementWithoutTopic(k > 0 ? inTest : QList<int>{}, statement)) + c.freeTopics;
    return c;
}

int CurrentTest::Losuj(DrawData data)
{
    m_host->showWaiting();
    // The guard closes the waiting window and refreshes the count label on every exit, including
    // the criteria error thrown below.
    const ScopeGuard closeWaiting([&] {
        m_host->closeWaiting();
        showCount();
    });
    // The criteria must have been looked at unless the selection window is open now; otherwise the
    // drawing stops with a UserError.
    if (!m_host->selectionWindowOpen() && !selection::KryteriaSprawdzone())
        throw UserError(QString::fromUtf8(testmsg::kCheckCriteria));
    const int k = ilewGridzie();
    // The topics are reread from the bank before counting, so that PowtorzonyTemat during the draw
    // knows the topic of every task in the grid.
    if (CheckTemat)
        OdswiezTematy();
    Pool pool;
    const Counted c = count(data, k, pool);
    // The counting has already run by this point. Example: 10 wanted, 7 in the grid and 5 to draw
    // makes 12, which is over 10, so nothing is drawn.
    if (ZalozonaLiczba < DoPobrania + k) {
        Prompter::current().warning(testmsg::drawOverWanted(DoPobrania));
        return 0;
    }
    // Fewer available than asked stops the drawing with one of two messages: the counts when
    // something is left, or the nothing-left message when available is 0.
    if (c.available < DoPobrania) {
        Prompter::current().warning(c.available > 0 ? testmsg::tooFewInSelection(c.available, CheckTemat, c.freeTopics)
                                                    : QString::fromUtf8(testmsg::kNoneLeft));
        return 0;
    }
    return drawFrom(data, pool);
}

int CurrentTest::drawFrom(DrawData &data, Pool &pool)
{
    bank::Dataset &q = data.tasks;
    // Controls and views are held off while rows are read by position. The guard restores them on
    // every exit and moves the dataset back, by ID, to the task that was current before.
    q.disableControls();
    m_host->WstrzymajWidoki();
    const QVariant remembered = q.currentRow() >= 0 ? q.value(QStringLiteral("ID")) : QVariant();
    const ScopeGuard resume([&] {
        m_host->WznowWidoki();
        q.enableControls();
        if (!remembered.isNull())
            q.locate(QStringLiteral("ID"), remembered);
    });

    // Only with the topic box was the pool not read by count.
    if (CheckTemat)
        pool = readPool(q);
    const int m = int(pool.size());
    QSet<int> inTest;
    for (int id : ids())
        inTest.insert(id);
    int r = m;
    // Tasks already in the grid are marked taken by setting their ID to 0, the same mark a drawn
    // entry gets. r counts the entries still untaken.
    for (PoolEntry &e : pool)
        if (inTest.contains(e.id)) {
            e.id = 0;
            --r;
        }
    // d counts the tasks still to be added. It drops for each task that passes the topic check,
    // whether or not DodajJedno accepts it, so fewer than DoPobrania may go in.
    int d = DoPobrania;
    Generator &g = m_versions.generator();
    g.reseedFromClock();
    int cursor = -1;
    if (r == 0)
        Prompter::current().warning(QString::fromUtf8(testmsg::kPoolExhausted));

    // The question is read for the tasks that go in only.
    const int questionField = q.fieldIndex(QStringLiteral("PYTANIE"));
    std::unique_ptr<fb::Statement> question;
    // The question statement is prepared on first use and reused for every later ID. It is closed
    // after each read so it can run again.
    auto questionOf = [&](const PoolEntry &e) -> QVariant {
        if (e.row >= 0)
            return questionField >= 0 ? q.valueAt(e.row, questionField) : QVariant();
        if (!question)
            question = std::make_unique<fb::Statement>(m_transaction(), QStringLiteral("SELECT PYTANIE FROM ZADANIA WHERE ID = ?"));
        question->set(0, e.id);
        question->execute();
        // A task deleted since the selection was read cannot be looked up.
        if (!question->next())
            throw UserError(QString::fromUtf8(testmsg::kDatabaseError));
        const QVariant v = question->isNull(0) ? QVariant() : question->value(0);
        question->close();
        return v;
    };

    int added = 0;
    while (r >= 1 && d >= 1) {
        int i;
        // r of at least 1 means an untaken entry exists. In Kolejno order the cursor only moves
        // forward and every entry behind it is taken, so it reaches one. In Losowo order, random
        // indices are retried until one is untaken.
        do {
            i = kolejnosc == DrawOrder::Kolejno ? ++cursor : g.Random(m);
        } while (pool[size_t(i)].id == 0);
        const PoolEntry e = pool[size_t(i)];
        // The entry is marked taken before the topic check, so a task refused for its topic is not
        // drawn again.
        pool[size_t(i)].id = 0;
        --r;
        if (PowtorzonyTemat(e.topic, true)) {
            // Only tasks of topics already present were left: the drawing cannot go on.
            if (r == 0)
                Prompter::current().warning(QString::fromUtf8(testmsg::kPoolExhausted));
            continue;
        }
        if (DodajJedno({e.id, e.topic ? QVariant(e.topic) : QVariant(), questionOf(e)}, false))
            ++added;
        --d;
        m_host->processEvents();
        if (r == 0 && d > 0)
            Prompter::current().warning(QString::fromUtf8(testmsg::kPoolExhausted));
    }
    // After the loop the key and versions are rebuilt, marked as not current, and the chart is
    // redrawn, even when nothing was added.
    m_versions.InicjujPrzeplot_i_Klucz();
    m_versions.setPrzeplotAktualny(false);
    m_host->RysujSlupki(1);
    return added;
}

int CurrentTest::UsunZbedneOdstepy(bank::Dataset &tasks, bank::StoreSwitches &switches)
{
    // The question comes before the empty-grid check, so an empty test is reported only after the
    // user agrees.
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
            // A stop from the progress window ends the loop; the tasks done so far stay changed
            // and counted.
            if (m_host->stopRequested())
                break;
            // A task the task dataset cannot locate, one outside the selection, is skipped without
            // moving the progress bar.
            if (!tasks.locate(QStringLiteral("ID"), idNumber(row)))
                continue;
            // The grid row is made current and the progress moved before the task, the current
            // record of the task dataset, is cleaned.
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
