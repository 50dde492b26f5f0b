/*
 * Implements the rules of the classifying lists on top of a list dataset. A fixed table describes
 * each list, and the command line finds a list by its name. add and rename check the name, set the
 * fields and go through storePending, which turns a refusal into text, then commit. removeCurrent
 * counts the references first and deletes inside a savepoint, so that a group and its pictures go
 * together. Free helpers count and filter topics, set a list's order and clear a task's reference
 * to a row that is gone.
 */
#include "ListRules.h"
#include "bank/FData.h"
#include "platform/ScopeGuard.h"

namespace pyt::tasks {

using bank::Dataset;
using bank::DatasetState;

namespace listmsg {

QString nameTooLong(int maxLength)
{
    return QStringLiteral("Nazwa może mieć najwyżej %1 znaków.").arg(maxLength);
}

// The first arg fills %1 with the new count, and the second fills %2 with the number of tasks.
QString variantTextsLost(int tasks, int count)
{
    return QStringLiteral("Zadania tego typu, które mają tekst w wariantach odpowiedzi dalszych niż %1: %2.\n"
                          "Po zmianie liczby wariantów te teksty zostaną usunięte przy najbliższym zapisie każdego z tych zadań.\n"
                          "Czy na pewno zmienić liczbę wariantów?")
        .arg(count)
        .arg(tasks);
}

QString noSuchRow(int id)
{
    return QStringLiteral("Na liście nie ma wpisu o ID %1.").arg(id);
}

}

namespace {

const char *const kNoPrivilege = "Nie masz uprawnień do tej zmiany listy.";

}

const QList<ListKind> &allLists()
{
    // This is the same order as the enum.
    static const QList<ListKind> all{ListKind::Authors, ListKind::Sections, ListKind::Topics, ListKind::Types,
                                     ListKind::Levels,  ListKind::Standards, ListKind::Groups};
    return all;
}

const ListInfo &listInfo(ListKind kind)
{
    // The rows must stay in ListKind order, because listInfo indexes the table by int(kind). An
    // empty labelSuffix, firstRowName or orderLine means none.
    static const QList<ListInfo> infos{
        {ListKind::Authors, "IBDataSet_A", "AUTORZY", "NAZWISKO", {"NAZWISKO"}, "autorów zadań", "Nowy autor",
         "ORDER BY NAZWISKO", "NR_AUTORA", "autorzy"},
        {ListKind::Sections, "IBDataSet_D", "DZIALY", "NAZWA", {"NAZWA"}, "działów", "Nowy dział", "ORDER BY NAZWA",
         "NR_DZIALU", "dzialy"},
        {ListKind::Topics, "IBDataSet_Y", "TEMATY", "TEMAT", {"TEMAT"}, "tematów", "Nowy temat", "ORDER BY TEMAT",
         "NR_TEMATU", "tematy"},
        {ListKind::Types, "IBDataSet_T", "TYPY", "NAZWA", {"NAZWA"}, "typów zadań", {}, {}, "NR_TYPU", "typy"},
        {ListKind::Levels, "IBDataSet_P", "POZIOMY", "NAZWA", {"NAZWA"}, {}, {}, "ORDER BY ID", "POZIOM", "poziomy"},
        {ListKind::Standards, "IBDataSet_R", "STANDARDY", "NAZWA", {"NAZWA", "OPIS"}, {}, {}, "ORDER BY ID", "STANDARD",
         "standardy"},
        {ListKind::Groups, "IBDataSet_G", "GRUPY", "NAZWA", {"NAZWA"}, "grup", "Nowa grupa", "ORDER BY NAZWA",
         "NR_GRUPY", "grupy"},
    };
    return infos[int(kind)];
}

std::optional<ListKind> listByName(const QString &name)
{
    // The name is lower-cased so "Autorzy" matches. The accented "działy" is accepted besides the
    // table's "dzialy".
    const QString n = name.toLower();
    if (n == QLatin1String("działy"))
        return ListKind::Sections;
    for (ListKind k : allLists())
        if (listInfo(k).cliName == n)
            return k;
    return std::nullopt;
}

int columnLength(const QString &field)
{
    // The field name is compared case-insensitively: OPIS gives 250, any other field 50.
    return field.toUpper() == QLatin1String("OPIS") ? 250 : 50;
}

ListRules::ListRules(ListKind kind, ListData data, QString privileges)
    : m_kind(kind), m_data(data), m_privileges(std::move(privileges))
{
    // A group's name used before reads as the other lists' names do, not as the server's text.
    if (m_kind == ListKind::Groups)
        m_data.list.setPostErrorTranslator(&bank::datamsg::postRefused);
    // A name longer than its column never reaches the server (whose refusal would read as a
    // duplicate name).
    for (const QString &field : info().gridFields) {
        // Each grid field gets its own limit. For standards, NAZWA is limited to 50 and OPIS to
        // 250.
        const int max = columnLength(field);
        m_data.list.setValidator(field, [max](const QVariant &v) {
            if (v.toString().size() > max)
                throw UserError(listmsg::nameTooLong(max));
        });
    }
}

void ListRules::commit()
{
    m_data.db.commitRetaining();
}

void ListRules::checkName(const QString &name) const
{
    // A name of spaces only is refused. The length is checked on the untrimmed name, so 51
    // characters for a 50 column are refused.
    if (name.trimmed().isEmpty())
        throw UserError(QString::fromUtf8(bank::datamsg::kEmptyName));
    if (name.size() > columnLength(info().nameField))
        throw UserError(listmsg::nameTooLong(columnLength(info().nameField)));
}

bool ListRules::offerFirstRow()
{
    Dataset &l = m_data.list;
    // A first row is offered only when the list has a first-row name (types, levels and standards
    // have none), the user may insert, and the dataset is open and empty.
    if (info().firstRowName.isEmpty() || !canAdd() || !l.isOpen() || !l.isEmpty())
        return false;
    if (!l.append())
        return false;
    if (m_kind == ListKind::Topics)
        l.setValue(QStringLiteral("NR_DZIALU"), m_section);
    l.setValue(info().nameField, info().firstRowName);
    return true;
}

bool ListRules::appendRow()
{
    Dataset &l = m_data.list;
    // A refused post leaves the row in insertion. No second row is appended then.
    if (l.state() == DatasetState::Insert) {
        l.post();
        if (l.state() == DatasetState::Insert)
            return false;
    }
    // The list is read again in full before the new row is appended.
    l.checkBrowseMode();
    l.reopen();
    l.fetchAll();
    if (!l.append())
        return false;
    if (m_kind == ListKind::Topics)
        l.setValue(QStringLiteral("NR_DZIALU"), m_section);
    return true;
}

QString ListRules::storePending()
{
    Dataset &l = m_data.list;
    if (!l.editing())
        return {};
    // Refusals by validators or the data module (UserError) and by the server (fb::Error) both
    // come back as text. Any other exception passes through.
    try {
        l.post();
    } catch (const UserError &e) {
        return e.text();
    } catch (const fb::Error &e) {
        return e.text();
    }
    return {};
}

int ListRules::add(const QString &name)
{
    if (!canAdd())
        throw UserError(QString::fromUtf8(kNoPrivilege));
    checkName(name);
    Dataset &l = m_data.list;
    if (!l.isOpen())
        l.open();
    if (!l.append())
        return 0;
    // This keeps a refusal thrown below from leaving a half-filled row in insertion.
    const ScopeGuard dropOnFailure([&l] { l.cancel(); });
    if (m_kind == ListKind::Topics)
        l.setValue(QStringLiteral("NR_DZIALU"), m_section);
    l.setValue(info().nameField, name);
    if (const QString why = storePending(); !why.isEmpty())
        throw UserError(why);
    // A row still being edited without a stated reason is not committed, and no ID is returned.
    if (l.editing())
        return 0;
    commit();
    return l.value(QStringLiteral("ID")).toInt();
}

void ListRules::rename(int id, const QString &name)
{
    if (!canEdit())
        throw UserError(QString::fromUtf8(kNoPrivilege));
    // moveTo opens the list when needed. An ID not in the list is refused with noSuchRow.
    if (!moveTo(id))
        throw UserError(listmsg::noSuchRow(id));
    checkName(name);
    Dataset &l = m_data.list;
    const ScopeGuard dropOnFailure([&l] { l.cancel(); });
    l.setValue(info().nameField, name);
    // A refusal (a used name, another user's lock) comes back with its reason, as in the window.
    if (const QString why = storePending(); !why.isEmpty())
        throw UserError(why);
    commit();
}

void ListRules::remove(int id)
{
    if (!moveTo(id))
        throw UserError(listmsg::noSuchRow(id));
    // The delete privilege is checked in removeCurrent, after a never-stored row has been dropped.
    removeCurrent();
}

bool ListRules::moveTo(int id)
{
    Dataset &l = m_data.list;
    if (!l.isOpen())
        l.open();
    return l.locate(QStringLiteral("ID"), id);
}

int ListRules::taskCount(int id)
{
    // The column name comes from the fixed table, and the ID is bound as a parameter.
    fb::Statement st(m_data.db.transaction(), QStringLiteral("SELECT COUNT(*) FROM ZADANIA WHERE %1 = :ID").arg(info().taskColumn));
    st.set(QStringLiteral("ID"), id);
    st.execute();
    return st.next() ? st.value(0).toInt() : 0;
}

int ListRules::references(int id)
{
    // A section with 2 tasks and 3 topics gives 5, so its deletion is refused.
    return taskCount(id) + (m_kind == ListKind::Sections ? topicCount(m_data.db, id) : 0);
}

void ListRules::removeCurrent()
{
    Dataset &l = m_data.list;
    if (!l.isOpen() || l.currentRow() < 0)
        return;
    if (l.state() == DatasetState::Insert) {  // never stored: nothing to delete in the bank
        l.cancel();
        return;
    }
    if (!canDelete())
        throw UserError(QString::fromUtf8(kNoPrivilege));
    const QVariant id = l.value(QStringLiteral("ID"));
    // Banks upgraded from older releases have no foreign keys on ZADANIA: the references are
    // counted here, so every bank refuses the same rows with the same message.
    if (references(id.toInt()) > 0)
        throw UserError(bank::datamsg::deleteRefused(info().component));
    // A group and its pictures go together: a refused group keeps its pictures.
    m_data.db.execute(QStringLiteral("SAVEPOINT LISTA_USUN"));
    // The guard rolls the savepoint back unless the row was removed. An error of the rollback
    // itself is swallowed so that it cannot replace the error already being thrown.
    bool deleted = false;
    const ScopeGuard undo([this, &deleted] {
        if (deleted)
            return;
        try {
            m_data.db.execute(QStringLiteral("ROLLBACK TO SAVEPOINT LISTA_USUN"));
        } catch (const fb::Error &) {
        }
    });
    // A group's pictures are deleted first, inside the savepoint. If the row's removal fails, they
    // come back with the rollback.
    if (m_kind == ListKind::Groups) {
        fb::Statement st(m_data.db.transaction(), QStringLiteral("DELETE FROM BITMAPYGRUP WHERE NR_GRUPY = :ID"));
        st.set(QStringLiteral("ID"), id);
        st.execute();
    }
    if (!l.remove())
        return;
    deleted = true;
    m_data.db.execute(QStringLiteral("RELEASE SAVEPOINT LISTA_USUN"));
    commit();
    // The pictures dataset is read again so it no longer shows the deleted pictures.
    if (m_data.groupPictures && m_data.groupPictures->isOpen())
        m_data.groupPictures->reopen();
}

bool ListRules::setVariantCount(const QString &text)
{
    Dataset &l = m_data.list;
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    const QVariant id = l.value(QStringLiteral("ID"));
    // The question is asked only for a valid count 1 … 9, on a stored type (ID not null), below
    // the current count. With ILEWARIANTOW 6 and 4 typed, W5 … W10 are checked.
    if (ok && n >= 1 && n < 10 && !id.isNull() && n < l.value(QStringLiteral("ILEWARIANTOW")).toInt()) {
        QStringList filled;
        for (int k = n + 1; k <= 10; ++k)
            filled << QStringLiteral("W%1 IS NOT NULL").arg(k);
        fb::Statement st(m_data.db.transaction(),
                         QStringLiteral("SELECT COUNT(*) FROM ZADANIA WHERE NR_TYPU = :ID AND (%1)").arg(filled.join(QStringLiteral(" OR "))));
        st.set(QStringLiteral("ID"), id);
        st.execute();
        const int tasks = st.next() ? st.value(0).toInt() : 0;
        // No is the default. Declining leaves ILEWARIANTOW untouched and returns false.
        if (tasks > 0 && !Prompter::current().yesNo(listmsg::variantTextsLost(tasks, n), Icon::Warning, No))
            return false;
    }
    // The data module's check refuses everything outside 1 … 10, a text that is no number too.
    l.setValue(QStringLiteral("ILEWARIANTOW"), ok ? QVariant(n) : QVariant());
    return true;
}

int topicCount(bank::BankDatabase &db, const QVariant &sectionId)
{
    fb::Statement st(db.transaction(), QStringLiteral("SELECT COUNT (*) AS ILE FROM TEMATY WHERE NR_DZIALU = :ID"));
    // A null section is bound as 0.
    st.set(QStringLiteral("ID"), sectionId.isNull() ? QVariant(0) : sectionId);
    st.execute();
    return st.next() ? st.value(0).toInt() : 0;
}

void filterTopics(bank::Dataset &topics, const QVariant &sectionId)
{
    topics.setSelectLine(1, QStringLiteral("WHERE NR_DZIALU =") + QString::number(sectionId.toInt()));
    topics.open();
    topics.fetchAll();
}

void setListOrder(bank::Dataset &list, const QString &field, bool descending)
{
    const QString line = QStringLiteral("ORDER BY ") + field + (descending ? QStringLiteral(" DESC") : QString());
    // An unchanged order line causes no reread. A closed dataset only gets the line and uses it at
    // its next open.
    if (list.selectSQL().value(2) == line)
        return;
    const bool wasOpen = list.isOpen();
    list.setSelectLine(2, line);
    if (wasOpen) {
        list.open();
        list.fetchAll();
    }
}

bool clearMissingReference(bank::Dataset &tasks, bank::Dataset &list, const QString &field)
{
    if (!tasks.isOpen() || tasks.currentRow() < 0 || !list.isOpen())
        return false;
    const QVariant v = tasks.value(field);
    // A null or 0 value is not treated as a reference. The lookup returns null only when no row of
    // the list has that ID, and then the field is cleared.
    if (v.isNull() || v.toInt() == 0 || !list.lookup(QStringLiteral("ID"), v, QStringLiteral("ID")).isNull())
        return false;
    tasks.clearValue(field);
    return true;
}

}
