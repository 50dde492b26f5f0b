/*
 * Writes a Table as a Paradox table through pxlib: the fields become a pxlib field array, the .DB
 * file is created, and a .MB file is added when a memo or graphic field exists. Each row is then
 * packed into a zeroed record buffer field by field, the write position advancing by sizeOf of
 * each field, and handed to pxlib. pxType and sizeOf map a Type to pxlib's field code and to its
 * width in the record, and encode turns text into the bytes of the table's code page. The seven
 * layout functions return tables with the old bank's columns and no rows.
 */
#include "OldBankWriter.h"
extern "C" {
#include <paradox.h>  // a C header without its own extern "C"
}
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace oldbank {

namespace {

// Subtracting it from a Julian day numbers 1 January of the year 1 as day 1.
constexpr qint64 kDayZero = 1721425;  // Julian day before 1 January of the year 1

int pxType(Type t)
{
    switch (t) {
    case Alpha: return pxfAlpha;
    case Short: return pxfShort;
    case Long: return pxfLong;
    case Number: return pxfNumber;
    case Logical: return pxfLogical;
    case Date: return pxfDate;
    case Timestamp: return pxfTimestamp;
    case Memo: return pxfMemoBLOb;
    case Graphic: return pxfGraphic;
    }
    // Reached only for a value outside the enum.
    return pxfLong;
}

// The widths are summed into each field's offset in the record, so they must agree with the record
// size pxlib reports.
int sizeOf(const Field &f)
{
    switch (f.type) {
    case Alpha: case Memo: case Graphic: return f.size;
    case Short: return 2;
    case Long: case Date: return 4;
    case Number: case Timestamp: return 8;
    case Logical: return 1;
    }
    return 4;
}

}

QByteArray encode(const QString &text, int codePage)
{
    // Only 852 selects IBM852; any other value gives windows-1250.
    QStringEncoder enc(codePage == 852 ? "IBM852" : "windows-1250");
    return enc.encode(text);
}

void write(const QString &folder, const Table &t)
{
    // The static initialiser calls PX_boot once, on the first write in the process.
    static const bool booted = (PX_boot(), true);
    Q_UNUSED(booted);
    const QString base = QDir(folder).filePath(t.fileBase.isEmpty() ? t.name : t.fileBase);
    bool blobs = false;
    // pxlib takes the field array (and the names) over and frees them.
    auto *fields = static_cast<pxfield_t *>(std::malloc(sizeof(pxfield_t) * t.fields.size()));
    for (size_t i = 0; i < t.fields.size(); ++i) {
        // Names are copied with strdup because pxlib frees them along with the array.
        fields[i].px_fname = strdup(t.fields[i].name.constData());
        fields[i].px_ftype = char(pxType(t.fields[i].type));
        fields[i].px_flen = sizeOf(t.fields[i]);
        fields[i].px_fdc = 0;
        // Records whether any field needs the separate blob file.
        blobs = blobs || t.fields[i].type == Memo || t.fields[i].type == Graphic;
    }
    pxdoc_t *px = PX_new2(nullptr, nullptr, nullptr, nullptr);
    if (PX_create_file(px, fields, int(t.fields.size()), QFile::encodeName(base + QStringLiteral(".DB")).constData(), pxfFileTypNonIndexDB) < 0)
        throw std::runtime_error("PX_create_file");
    PX_set_value(px, "codepage", float(t.codePage));
    PX_set_tablename(px, t.name.toLatin1().constData());
    // The blob file is set only for tables with memo or graphic fields.
    if (blobs && PX_set_blob_file(px, QFile::encodeName(base + QStringLiteral(".MB")).constData()) < 0)
        throw std::runtime_error("PX_set_blob_file");
    // One buffer of pxlib's record size is reused for every row.
    const int recordSize = PX_get_recordsize(px);
    QByteArray record(recordSize, '\0');
    for (const QVariantList &row : t.rows) {
        // Cleared per row so that a null field holds zeros, not the previous row's bytes.
        record.fill('\0');
        char *at = record.data();
        for (size_t i = 0; i < t.fields.size(); ++i) {
            const Field &f = t.fields[i];
            // A row shorter than the field list leaves its remaining fields null.
            const QVariant v = qsizetype(i) < row.size() ? row.at(qsizetype(i)) : QVariant();
            const int size = sizeOf(f);
            if (!v.isNull()) {
                switch (f.type) {
                case Alpha: {
                    QByteArray b = encode(v.toString(), t.codePage);
                    PX_put_data_alpha(px, at, size, b.data());
                    break;
                }
                case Short: PX_put_data_short(px, at, size, short(v.toInt())); break;
                case Long: PX_put_data_long(px, at, size, v.toInt()); break;
                case Number: PX_put_data_double(px, at, size, v.toDouble()); break;
                case Logical: PX_put_data_byte(px, at, size, v.toBool() ? 1 : 0); break;
                // 1 February 2004 is Julian day 2453037, so 731612 is stored.
                case Date: PX_put_data_long(px, at, size, int(v.toDate().toJulianDay() - kDayZero)); break;
                case Timestamp: {
                    const QDateTime dt = v.toDateTime();
                    // Milliseconds since the start of day zero: for 2003-05-06 10:20:30 the time
                    // part adds 37230000 ms to the day count times 86400000.
                    const double ms = double(dt.date().toJulianDay() - kDayZero) * 86400000.0 + dt.time().msecsSinceStartOfDay();
                    PX_put_data_double(px, at, size, ms);
                    break;
                }
                case Memo:
                case Graphic: {
                    // Byte arrays such as RTF and pictures are written as they are; any other
                    // value is written as text in the table's code page.
                    QByteArray b = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : encode(v.toString(), t.codePage);
                    PX_put_data_blob(px, at, size, b.data(), int(b.size()));
                    break;
                }
                }
            }
            // The position advances for null fields too, keeping every later field at its offset.
            at += size;
        }
        PX_put_record(px, record.data());
    }
    // Closing comes before deleting the document.
    PX_close(px);
    PX_delete(px);
}

Table autorzy()
{
    return {QStringLiteral("AUTORZY"), {{"ID", Long}, {"NAZWISKO", Alpha, 50}}};
}

Table dzialy()
{
    return {QStringLiteral("DZIALY"), {{"ID", Long}, {"NAZWA", Alpha, 50}}};
}

Table tematy()
{
    return {QStringLiteral("TEMATY"), {{"ID", Long}, {"NR_DZIALU", Long}, {"TEMAT", Alpha, 50}}};
}

Table typy()
{
    return {QStringLiteral("TYPY"), {{"ID", Long}, {"NAZWA", Alpha, 50}, {"SCHEMAT", Memo, 30}, {"ILEWARIANTOW", Short},
                                     {"TYLKOJEDEN", Logical}, {"WARWYPISANE", Logical}}};
}

Table zadania()
{
    Table t{QStringLiteral("ZADANIA"), {{"ID", Long}, {"PYTANIE", Memo, 40}}};
    // With a record part of 20 (10 + leader) each answer keeps a 10-byte leader in the record;
    // PYTANIE's 40 keeps 30.
    for (int i = 1; i <= 10; ++i)
        t.fields.push_back({"W" + QByteArray::number(i), Memo, 20});
    for (const Field &f : std::vector<Field>{{"KLUCZ", Alpha, 10}, {"NR_TYPU", Long}, {"NR_AUTORA", Long}, {"DATA", Timestamp},
                                             {"NR_DZIALU", Long}, {"PRZEST_WAR", Logical}, {"POZIOM", Long}, {"NR_TEMATU", Long},
                                             {"WAGA", Long}, {"KOMENTARZ", Memo, 20}, {"BITMAPA", Graphic, 10}})
        t.fields.push_back(f);
    return t;
}

Table historia()
{
    return {QStringLiteral("HISTORIA"), {{"ID", Long}, {"NR_ZADANIA", Long}, {"DATA", Date}, {"MOC", Number},
                                         {"LATWOSC", Long}, {"OPUSZCZENIA", Long}}};
}

// Its eleven fields take the eleven values of each schema row in oldtest::Bank::table.
Table schemat()
{
    // Old schemas have no ID and no AUTORPUSTAKOL; AUTOWORD and ORIENT keep their old codes.
    return {QStringLiteral("SCHEMAT"), {{"NAZWA", Alpha, 255}, {"FNN", Alpha, 100}, {"FNSI", Short}, {"FNST", Short}, {"FNCO", Long},
                                        {"DYSTPW", Short}, {"TEKSTWER", Alpha, 100}, {"LINIEROZDZIEL", Logical},
                                        {"NIEZAWIJAC", Logical}, {"ORIENT", Short}, {"AUTOWORD", Short}}};
}

}
