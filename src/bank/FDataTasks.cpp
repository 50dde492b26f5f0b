// The task dataset: the empty-task test, the store question, record locks on server banks and
// the rules run before and after a task is stored.
#include "FData.h"

namespace pyt::bank {

bool PustyRekord(Dataset &q)
{
    if (!q.isOpen() || q.currentRow() < 0)
        return true;
    QStringList fields{QStringLiteral("PYTANIE")};
    for (int n = 1; n <= 10; ++n)
        fields << QStringLiteral("W%1").arg(n);
    fields << QStringLiteral("KOMENTARZ");
    for (const QString &f : fields)
        if (!q.isNull(f))
            return false;
    return true;
}

bool TFrData::PustyRekordQueryZB()
{
    return PustyRekord(*QueryZB);
}

Button TFrData::CzyZapiszZmianyQQ()
{
    Message m;
    m.caption = QStringLiteral("Pytalnik");
    m.text = QString::fromUtf8(datamsg::kStoreQuestion);
    m.icon = Icon::Warning;
    m.buttons = Yes | No | Cancel;
    m.defaultButton = Yes;
    m.stayOnTop = true;
    return Prompter::current().show(m);
}

bool TFrData::ZablokujRekord(int id, const QString &table)
{
    if (!fb::isIdentifier(table))
        return false;
    try {
        fb::Statement lock(m_db->transaction(), QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ID = ID WHERE ID = :ID"));
        lock.set(QStringLiteral("ID"), id);
        lock.execute();
        return true;
    } catch (const fb::Error &e) {
        // Only another user's lock is a refused lock; a lost server or a missing right is reported
        // by the command that wanted the edit.
        if (fb::failureOf(e) != fb::Failure::Locked)
            throw;
        Prompter::current().error(QString::fromUtf8(datamsg::kLocked));
        try {
            commitRetaining();
        } catch (const fb::Error &) {
        }
        if (m_editor)
            m_editor->lockRefused();
        return false;
    }
}

void TFrData::wireTasks()
{
    Dataset *q = QueryZB;
    connect(q, &Dataset::newRecord, this, [this, q] {
        q->setValue(QStringLiteral("PRZEST_WAR"), 0);
        q->setValue(QStringLiteral("POZIOM"), 1);
        q->setValue(QStringLiteral("STANDARD"), 1);
        q->setValue(QStringLiteral("WAGA"), 1);
        if (q->isNull(QStringLiteral("NR_TYPU")) && IBDataSet_T->isOpen() && IBDataSet_T->currentRow() >= 0)
            q->setValue(QStringLiteral("NR_TYPU"), IBDataSet_T->value(QStringLiteral("ID")));
        if (m_editor) {
            m_editor->markSaveButtons();
            m_taskChanged = true;
        }
    });
    connect(q, &Dataset::beforeEdit, this, [this, q] {
        const QVariant id = q->value(QStringLiteral("ID"));
        if (!id.isNull() && !ZablokujRekord(id.toInt(), QStringLiteral("ZADANIA")))
            q->abort();
    });
    // The edit starts from the task as stored now: a newer copy is shown as after a move (texts,
    // type, answer boxes from its key); a task deleted meanwhile is said so, and the editor moves on.
    connect(q, &Dataset::rowReadAgain, this, [this] {
        if (m_editor)
            m_editor->taskShown();
    });
    connect(q, &Dataset::rowVanished, this, [] { Prompter::current().error(QString::fromUtf8(datamsg::kTaskDeleted)); });
    connect(q, &Dataset::afterEdit, this, [this] {
        m_taskChanged = true;
        if (m_editor)
            m_editor->markNavigatorEdited();
    });
    // A task given up is free for others at once, not only after the next move.
    connect(q, &Dataset::afterCancel, this, [this] {
        if (m_editor)
            m_editor->resetMarks();
        if (serverBank())
            m_db->commitRetaining();
    });
    connect(q, &Dataset::beforePost, this, &TFrData::QueryZBBeforePost);
    connect(q, &Dataset::afterPost, this, &TFrData::QueryZBAfterPost);
    connect(q, &Dataset::afterDelete, this, [this] {
        if (m_editor && m_editor->isVisible())
            Q_EMIT taskCountsChanged();
    });
    connect(q, &Dataset::afterScroll, this, &TFrData::QueryZBAfterScroll);
    connect(q, &Dataset::afterOpen, this, [this] {
        m_taskChanged = false;
        m_ownChange = false;
        if (m_editor)
            m_editor->showChangeMarker(false);
    });
    connect(q, &Dataset::fieldChanged, this, [this, q](const QString &field) {
        if (field == QLatin1String("NR_DZIALU")) {
            q->clearValue(QStringLiteral("NR_TEMATU"));
            if (m_editor)  // the editor's topic list holds the topics of the section now chosen
                CzyJestDzial(!q->isNull(field));
        }
        else if (field == QLatin1String("NR_TYPU") && m_editor && !m_switches.applyingOtherUsersChange())
            m_editor->typeChanged();
    });
}

void TFrData::QueryZBBeforePost()
{
    Dataset *q = QueryZB;
    // The editor has said that the next store must not happen (it closes, or skips an import).
    if (m_switches.takeSuppressedStore()) {
        q->abort();
        return;
    }
    if (!m_switches.savingWithoutAsking() && !q->isEmpty()) {
        const Button b = CzyZapiszZmianyQQ();
        if (b == Cancel) {
            q->abort();
            return;
        }
        if (b == No) {
            // A new task is dropped and the move that asked stops; a stored one keeps what the
            // bank has and the move goes on.
            if (q->state() == DatasetState::Insert)
                q->abort();
            q->cancel();
            return;
        }
    }
    q->fetchAll();
    if (m_editor) {
        if (!m_editor->DanePoprawne()) {
            // A refused task is dropped: a new one is discarded, a stored one keeps what the bank has.
            const bool inserting = q->state() == DatasetState::Insert;
            q->abort();
            q->cancel();
            if (inserting)
                Q_EMIT idleCounterSet(5);
            return;
        }
        if (!m_switches.applyingOtherUsersChange())
            m_editor->ZapiszKlucz();
    }
}

void TFrData::QueryZBAfterPost()
{
    m_ownChange = true;
    if (m_editor)
        m_editor->resetMarks();
    Q_EMIT taskCountsChanged();
    // A stored task is made durable at once, on a local bank too: a program killed later must
    // not take it along (on a server bank this also keeps the row locks short).
    commitRetaining();
    if (m_builder && m_builder->interleaveComputed())
        m_builder->PrzeplotNieaktualny();
}

void TFrData::QueryZBAfterScroll()
{
    if (!m_editor)
        return;
    Dataset *q = QueryZB;
    if (!IBDataSet_D->isEmpty())
        FiltrujTematy();
    CzyJestDzial(!q->isNull(QStringLiteral("NR_DZIALU")));
    m_editor->taskShown();
    if (PictureWindow *w = m_editor->pictureWindow())
        JestBitmapa(*w, QStringLiteral("BITMAPY WHERE NR_ZADANIA = "), q->value(QStringLiteral("ID")));
    if (serverBank() && m_taskChanged) {
        m_taskChanged = false;
        m_editor->showChangeMarker(false);
    }
    commitRetaining();
}

}

namespace pyt::bank {

bool TFrData::reportServerFailure(const fb::Error &e)
{
    switch (fb::failureOf(e)) {
    case fb::Failure::Locked:
        Prompter::current().error(QString::fromUtf8(datamsg::kLocked));
        return true;
    case fb::Failure::NoPermission:
        Prompter::current().error(QString::fromUtf8(datamsg::kNoPermission));
        return true;
    case fb::Failure::ConnectionLost:
        break;
    case fb::Failure::Other:
        return false;
    }
    Dataset *q = QueryZB;
    const bool editing = q->isOpen() && q->editing();
    if (!Prompter::current().yesNo(QString::fromUtf8(editing ? datamsg::kReconnectAndStore : datamsg::kReconnect), Icon::Warning))
        return true;
    if (!reconnect() || !q->editing())
        return true;
    try {
        QuietStore quiet(m_switches);
        q->post();
    } catch (const fb::Error &again) {
        if (!reportServerFailure(again))
            Prompter::current().error(again.text());
    }
    return true;
}

bool TFrData::reconnect()
{
    stopEvents();
    for (Dataset *ds : m_all)
        ds->forgetCursor();
    const QString name = m_db->databaseName();
    try {
        m_db->connect(name, m_session);
    } catch (const fb::Error &) {
        Prompter::current().error(QString::fromUtf8(datamsg::kServerUnreachable));
        return false;
    }
    try {
        // The edit goes on under a lock of this connection, unless the task was changed or
        // deleted while this program was away.
        Dataset *q = QueryZB;
        if (q->isOpen() && q->state() == DatasetState::Edit) {
            if (!ZablokujRekord(q->value(QStringLiteral("ID")).toInt(), QStringLiteral("ZADANIA"))) {
                q->cancel();
            } else if (const Dataset::Stored st = q->editedRowInBank(); st == Dataset::Stored::Changed
                       && !Prompter::current().yesNo(QString::fromUtf8(datamsg::kChangedWhileAway), Icon::Warning, No)) {
                q->cancel();
                q->refresh();
                if (m_editor)
                    m_editor->taskShown();
            }
        }
        if (serverBank() && !m_session.NoZuTable) {
            startEvents();
            Szkodnicy();
        }
    } catch (const fb::Error &e) {
        if (!reportServerFailure(e))
            Prompter::current().error(e.text());
        return false;
    }
    return true;
}

}
