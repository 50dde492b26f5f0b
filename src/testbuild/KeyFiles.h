#pragma once
// The test's files for the scoring program and for itself: the complete key file
// (".Schemat_testu"), the five plain key files, the selection and outline files. Every file is
// built as lines in memory and saved in one step through one encoder: Windows-1250, fields
// joined by TAB, CR LF after every line (the last one too), no byte-order mark. A file that
// cannot be saved keeps its previous contents.
//
//   KeyFileWriter w(test, source, keyListsOf(data));
//   ZapiszSchematTestu(w, QStringLiteral("/t/Test.Schemat_testu"), test.LiczbaWersji, test.MaksWariantow());
//   ZapiszKluczStary(w, QStringLiteral("/t/Test"), test.LiczbaWersji);
#include "CurrentTest.h"
#include <QHash>
#include <QList>
#include <QStringList>

namespace pyt::bank { class TFrData; }

namespace pyt::testbuild {

namespace filemsg {
inline const char *const kDatabaseError = "Błąd bazy danych";
inline const char *const kWriteError = "Błąd zapisu pliku";
inline const char *const kNoTasks = "Brak zadań w teście";
QString saveFailed(const QString &file);  // "Wystąpił błąd podczas próby zapisu pliku:\n" + file
}

// One row of the levels or standards list as the key files show it.
struct ListRow {
    QString id;
    QString name;
};

// What the key files take from the data module's lists: section names by ID, the levels and the
// standards in the order the lists hold them, and what levels and standards are called.
struct KeyLists {
    QHash<int, QString> sections;
    QList<ListRow> levels;
    QList<ListRow> standards;
    QString levelsLabel = QStringLiteral("Poziom");
    QString standardsLabel = QStringLiteral("Standard");
};
KeyLists keyListsOf(bank::TFrData &data);

// The bytes of a file of lines: Windows-1250, CR LF after every line.
QByteArray encodeLines(const QStringList &lines);
// Saves the lines in one step; false (the previous file kept) when it could not be written.
bool saveLines(const QString &path, const QStringList &lines);
// A name inside a field: TAB, CR and LF become spaces, so a field never splits the line.
QString fieldText(QString text);

class KeyFileWriter {
public:
    KeyFileWriter(CurrentTest &test, TransactionSource transaction, KeyLists lists);

    // The complete key file for V versions and A answer slots. Throws UserError "Błąd bazy
    // danych" when a task, its section or its topic is missing.
    QStringList schematLines(int versions, int slots);
    // The plain key files: ".TXT", "_Klucz.TXT", "_Klucz7.Ext", "Poziomy.txt", "Standardy.txt".
    QStringList interleaveLines(int versions) const;
    QStringList keyLines() const;
    QStringList klucz7Lines();
    QStringList levelsLines() const;
    QStringList standardsLines() const;
    // The selection file (k, "*" + ID) or, with outline, the outline file (the task's text split
    // at its line feeds into further fields).
    static QStringList selectionLines(const TestGrid &grid, bool outline);

private:
    struct Props {
        QString level, standard, weight, section;
    };
    // The level, standard, weight and section text of every grid row, read with the statement
    // whose head is given.
    std::vector<Props> readProps(const QString &head);
    QString topicName(int topic);

    CurrentTest &m_test;
    TransactionSource m_transaction;
    KeyLists m_lists;
};

// ZapiszSchematTestu: the complete key file. False when it could not be saved (the message
// shown; the generation goes on). A missing task throws UserError "Błąd bazy danych".
bool ZapiszSchematTestu(KeyFileWriter &writer, const QString &file, int versions, int slots);
// ZapiszKluczStary: the five plain key files for base (folder/name). A file that cannot be saved
// is named in a message and the others are still written (the level and standard lists only
// after "_Klucz7.Ext"). False when any was not saved.
bool ZapiszKluczStary(KeyFileWriter &writer, const QString &base, int versions);

}
