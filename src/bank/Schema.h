#pragma once
// The schema of a bank, declared once as data. Creation, the upgrade steps, the RAW files and the
// data module's statements are all built from these declarations.
//
//   for (const Table &t : schemaTables())          // AUTORZY … BITMAPYGRUP, creation order
//       tr.execute(createTableStatement(t));
//
// A column keeps its type exactly as the column line of CREATE TABLE writes it; the kind, length,
// character set and collation are read from that text once.
#include <QString>
#include <QStringList>
#include <vector>

namespace pyt::bank {

// The schema version this release writes and fully understands.
inline constexpr int kBankVersion = 38;
inline constexpr int kVersionWithoutGenerator = 33;
inline constexpr char kVersionGenerator[] = "BAZAPTKWERSJANO";

enum class ColumnKind { SmallInt, Integer, VarChar, Blob, Timestamp, Decimal };

struct Column {
    QString name;
    QString declaration;  // e.g. "VARCHAR(50) CHARACTER SET WIN1250 NOT NULL COLLATE PXW_PLK"
    ColumnKind kind = ColumnKind::Integer;
    int length = 0;       // VARCHAR: characters (= bytes in WIN1250)
    int precision = 0;    // DECIMAL
    int scale = 0;        // DECIMAL: digits after the point
    bool notNull = false;
    QString charset;      // empty: the database default
    QString collation;
    int sinceVersion = 0; // 0: in every version of the schema

    // Bytes of the value in a RAW record (without the 4-byte indicator; BLOB: the count only).
    int rawWidth() const;
};

struct Table {
    QString name;
    QString generator;    // as created, e.g. "IDAutoA"; the server upper-cases it
    std::vector<Column> columns;
    QStringList closingLines;
    int sinceVersion = 0; // 0: in every version

    const Column *column(const QString &name) const;
    QStringList columnNames() const;
};

// The twelve tables in creation order.
const std::vector<Table> &schemaTables();
const Table &schemaTable(const QString &name);  // throws std::out_of_range for an unknown name

// The user tables of a current bank as the server lists them (sorted by name).
QStringList userTableNamesSorted();

// Statement texts; each is a list of lines joined by "\n" when sent.
QStringList createTableStatement(const Table &t, int version = kBankVersion);
QStringList createGeneratorStatement(const Table &t);
QStringList resetGeneratorStatement(const Table &t);  // "SET GENERATOR … TO 0"
QStringList zadaniaForeignKeysStatement();
// Version 34 upgrade: the group column of ZADANIA with its foreign key.
QStringList addGroupColumnStatement();
// "insert into T (ID, …) values (:ID, …)", every column in table order.
QString insertStatement(const Table &t);

// Every statement that creates an empty bank of the given version, in order, without the version
// generator. Old versions serve the tests and the upgrade path: they lack the tables and columns
// added later and the foreign keys of ZADANIA that only new banks get.
std::vector<QStringList> creationStatements(int version = kBankVersion);

QString joinLines(const QStringList &lines);

}
