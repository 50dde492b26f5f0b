#pragma once
// The working print settings: one value for a whole SCHEMAT row. Font slots, spacings, indents, the
// ORIENT bits and the page part are read from a row and written back; the columns this program
// does not interpret (USTAW2, USTAW3, PLIKNSTR, PLIKNKOL, unknown ORIENT bits) travel unchanged.
#include <QColor>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace pyt::bank { class Dataset; }

namespace pyt::print {

// Style code of a font slot: bold 1 + italic 2 + underline 4.
struct FontStyle {
    bool bold = false, italic = false, underline = false;
    bool operator==(const FontStyle &) const = default;
};
int FontStToInt(const FontStyle &style);
FontStyle IntToFontSt(int code);

// Colours are stored as Windows colour values, 0x00BBGGRR.
QColor colorFromWin(qint64 value);
qint64 colorToWin(const QColor &color);  // the automatic colour (invalid) stores as black, 0

// A font slot. An empty name means the slot was never set.
struct Tczcionka {
    QString Fn;
    int Fsi = 0;
    int Fst = 0;
    qint64 Fco = 0;
    // What a slot renders with: Arial when unset, 10 points when the size is 0.
    QString fontName() const { return Fn.isEmpty() ? QStringLiteral("Arial") : Fn; }
    int pointSize() const { return Fsi > 0 ? Fsi : 10; }
    FontStyle style() const { return IntToFontSt(Fst); }
    bool operator==(const Tczcionka &) const = default;
};

// Spacing index 0 … 4 → fraction of a line: 0, 0.5, 1.0, 1.5, 2.0 (others as the nearest end).
double spacingFactor(int index);
// Millimetres × 2.85, rounded, give points; centimetres × 28.35 give points.
int mmToPoints(int mm);
double cmToPoints(double cm);

// The meaning of the ORIENT bits.
enum OrientBit : int { OrientA5 = 1, OrientLandscape = 2, OrientSchemasBeforeTypes = 4, OrientDots = 32 };

struct UstawieniaWydruku {
    int ID = 0;
    QString NAZWA;
    Tczcionka N, T, L, W, E;
    int DYSTPW = 0, DYSTWW = 0, DYSTPP = 0;
    int INDB = 0, INDI = 0, USTAW1 = 0;
    QString PLIKWSTEP, TEKSTWER;
    int DRUKSCHEMAT = 0;
    int ORIENT = 0;
    int RMARG = 0, LMARG = 0, TMARG = 0, BMARG = 0, LCOL = 1, ODSTEP = 1;
    int LINIEROZDZIEL = 0, NIEZAWIJAC = 0, AUTOWORD = 0, AUTORFONT = 100, AUTORPUSTAKOL = 0;
    // Carried unchanged (a null stays null).
    QVariant USTAW2, USTAW3, PLIKNSTR, PLIKNKOL;

    bool a5() const { return ORIENT & OrientA5; }
    bool landscape() const { return ORIENT & OrientLandscape; }
    bool schemasBeforeTypes() const { return ORIENT & OrientSchemasBeforeTypes; }
    bool dots() const { return ORIENT & OrientDots; }
    void setOrientBit(int bit, bool on) { ORIENT = on ? (ORIENT | bit) : (ORIENT & ~bit); }
    // The margins turn with the paper: to landscape the top takes the right margin, the right the
    // bottom, the bottom the left and the left the old top; to portrait the reverse.
    void setLandscape(bool on);
    QString dot() const { return dots() ? QStringLiteral(".") : QString(); }
    double multiplier() const { return (AUTORFONT > 0 ? AUTORFONT : 100) / 100.0; }
    const Tczcionka &slot(QChar letter) const;
    Tczcionka &slot(QChar letter);

    // A row of SCHEMAT by column name (upper case); columns missing from the map read as null.
    static UstawieniaWydruku fromRecord(const QVariantMap &row);
    QVariantMap toRecord() const;  // every column of SCHEMAT but ID
    static UstawieniaWydruku fromDataset(bank::Dataset &ds);
    void toDataset(bank::Dataset &ds) const;  // the row must be in editing
    bool operator==(const UstawieniaWydruku &) const = default;
};

// Column names of SCHEMAT in table order.
const QStringList &schemaColumns();

}  // namespace pyt::print
