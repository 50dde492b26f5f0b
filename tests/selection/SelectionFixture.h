#pragma once
#include "TestSupport.h"
// Banks for the selection tests: a demo bank (or its lists alone, filled by hand) opened by the
// data module, settings kept in a temporary folder, and a stand-in for the window's grids.
#include "bank/BankCheck.h"
#include "bank/DemoBank.h"
#include "bank/FData.h"
#include "platform/Prompter.h"
#include "selection/SelectionApply.h"
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace seltest {

inline void isolate(const QTemporaryDir &dir)
{
    testsupport::isolateHome(dir);
    QStandardPaths::setTestModeEnabled(true);
}

struct Bank {
    pyt::bank::BankSession session;
    std::unique_ptr<pyt::bank::TFrData> data;

    pyt::bank::TFrData &d() { return *data; }
    // The data module as the selection operations see it.
    std::unique_ptr<pyt::selection::ModuleSelection> selection;
    pyt::selection::ModuleSelection &sel() { return *selection; }
    pyt::bank::BankDatabase &db() { return data->database(); }

    // tasks = 0: authors, sections with topics, types and a group only.
    // tags: HISTORIA gets the TAG column, entries tagged A, F, L or nothing by turns.
    bool make(const QString &path, int tasks, int history, quint32 seed = 1, bool tags = false)
    {
        session = {};
        session.NewBankName = path;
        data = std::make_unique<pyt::bank::TFrData>(session);
        selection = std::make_unique<pyt::selection::ModuleSelection>(*data);
        pyt::ScriptedPrompter quiet;
        pyt::bank::DemoBankOptions o;
        o.tasks = tasks;
        o.historyPerTask = history;
        o.seed = seed;
        if (!pyt::bank::makeDemoBank(db(), session, o))
            return false;
        session.CurrentBankName = path;
        if (tags) {
            db().execute(QStringLiteral("alter table HISTORIA add TAG varchar(1)"));
            db().commit();
            db().execute(QStringLiteral("update HISTORIA set TAG = case mod(ID, 4) when 0 then 'A' when 1 then 'F' "
                                        "when 2 then 'L' else null end"));
            db().commit();
        }
        data->InneTabeleSQLupdate();
        data->ZadaniaSQLupdate();
        return data->OtworzBazy();
    }

    void exec(const QString &sql, const QVariantList &values = {})
    {
        fb::Statement st(db().transaction(), sql);
        for (int i = 0; i < values.size(); ++i)
            st.set(i, values.at(i));
        st.execute();
    }
    int count(const QString &sql, const QVariantList &values = {})
    {
        fb::Statement st(db().transaction(), sql);
        for (int i = 0; i < values.size(); ++i)
            st.set(i, values.at(i));
        st.execute();
        return st.next() ? st.value(0).toInt() : -1;
    }
    QList<int> ids(const QString &table)
    {
        QList<int> r;
        for (const QString &s : db().firstColumn(QStringLiteral("select ID from %1 order by ID").arg(table)))
            r << s.toInt();
        return r;
    }
    // Every author, section and type marked; nothing else set.
    pyt::selection::SelectionCriteria neutral()
    {
        pyt::selection::SelectionCriteria c;
        c.authors = pyt::selection::GridMarks::all(ids(QStringLiteral("AUTORZY")));
        c.sections = pyt::selection::GridMarks::all(ids(QStringLiteral("DZIALY")));
        c.types = pyt::selection::GridMarks::all(ids(QStringLiteral("TYPY")));
        return c;
    }
    // A task of author 1, section 1, type 1 (date only, as the editor stores it).
    void task(int id, const QDate &created, const QVariant &topic = {}, const QVariant &group = {})
    {
        exec(QStringLiteral("insert into ZADANIA (ID, NR_AUTORA, NR_DZIALU, NR_TYPU, DATA, NR_TEMATU, NR_GRUPY, POZIOM, STANDARD, "
                            "PRZEST_WAR, WAGA) values (?, 1, 1, 1, ?, ?, ?, 1, 1, 0, 1)"),
             {id, QDateTime(created, QTime(0, 0)), topic, group});
    }
    void history(int id, int task, const QDate &date, const QVariant &easiness, const QVariant &power = 0.5,
                 const QVariant &omissions = 5)
    {
        exec(QStringLiteral("insert into HISTORIA (ID, NR_ZADANIA, DATA, MOC, LATWOSC, OPUSZCZENIA) values (?, ?, ?, ?, ?, ?)"),
             {id, task, QDateTime(date, QTime(0, 0)), power, easiness, omissions});
    }
};

// The grids of the window: which rows were ticked, and whether the lists were protected then.
struct Grids : pyt::bank::SelectionGrids {
    pyt::bank::TFrData &data;
    pyt::selection::SelectionState &state;
    QStringList ticks;
    Grids(pyt::bank::TFrData &d, pyt::selection::SelectionState &s) : data(d), state(s) { d.setSelectionGrids(this); }
    ~Grids() override { data.setSelectionGrids(nullptr); }
    pyt::bank::Dataset *gridDataset(const QString &g) override
    {
        return g == QLatin1String("DBGridA") ? data.IBDataSet_A : g == QLatin1String("DBGridD") ? data.IBDataSet_D : data.IBDataSet_T;
    }
    QString guard() const { return state.NieKasujListyTematow && state.NieKasujListyGrup ? QString() : QStringLiteral(" unguarded"); }
    void tickCurrentRow(const QString &g) override
    {
        ticks << g + QLatin1Char(' ') + gridDataset(g)->value(QStringLiteral("ID")).toString() + guard();
    }
    void tickAllRows(const QString &g) override { ticks << g + QStringLiteral(" all") + guard(); }
};

}
