#pragma once
// Shared by the bank tests: an isolated settings store and documents folder, a host that records
// what the main window would have been told, and builders of banks of older versions.
#include "bank/BankCheck.h"
#include "bank/Schema.h"
#include "TestSupport.h"
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace banktest {

inline QString tempTemplate() { return testsupport::fastTempTemplate(); }
inline void isolate(const QTemporaryDir &dir) { testsupport::isolateHome(dir); }

struct RecordingHost : pyt::bank::BankHost {
    bool sample = false;
    bool remember = true;
    int locks = 0;
    int prepared = 0;
    void lockCommands(bool) override { ++locks; }
    void bankPrepared(pyt::bank::BankDatabase &, const pyt::bank::BankSession &) override { ++prepared; }
    bool rememberBank() const override { return remember; }
    bool firstRunSample() const override { return sample; }
};

// A bank file with the schema of the given version, as older releases made it; versionGenerator
// < 0 leaves the version generator out (version 33).
inline void buildBank(const QString &path, int schemaVersion, qint64 versionGenerator,
                      const QStringList &extraStatements = {})
{
    using namespace pyt::bank;
    fb::Attachment att;
    fb::CreateParams cp;
    cp.database = path;
    cp.password = QStringLiteral("vestibule");
    att.create(cp);
    for (const QStringList &st : creationStatements(schemaVersion))
        att.executeImmediate(joinLines(st));
    for (const QString &st : extraStatements)
        att.executeImmediate(st);
    if (versionGenerator >= 0) {
        att.executeImmediate(QStringLiteral("CREATE GENERATOR BAZAPTKWERSJANO"));
        att.executeImmediate(QStringLiteral("SET GENERATOR BAZAPTKWERSJANO TO %1").arg(versionGenerator));
    }
    att.close();
}

// A picture of the metadata and the rows of a bank, to show that nothing changed.
inline QStringList snapshot(const QString &path)
{
    fb::Attachment att;
    att.open({path, QStringLiteral("SYSDBA"), QStringLiteral("vestibule")});
    fb::Transaction tr(att);
    QStringList r;
    auto collect = [&](const QString &sql) {
        fb::Statement st(tr, sql);
        st.execute();
        while (st.next()) {
            QStringList row;
            for (int i = 0; i < st.columnCount(); ++i)
                row << st.value(i).toString().trimmed();
            r << row.join(QLatin1Char('|'));
        }
    };
    collect(QStringLiteral("select RDB$RELATION_NAME, RDB$FIELD_NAME, RDB$FIELD_POSITION, RDB$FIELD_SOURCE from RDB$RELATION_FIELDS "
                           "where RDB$SYSTEM_FLAG = 0 order by 1, 2"));
    collect(QStringLiteral("select RDB$GENERATOR_NAME from RDB$GENERATORS where RDB$SYSTEM_FLAG = 0 order by 1"));
    collect(QStringLiteral("select RDB$CONSTRAINT_NAME, RDB$RELATION_NAME, RDB$CONSTRAINT_TYPE from RDB$RELATION_CONSTRAINTS order by 1"));
    collect(QStringLiteral("select count(*) from ZADANIA"));
    collect(QStringLiteral("select count(*) from AUTORZY"));
    return r;
}

}
