#pragma once
// The current test: the ordered list of bank tasks the test builder holds, with the state that
// follows it (topics, saved flag, wanted size) and every operation on it. The window's grid is a
// view of these rows; the versions engine reads them through TestGrid.
//
//   CurrentTest test([&]() -> fb::Transaction & { return db.transaction(); });
//   test.setHost(&window);                       // counts, chart, waiting window, views
//   test.DodajJedno({17, 3, questionRtf}, false);
//   test.Losuj({*data.QueryZB, *data.QueryTMP}); // the random drawing of step 3
//   test.versions().buttonMieszaj();             // step 4
//
// Rows are numbered 1 … N like the grid's rows below its title row; an empty test is one blank
// row. Messages go through pyt::Prompter; an error that stops an operation is a pyt::UserError.
#include "CurrentTestHost.h"
#include "TestGrid.h"
#include "TestVersions.h"
#include <QList>
#include <QStringList>
#include <QVariant>
#include <array>

namespace pyt::bank { class Dataset; class StoreSwitches; }

namespace pyt::testbuild {

namespace testmsg {
inline const char *const kCaption = "Pytalnik";
inline const char *const kWindowCaption = "Bieżący test";
inline const char *const kOverWanted =
    "Dodanie z bazy kolejnego zadania do już wybranych spowoduje przekroczenie założonej liczby zadań w teście";
QString duplicate(const QString &id);  // "Zadanie %s już zostało umieszczone …"
inline const char *const kRepeatedTopic = "Wystąpiło powtórzenie tematu. Dopisać zadanie do testu?";
QString removeQuestion(const QString &id);
inline const char *const kLoseList = "Aktualna lista wyboru zadań zostanie utracona. Kontynuować?";
inline const char *const kLoseKeyChanges =
    "Zmiany w kluczu (kolejność zadań, mieszanie odpowiedzi, wyrównanie rozkładu) nie zostały zapisane w plikach "
    "testu i zostaną utracone. Kontynuować?";
QString missingTask(const QString &id);  // SprawdzIstnienie
inline const char *const kCheckCriteria = "Sprawdź kryteria selekcji";
QString drawOverWanted(int count);
QString tooFewInSelection(int available, bool topics, int freeTopics);
inline const char *const kNoneLeft = "W bazie nie ma więcej zadań spełniających podane kryteria wyboru";
inline const char *const kPoolExhausted = "Zabrakło wyselekcjonowanych zadań";
inline const char *const kDatabaseError = "Błąd bazy danych";
inline const char *const kOcenixLimit = "Program \"Ocenix\" ma ograniczenie do 100 zadań!";
inline const char *const kCleanQuestion =
    "Zostanie sprawdzona treść zadań bieżącego testu.\nWszystkie spacje lub puste wiersze przed lub po treści pytań i "
    "wariantów odpowiedzi zostaną usunięte.\n\nTa operacja jest nieodwracalna - wykonaj dodatkowy backup bazy danych!\n"
    "Kontynuować?";
inline const char *const kCleanTooFew = "Za mało wybranych zadań";
inline const char *const kCleanProgress = "Usuwanie zbędnych linii i spacji";
QString cleaned(int count);  // "Zmodyfikowano " + count + word(count)
inline const char *const kWaitingCaption = "Trwa selekcja";
inline const char *const kWaitingText = "CZEKAJ";
}

inline constexpr int kTopicSlots = 200;  // TematyTestu

// The order of the random drawing (RadioLosowo).
enum class DrawOrder { Losowo, Kolejno };

// The data module's datasets the drawing reads: the selection and the scratch query.
struct DrawData {
    bank::Dataset &tasks;    // QueryZB
    bank::Dataset &scratch;  // QueryTMP
};

// The counting statements of a drawing with the topic box checked. ids: the test's task IDs;
// topics: the distinct topics of those that lie in the selection; taskStatement: QueryZB's
// statement, whose condition ZmienSQL borrows.
QStringList statementTopicsInTest(const QList<int> &ids, const QStringList &taskStatement);
QStringList statementFreeTopics(const QList<int> &topics, const QStringList &taskStatement);
QStringList statementWithoutTopic(const QList<int> &ids, const QStringList &taskStatement);
// The task statement reading only ID and NR_TEMATU, in the same order; empty when the statement is
// not the selection's "select X.* from ZADANIA X …".
QStringList statementPool(const QStringList &taskStatement);

// PokazLiczbeWybranych: the count as shown, over the Ocenix limit from 101 on (text not a number: 0).
bool overOcenixLimit(const QString &count);

class CurrentTest : public TestGrid {
public:
    explicit CurrentTest(TransactionSource transaction, Generator &generator = processGenerator());
    ~CurrentTest() override;

    void setHost(CurrentTestHost *host);
    CurrentTestHost &host() { return *m_host; }
    TestVersions &versions() { return m_versions; }
    void setTransactionSource(TransactionSource transaction);

    // --- TestGrid -----------------------------------------------------------------------------
    int rowCount() const override { return int(m_rows.size()); }
    QString id(int row) const override { return m_rows.at(row - 1).id; }
    QString text(int row) const override { return m_rows.at(row - 1).text; }
    void setRow(int row, const QString &id, const QString &text) override;
    // The task IDs row by row (rows without a number left out).
    QList<int> ids() const;
    // The row holding the task, 0 when none.
    int rowOf(int id) const;

    // --- State --------------------------------------------------------------------------------
    int LiczbaZadan = 0;
    int ZalozonaLiczba = 10;
    int DoPobrania = 10;
    int LiczbaWersji = 1;
    QString OstatniPlikTestu;
    bool PrzerwijPostep = false;
    bool CheckTemat = false;  // "Eliminować powtórzenia tematu"
    DrawOrder kolejnosc = DrawOrder::Losowo;
    bool TestZapisany() const { return m_saved; }
    void setTestZapisany(bool saved) { m_saved = saved; }
    const std::array<int, kTopicSlots> &TematyTestu() const { return m_tematy; }

    // --- Operations ---------------------------------------------------------------------------
    // LookupResults: ID, Nr_Tematu (may be null), Pytanie (rich text, may be null). False when the
    // task was not added (the message is out).
    bool DodajJedno(const QVariantList &LookupResults, bool duble);
    bool PowtorzonyTemat(int numer, bool autom);
    void KasujZadanieZBTestu(int numer);
    // ToolButton7: asks, removes the row and rebuilds the versions. False when nothing was removed.
    bool UsunZadanie(int row);
    // ToolButton6: false when the user kept the list.
    bool Wyczysc();
    // Before the test is dropped (clearing, closing, opening another): an unsaved list, or key
    // changes not yet written, are asked about. True when nothing is lost or the user agreed.
    bool PotwierdzUtrate();
    // After PotwierdzUtrate agreed: the list and its key changes count as given up, so that the
    // steps that follow ask nothing more.
    void zrezygnowano();
    // The topics of the test's tasks, read from the bank (a task outside the selection keeps its
    // topic, so a drawing cannot repeat it).
    void OdswiezTematy();
    int MaksWariantow();
    bool SaDuplikaty() const;
    void SprawdzIstnienie();

    // The task editor's add-to-test: the topic question, DodajJedno, the rebuild, the chart.
    // False when the task did not go in.
    bool DodajZadanie(const QVariantList &LookupResults);
    // Adds tasks read from the bank by ID (the similar-task search's gathering), in order, leaving
    // out what DodajJedno refuses silently. The number added.
    int DodajZadania(const QList<int> &ids);

    // SpeedDodaj: the random drawing from the selection. The number of tasks added.
    int Losuj(DrawData data);

    // ToolButOdstepy: the clean-up of the test's task texts, each task of the selection made
    // current in the task dataset. The number of tasks changed; -1 when the user said No.
    int UsunZbedneOdstepy(bank::Dataset &tasks, bank::StoreSwitches &switches);

    // The statements the drawing sent to the scratch query (lines joined by "\n").
    void setStatementLog(QStringList *log) { m_log = log; }

private:
    struct Row {
        QString id;
        QString text;
    };
    struct Counted {
        int available = 0;  // A
        int freeTopics = 0; // T
    };
    // The selection's tasks in its order: ID, topic, and the task dataset's row when they were
    // read from it (-1 when read on a statement of their own).
    struct PoolEntry {
        int id = 0;
        int topic = 0;
        int row = -1;
    };
    using Pool = std::vector<PoolEntry>;

    void changed();
    void showCount();
    Counted count(DrawData &data, int k, Pool &pool);
    Pool readPool(bank::Dataset &tasks);
    int countOn(bank::Dataset &scratch, const QStringList &lines, QList<int> *values = nullptr);
    int drawFrom(DrawData &data, Pool &pool);
    std::vector<QVariantList> query(const QStringList &lines);

    std::vector<Row> m_rows;
    std::array<int, kTopicSlots> m_tematy{};
    bool m_saved = true;
    TransactionSource m_transaction;
    TestVersions m_versions;
    CurrentTestHost m_noHost;
    CurrentTestHost *m_host = &m_noHost;
    QStringList *m_log = nullptr;
};

}
