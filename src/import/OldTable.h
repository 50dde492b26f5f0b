#pragma once
// A table of an old-format bank, read one record after the other. The Paradox reader is the one
// implementation; the import needs no more than this.
//
//   std::unique_ptr<OldTable> t = openOldTable(folder, QStringLiteral("ZADANIA"));  // throws OldTableError
//   QVariantList values;
//   while (t->next(values)) { … values[i] belongs to t->fields()[i] … }
//
// Values: int (short, long, autoincrement), double (number, currency), bool (logical), QString
// (alpha; memo text decoded from the table's code page), QByteArray (binary and graphic fields,
// memo text that begins "{\rtf"), QDate, QTime, QDateTime; a null QVariant for an empty field.
#include <QString>
#include <QVariantList>
#include <memory>
#include <stdexcept>
#include <vector>

namespace pyt::import {

enum class OldFieldKind { Alpha, Short, Long, Number, Logical, Date, Time, Timestamp, Memo, Binary, Graphic, Other };

struct OldField {
    QString name;
    OldFieldKind kind = OldFieldKind::Other;
    int size = 0;  // bytes in the record
};

class OldTableError : public std::runtime_error {
public:
    enum Kind { Missing, Damaged, CodePage };
    OldTableError(Kind kind, int codePage = 0)
        : std::runtime_error(kind == Missing ? "missing table" : kind == Damaged ? "damaged table" : "code page"),
          m_kind(kind), m_codePage(codePage) {}
    Kind kind() const { return m_kind; }
    int codePage() const { return m_codePage; }

private:
    Kind m_kind;
    int m_codePage;
};

class OldTable {
public:
    virtual ~OldTable() = default;
    virtual const std::vector<OldField> &fields() const = 0;
    virtual int recordCount() const = 0;
    // The next record into values; false after the last. Throws OldTableError (Damaged).
    virtual bool next(QVariantList &values) = 0;
};

// The code pages old banks were written in: 1250 (Windows) and 852 (DOS), both Polish.
bool isSupportedCodePage(int codePage);

// The table name + ".DB" (and its ".MB" when there is one) in folder, the names matched in any
// letter case. Throws OldTableError: Missing, Damaged or CodePage.
std::unique_ptr<OldTable> openOldTable(const QString &folder, const QString &table);
// The same over the files' bytes (the fuzzer's way in; the files are read whole anyway).
std::unique_ptr<OldTable> openParadoxTable(QByteArray db, QByteArray mb);
// A file of folder whose name equals name in any letter case; empty when there is none.
QString findFileAnyCase(const QString &folder, const QString &name);

}
