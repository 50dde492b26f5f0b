/*
 * Holds the fixed list of datasets and assembles each dataset's insert, update, delete and refresh
 * SQL lines. datasetStatements looks up the definition and chooses a source: hand-built task
 * statements, history statements with or without TAG, SCHEMAT statements generated from the
 * schema, or the listLines table. It then keeps only the statements the privilege letters allow.
 * Definitions are built once on first use and returned by reference. An unknown component name
 * throws std::out_of_range.
 */
#include "DataStatements.h"
#include "Schema.h"
#include <stdexcept>

namespace pyt::bank {

namespace {

// Converts a UTF-8 literal to QString.
QString L(const char *s) { return QString::fromUtf8(s); }

std::vector<DatasetDefinition> build()
{
    // Each entry holds component, table, generator and select lines. QueryH reads HISTORIA without
    // a generator. QueryTMP has no table and no select lines, so its select must come from the
    // caller.
    return {
        {L("QueryZB"), L("ZADANIA"), L("IDAUTOZ"), {L("SELECT X.* from ZADANIA X"), L("WHERE X.ID >-1"), L("ORDER BY X.ID")}},
        {L("IBDataSet_A"), L("AUTORZY"), L("IDAUTOA"), {L("select * from AUTORZY"), L("WHERE ID >-1"), L("ORDER BY NAZWISKO")}},
        {L("IBDataSet_D"), L("DZIALY"), L("IDAUTOD"), {L("select * from DZIALY"), L("WHERE ID >-1"), L("ORDER BY NAZWA")}},
        {L("IBDataSet_T"), L("TYPY"), L("IDAUTOT"), {L("select * from TYPY"), L("WHERE ID >-1"), L("ORDER BY NAZWA")}},
        {L("IBDataSet_Y"), L("TEMATY"), L("IDAUTOY"), {L("select * from TEMATY"), L("WHERE ID >-1"), L("ORDER BY TEMAT")}},
        {L("IBDataSet_P"), L("POZIOMY"), L("IDAUTOP"), {L("select * from POZIOMY"), L("WHERE ID >-1")}},
        {L("IBDataSet_R"), L("STANDARDY"), L("IDAUTOST"), {L("select * from STANDARDY"), L("WHERE ID >-1")}},
        {L("IBDataSet_G"), L("GRUPY"), L("IDAUTOG"), {L("select * from GRUPY")}},
        {L("IBDataSet_H"), L("HISTORIA"), L("IDAUTOH"), {L("select * from HISTORIA")}},
        {L("IBDataSet_B"), L("BITMAPY"), L("IDAUTOB"), {L("select * from BITMAPY")}},
        {L("IBDataSet_BG"), L("BITMAPYGRUP"), L("IDAUTOBG"), {L("select * from BITMAPYGRUP")}},
        {L("IBDataSet_S"), L("SCHEMAT"), L("IDAUTOS"), {L("select * from SCHEMAT")}},
        {L("QueryH"), L("HISTORIA"), QString(), {L("select * from HISTORIA"), L("ORDER BY DATA DESC")}},
        {L("QueryTMP"), QString(), QString(), {}},
    };
}

// The lines of the simple lists: (delete, insert, update) by component.
struct ListLines {
    // Compared as exact text with the dataset's component name.
    const char *component;
    QStringList remove, insert, modify;
};

const std::vector<ListLines> &listLines()
{
    // Built once on first call. QueryZB, IBDataSet_H and IBDataSet_S have no entry here because
    // datasetStatements builds their lines separately.
    static const std::vector<ListLines> lines = {
        {"IBDataSet_A", {L("DELETE FROM AUTORZY WHERE (ID = :OLD_ID)")},
         {L("insert into AUTORZY (ID, NAZWISKO) values (:ID, :NAZWISKO)")},
         {L("update AUTORZY SET NAZWISKO = :NAZWISKO WHERE ID = :OLD_ID")}},
        {"IBDataSet_D", {L("DELETE FROM DZIALY WHERE (ID = :OLD_ID)")},
         {L("insert into DZIALY (ID, NAZWA) values (:ID, :NAZWA)")},
         {L("update DZIALY SET NAZWA = :NAZWA WHERE ID = :OLD_ID")}},
        {"IBDataSet_T", {L("DELETE FROM TYPY WHERE (ID = :OLD_ID)")},
         {L("insert into TYPY (ID, NAZWA, SCHEMAT, ILEWARIANTOW, TYLKOJEDEN, WARWYPISANE)"),
          L("values (:ID, :NAZWA, :SCHEMAT, :ILEWARIANTOW, :TYLKOJEDEN, :WARWYPISANE)")},
         {L("update TYPY SET NAZWA = :NAZWA, SCHEMAT = :SCHEMAT, ILEWARIANTOW = :ILEWARIANTOW,"),
          L("TYLKOJEDEN = :TYLKOJEDEN, WARWYPISANE = :WARWYPISANE"), L("WHERE ID = :OLD_ID")}},
        {"IBDataSet_Y", {L("DELETE FROM TEMATY WHERE (ID = :OLD_ID)")},
         {L("insert into TEMATY (ID, NR_DZIALU, TEMAT) values (:ID, :NR_DZIALU, :TEMAT)")},
         {L("update TEMATY SET NR_DZIALU = :NR_DZIALU, TEMAT = :TEMAT WHERE ID = :OLD_ID")}},
        {"IBDataSet_B", {L("DELETE FROM BITMAPY WHERE (ID = :OLD_ID)")},
         {L("insert into BITMAPY (ID, NR_ZADANIA, BITMAPA) values (:ID, :NR_ZADANIA, :BITMAPA)")},
         {L("update BITMAPY SET NR_ZADANIA = :NR_ZADANIA, BITMAPA = :BITMAPA"), L("WHERE ID = :OLD_ID")}},
        {"IBDataSet_G", {L("DELETE FROM GRUPY WHERE (ID = :OLD_ID)")},
         {L("insert into GRUPY (ID, NAZWA, WSTEP) values (:ID, :NAZWA, :WSTEP)")},
         {L("update GRUPY SET NAZWA = :NAZWA, WSTEP = :WSTEP"), L("WHERE ID = :OLD_ID")}},
        {"IBDataSet_BG", {L("DELETE FROM BITMAPYGRUP WHERE (ID = :OLD_ID)")},
         {L("insert into BITMAPYGRUP (ID, NR_GRUPY, BITMAPA) values (:ID, :NR_GRUPY, :BITMAPA)")},
         {L("update BITMAPYGRUP SET NR_GRUPY = :NR_GRUPY, BITMAPA = :BITMAPA"), L("WHERE ID = :OLD_ID")}},
        {"IBDataSet_R", {L("DELETE FROM STANDARDY WHERE (ID = :OLD_ID)")},
         {L("insert into STANDARDY (ID, NAZWA, OPIS) values (:ID, :NAZWA, :OPIS)")},
         {L("update STANDARDY SET NAZWA = :NAZWA, OPIS = :OPIS WHERE ID = :OLD_ID")}},
        {"IBDataSet_P", {L("DELETE FROM POZIOMY WHERE (ID = :OLD_ID)")},
         {L("insert into POZIOMY (ID, NAZWA) values (:ID, :NAZWA)")},
         {L("update POZIOMY SET NAZWA = :NAZWA WHERE ID = :OLD_ID")}},
    };
    return lines;
}

QStringList historyInsert(bool tags)
{
    // A single line; the TAG column and parameter are present only when tags is true.
    return {tags ? L("insert into HISTORIA (ID, NR_ZADANIA, DATA, MOC, LATWOSC, OPUSZCZENIA, TAG) values "
                     "(:ID, :NR_ZADANIA, :DATA, :MOC, :LATWOSC, :OPUSZCZENIA, :TAG)")
                 : L("insert into HISTORIA (ID, NR_ZADANIA, DATA, MOC, LATWOSC, OPUSZCZENIA) values "
                     "(:ID, :NR_ZADANIA, :DATA, :MOC, :LATWOSC, :OPUSZCZENIA)")};
}

QStringList historyUpdate(bool tags)
{
    QString set = L("update HISTORIA SET NR_ZADANIA = :NR_ZADANIA, DATA = :DATA, MOC = :MOC, LATWOSC = :LATWOSC, "
                    "OPUSZCZENIA = :OPUSZCZENIA");
    // TAG is appended to the SET line, so the WHERE line stays separate.
    if (tags)
        set += L(", TAG = :TAG");
    return {set, L("WHERE ID = :OLD_ID")};
}

// Every SCHEMAT column of the schema, in table order.
QStringList schemaInsert()
{
    const Table &t = schemaTable(L("SCHEMAT"));
    return {insertStatement(t)};
}

QStringList schemaUpdate()
{
    const Table &t = schemaTable(L("SCHEMAT"));
    QStringList sets;
    // ID is left out because the row is addressed by :OLD_ID. With columns ID, A, B the result is
    // "update SCHEMAT SET A = :A, B = :B".
    for (const Column &c : t.columns)
        if (c.name != QLatin1String("ID"))
            sets << c.name + L(" = :") + c.name;
    return {L("update SCHEMAT SET ") + sets.join(L(", ")), L("WHERE ID = :OLD_ID")};
}

}

const std::vector<DatasetDefinition> &datasetDefinitions()
{
    // Function-local static: built on first call, then shared.
    static const std::vector<DatasetDefinition> defs = build();
    return defs;
}

const DatasetDefinition &datasetDefinition(const QString &component)
{
    // Linear search; the first definition with that component wins.
    for (const DatasetDefinition &d : datasetDefinitions())
        if (d.component == component)
            return d;
    throw std::out_of_range("no such dataset: " + component.toStdString());
}

QStringList taskInsertStatement()
{
    // The insert takes its key from :NEW_ID, unlike the list tables, which use :ID. The loop adds
    // W2 to W10 to both lists, giving ten answer columns.
    QString cols = L("INSERT INTO ZADANIA(ID, PYTANIE, W1");
    QString vals = L(" values(:NEW_ID, :PYTANIE, :W1");
    for (int n = 2; n <= 10; ++n) {
        cols += L(", W") + QString::number(n);
        vals += L(", :W") + QString::number(n);
    }
    // The column list and the value list must name the same fields in the same order, or values
    // land in the wrong columns.
    cols += L(",KLUCZ, NR_TYPU, NR_AUTORA, DATA, NR_DZIALU, PRZEST_WAR, ") + L("POZIOM, STANDARD, NR_TEMATU, WAGA, KOMENTARZ, NR_GRUPY)");
    vals += L(", :KLUCZ, :NR_TYPU, :NR_AUTORA, :DATA, :NR_DZIALU, :PRZEST_WAR, ") + L(":POZIOM, :STANDARD, :NR_TEMATU, :WAGA, :KOMENTARZ, :NR_GRUPY)");
    // Returned as one line.
    return {cols + vals};
}

QStringList taskUpdateStatement()
{
    QString set = L("SET PYTANIE = :PYTANIE, W1 = :W1");
    for (int n = 2; n <= 10; ++n)
        set += L(", W") + QString::number(n) + L(" = :W") + QString::number(n);
    set += L(", KLUCZ = :KLUCZ, NR_TYPU = :NR_TYPU, NR_AUTORA = :NR_AUTORA, DATA = :DATA, ")
         + L("NR_DZIALU = :NR_DZIALU, PRZEST_WAR = :PRZEST_WAR") + L(", POZIOM = :POZIOM, STANDARD = :STANDARD, NR_TEMATU = :NR_TEMATU, ")
         + L("WAGA = :WAGA, KOMENTARZ = :KOMENTARZ, NR_GRUPY = :NR_GRUPY");
    // Three lines: the UPDATE, the SET clause and the WHERE.
    return {L("UPDATE ZADANIA"), set, L("where ID = :OLD_ID")};
}

DatasetStatements datasetStatements(const QString &component, const QString &privileges, bool historyTags,
                                    const QStringList &select)
{
    const DatasetDefinition &def = datasetDefinition(component);
    // A non-empty select argument replaces the definition's lines, and the refresh below is built
    // from it too.
    const QStringList sel = select.isEmpty() ? def.select : select;
    DatasetStatements s;
    // Returns every list empty, refresh included.
    if (def.table.isEmpty() || component == QLatin1String("QueryH"))
        return s;  // the scratch query and the history view only read
    if (!sel.isEmpty())
        s.refresh = {sel.first(), L("WHERE (ID = :ID)")};
    // Each letter is tested separately. Privileges "IS" give insert and refresh but no update or
    // delete.
    const bool d = privileges.contains(QLatin1Char('D'));
    const bool i = privileges.contains(QLatin1Char('I'));
    const bool u = privileges.contains(QLatin1Char('U'));
    QStringList rem, ins, mod;
    if (component == QLatin1String("QueryZB")) {
        rem = {L("DELETE FROM  ZADANIA"), L("WHERE (ID = :OLD_ID)")};
        ins = taskInsertStatement();
        mod = taskUpdateStatement();
    } else if (component == QLatin1String("IBDataSet_H")) {
        rem = {L("DELETE FROM HISTORIA WHERE (ID = :OLD_ID)")};
        ins = historyInsert(historyTags);
        mod = historyUpdate(historyTags);
    } else if (component == QLatin1String("IBDataSet_S")) {
        rem = {L("DELETE FROM SCHEMAT WHERE (ID = :OLD_ID)")};
        ins = schemaInsert();
        mod = schemaUpdate();
    } else {
        // The loop has no break, so a later entry with the same name would win; the names are
        // unique.
        for (const ListLines &l : listLines())
            if (component == QLatin1String(l.component)) {
                rem = l.remove;
                ins = l.insert;
                mod = l.modify;
            }
    }
    // Statements whose letter is missing stay empty.
    if (d)
        s.remove = rem;
    if (i)
        s.insert = ins;
    if (u)
        s.modify = mod;
    return s;
}

}
