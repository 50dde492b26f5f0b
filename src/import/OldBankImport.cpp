/*
 * Builds a new bank from an old-format folder. importOldBank reserves a scratch file beside the
 * target and has bazy_nowe create a bare bank there. It then turns forced writes off and lets a
 * Copier move each table of oldBankTables through OldTable and OldRecordCopy into prepared insert
 * statements. The Copier keeps state across tables: the set of task IDs written for ZADANIA, which
 * HISTORIA rows are checked against, and the running BITMAPY ID, so the tables must be copied in
 * that order. PartialBank owns the connection and the scratch path, and it deletes the file on any
 * exit before finished is set.
 */
#include "OldBankImport.h"
#include "OldRecord.h"
#include "OldTable.h"
#include "bank/BankCheck.h"
#include "bank/BankDatabase.h"
#include "bank/Schema.h"
#include "fb/ForcedWrites.h"
#include "platform/Prompter.h"
#include "platform/ScratchNames.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace pyt::import {

namespace oldmsg {

// Gives the first part of every failure message; the other helpers add their lines after it.
QString problem(const QString &table)
{
    return QStringLiteral("Wystąpił problem. Baza nie może być zaimportowana.\nTabela: ") + table;
}

QString rowFailed(const QString &table, int number)
{
    return problem(table) + QStringLiteral("\nZadanie nr: ") + QString::number(number);
}

// kind is an OldTableError::Kind. Damaged and any unknown kind fall to the default, and codePage
// is read only for CodePage.
QString tableFailed(const QString &table, int kind, int codePage)
{
    QString why;
    switch (kind) {
    case OldTableError::Missing: why = QString::fromUtf8(kMissingTable); break;
    case OldTableError::CodePage: why = QStringLiteral("Nieobsługiwana strona kodowa tabeli: ") + QString::number(codePage); break;
    default: why = QString::fromUtf8(kDamagedTable); break;
    }
    return problem(table) + QLatin1Char('\n') + why;
}

// With skipped 0 the text is kDone alone; with 3 it gains a second line ending in 3.
QString done(int skipped)
{
    QString text = QString::fromUtf8(kDone);
    if (skipped > 0)
        text += QStringLiteral("\nPominięto wpisów bez zadania: ") + QString::number(skipped);
    return text;
}

}

// ZADANIA must come before HISTORIA: Copier fills its task set while copying ZADANIA and drops the
// HISTORIA rows whose task is not in it.
QStringList oldBankTables()
{
    return {QStringLiteral("AUTORZY"), QStringLiteral("DZIALY"), QStringLiteral("TEMATY"), QStringLiteral("TYPY"),
            QStringLiteral("ZADANIA"), QStringLiteral("HISTORIA"), QStringLiteral("SCHEMAT")};
}

namespace {

// Given to bazy_nowe, so the scratch bank is created with rememberBank and firstRunSample both
// false.
class QuietHost : public bank::BankHost {
public:
    bool rememberBank() const override { return false; }
    bool firstRunSample() const override { return false; }
};

// The bank being built: its connection closed and its file deleted unless it was finished.
struct PartialBank {
    bank::BankDatabase db;
    QString path;
    bool finished = false;
    // Disconnecting first releases the file before it is removed. Once finished is set, the
    // scratch path has already been renamed to the target, so nothing is removed.
    ~PartialBank()
    {
        db.disconnect();
        if (!finished && !path.isEmpty())
            QFile::remove(path);
    }
};

// Copies tables one by one into the bank's open transaction and counts what was written and
// skipped in result.
class Copier {
public:
    Copier(bank::BankDatabase &db, const QString &folder, OldImportProgress &progress)
        : m_db(db), m_folder(folder), m_progress(progress) {}

    OldImportResult result;

    // Opens the old table and matches its fields to the target once, then inserts row by row.
    // Errors from the reader become tableFailed messages and errors from an insert become
    // rowFailed messages. commitRetaining after each table keeps the transaction usable for the
    // next one.
    void copyTable(const QString &name)
    {
        std::unique_ptr<OldTable> source;
        try {
            source = openOldTable(m_folder, name);
        } catch (const OldTableError &e) {
            throw UserError(oldmsg::tableFailed(name, e.kind(), e.codePage()));
        }
        const bank::Table &target = bank::schemaTable(name);
        OldRecordCopy copy(target, source->fields());
        fb::Statement insert(m_db.transaction(), bank::insertStatement(target));
        std::unique_ptr<fb::Statement> pictures;
        const bool zadania = name == QLatin1String("ZADANIA");
        const bool historia = name == QLatin1String("HISTORIA");
        const bool schemat = name == QLatin1String("SCHEMAT");
        if (zadania)
            pictures = std::make_unique<fb::Statement>(m_db.transaction(), bank::insertStatement(bank::schemaTable(QStringLiteral("BITMAPY"))));
        // Only HISTORIA needs the NR_ZADANIA position; every other table gets -1, which is never
        // read.
        const qsizetype taskColumn = historia ? qsizetype(columnIndex(target, "NR_ZADANIA")) : -1;
        m_progress.startTable(name, source->recordCount());
        int written = 0, position = 0;
        QVariantList values;
        for (;;) {
            try {
                if (!source->next(values))
                    break;
            } catch (const OldTableError &e) {
                throw UserError(oldmsg::tableFailed(name, e.kind(), e.codePage()));
            }
            ++position;
            const QVariantList row = copy.row(values);
            // Old tables had no foreign keys: history of a task that is not there is left out.
            if (historia && !m_tasks.contains(row.at(taskColumn).toInt())) {
                ++result.skipped;
                m_progress.step();
                continue;
            }
            // SCHEMAT rows are reported by position, 1 for the first, like the IDs that
            // OldRecordCopy::row numbers them with when the old table has no ID. Other tables use
            // their old ID, which for ZADANIA also keys the task set and the pictures.
            const int number = schemat ? position : copy.sourceId(values).toInt();
            try {
                for (qsizetype i = 0; i < row.size(); ++i)
                    insert.set(int(i), row.at(i));
                insert.execute();
                ++written;
                if (zadania) {
                    m_tasks.insert(number);
                    const QByteArray picture = copy.picture(values);
                    if (!picture.isEmpty()) {
                        // ++m_pictureId gives 1, 2, … only to tasks that have a picture, so after
                        // ZADANIA it equals the BITMAPY row count reported below. The three
                        // parameters are set by position: ID, task number, picture.
                        pictures->set(0, ++m_pictureId);
                        pictures->set(1, number);
                        pictures->set(2, picture);
                        pictures->execute();
                    }
                }
            } catch (const std::exception &) {
                throw UserError(oldmsg::rowFailed(name, number));
            }
            m_progress.step();
        }
        m_db.commitRetaining();
        result.rows << qMakePair(name, written);
        if (zadania)
            result.rows << qMakePair(QStringLiteral("BITMAPY"), m_pictureId);
    }

private:
    static int columnIndex(const bank::Table &t, const char *name)
    {
        for (size_t c = 0; c < t.columns.size(); ++c)
            if (t.columns[c].name == QLatin1String(name))
                return int(c);
        return -1;
    }

    bank::BankDatabase &m_db;
    QString m_folder;
    OldImportProgress &m_progress;
    // Old IDs of the tasks written so far; filled only while ZADANIA is copied.
    QSet<int> m_tasks;
    int m_pictureId = 0;  // ID_BMP
};

// A free name beside the target for the bank being built; what a killed import left goes first.
QString temporaryName(const QString &target)
{
    removeStaleScratch(target, QStringLiteral("import"));
    const QString name = scratchNameBeside(target, QStringLiteral("import"));
    // NewOnly makes the open fail when the name is already taken. On success the empty file stays
    // on disk after reserve closes, holding the name.
    QFile reserve(name);
    if (!reserve.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw UserError(QStringLiteral("%1\n%2").arg(QDir::toNativeSeparators(QFileInfo(target).absoluteFilePath()), reserve.errorString()));
    return name;
}

}

OldImportResult importOldBank(const QString &folder, const QString &target, OldImportProgress &progress)
{
    // The absolute form is the name the existing file is checked against, removed under and
    // renamed to.
    const QString finalName = QFileInfo(target).absoluteFilePath();
    PartialBank bank;
    bank.path = temporaryName(finalName);
    bank::BankSession session;
    session.NewBankName = bank.path;
    QuietHost host;
    // bazy_nowe reports false after showing its own message, hence the empty UserError text.
    if (!bank::bazy_nowe(bank.db, session, host))
        throw UserError(QString());  // its message has been shown
    // The file is deleted unless complete, so it is written without waiting for the disk on every
    // page; the flag is set again before the file takes the chosen name.
    const fb::ConnectParams params = bank::connectParams(bank.path, session);
    // The params are taken while still connected and are used for both flag changes, each made
    // between a disconnect and a connect.
    bank.db.disconnect();
    fb::setForcedWrites(params, false);
    bank.db.connect(bank.path, session);
    Copier copier(bank.db, folder, progress);
    for (const QString &table : oldBankTables())
        copier.copyTable(table);
    bank::resetImportGenerators(bank.db);
    bank.db.commit();
    bank.db.disconnect();
    fb::setForcedWrites(params, true);
    // Only a complete bank takes the chosen name.
    if (QFile::exists(finalName) && !QFile::remove(finalName))
        throw UserError(QString::fromUtf8(bank::msg::kCannotDelete));
    QFile built(bank.path);
    if (!built.rename(finalName))
        throw UserError(QStringLiteral("%1\n%2").arg(QDir::toNativeSeparators(finalName), built.errorString()));
    bank.finished = true;
    return copier.result;
}

}
