/*
 * Converts print settings between a SCHEMAT row and UstawieniaWydruku, and supplies the small
 * conversions those settings use: style codes, Windows colour values, spacing factors and point
 * sizes. A row is either a QVariantMap keyed by upper-case column names or the current row of a
 * bank::Dataset. fromDataset collects the listed columns that the dataset has into a map and hands
 * it to fromRecord. toDataset builds a map with toRecord and writes only the keys the dataset has.
 * The five font slots are read and written in one loop over their letters, and each slot uses the
 * columns F<letter>N, SI, ST and CO.
 */
#include "print/PrintSettings.h"
#include "bank/Dataset.h"
#include <QStringList>
#include <cmath>

namespace pyt::print {

// Each flag is one bit, so bold with underline gives 1 | 4 = 5.
int FontStToInt(const FontStyle &s)
{
    return (s.bold ? 1 : 0) | (s.italic ? 2 : 0) | (s.underline ? 4 : 0);
}

// The bits are taken from the top by comparing values, not by masking. For example, 5 gives
// underline, which leaves 1, which gives bold. 6 gives underline, which leaves 2, which gives
// italic. Zero or a negative code sets nothing.
FontStyle IntToFontSt(int code)
{
    FontStyle s;
    if (code >= 4) {
        s.underline = true;
        code -= 4;
    }
    if (code > 1) {
        s.italic = true;
        code -= 2;
    }
    if (code > 0)
        s.bold = true;
    return s;
}

// The low byte is red, the next byte green and the third blue, so 0x0000FF is pure red. Bits above
// the third byte are ignored.
QColor colorFromWin(qint64 v)
{
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

qint64 colorToWin(const QColor &c)
{
    // Alpha is not stored, so reading the value back through colorFromWin gives the same RGB as an
    // opaque colour.
    if (!c.isValid())
        return 0;
    return qint64(c.red()) | (qint64(c.green()) << 8) | (qint64(c.blue()) << 16);
}

double spacingFactor(int index)
{
    // Indices outside 0 … 4 are clamped before halving. For example, 3 gives 1.5, 7 gives 2.0 and
    // -1 gives 0.
    return std::clamp(index, 0, 4) * 0.5;
}

// lround rounds halves away from zero, so 10 mm gives 28.5, which becomes 29 points.
int mmToPoints(int mm) { return int(std::lround(mm * 2.85)); }
double cmToPoints(double cm) { return cm * 28.35; }

void UstawieniaWydruku::setLandscape(bool on)
{
    // Asking for the current orientation changes nothing, so repeated calls do not keep rotating
    // the margins.
    if (on == landscape())
        return;
    // The old margins are saved first, so every assignment below reads pre-rotation values. With
    // l=1, t=2, r=3, b=4, landscape gives T=3, R=4, B=1, L=2, and going back to portrait restores
    // the original four.
    const int l = LMARG, t = TMARG, r = RMARG, b = BMARG;
    if (on) {
        TMARG = r; RMARG = b; BMARG = l; LMARG = t;
    } else {
        TMARG = l; LMARG = b; BMARG = r; RMARG = t;
    }
    setOrientBit(OrientLandscape, on);
}

const Tczcionka &UstawieniaWydruku::slot(QChar letter) const
{
    // Any other letter falls to the E slot, including lower case and characters with no Latin-1
    // form (toLatin1 gives 0).
    switch (letter.toLatin1()) {
    case 'N': return N;
    case 'T': return T;
    case 'L': return L;
    case 'W': return W;
    default: return E;
    }
}

Tczcionka &UstawieniaWydruku::slot(QChar letter)
{
    // Reuses the const lookup, so the letter-to-slot mapping exists in one place only.
    return const_cast<Tczcionka &>(std::as_const(*this).slot(letter));
}

const QStringList &schemaColumns()
{
    // The order follows the table; fromDataset reads the columns in this order.
    static const QStringList c{
        "ID", "NAZWA", "FNN", "FNSI", "FNST", "FNCO", "FTN", "FTSI", "FTST", "FTCO", "FLN", "FLSI", "FLST", "FLCO",
        "FWN", "FWSI", "FWST", "FWCO", "DYSTPW", "DYSTWW", "DYSTPP", "INDB", "INDI", "PLIKWSTEP", "PLIKNSTR",
        "PLIKNKOL", "TEKSTWER", "FEN", "FESI", "FEST", "FECO", "DRUKSCHEMAT", "RMARG", "LMARG", "TMARG", "BMARG",
        "LCOL", "ORIENT", "ODSTEP", "USTAW1", "USTAW2", "USTAW3", "LINIEROZDZIEL", "NIEZAWIJAC", "AUTOWORD",
        "AUTORFONT", "AUTORPUSTAKOL"};
    return c;
}

// The five slot letters. They are walked to form the column prefixes FN, FT, FL, FW and FE.
static const char *const slotLetters = "NTLWE";

UstawieniaWydruku UstawieniaWydruku::fromRecord(const QVariantMap &r)
{
    auto i = [&](const char *c, int def = 0) {
        const QVariant v = r.value(QLatin1String(c));
        // A missing or null column gets the default, so LCOL and ODSTEP read as 1 and AUTORFONT as
        // 100. A non-null value that is not a number gives 0 through toInt.
        return v.isNull() ? def : v.toInt();
    };
    auto s = [&](const char *c) { return r.value(QLatin1String(c)).toString(); };
    UstawieniaWydruku u;
    u.ID = i("ID");
    u.NAZWA = s("NAZWA");
    for (const char *p = slotLetters; *p; ++p) {
        Tczcionka &f = u.slot(QLatin1Char(*p));
        const QString pre = QStringLiteral("F") + QLatin1Char(*p);
        // Font columns take no defaults: a missing column gives an empty name and zero size, style
        // and colour. The slot then renders as Arial at 10 points.
        f.Fn = r.value(pre + "N").toString();
        f.Fsi = r.value(pre + "SI").toInt();
        f.Fst = r.value(pre + "ST").toInt();
        f.Fco = r.value(pre + "CO").toLongLong();
    }
    u.DYSTPW = i("DYSTPW"); u.DYSTWW = i("DYSTWW"); u.DYSTPP = i("DYSTPP");
    u.INDB = i("INDB"); u.INDI = i("INDI"); u.USTAW1 = i("USTAW1");
    u.PLIKWSTEP = s("PLIKWSTEP"); u.TEKSTWER = s("TEKSTWER");
    u.DRUKSCHEMAT = i("DRUKSCHEMAT"); u.ORIENT = i("ORIENT");
    u.RMARG = i("RMARG"); u.LMARG = i("LMARG"); u.TMARG = i("TMARG"); u.BMARG = i("BMARG");
    u.LCOL = i("LCOL", 1); u.ODSTEP = i("ODSTEP", 1);
    u.LINIEROZDZIEL = i("LINIEROZDZIEL"); u.NIEZAWIJAC = i("NIEZAWIJAC"); u.AUTOWORD = i("AUTOWORD");
    u.AUTORFONT = i("AUTORFONT", 100); u.AUTORPUSTAKOL = i("AUTORPUSTAKOL");
    // These are kept as raw QVariants, so a null or an uninterpreted type is written back as read.
    u.USTAW2 = r.value("USTAW2"); u.USTAW3 = r.value("USTAW3");
    u.PLIKNSTR = r.value("PLIKNSTR"); u.PLIKNKOL = r.value("PLIKNKOL");
    return u;
}

QVariantMap UstawieniaWydruku::toRecord() const
{
    // ID is never written; every other column of schemaColumns gets a key.
    QVariantMap r;
    r["NAZWA"] = NAZWA;
    for (const char *p = slotLetters; *p; ++p) {
        const Tczcionka &f = slot(QLatin1Char(*p));
        const QString pre = QStringLiteral("F") + QLatin1Char(*p);
        r[pre + "N"] = f.Fn;
        r[pre + "SI"] = f.Fsi;
        r[pre + "ST"] = f.Fst;
        r[pre + "CO"] = f.Fco;
    }
    r["DYSTPW"] = DYSTPW; r["DYSTWW"] = DYSTWW; r["DYSTPP"] = DYSTPP;
    r["INDB"] = INDB; r["INDI"] = INDI; r["USTAW1"] = USTAW1;
    r["PLIKWSTEP"] = PLIKWSTEP; r["TEKSTWER"] = TEKSTWER;
    r["DRUKSCHEMAT"] = DRUKSCHEMAT; r["ORIENT"] = ORIENT;
    r["RMARG"] = RMARG; r["LMARG"] = LMARG; r["TMARG"] = TMARG; r["BMARG"] = BMARG;
    r["LCOL"] = LCOL; r["ODSTEP"] = ODSTEP;
    r["LINIEROZDZIEL"] = LINIEROZDZIEL; r["NIEZAWIJAC"] = NIEZAWIJAC; r["AUTOWORD"] = AUTOWORD;
    r["AUTORFONT"] = AUTORFONT; r["AUTORPUSTAKOL"] = AUTORPUSTAKOL;
    r["USTAW2"] = USTAW2; r["USTAW3"] = USTAW3; r["PLIKNSTR"] = PLIKNSTR; r["PLIKNKOL"] = PLIKNKOL;
    return r;
}

UstawieniaWydruku UstawieniaWydruku::fromDataset(bank::Dataset &ds)
{
    QVariantMap r;
    // Columns the dataset lacks stay out of the map, so fromRecord gives them their defaults.
    for (const QString &c : schemaColumns())
        if (ds.fieldIndex(c) >= 0)
            r[c] = ds.value(c);
    return fromRecord(r);
}

void UstawieniaWydruku::toDataset(bank::Dataset &ds) const
{
    const QVariantMap r = toRecord();
    // Keys the dataset has no field for are skipped rather than written.
    for (auto it = r.begin(); it != r.end(); ++it)
        if (ds.fieldIndex(it.key()) >= 0)
            ds.setValue(it.key(), it.value());
}

}  // namespace pyt::print
