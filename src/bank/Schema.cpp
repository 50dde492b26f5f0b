/*
 * Builds the bank's schema as data and the SQL texts derived from it. col parses each declaration
 * text into kind, length, precision, scale, character set, collation and NOT NULL, and buildTables
 * assembles the twelve tables in creation order from those columns. schemaTables builds that list
 * once, on first use, and every lookup and statement builder below reads from it. The builders
 * return statements as lists of lines and filter tables and columns by sinceVersion, so
 * creationStatements can rebuild an empty bank of an older version as well as the current one.
 */
#include "Schema.h"
#include <QRegularExpression>
#include <stdexcept>

namespace pyt::bank {

namespace {

// The name column shared by most lookup tables (50 characters, required, Polish collation);
// kLongText is the optional 255-character text used for file names and font names.
const QString kPolishText = QStringLiteral("VARCHAR(50) CHARACTER SET WIN1250 NOT NULL COLLATE PXW_PLK");
const QString kLongText = QStringLiteral("VARCHAR(255) CHARACTER SET WIN1250");

// Reads kind, length, character set and collation from the declaration text.
Column col(const QString &name, const QString &declaration, int sinceVersion = 0)
{
    Column c;
    c.name = name;
    c.declaration = declaration;
    c.sinceVersion = sinceVersion;
    // Matching runs on an upper-cased copy, so lower-case declarations parse the same, while the
    // declaration itself is stored as written. Example: "VARCHAR(50) CHARACTER SET WIN1250 NOT
    // NULL COLLATE PXW_PLK" gives VarChar, length 50, charset WIN1250, collation PXW_PLK, notNull
    // true.
    const QString d = declaration.toUpper();
    // Function-local statics, so the patterns are compiled once and reused by every later call.
    static const QRegularExpression varchar(QStringLiteral("^VARCHAR\\((\\d+)\\)"));
    static const QRegularExpression decimal(QStringLiteral("^DECIMAL\\((\\d+),(\\d+)\\)"));
    static const QRegularExpression charset(QStringLiteral("CHARACTER SET (\\w+)"));
    static const QRegularExpression collate(QStringLiteral("COLLATE (\\w+)"));
    if (auto m = varchar.match(d); m.hasMatch()) {
        c.kind = ColumnKind::VarChar;
        c.length = m.captured(1).toInt();
    } else if (auto m = decimal.match(d); m.hasMatch()) {
        c.kind = ColumnKind::Decimal;
        c.precision = m.captured(1).toInt();
        c.scale = m.captured(2).toInt();
    } else if (d.startsWith(QLatin1String("SMALLINT"))) {
        c.kind = ColumnKind::SmallInt;
    } else if (d.startsWith(QLatin1String("INTEGER"))) {
        c.kind = ColumnKind::Integer;
    } else if (d.startsWith(QLatin1String("BLOB"))) {
        c.kind = ColumnKind::Blob;
    } else if (d.startsWith(QLatin1String("TIMESTAMP"))) {
        c.kind = ColumnKind::Timestamp;
    } else {
        // A declaration outside the six kinds is a programming error; since the tables are built
        // on the first schemaTables call, it surfaces there.
        throw std::logic_error("unknown column type: " + declaration.toStdString());
    }
    if (auto m = charset.match(d); m.hasMatch())
        c.charset = m.captured(1);
    if (auto m = collate.match(d); m.hasMatch())
        c.collation = m.captured(1);
    // Found anywhere in the text, so it does not depend on where NOT NULL sits relative to the
    // character set or collation.
    c.notNull = d.contains(QLatin1String("NOT NULL"));
    return c;
}

// One font slot of a print schema: name, size, style, colour.
void fontSlot(std::vector<Column> &cols, const QString &p)
{
    // Four columns named from the prefix, e.g. "FN" gives FNN, FNSI, FNST and FNCO.
    cols.push_back(col(p + QLatin1String("N"), kLongText));
    cols.push_back(col(p + QLatin1String("SI"), QStringLiteral("SMALLINT")));
    cols.push_back(col(p + QLatin1String("ST"), QStringLiteral("SMALLINT")));
    cols.push_back(col(p + QLatin1String("CO"), QStringLiteral("INTEGER")));
}

// Appends one column per name, in list order, all sharing the same declaration.
void many(std::vector<Column> &cols, const QStringList &names, const QString &declaration)
{
    for (const QString &n : names)
        cols.push_back(col(n, declaration));
}

QStringList closing(const QString &uniqueOrFk)
{
    // The primary key line ends in a comma because another line follows it; the second line must
    // itself close the CREATE TABLE parenthesis.
    return {QStringLiteral("PRIMARY KEY (ID),"), uniqueOrFk};
}

std::vector<Table> buildTables()
{
    const QString id = QStringLiteral("ID");
    const QString integer = QStringLiteral("INTEGER");
    const QString smallint = QStringLiteral("SMALLINT");
    const QString blob = QStringLiteral("BLOB");
    std::vector<Table> t;

    // Tables are pushed in creation order: a table whose foreign key references another comes
    // after it, as TEMATY after DZIALY and HISTORIA after ZADANIA. ZADANIA's own foreign keys
    // point at tables such as GRUPY that are created after it, so they are added by a separate
    // alter statement.
    t.push_back({QStringLiteral("AUTORZY"), QStringLiteral("IDAutoA"),
                 {col(id, integer), col(QStringLiteral("NAZWISKO"), kPolishText)},
                 closing(QStringLiteral("CONSTRAINT INTEG_A_NAZWISKO UNIQUE (NAZWISKO))"))});
    t.push_back({QStringLiteral("DZIALY"), QStringLiteral("IDAutoD"),
                 {col(id, integer), col(QStringLiteral("NAZWA"), kPolishText)},
                 closing(QStringLiteral("CONSTRAINT INTEG_D_NAZWA UNIQUE (NAZWA))"))});
    t.push_back({QStringLiteral("TYPY"), QStringLiteral("IDAutoT"),
                 {col(id, integer), col(QStringLiteral("NAZWA"), kPolishText), col(QStringLiteral("SCHEMAT"), blob),
                  col(QStringLiteral("ILEWARIANTOW"), integer), col(QStringLiteral("TYLKOJEDEN"), smallint),
                  col(QStringLiteral("WARWYPISANE"), smallint)},
                 closing(QStringLiteral("CONSTRAINT INTEG_T_NAZWA UNIQUE (NAZWA))"))});
    // TEMATY needs three closing lines (key, unique pair, foreign key), so it does not use
    // closing.
    t.push_back({QStringLiteral("TEMATY"), QStringLiteral("IDAutoY"),
                 {col(id, integer), col(QStringLiteral("NR_DZIALU"), QStringLiteral("INTEGER NOT NULL")),
                  col(QStringLiteral("TEMAT"), kPolishText)},
                 {QStringLiteral("PRIMARY KEY (ID),"),
                  QStringLiteral("CONSTRAINT INTEG_Y_TEMAT_DZIAL UNIQUE (NR_DZIALU, TEMAT),"),
                  QStringLiteral("CONSTRAINT FK_TEMAT_DZIAL FOREIGN KEY (NR_DZIALU) REFERENCES DZIALY (ID))")}});
    t.push_back({QStringLiteral("POZIOMY"), QStringLiteral("IDAutoP"),
                 {col(id, integer), col(QStringLiteral("NAZWA"), kPolishText)},
                 closing(QStringLiteral("CONSTRAINT INTEG_P_NAZWA UNIQUE (NAZWA))"))});
    t.push_back({QStringLiteral("STANDARDY"), QStringLiteral("IDAutoST"),
                 {col(id, integer), col(QStringLiteral("NAZWA"), kPolishText),
                  col(QStringLiteral("OPIS"), QStringLiteral("VARCHAR(250) CHARACTER SET WIN1250 COLLATE PXW_PLK"))},
                 closing(QStringLiteral("CONSTRAINT INTEG_R_NAZWA UNIQUE (NAZWA))"))});

    // Column order here is the order of CREATE TABLE, of the insert statement and of fields in a
    // RAW record, so inserting a column elsewhere than the end changes all three.
    Table s{QStringLiteral("SCHEMAT"), QStringLiteral("IDAutoS"), {}, closing(QStringLiteral("CONSTRAINT INTEG_S_NAZWA UNIQUE (NAZWA))"))};
    s.columns.push_back(col(id, integer));
    s.columns.push_back(col(QStringLiteral("NAZWA"), QStringLiteral("VARCHAR(255) CHARACTER SET WIN1250 NOT NULL COLLATE PXW_PLK")));
    // Four font slots in this order add 16 columns.
    for (const char *p : {"FN", "FT", "FL", "FW"})
        fontSlot(s.columns, QLatin1String(p));
    many(s.columns, {QStringLiteral("DYSTPW"), QStringLiteral("DYSTWW"), QStringLiteral("DYSTPP"), QStringLiteral("INDB"), QStringLiteral("INDI")}, smallint);
    many(s.columns, {QStringLiteral("PLIKWSTEP"), QStringLiteral("PLIKNSTR"), QStringLiteral("PLIKNKOL"), QStringLiteral("TEKSTWER")}, kLongText);
    fontSlot(s.columns, QStringLiteral("FE"));
    s.columns.push_back(col(QStringLiteral("DRUKSCHEMAT"), smallint));
    many(s.columns, {QStringLiteral("RMARG"), QStringLiteral("LMARG"), QStringLiteral("TMARG"), QStringLiteral("BMARG"), QStringLiteral("LCOL"),
                     QStringLiteral("ORIENT"), QStringLiteral("ODSTEP"), QStringLiteral("USTAW1"), QStringLiteral("USTAW2"), QStringLiteral("USTAW3")}, integer);
    many(s.columns, {QStringLiteral("LINIEROZDZIEL"), QStringLiteral("NIEZAWIJAC"), QStringLiteral("AUTOWORD"), QStringLiteral("AUTORFONT"),
                     QStringLiteral("AUTORPUSTAKOL")}, smallint);
    t.push_back(s);

    // ZADANIA has no unique constraint, so its key line carries no comma and the closing
    // parenthesis stands alone.
    Table z{QStringLiteral("ZADANIA"), QStringLiteral("IDAutoZ"), {}, {QStringLiteral("PRIMARY KEY (ID)"), QStringLiteral(")")}};
    z.columns.push_back(col(id, integer));
    z.columns.push_back(col(QStringLiteral("PYTANIE"), blob));
    for (int n = 1; n <= 10; ++n)
        z.columns.push_back(col(QStringLiteral("W%1").arg(n), blob));
    z.columns.push_back(col(QStringLiteral("KLUCZ"), QStringLiteral("VARCHAR(10)")));
    z.columns.push_back(col(QStringLiteral("NR_TYPU"), integer));
    z.columns.push_back(col(QStringLiteral("NR_AUTORA"), integer));
    z.columns.push_back(col(QStringLiteral("DATA"), QStringLiteral("TIMESTAMP")));
    z.columns.push_back(col(QStringLiteral("NR_DZIALU"), integer));
    z.columns.push_back(col(QStringLiteral("PRZEST_WAR"), smallint));
    z.columns.push_back(col(QStringLiteral("POZIOM"), integer));
    z.columns.push_back(col(QStringLiteral("STANDARD"), integer));
    z.columns.push_back(col(QStringLiteral("NR_TEMATU"), integer));
    // NR_GRUPY exists only from schema version 35; createTableStatement leaves it out for earlier
    // versions.
    z.columns.push_back(col(QStringLiteral("NR_GRUPY"), integer, 35));
    z.columns.push_back(col(QStringLiteral("WAGA"), integer));
    z.columns.push_back(col(QStringLiteral("KOMENTARZ"), blob));
    t.push_back(z);

    t.push_back({QStringLiteral("HISTORIA"), QStringLiteral("IDAutoH"),
                 {col(id, integer), col(QStringLiteral("NR_ZADANIA"), integer), col(QStringLiteral("DATA"), QStringLiteral("TIMESTAMP")),
                  col(QStringLiteral("MOC"), QStringLiteral("DECIMAL(4,2)")), col(QStringLiteral("LATWOSC"), integer),
                  col(QStringLiteral("OPUSZCZENIA"), integer)},
                 closing(QStringLiteral("CONSTRAINT FK_HISTORIA_ZADANIE foreign key (NR_ZADANIA) references ZADANIA (ID))"))});
    t.push_back({QStringLiteral("BITMAPY"), QStringLiteral("IDAutoB"),
                 {col(id, integer), col(QStringLiteral("NR_ZADANIA"), integer), col(QStringLiteral("BITMAPA"), blob)},
                 closing(QStringLiteral("CONSTRAINT FK_BITMAPY_ZADANIE foreign key (NR_ZADANIA) references ZADANIA (ID))"))});
    // GRUPY and BITMAPYGRUP have sinceVersion 35, so creationStatements skips both tables for
    // earlier versions.
    t.push_back({QStringLiteral("GRUPY"), QStringLiteral("IDAutoG"),
                 {col(id, integer), col(QStringLiteral("NAZWA"), kPolishText), col(QStringLiteral("WSTEP"), blob)},
                 closing(QStringLiteral("CONSTRAINT INTEG_G_NAZWA UNIQUE (NAZWA))")), 35});
    t.push_back({QStringLiteral("BITMAPYGRUP"), QStringLiteral("IDAutoBG"),
                 {col(id, integer), col(QStringLiteral("NR_GRUPY"), integer), col(QStringLiteral("BITMAPA"), blob)},
                 closing(QStringLiteral("CONSTRAINT FK_BITMAPY_GRUPA foreign key (NR_GRUPY) references GRUPY (ID))")), 35});
    return t;
}

}

// Width of the value alone in a RAW record. VARCHAR adds its 2-byte length prefix, so VARCHAR(50)
// takes 52; BLOB counts only its 4-byte count; DECIMAL(4,2) as in MOC takes 4, DECIMAL(12,2) would
// take 8.
int Column::rawWidth() const
{
    switch (kind) {
    case ColumnKind::SmallInt: return 2;
    case ColumnKind::Integer: return 4;
    case ColumnKind::VarChar: return length + 2;
    case ColumnKind::Blob: return 4;
    case ColumnKind::Timestamp: return 8;
        // DECIMAL keeps at least its precision: up to 9 digits the server stores an INTEGER.
    case ColumnKind::Decimal: return precision <= 9 ? 4 : 8;
    }
    // Reached only for a value outside the enumerators, since every listed kind returns above.
    return 0;
}

// Case-insensitive match on the first column with that name; nullptr when none exists.
const Column *Table::column(const QString &n) const
{
    for (const Column &c : columns)
        if (c.name.compare(n, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

QStringList Table::columnNames() const
{
    QStringList r;
    for (const Column &c : columns)
        r << c.name;
    return r;
}

const std::vector<Table> &schemaTables()
{
    // Initialised once, on the first call; if building throws, the exception leaves this call and
    // initialisation is retried on the next one.
    static const std::vector<Table> tables = buildTables();
    return tables;
}

const Table &schemaTable(const QString &name)
{
    // Case-insensitive, so "zadania" finds ZADANIA; an unknown name throws instead of returning a
    // null reference.
    for (const Table &t : schemaTables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return t;
    throw std::out_of_range("no such table: " + name.toStdString());
}

// All twelve tables regardless of version, sorted with QStringList's default case-sensitive order.
QStringList userTableNamesSorted()
{
    QStringList r;
    for (const Table &t : schemaTables())
        r << t.name;
    r.sort();
    return r;
}

// Every column line ends with a comma and the table's closingLines finish the statement. Example:
// ZADANIA at version 34 omits NR_GRUPY, at 35 or later includes it.
QStringList createTableStatement(const Table &t, int version)
{
    QStringList lines{QStringLiteral("CREATE TABLE %1 (").arg(t.name)};
    for (const Column &c : t.columns)
        if (c.sinceVersion <= version)
            lines << c.name + QLatin1Char(' ') + c.declaration + QLatin1Char(',');
    lines << t.closingLines;
    return lines;
}

QStringList createGeneratorStatement(const Table &t)
{
    return {QStringLiteral("CREATE GENERATOR ") + t.generator};
}

// Sets the table's generator to 0.
QStringList resetGeneratorStatement(const Table &t)
{
    return {QStringLiteral("SET GENERATOR ") + t.generator + QStringLiteral(" TO 0")};
}

// Sent after every table exists, because these keys reference AUTORZY, DZIALY, TEMATY, TYPY,
// POZIOMY, STANDARDY and GRUPY.
QStringList zadaniaForeignKeysStatement()
{
    return {QStringLiteral("alter table ZADANIA"),
            QStringLiteral("add constraint FK_ZADANIA_AUTOR foreign key (NR_AUTORA) references AUTORZY (ID),"),
            QStringLiteral("add constraint FK_ZADANIA_DZIAL foreign key (NR_DZIALU) references DZIALY (ID),"),
            QStringLiteral("add constraint FK_ZADANIA_TEMAT foreign key (NR_TEMATU) references TEMATY (ID),"),
            QStringLiteral("add constraint FK_ZADANIA_TYP foreign key (NR_TYPU) references TYPY (ID),"),
            QStringLiteral("add constraint FK_ZADANIA_POZIOM foreign key (POZIOM) references POZIOMY (ID),"),
            QStringLiteral("add constraint FK_ZADANIA_STANDARD foreign key (STANDARD) references STANDARDY (ID),"),
            QStringLiteral("add constraint FK_ZADANIA_GRUPA foreign key (NR_GRUPY) references GRUPY (ID)")};
}

QStringList addGroupColumnStatement()
{
    return {QStringLiteral("alter table ZADANIA"), QStringLiteral("add NR_GRUPY INTEGER,"),
            QStringLiteral("add constraint FK_ZADANIA_GRUPA foreign key (NR_GRUPY) references GRUPY (ID)")};
}

// Example for AUTORZY: "insert into AUTORZY (ID, NAZWISKO) values (:ID, :NAZWISKO)". It lists
// every column regardless of version.
QString insertStatement(const Table &t)
{
    const QStringList names = t.columnNames();
    return QStringLiteral("insert into %1 (%2) values (:%3)")
        .arg(t.name, names.join(QStringLiteral(", ")), names.join(QStringLiteral(", :")));
}

// Each included table contributes three statements: create, generator, reset. At version 38 that
// is 12 tables, 36 statements, then the ZADANIA foreign keys (37); at 34 the two group tables are
// skipped (30) and no foreign-key statement follows.
std::vector<QStringList> creationStatements(int version)
{
    std::vector<QStringList> r;
    for (const Table &t : schemaTables()) {
        if (t.sinceVersion > version)
            continue;
        r.push_back(createTableStatement(t, version));
        r.push_back(createGeneratorStatement(t));
        r.push_back(resetGeneratorStatement(t));
    }
    if (version >= kBankVersion)
        r.push_back(zadaniaForeignKeysStatement());
    else if (version >= 35)  // the releases between had only the group's foreign key
        r.push_back({QStringLiteral("alter table ZADANIA"), addGroupColumnStatement().last()});
    return r;
}

// Lines are joined with "\n" and no trailing newline.
QString joinLines(const QStringList &lines)
{
    return lines.join(QLatin1Char('\n'));
}

}
