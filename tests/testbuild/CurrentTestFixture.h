#pragma once
// A bank with the demo lists (authors, sections with topics 1 … 25, types 1 … 5 with 4, 5, 2, …
// variants) opened by the data module, to which a test adds its own tasks; a selection written
// as the selection window writes it; a host that records what the current test asked of it.
#include "TestSupport.h"
#include "bank/BankCheck.h"
#include "bank/DemoBank.h"
#include "bank/FData.h"
#include "platform/Prompter.h"
#include "selection/KryteriaSprawdzone.h"
#include "testbuild/CurrentTest.h"
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace cttest {

using namespace pyt::testbuild;

inline QByteArray rtfOf(const QString &text)
{
    return "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs16 " + text.toLatin1() + "\\par}";
}

struct Bank {
    pyt::bank::BankSession session;
    std::unique_ptr<pyt::bank::TFrData> data;

    pyt::bank::TFrData &d() { return *data; }
    pyt::bank::BankDatabase &db() { return data->database(); }
    TransactionSource source()
    {
        return [this]() -> fb::Transaction & { return db().transaction(); };
    }
    DrawData draw() { return {*data->QueryZB, *data->QueryTMP}; }

    // tasks: demo tasks besides the lists (0: the lists only).
    bool make(const QString &path, int tasks = 0)
    {
        session = {};
        session.NewBankName = path;
        data = std::make_unique<pyt::bank::TFrData>(session);
        pyt::ScriptedPrompter quiet;
        pyt::bank::DemoBankOptions o;
        o.tasks = tasks;
        if (!pyt::bank::makeDemoBank(db(), session, o))
            return false;
        session.CurrentBankName = path;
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
        db().transaction().commitRetaining();
    }
    // A task of type `type` (1: four variants), topic 0 for none.
    void task(int id, int topic, const QString &question, const QString &key = QStringLiteral("A"), int type = 1)
    {
        exec(QStringLiteral("insert into ZADANIA (ID, NR_AUTORA, NR_DZIALU, NR_TYPU, NR_TEMATU, PYTANIE, KLUCZ, PRZEST_WAR, WAGA) "
                            "values (?, 1, 1, ?, ?, ?, ?, 1, 1)"),
             {id, type, topic ? QVariant(topic) : QVariant(), rtfOf(question), key});
    }
    void clearTasks() { exec(QStringLiteral("delete from ZADANIA")); }
    // The selection window's statement for a condition ("" = the whole bank), reopened.
    void select(const QString &condition = {})
    {
        auto *q = data->QueryZB;
        q->close();
        q->setSelectSQL({QStringLiteral("select X.*  FROM ZADANIA X"),
                         condition.isEmpty() ? QStringLiteral("WHERE X.ID >-1") : QStringLiteral("WHERE ") + condition,
                         QStringLiteral(" order by X.ID asc")});
        q->open();
    }
    QList<int> selected()
    {
        QList<int> r;
        auto *q = data->QueryZB;
        for (bool more = q->first(); more; more = q->next())
            r << q->value(QStringLiteral("ID")).toInt();
        return r;
    }
};

// What the current test asked of its window.
struct Host : CurrentTestHost {
    int paused = 0, resumed = 0, waitingShown = 0, waitingClosed = 0;
    QStringList counts;
    QList<int> charts;
    void PokazLiczbeWybranych(const QString &count) override { counts << count; }
    void RysujSlupki(int v) override { charts << v; }
    void WstrzymajWidoki() override { ++paused; }
    void WznowWidoki() override { ++resumed; }
    void showWaiting() override { ++waitingShown; }
    void closeWaiting() override { ++waitingClosed; }
};

}
