#pragma once
// RAW files: a byte dump of one table's rows, no header. A record holds, for each column in the
// table's order, the value followed by a 4-byte indicator (first two bytes little-endian:
// 0 value, -1 null; the other two mean nothing).
//   SMALLINT 2 bytes, INTEGER 4, VARCHAR(n) 2-byte length + n bytes (WIN1250), BLOB 4-byte count
//   + the bytes (count 0: null), TIMESTAMP 8 (days since 1858-11-17, then 1/10000 s), DECIMAL(p,s)
//   the scaled integer (4 bytes up to 9 digits).
//
// "SCHEMAT.RAW" and "TYPY.RAW" beside the program give every new bank its print schemas and types.
#include "bank/BankDatabase.h"
#include "bank/Schema.h"
#include <QIODevice>
#include <QVariantList>
#include <vector>

namespace pyt::rawfile {

// Every complete record from the current position; reading stops at the first record that
// cannot be read whole. Values: int, QString, QByteArray, QDateTime, double; null QVariant for null.
std::vector<QVariantList> readRecords(QIODevice &in, const bank::Table &table);
void writeRecord(QIODevice &out, const bank::Table &table, const QVariantList &row);

// Inserts every complete record of the file into the table with the IDs stored in it; returns the
// number of rows added. A file that cannot be opened throws UserError with the system's words.
int LoadRawFile(bank::BankDatabase &db, const QString &table, const QString &path);
// Writes every row of the table into folder + table + ".RAW" (replaced when it exists).
bool WriteRawFile(bank::BankDatabase &db, const QString &table, const QString &folder);

}
