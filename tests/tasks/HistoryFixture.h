/*
 * Builds a fresh embedded bank in a temporary folder, fills it with one author, section and type
 * and the requested tasks, and optionally adds a TAG column to HISTORIA. Tests write history rows
 * with history, read them back as text with rows, empty the table with clearHistory, or install a
 * trigger that rejects one easiness value. Each write is committed with commitRetaining so the
 * same transaction stays usable for the next statement. create must succeed before any other
 * member is used, since data is null until then.
 */
#pragma once
// A fresh embedded bank with a few tasks, for the history and statistics-import tests: rows are
// written straight into the bank and read back with plain statements.
#include "../data/DataTestHelpers.h"
#include "fb/Firebird.h"

namespace histtest {

struct Bank {
    // The folder and everything in it go away when the Bank is destroyed.
    QTemporaryDir dir{datatest::tempTemplate()};
    pyt::bank::BankSession session;
    std::unique_ptr<pyt::bank::TFrData> data;

    // Tasks 1 … tasks; withTag adds the optional TAG column to HISTORIA.
    bool create(int tasks, bool withTag)
    {
        if (!dir.isValid())
            return false;
        // Home and settings point into the temp folder before the bank is created.
        datatest::isolate(dir);
        data = std::make_unique<pyt::bank::TFrData>(session);
        if (!datatest::createBank(*data, dir.filePath(QStringLiteral("historia.FDB"))))
            return false;
        data->executeWrite({QStringLiteral("INSERT INTO AUTORZY (ID, NAZWISKO) VALUES (1, 'Nowak')")});
        data->executeWrite({QStringLiteral("INSERT INTO DZIALY (ID, NAZWA) VALUES (1, 'Algebra')")});
        data->executeWrite({QStringLiteral("INSERT INTO TYPY (ID, NAZWA, ILEWARIANTOW, TYLKOJEDEN, WARWYPISANE) VALUES (1, 'Jednokrotny', 4, 1, 1)")});
        // Every task refers to the single author, section and type inserted just before.
        for (int id = 1; id <= tasks; ++id)
            data->executeWrite({QStringLiteral("INSERT INTO ZADANIA (ID, NR_TYPU, NR_AUTORA, NR_DZIALU, KLUCZ, POZIOM, STANDARD, WAGA, PRZEST_WAR) "
                                               "VALUES (%1, 1, 1, 1, 'A', 1, 1, 1, 0)").arg(id)});
        // Commits the inserted rows before the table change; commitRetaining keeps the transaction
        // open for later statements.
        db().commitRetaining();
        if (withTag)
            db().attachment().executeImmediate(QStringLiteral("ALTER TABLE HISTORIA ADD TAG VARCHAR(1)"));
        return true;
    }

    pyt::bank::BankDatabase &db() { return data->database(); }

    void history(int task, const QString &date, QVariant moc, QVariant easy, QVariant omit, QVariant tag = {})
    {
        // The TAG column is named only when a tag is passed, so a bank without that column can
        // still take rows.
        fb::Statement st(db().transaction(), tag.isValid()
            ? QStringLiteral("INSERT INTO HISTORIA (ID, NR_ZADANIA, DATA, MOC, LATWOSC, OPUSZCZENIA, TAG) VALUES (gen_id(IDAutoH, 1), :T, :D, :M, :L, :O, :G)")
            : QStringLiteral("INSERT INTO HISTORIA (ID, NR_ZADANIA, DATA, MOC, LATWOSC, OPUSZCZENIA) VALUES (gen_id(IDAutoH, 1), :T, :D, :M, :L, :O)"));
        st.set(QStringLiteral("T"), task);
        // The date is given as yyyy-MM-dd and stored at midnight.
        st.set(QStringLiteral("D"), QDateTime(QDate::fromString(date, Qt::ISODate), QTime(0, 0)));
        st.set(QStringLiteral("M"), moc);
        st.set(QStringLiteral("L"), easy);
        st.set(QStringLiteral("O"), omit);
        if (tag.isValid())
            st.set(QStringLiteral("G"), tag);
        st.execute();
        db().commitRetaining();
    }

    // Every history row as "task|yyyy-MM-dd|moc|latwosc|opuszczenia[|tag]", in ID order.
    QStringList rows()
    {
        fb::Statement st(db().transaction(), QStringLiteral("SELECT * FROM HISTORIA ORDER BY ID"));
        st.execute();
        // A negative index means the bank has no TAG column, and rows then have five fields.
        const int tag = st.columnIndex(QStringLiteral("TAG"));
        QStringList r;
        // SQL NULLs show as the word null so they stay apart from empty text.
        auto text = [](const QVariant &v) { return v.isNull() ? QStringLiteral("null") : v.toString(); };
        while (st.next()) {
            QString row = st.value(QStringLiteral("NR_ZADANIA")).toString() + '|'
                + st.value(QStringLiteral("DATA")).toDateTime().date().toString(Qt::ISODate) + '|'
                + text(st.value(QStringLiteral("MOC"))) + '|' + text(st.value(QStringLiteral("LATWOSC"))) + '|'
                + text(st.value(QStringLiteral("OPUSZCZENIA")));
            if (tag >= 0)
                row += '|' + text(st.value(tag));
            r << row;
        }
        return r;
    }

    void clearHistory()
    {
        // The ID generator is not reset, so rows added afterwards still sort after one another.
        db().execute(QStringLiteral("DELETE FROM HISTORIA"));
        db().commitRetaining();
    }

    // A trigger that refuses the entry of easiness 13, as a server-side rule might.
    void refuseEasiness13()
    {
        // Both statements run directly on the attachment rather than through the bank's
        // transaction.
        db().attachment().executeImmediate(QStringLiteral("CREATE EXCEPTION E_HISTORIA 'Wpis odrzucony przez serwer'"));
        db().attachment().executeImmediate(QStringLiteral(
            "CREATE TRIGGER T_HISTORIA FOR HISTORIA BEFORE INSERT AS BEGIN IF (NEW.LATWOSC = 13) THEN EXCEPTION E_HISTORIA; END"));
    }
};

}
