/*
 * Stores imported tasks as rich text. importedRtf turns one text into an RTF document in the
 * default task format. fillTask writes one task into the editor's dataset and lets TaskRules apply
 * the fonts and mark the key. storeTasks checks the target type, author and section, then every
 * task, and only after all checks pass inserts all rows into ZADANIA with a single commit. Any
 * refusal throws UserError before the first insert.
 */
#include "TextImportStore.h"
#include "bank/BankDatabase.h"
#include "fb/Firebird.h"
#include "platform/Prompter.h"
#include "rtf/Writer.h"
#include <QDateTime>

namespace pyt::import {

QByteArray importedRtf(const QString &text)
{
    rtf::Document doc;
    doc.insertText(0, text, rtf::defaultTaskFormat());
    return rtf::write(doc);
}

void fillTask(tasks::TaskData data, tasks::TaskRules &rules, const ImportedTask &task)
{
    bank::Dataset &q = data.tasks;
    q.setValue(QStringLiteral("PYTANIE"), importedRtf(task.question));
    // Variants beyond KeyBoxModel::Count are dropped; the font rule runs for each filled variant
    // letter and then for 'T'.
    for (int k = 0; k < task.variants.size() && k < tasks::KeyBoxModel::Count; ++k) {
        q.setValue(QStringLiteral("W%1").arg(k + 1), importedRtf(task.variants.at(k)));
        rules.RTFczcionki(QChar(u'A' + k));
    }
    rules.RTFczcionki(QLatin1Char('T'));
    // The boxes show the imported key alone, also on an empty row taken over for the task.
    rules.KasujBoxy();
    if (!task.key.isEmpty())
        rules.ZaznaczanieKlucza(task.key);
}

QString lineMessage(int lineFrom1, const QString &text)
{
    return QStringLiteral("Wiersz %1: ").arg(lineFrom1) + text;
}

namespace {

// n is the type's variant count (ILEWARIANTOW clamped to 0–10), onlyOne is TYLKOJEDEN equal to 1,
// and individual is WARWYPISANE equal to 1.
struct TypeFacts {
    int n = 0;
    bool onlyOne = false, individual = false;
};

// The result is true when a row with this ID exists; the table name is formatted into the SQL
// text, and the calls here pass only fixed table names.
bool exists(fb::Transaction &tr, const QString &table, int id)
{
    fb::Statement st(tr, QStringLiteral("SELECT ID FROM %1 WHERE ID = ?").arg(table));
    st.set(0, id);
    st.execute();
    return st.next();
}

}

int storeTasks(bank::BankDatabase &db, const TextImport &text, const ImportTarget &target)
{
    fb::Transaction tr(db.attachment());
    TypeFacts type;
    {
        fb::Statement st(tr, QStringLiteral("SELECT ILEWARIANTOW, TYLKOJEDEN, WARWYPISANE FROM TYPY WHERE ID = ?"));
        st.set(0, target.type);
        st.execute();
        if (!st.next())
            throw UserError(QStringLiteral("W bazie nie ma typu zadania nr %1.").arg(target.type));
        type = {qBound(0, st.value(0).toInt(), 10), st.value(1).toInt() == 1, st.value(2).toInt() == 1};
    }
    if (!exists(tr, QStringLiteral("AUTORZY"), target.author))
        throw UserError(QStringLiteral("W bazie nie ma autora nr %1.").arg(target.author));
    if (!exists(tr, QStringLiteral("DZIALY"), target.section))
        throw UserError(QStringLiteral("W bazie nie ma działu nr %1.").arg(target.section));
    const int v = text.questionsOnly ? 0 : text.variants;
    // File variants are accepted only for a type with individual variants and no more than n of
    // them; a questions-only file (v=0) passes any type.
    if (v > 0 && (!type.individual || v > type.n))
        throw UserError(type.individual ? QStringLiteral("Typ zadania nr %1 ma %2 wariantów odpowiedzi, a w pliku jest ich %3.")
                                              .arg(target.type).arg(type.n).arg(v)
                                        : QStringLiteral("Typ zadania nr %1 ma warianty odpowiedzi w schemacie: w pliku mogą być "
                                                         "tylko treści pytań (--variants 0).").arg(target.type));
    if (text.lines.isEmpty() || text.lineLength() <= 0)
        throw UserError(QStringLiteral("W pliku nie ma zadań."));

    // Every task first: nothing is stored when one of them is refused.
    struct Row {
        ImportedTask task;
        QString key;
    };
    std::vector<Row> rows;
    for (int at = 0; at < text.lines.size();) {
        ImportedTask t = text.PobierzZadanie(at);
        if (!t.complete)
            throw UserError(lineMessage(t.first + 1, QString::fromUtf8(textmsg::kMissingText) + QLatin1Char('.')));
        // This is the 1-based number of the ANSWER: line: for example first=12, questionLines=1
        // and v=4 give 18.
        const int answerLine = t.first + text.questionLines + v + 1;
        if (text.aiken && !t.hasAnswerLine)
            throw UserError(lineMessage(answerLine, QStringLiteral("oczekiwano wyrażenia: ANSWER:")));
        if (t.question.trimmed().isEmpty())
            throw UserError(lineMessage(t.first + 1, QStringLiteral("brak treści pytania.")));
        // The boxes the editor would mark, the first n of them counting.
        QString key;
        // Only the capital letters A up to the type's n-th letter count, and they are collected in
        // alphabetical order: with n=4, "ANSWER: b, D" gives "D", because contains is
        // case-sensitive.
        for (int k = 0; k < type.n; ++k)
            if (t.key.contains(QChar(u'A' + k)))
                key += QChar(u'A' + k);
        if (type.onlyOne && key.isEmpty())
            throw UserError(lineMessage(text.aiken ? answerLine : t.first + 1, QString::fromUtf8(tasks::msg::kNoKey)));
        at = t.next;
        rows.push_back({std::move(t), key});
    }

    fb::Statement ins(tr, QStringLiteral("INSERT INTO ZADANIA (ID, PYTANIE, W1, W2, W3, W4, W5, W6, W7, W8, W9, W10, KLUCZ, NR_TYPU, "
                                         "NR_AUTORA, NR_DZIALU, DATA, POZIOM, STANDARD, WAGA, PRZEST_WAR) VALUES (GEN_ID(IDAUTOZ, 1), "
                                         "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 1, 1, 0)"));
    const QDateTime today(QDate::currentDate(), QTime(0, 0));
    for (const Row &r : rows) {
        ins.set(0, importedRtf(r.task.question));
        // All ten W columns are bound on every row, and the unused ones get a null QVariant.
        for (int k = 0; k < 10; ++k)
            ins.set(1 + k, k < r.task.variants.size() ? QVariant(importedRtf(r.task.variants.at(k))) : QVariant());
        ins.set(11, r.key);
        ins.set(12, target.type);
        ins.set(13, target.author);
        ins.set(14, target.section);
        ins.set(15, today);
        ins.execute();
    }
    // The commit happens once, after every insert; the return value is the number of rows stored.
    tr.commit();
    return int(rows.size());
}

}
