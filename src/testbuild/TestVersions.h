#pragma once
// The versions of the current test: the interleave (Przeplot), the copies of the tasks' keys
// (Klucze), the answer orders (Mieszanie), the seed (Ziarno) and the operations of step 4 of the
// test builder that fill them.
//
//   TestRows grid;  grid.append("17", "Ile to 2 + 2?"); …      // or the window's own TestGrid
//   TestVersions tv(grid, [&]() -> fb::Transaction & { return bank.transaction(); });
//   tv.setZiarno(4711);
//   tv.buttonMieszaj();                  // rebuild when out of date, then shuffle the answers
//   tv.buttonRownaj();                   // balance the correct-answer letters
//   tv.KluczzMieszanego(3, 2);           // key of position 3 in version 2, e.g. "C"
//
// Versions are numbered 1 … 10, positions and grid rows 1 … N, answer slots 1 … 10. The bank is
// read only through the statements below, in their order, on the transaction the source gives
// (the data module's one transaction). Messages go through pyt::Prompter; an error that stops an
// operation is thrown as pyt::UserError.
#include "Generator.h"
#include "TestGrid.h"
#include "VersionsHost.h"
#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <array>
#include <functional>
#include <vector>

namespace fb {
class Transaction;
}

namespace pyt::testbuild {

inline constexpr int kVersions = 10;
inline constexpr int kSlots = 10;
inline constexpr int kMaxTasks = 200;  // the answer orders always cover at least this many rows

namespace msg {
inline const char *const kTooFewTasks = "Wybrano za mało zadań aby przeprowadzić działanie!";
inline const char *const kMissingTask = "Błąd bazy danych!";   // a grid ID missing from the bank
inline const char *const kMissingType = "Błąd bazy danych";    // a task's type missing
QString outOfDate();
QString balanceShort(int missing);
inline const char *const kProgressRandomOrder = "Losowa zmiana kolejności zadań - proszę czekać";
inline const char *const kProgressAlphabetical = "Sortowanie alfabetyczne zadań - proszę czekać";
inline const char *const kProgressByType = "Porządkowanie kolejności zadań - proszę czekać";
inline const char *const kProgressShuffle = "Losowa zmiana kolejności odpowiedzi - proszę czekać";
inline const char *const kProgressBalance = "Wyrównywanie rozkładu werstraktorów - proszę czekać";
}

// The bit set of a key: bit (c − 'A') for each letter c of "A" … "J"; other characters and
// repeated letters add nothing.
int KluczNaMaske(const QString &key);
// The number of members 1 … 10 of a set whose member k is bit k.
int IleWZbiorze(quint32 zbior);

// The four buttons of step 4 that show whether their step was done.
enum class StepButton { Mieszaj1wer, GrupujWgTypu, Mieszaj, Rownaj };

using TransactionSource = std::function<fb::Transaction &()>;

class TestVersions {
public:
    using PrzeplotRow = std::array<int, kVersions>;  // [0] task ID, [v] grid row in version v + 1
    using AnswerOrder = std::array<qint8, kSlots>;   // slot s − 1 → stored variant shown there

    TestVersions(TestGrid &grid, TransactionSource transaction, Generator &generator = processGenerator());
    ~TestVersions();

    void setHost(VersionsHost *host) { m_host = host ? host : &m_noHost; }
    void setTransactionSource(TransactionSource transaction) { m_transaction = std::move(transaction); }
    // Appends the text of every statement sent to the bank (lines joined by "\n").
    void setStatementLog(QStringList *log) { m_log = log; }
    Generator &generator() { return m_generator; }
    TestGrid &grid() { return m_grid; }

    // --- Tables -------------------------------------------------------------------------------
    const std::vector<PrzeplotRow> &Przeplot() const { return m_przeplot; }
    // Column v (0 … 9) of position pos (1 … N); 0 outside the table.
    int przeplot(int pos, int v) const;
    void setPrzeplot(int pos, int v, int value);  // the test-file reader sets columns from a file
    const QStringList &Klucze() const { return m_klucze; }
    // The task editor stores a new key of a task in the test.
    void setKlucz(int row, const QString &key);
    int Mieszanie(int row, int ver, int slot) const;
    void setMieszanie(int row, int ver, int slot, int variant);
    const AnswerOrder &answerOrder(int row, int ver) const;
    qint32 Ziarno() const { return m_ziarno; }
    void setZiarno(qint32 seed) { m_ziarno = seed; }
    bool PrzeplotAktualny() const { return m_aktualny; }
    void setPrzeplotAktualny(bool v) { m_aktualny = v; }  // a random drawing clears it
    int WersjaWykresu() const { return m_wersjaWykresu; }
    void setWersjaWykresu(int v) { m_wersjaWykresu = qBound(1, v, kVersions); }

    // --- State shown by the test builder ------------------------------------------------------
    bool Mieszane() const { return m_mieszane; }
    bool Rownane() const { return m_rownane; }
    bool Pogrupowane() const { return m_pogrupowane; }
    bool Mieszana1Wer() const { return m_mieszana1Wer; }
    void setMieszaneRownane(bool mieszane, bool rownane) { m_mieszane = mieszane; m_rownane = rownane; }
    bool done(StepButton b) const { return m_done[int(b)]; }
    bool anyDone() const;  // some change of step 4 is in force
    void setDone(StepButton b, bool done)
    {
        m_done[int(b)] = done;
        if (done)
            m_niezapisane = true;
    }
    // Changes of step 4 (orders, shuffled and balanced answers, a correct answer moved by hand)
    // that no generation has written into the test's files yet: closing or clearing the test
    // would lose them. Every reset of the answer orders drops them.
    bool ZmianyNiezapisane() const { return m_niezapisane; }
    void setZmianyNiezapisane(bool unsaved) { m_niezapisane = unsaved; }
    int Rozklad(int ver, int letter) const { return m_rozklad.at(ver - 1).at(letter - 1); }
    int Nowy(int ver, int letter) const { return m_nowy.at(ver - 1).at(letter - 1); }
    int MaksDyst() const { return m_maksDyst; }
    int MinDyst() const { return m_minDyst; }
    void setMaksDyst(int v) { m_maksDyst = v; }

    // --- Operations ---------------------------------------------------------------------------
    void InicjujPrzeplot_i_Klucz();
    void GenerujPrzeplot();
    void ScalGrupy();
    void PrzeplotNieaktualny();
    void ResetujZnaczniki();
    void ZerujMieszanie();

    QString KluczzMieszanego(int pos, int ver) const;
    int OryginalnyWariant(int pos, int ver, int slot) const;
    void ZamianaDystrMieszany(int zad, int wer, const QString &KluczNew, const QString &KluczOld);
    bool CzyPomieszanoOdpowiedzi() const;
    bool ZmienionaKolejnosc(int row) const;

    // False when the counting ended early (a task's type missing, only types without variants).
    bool PoliczRozklad(int Wer10);

    // The reorderings and answer changes. They return false when the user stopped them or a
    // message ended them; a stopped reordering leaves every table as it was.
    bool MieszajKolejnosc1Wer();
    bool SortujAlfabetycznie();
    bool UporzadkujWgTypu();
    bool MieszajOdpowiedzi();
    bool WyrownajRozklad();

    // The gathering of ScalGrupy and UporzadkujWgTypu once the bank has been read: groups[i] and
    // types[i] belong to grid row i + 1 (0 for none); typeOrder is the order of the types.
    void gatherGroups(const std::vector<int> &groups);
    bool orderByType(const QList<int> &typeOrder, const std::vector<int> &types, const std::vector<int> &groups);

    // --- The buttons of step 4 ----------------------------------------------------------------
    void buttonMieszaj1wer();    // SpeedMieszaj1wer
    void buttonGrupujWgTypu();   // SpeedGrupujWgTypu
    void buttonMieszaj();        // SpeedMieszaj
    void buttonRownaj();         // SpeedRownaj
    void buttonXRozklad();       // SpeedXRozklad

private:
    struct Snapshot;
    struct TaskRow {
        int przestWar = 0;
        int typ = 0;
        QString klucz;
    };
    struct ProgressGuard;

    int rowAt(int pos, int ver) const;  // grid row of a position, 0 when none
    void ensureCurrent();
    void requireTwoTasks() const;
    std::vector<QVariantList> query(const QStringList &lines);
    QStringList idListStatement(const QString &head) const;
    std::vector<std::array<int, 2>> lookUpRows(const QString &head);
    void takeSnapshot(Snapshot &c);
    void restore(const Snapshot &c);
    QHash<int, int> readTypes();
    QHash<int, TaskRow> readTestTasks();
    bool countLetters(int Wer10, const QHash<int, TaskRow> &tasks, const QHash<int, int> &variants);
    bool regroup(const Snapshot &copy, const std::vector<int> &groups, const std::vector<int> *types,
                 const QList<int> *typeOrder);
    bool placeVersion1(const std::vector<int> &order);
    void resetOrder(int row, int ver);
    void resizeMieszanie(int rows);

    TestGrid &m_grid;
    TransactionSource m_transaction;
    Generator &m_generator;
    VersionsHost m_noHost;
    VersionsHost *m_host = &m_noHost;
    QStringList *m_log = nullptr;

    std::vector<PrzeplotRow> m_przeplot;
    QStringList m_klucze;
    std::vector<std::array<AnswerOrder, kVersions>> m_mieszanie;
    qint32 m_ziarno = 0;
    bool m_aktualny = false;
    int m_wersjaWykresu = 1;

    bool m_mieszane = false, m_rownane = false, m_pogrupowane = false, m_mieszana1Wer = false;
    std::array<bool, 4> m_done{};
    bool m_niezapisane = false;
    std::array<std::array<int, kSlots>, kVersions> m_rozklad{};
    std::array<std::array<int, kSlots>, kVersions> m_nowy{};
    int m_maksDyst = 5;
    int m_minDyst = 0;
};

}
