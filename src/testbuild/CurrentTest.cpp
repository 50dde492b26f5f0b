// The current test: its rows, adding and removing tasks, the checks used before writing a test.
#include "CurrentTest.h"
#include "VersionsInternal.h"
#include "bank/BankCheck.h"
#include "bank/Schema.h"
#include "fb/Firebird.h"
#include "platform/Prompter.h"
#include "rtf/Reader.h"
#include <QHash>
#include <QSet>

namespace pyt::testbuild {

QString testmsg::duplicate(const QString &id)
{
    return QStringLiteral("Zadanie %1 już zostało umieszczone w tym teście i nie może być dodane powtórnie.").arg(id);
}

QString testmsg::removeQuestion(const QString &id)
{
    return QStringLiteral("Usunąć zadanie nr %1 ze zbioru? Nie spowoduje to usunięcia zadania z bazy programu.").arg(id);
}

QString testmsg::missingTask(const QString &id)
{
    return QStringLiteral("Brak w bazie zadania nr:\n") + id + QStringLiteral("\n")
           + QStringLiteral("Przed wygenerowaniem testu musisz to zadanie usunąć z listy bieżącego testu.");
}

QString testmsg::cleaned(int count)
{
    // One space only: the plural word brings its own.
    const QString n = QString::number(count);
    return QStringLiteral("Zmodyfikowano ") + n + bank::SlowoZadania(n);
}

// The text is trimmed before it is parsed; anything that is not a number gives false. " 101" gives
// true and "100" gives false.
bool overOcenixLimit(const QString &count)
{
    bool ok = false;
    const int n = count.trimmed().toInt(&ok);
    return ok && n >= 101;
}

namespace {

Button ask(const QString &text, Icon icon)
{
    Message m;
    m.caption = QString::fromUtf8(testmsg::kCaption);
    m.text = text;
    m.icon = icon;
    m.buttons = Yes | No;
    m.defaultButton = Yes;
    return Prompter::current().show(m);
}

QString plainQuestion(const QVariant &rtfValue)
{
    if (rtfValue.isNull())
        return {};
    const QByteArray bytes = rtfValue.toByteArray();
    if (bytes.isEmpty())
        return {};
    QString text = rtf::plainText(bytes);
    // Line feeds stay (the outline file writes each line of the text as a field); the grid shows
    // the text on one line.
    text.remove(QLatin1Char('\r'));
    return text.trimmed();
}

}

// The grid always holds at least one row: an empty test is a single blank row, which the first
// added task fills instead of appending.
CurrentTest::CurrentTest(TransactionSource transaction, Generator &generator)
    : m_rows(1), m_transaction(transaction), m_versions(*this, transaction, generator)
{
}

CurrentTest::~CurrentTest() = default;

void CurrentTest::setHost(CurrentTestHost *host)
{
    // A null host is replaced by the built-in m_noHost, so every later m_host call can skip a null
    // check.
    m_host = host ? host : &m_noHost;
    m_versions.setHost(m_host);
}

void CurrentTest::setTransactionSource(TransactionSource transaction)
{
    m_transaction = transaction;
    m_versions.setTransactionSource(std::move(transaction));
}

void CurrentTest::setRow(int row, const QString &id, const QString &text)
{
    // row is 1-based; at() throws for a row outside the list.
    m_rows.at(row - 1) = {id, text};
}

QList<int> CurrentTest::ids() const
{
    QList<int> r;
    const int n = ilewGridzie();
    // Blank rows, whose ID number is not positive, are left out.
    for (int row = 1; row <= n; ++row)
        if (const int id = idNumber(row); id > 0)
            r << id;
    return r;
}

int CurrentTest::rowOf(int id) const
{
    const int n = ilewGridzie();
    for (int row = 1; row <= n; ++row)
        if (idNumber(row) == id)
            return row;
    // 0 means the ID is in none of the first ilewGridzie rows.
    return 0;
}

void CurrentTest::showCount()
{
    m_host->PokazLiczbeWybranych(QString::number(ilewGridzie()));
}

std::vector<QVariantList> CurrentTest::query(const QStringList &lines)
{
    fb::Statement st(m_transaction(), bank::joinLines(lines));
    st.execute();
    return st.fetchAll();
}

// --- Adding and removing ----------------------------------------------------------------------

bool CurrentTest::DodajJedno(const QVariantList &LookupResults, bool duble)
{
    // With n tasks already listed, one more fits only when ZalozonaLiczba is at least n + 1.
    const int n = ilewGridzie();
    if (ZalozonaLiczba < n + 1) {
        Prompter::current().warning(QString::fromUtf8(testmsg::kOverWanted));
        return false;
    }
    const QVariant idValue = LookupResults.value(0);
    // A null ID is treated as 0.
    const int idNo = idValue.isNull() ? 0 : idValue.toInt();
    const QString id = QString::number(idNo);
    const int topic = LookupResults.value(1).isNull() ? 0 : LookupResults.value(1).toInt();
    // The duplicate check runs only when duble is false; with duble true the same ID can be listed
    // twice.
    if (!duble && rowOf(idNo) > 0) {
        Message m;
        m.caption = QString::fromUtf8(testmsg::kCaption);
        m.text = testmsg::duplicate(id);
        m.icon = Icon::Warning;
        Prompter::current().show(m);
        return false;
    }
    // The first task takes over the blank row; later ones append a new row.
    if (n > 0)
        m_rows.push_back({});
    const int row = n + 1;
    m_rows[row - 1] = {id, plainQuestion(LookupResults.value(2))};
    showCount();
    m_saved = false;
    // Topics are kept only for the first kTopicSlots rows, and topic 0 is never recorded.
    if (topic != 0 && n < kTopicSlots)
        m_tematy[n] = topic;
    m_host->rowsChanged(0);
    return true;
}

// True means the task is to be refused. In automatic mode a repeated topic refuses silently;
// otherwise the user is asked, and any answer other than Yes refuses. The check does nothing when
// CheckTemat is off or the topic is 0.
bool CurrentTest::PowtorzonyTemat(int numer, bool autom)
{
    if (!CheckTemat || numer == 0)
        return false;
    const int n = std::min(ilewGridzie(), kTopicSlots);
    for (int i = 0; i < n; ++i) {
        if (m_tematy[i] != numer)
            continue;
        if (autom)
            return true;
        return ask(QString::fromUtf8(testmsg::kRepeatedTopic), Icon::Warning) != Yes;
    }
    return false;
}

void CurrentTest::KasujZadanieZBTestu(int numer)
{
    const int n = ilewGridzie();
    if (numer < 1 || numer > rowCount())
        return;
    if (n > 1) {
        m_rows.erase(m_rows.begin() + (numer - 1));
        // The topics travel with their rows.
        std::move(m_tematy.begin() + numer, m_tematy.end(), m_tematy.begin() + (numer - 1));
        m_tematy.back() = 0;
    } else {
        // Marking the list saved first means Wyczysc does not ask about losing the unsaved list
        // when the last task is removed.
        m_saved = true;
        Wyczysc();
    }
    m_saved = false;
    showCount();
    OdswiezTematy();
    // The row that took the removed one's place is selected, or the new last row if the last one
    // was removed.
    m_host->rowsChanged(numer <= rowCount() ? numer : rowCount());
    m_host->RysujSlupki(1);
}

bool CurrentTest::UsunZadanie(int row)
{
    if (row < 1 || row > rowCount() || idNumber(row) <= 0)
        return false;
    if (ask(testmsg::removeQuestion(id(row)), Icon::Question) != Yes)
        return false;
    KasujZadanieZBTestu(row);
    // After a removal, the interleaving and key are set up again for the shorter list.
    m_versions.InicjujPrzeplot_i_Klucz();
    return true;
}

// An empty test never asks. Otherwise an unsaved list is asked about first, and only a saved list
// goes on to the question about unsaved key changes; true means the loss was accepted.
bool CurrentTest::PotwierdzUtrate()
{
    if (ilewGridzie() == 0)
        return true;
    if (!m_saved)
        return ask(QString::fromUtf8(testmsg::kLoseList), Icon::Warning) == Yes;
    if (m_versions.ZmianyNiezapisane())
        return ask(QString::fromUtf8(testmsg::kLoseKeyChanges), Icon::Warning) == Yes;
    return true;
}

void CurrentTest::zrezygnowano()
{
    // Both flags are cleared, so the next PotwierdzUtrate asks nothing.
    m_saved = true;
    m_versions.setZmianyNiezapisane(false);
}

bool CurrentTest::Wyczysc()
{
    if (!PotwierdzUtrate())
        return false;
    m_versions.ResetujZnaczniki();
    m_rows.assign(1, Row{});
    m_host->testCleared();
    m_host->PokazLiczbeWybranych(QStringLiteral("0"));
    OdswiezTematy();
    m_versions.ZerujMieszanie();
    m_host->rowsChanged(1);
    m_host->RysujSlupki(1);
    return true;
}

void CurrentTest::OdswiezTematy()
{
    // All slots are zeroed first. IDs missing from ZADANIA then read 0 through QHash::value's
    // default, and rows beyond kTopicSlots stay 0.
    m_tematy.fill(0);
    const int n = std::min(ilewGridzie(), kTopicSlots);
    if (n == 0)
        return;
    QStringList lines{QStringLiteral("SELECT ID, NR_TEMATU FROM ZADANIA WHERE ID IN (")};
    for (int r = 1; r <= n; ++r)
        lines << (r == 1 ? QString() : QStringLiteral(", ")) + QString::number(idNumber(r));
    lines << QStringLiteral(")");
    QHash<int, int> topics;
    for (const QVariantList &row : query(lines))
        topics.insert(toInt(row.value(0)), toInt(row.value(1)));
    for (int r = 1; r <= n; ++r)
        m_tematy[r - 1] = topics.value(idNumber(r));
}

// --- Checks before a test is written ----------------------------------------------------------

int CurrentTest::MaksWariantow()
{
    const int n = ilewGridzie();
    if (n == 0)
        return 0;
    // Returns the largest ILEWARIANTOW among the types used by the listed tasks. Example: IDs 5
    // and 9 give the lines "5," then "9" and "))", which close both IN lists.
    QStringList lines{QStringLiteral("SELECT MAX(T.ILEWARIANTOW) MAKS FROM TYPY T"), QStringLiteral("WHERE T.ID IN("),
                      QStringLiteral("SELECT DISTINCT Z.NR_TYPU FROM ZADANIA Z"), QStringLiteral("WHERE Z.ID IN(")};
    for (int r = 1; r < n; ++r)
        lines << QString::number(idNumber(r)) + QLatin1Char(',');
    lines << QString::number(idNumber(n)) << QStringLiteral("))");
    const auto rows = query(lines);
    return rows.empty() ? 0 : toInt(rows.front().value(0));
}

// Returns true at the first ID seen a second time.
bool CurrentTest::SaDuplikaty() const
{
    QSet<int> seen;
    const int n = ilewGridzie();
    for (int r = 1; r <= n; ++r)
        if (seen.contains(idNumber(r)))
            return true;
        else
            seen.insert(idNumber(r));
    return false;
}

// Reads every task ID in ZADANIA once, then throws a UserError naming the first listed task that
// is no longer present.
void CurrentTest::SprawdzIstnienie()
{
    QSet<int> present;
    for (const QVariantList &row : query({QStringLiteral("SELECT ID FROM ZADANIA")}))
        present.insert(toInt(row.value(0)));
    const int n = ilewGridzie();
    for (int r = 1; r <= n; ++r)
        if (!present.contains(idNumber(r)))
            throw UserError(testmsg::missingTask(id(r)));
}

// --- Adding from other windows ----------------------------------------------------------------

bool CurrentTest::DodajZadanie(const QVariantList &LookupResults)
{
    // Unlike DodajZadania, a single added task goes through the repeated-topic check before the
    // duplicate check and the limit check in DodajJedno.
    const int topic = LookupResults.value(1).isNull() ? 0 : LookupResults.value(1).toInt();
    if (PowtorzonyTemat(topic, false))
        return false;
    if (!DodajJedno(LookupResults, false))
        return false;
    m_versions.InicjujPrzeplot_i_Klucz();
    m_host->rowsChanged(ilewGridzie());
    m_host->RysujSlupki(1);
    return true;
}

int CurrentTest::DodajZadania(const QList<int> &wanted)
{
    if (wanted.isEmpty())
        return 0;
    // Loads every wanted task in one query; tasks are then added in the order of wanted, not the
    // order the query returns them.
    QStringList lines{QStringLiteral("SELECT ID, NR_TEMATU, PYTANIE FROM ZADANIA WHERE ID IN (")};
    for (int i = 0; i < wanted.size(); ++i)
        lines << (i == 0 ? QString() : QStringLiteral(", ")) + QString::number(wanted[i]);
    lines << QStringLiteral(")");
    QHash<int, QVariantList> byId;
    {
        fb::Statement st(m_transaction(), bank::joinLines(lines));
        st.execute();
        while (st.next())
            byId.insert(st.value(0).toInt(), {st.value(0), st.value(1), st.isNull(2) ? QVariant() : st.value(2)});
    }
    int added = 0;
    for (int id : wanted) {
        auto it = byId.constFind(id);
        // Tasks not found, already in the test, or beyond ZalozonaLiczba are skipped here.
        // Checking the limit first keeps DodajJedno's over-limit warning from appearing once for
        // each extra task.
        if (it == byId.constEnd() || rowOf(id) > 0 || ilewGridzie() >= ZalozonaLiczba)
            continue;
        if (DodajJedno(*it, false))
            ++added;
    }
    return added;
}

}
