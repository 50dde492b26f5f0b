#pragma once
// Tasks on their way to and from the quiz formats (Moodle XML, GIFT, Aiken): what a file can say of
// one task, with the texts as rich-text documents and the pictures as the bank stores them.
//
//   QList<Item> items = loadItems(tr, {12, 40});            // BankExchange.h
//   QByteArray xml = writeMoodleXml(items);                 // MoodleXml.h
//   ReadResult r = readMoodleXml(xml);                      // the same items back
//   if (r.error) prompter.error(r.error->text());
#include "rtf/Document.h"
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace pyt::exchange {

enum class Format { MoodleXml, Gift, Aiken };

struct Item {
    int id = 0;                      // the task's number (written); 0 when read from a file
    QString name;                    // the question's name in a file
    int line = 0;                    // where the question starts in the file
    rtf::Document question;
    QList<rtf::Document> variants;   // in stored order; an empty document for an empty variant
    QString key;                     // letters "A" … "J", ascending
    bool single = true;              // exactly one variant is the key
    bool shuffle = false;            // the variants may be put in another order
    bool schemaVariants = false;     // the texts come from the type's answer schema, the task keeps none
    std::optional<rtf::Document> comment;
    QString section, topic;          // empty: not stated
    QString typeName;                // the bank's type the task had; empty: not stated
    QList<QByteArray> pictures;      // BMP or JPEG files, as the bank stores them

    bool open() const { return variants.isEmpty(); }  // a task without variants (an essay question)
};

// A question of a kind the bank has no place for, left out.
struct Skipped {
    QString name;
    QString kind;   // "matching", "shortanswer", …
    int line = 0;
};

// Why a file cannot be read: the question and the line it starts on (0: not inside one).
struct ReadError {
    int line = 0;
    QString question;
    QString what;
    // "Wiersz 8, pytanie „Stolica Polski”: oczekiwano wiersza „ANSWER:”.\nNie wczytano żadnego zadania."
    QString text() const;
};

struct ReadResult {
    QList<Item> items;
    QList<Skipped> skipped;
    std::optional<ReadError> error;  // set: the file is refused as a whole
};

ReadResult readMoodleXml(QByteArrayView bytes);
ReadResult readGift(QByteArrayView bytes);
ReadResult readAiken(QByteArrayView bytes);
ReadResult readFile(Format format, QByteArrayView bytes);

// What a writer could not put into its format; empty lists when nothing was lost.
struct WriteNotes {
    QList<int> picturesLeft;   // GIFT keeps no pictures
};

QByteArray writeMoodleXml(const QList<Item> &items);
QByteArray writeGift(const QList<Item> &items, WriteNotes *notes = nullptr);

// Shared by the formats.
namespace detail {
// The fractions Moodle grades by, in per cent: a correct variant 100 / k of k correct ones, a wrong
// one −100 / w of w wrong ones (several correct ones), or 100 and 0 (one correct one).
QList<double> fractions(const Item &item);
QString fractionText(double percent);   // "33.33333", "-50", "100"
// Letters of the variants whose fraction counts as correct.
QString keyFromFractions(const QList<double> &fractions, bool single);
// "Prawda" / "Fałsz" in this order, plain text: written as a true/false question.
bool isTrueFalse(const Item &item);
rtf::Document plainDocument(const QString &text);
// A question's name: its number and opening words.
QString questionName(const Item &item);
// Category path "$course$/Dział/Temat" (a "/" in a name doubled) and back.
QString categoryPath(const QString &section, const QString &topic);
void splitCategory(const QString &path, QString &section, QString &topic);
// A picture file of any kind as the bank keeps it: JPEG and BMP as they are, others as BMP.
// Empty when it does not decode.
QByteArray bankPicture(const QByteArray &file);
// A bank picture as a file for a platform: JPEG as it is ("jpg"), a bitmap as PNG ("png").
QByteArray platformPicture(const QByteArray &bankBytes, QString &suffix);
inline const char *const kTypeTag = "pytalnik-typ:";
}

}
