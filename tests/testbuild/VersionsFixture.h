/*
 * Builds a Firebird file from the schema's creation statements and keeps one transaction open from
 * create() to close(). Every helper statement commits with retention, so each row is committed at
 * once while the transaction stays usable. Tests add types first, then tasks that carry type and
 * group numbers. TestVersions reads the bank through the lambda that source() returns.
 * RecordingHost keeps every call the engine makes to its window, and the free helpers read grids,
 * interleave columns, version orders and answer orders back as plain lists.
 */
#pragma once
// A bank with the current schema in a temporary folder, and helpers that put types, groups and
// tasks into it with bound parameters. One bank serves a whole test class; clear() empties it.
#include "bank/Schema.h"
#include "fb/Firebird.h"
#include "platform/Prompter.h"
#include "testbuild/TestVersions.h"
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace tvtest {

using namespace pyt::testbuild;

class Bank {
public:
    QString path() const { return m_dir.filePath(QStringLiteral("versions.fdb")); }
    // Must run before any other member, because tr(), exec() and source() all dereference m_tr and
    // only this method sets it. On an invalid folder QVERIFY returns from this void method at
    // once, so m_tr stays empty.
    void create()
    {
        QVERIFY(m_dir.isValid());
        fb::CreateParams cp;
        cp.database = path();
        cp.password = QStringLiteral("vestibule");
        m_att.create(cp);
        // Each creation statement arrives as a list of lines and is joined into one text. The
        // statements run in schema order on the attachment, before the transaction below exists.
        for (const QStringList &st : pyt::bank::creationStatements())
            m_att.executeImmediate(pyt::bank::joinLines(st));
        m_tr = std::make_unique<fb::Transaction>(m_att);
    }
    // Commits any work still pending, then drops the transaction before closing the attachment it
    // was started on.
    void close()
    {
        if (m_tr && m_tr->isActive())
            m_tr->commit();
        m_tr.reset();
        m_att.close();
    }
    fb::Transaction &tr() { return *m_tr; }
    // The lambda captures this, so it must not outlive the Bank. It dereferences m_tr on every
    // call, so it always returns the transaction current at that moment.
    TransactionSource source()
    {
        return [this]() -> fb::Transaction & { return *m_tr; };
    }

    // Deletes tasks before the groups and types named in their NR_GRUPY and NR_TYPU columns.
    void clear()
    {
        for (const char *t : {"ZADANIA", "GRUPY", "TYPY"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    }
    // Binds every map entry by its name, runs the statement and commits with retention, so the
    // change is committed and the same transaction serves the next call. An empty map runs the
    // statement with no parameters.
    void exec(const QString &sql, const QVariantMap &params = {})
    {
        fb::Statement st(*m_tr, sql);
        for (auto it = params.begin(); it != params.end(); ++it)
            st.set(it.key(), it.value());
        st.execute();
        m_tr->commitRetaining();
    }
    // The variant count is a QVariant, so a test can store any count such as 0, 1, 4 or 5.
    // TYLKOJEDEN and WARWYPISANE are always 1, and the name follows the id: id 3 gives "typ 3".
    void addType(int id, QVariant variants)
    {
        exec(QStringLiteral("insert into TYPY (ID, NAZWA, ILEWARIANTOW, TYLKOJEDEN, WARWYPISANE) values (:ID, :NAZWA, :ILE, 1, 1)"),
             {{QStringLiteral("ID"), id}, {QStringLiteral("NAZWA"), QStringLiteral("typ %1").arg(id)}, {QStringLiteral("ILE"), variants}});
    }
    void addGroup(int id)
    {
        exec(QStringLiteral("insert into GRUPY (ID, NAZWA) values (:ID, :NAZWA)"),
             {{QStringLiteral("ID"), id}, {QStringLiteral("NAZWA"), QStringLiteral("grupa %1").arg(id)}});
    }
    // group 0: none; przestWar: a null QVariant stores NULL.
    void addTask(int id, const QString &key, int type, int group = 0, QVariant przestWar = 1)
    {
        // A type of 0 binds NULL just as group 0 does, which gives a task with no type for the
        // missing-type tests.
        exec(QStringLiteral("insert into ZADANIA (ID, KLUCZ, NR_TYPU, NR_GRUPY, PRZEST_WAR) values (:ID, :KLUCZ, :TYP, :GRUPA, :PW)"),
             {{QStringLiteral("ID"), id},
              {QStringLiteral("KLUCZ"), key},
              {QStringLiteral("TYP"), type ? QVariant(type) : QVariant()},
              {QStringLiteral("GRUPA"), group ? QVariant(group) : QVariant()},
              {QStringLiteral("PW"), przestWar}});
    }

private:
    QTemporaryDir m_dir;
    fb::Attachment m_att;
    std::unique_ptr<fb::Transaction> m_tr;
};

// Records what the engine asks of its window.
struct RecordingHost : VersionsHost {
    // One entry per PokazPostep call, in call order; the entry at the same index in maxima holds
    // that call's maximum.
    QStringList captions;
    QList<int> maxima;
    // Counts closeProgress calls, so a test can check that the progress window is closed exactly
    // once.
    int closed = 0;
    int stopAt = -1;  // the position at which "Przerwij" is pressed
    // The latest position passed to setProgress; stopRequested compares it with stopAt.
    int last = 0;
    QList<int> charts;
    void PokazPostep(const QString &caption, int maximum) override { captions << caption; maxima << maximum; }
    void setProgress(int position) override { last = position; }
    // With stopAt left at -1 no stop is ever asked for. With stopAt 0 the stop is asked for from
    // the first setProgress call on, position 0 included.
    bool stopRequested() const override { return stopAt >= 0 && last >= stopAt; }
    void closeProgress() override { ++closed; }
    void RysujSlupki(int v) override { charts << v; }
};

// Grid rows follow list order: {11, 12, 13} gives rows 1, 2 and 3, each storing the id as decimal
// text and a caption such as "zadanie 11".
inline TestRows gridOf(const QList<int> &ids)
{
    TestRows g;
    for (int id : ids)
        g.append(QString::number(id), QStringLiteral("zadanie %1").arg(id));
    return g;
}

// Reads rows 1 … ilewGridzie, so an empty grid gives an empty list.
inline QList<int> gridIds(const TestGrid &g)
{
    QList<int> r;
    for (int i = 1; i <= g.ilewGridzie(); ++i)
        r << g.idNumber(i);
    return r;
}

// Column v (1 … 9) of the interleave.
inline QList<int> column(const TestVersions &tv, int v)
{
    // Takes entry v of every interleave row, in row order; an empty interleave gives an empty
    // list.
    QList<int> r;
    for (const auto &row : tv.Przeplot())
        r << row[v];
    return r;
}

// The task IDs of a version in position order.
inline QList<int> versionIds(const TestVersions &tv, TestGrid &g, int ver)
{
    QList<int> r;
    for (int pos = 1; pos <= int(tv.Przeplot().size()); ++pos)
        r << g.idNumber(ver == 1 ? pos : tv.przeplot(pos, ver - 1));
    return r;
}

// Reads slots 1 … slots of the answer order of one grid row in one version. The default reads
// every slot, and tests pass 4 to compare only the first four.
inline QList<int> order(const TestVersions &tv, int row, int ver, int slots = kSlots)
{
    QList<int> r;
    for (int s = 1; s <= slots; ++s)
        r << tv.Mieszanie(row, ver, s);
    return r;
}

}
