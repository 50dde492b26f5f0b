#pragma once
// Writes old-format banks for the tests and the benchmark: Paradox tables made with pxlib
// (PX_create_file, PX_put_data_*, PX_put_data_blob), texts given as bytes of the table's code page
// (pxlib's own encoding setting is not used; the tests check the bytes in the file).
//
//   oldbank::Table t{"AUTORZY", {{"ID", oldbank::Long}, {"NAZWISKO", oldbank::Alpha, 50}}, 852};
//   t.rows.push_back({1, QStringLiteral("Łukasz Źródło")});
//   oldbank::write(folder, t);                       // AUTORZY.DB (and AUTORZY.MB for memos)
#include <QString>
#include <QVariantList>
#include <vector>

namespace oldbank {

enum Type { Alpha, Short, Long, Number, Logical, Date, Timestamp, Memo, Graphic };

struct Field {
    QByteArray name;
    Type type = Long;
    int size = 0;  // Alpha: characters; Memo and Graphic: bytes kept in the record (10 + leader); else 0
};

struct Table {
    QString name;
    std::vector<Field> fields;
    int codePage = 1250;
    std::vector<QVariantList> rows;  // QString (encoded in codePage), QByteArray as is, int, double, bool, QDate(Time)
    QString fileBase;                // file name without extension; the table name when empty
};

// The bytes of text in code page 1250 or 852 (another code page: 1250).
QByteArray encode(const QString &text, int codePage);
// Writes folder/<name>.DB and, when the table has memo or graphic fields, <name>.MB.
void write(const QString &folder, const Table &table);

// The seven tables of an old bank in their layout, without rows.
Table autorzy();
Table dzialy();
Table tematy();
Table typy();
Table zadania();
Table historia();
Table schemat();

}
