// The data module: its datasets, their statements, opening and closing the bank, the lists.
#include "FData.h"
#include "DataStatements.h"
#include "Schema.h"
#include "fb/EventListener.h"
#include <QLoggingCategory>


namespace pyt::bank {

// Declares the logging category that the destructor uses to warn about a dataset that fails to
// close.
Q_DECLARE_LOGGING_CATEGORY(lcData)

namespace datamsg {

// Looks the message up by the dataset's component name. Any dataset not in the table gets an empty
// string, and wireLists then gives it no delete translator.
QString deleteRefused(const QString &c)
{
    // Built once, on the first call, and shared by every later call.
    static const QHash<QString, QString> texts = {
        {QStringLiteral("IBDataSet_A"), QStringLiteral("Nazwa tego Autora została przypisana do przynajmniej jednego zadania. Usunięcie z listy Autorów nie jest możliwe.")},
        {QStringLiteral("IBDataSet_D"), QStringLiteral("Nazwa tego Działu została przypisana do przynajmniej jednego zadania (lub Tematu). Usunięcie z listy Działów nie jest możliwe.")},
        {QStringLiteral("IBDataSet_Y"), QStringLiteral("Nazwa tego Tematu została przypisana do przynajmniej jednego zadania. Usunięcie z listy Tematów nie jest możliwe.")},
        {QStringLiteral("IBDataSet_T"), QStringLiteral("Nazwa tego Typu została przypisana do przynajmniej jednego zadania. Usunięcie z listy Typów zadań nie jest możliwe.")},
        {QStringLiteral("IBDataSet_P"), QStringLiteral("Numer tego wpisu został przypisany do przynajmniej jednego zadania. Usunięcie z listy nie jest możliwe.")},
        {QStringLiteral("IBDataSet_R"), QStringLiteral("Numer tego wpisu został przypisany do przynajmniej jednego zadania. Usunięcie z listy nie jest możliwe.")},
        {QStringLiteral("IBDataSet_G"), QStringLiteral("Grupa została przypisana do przynajmniej jednego zadania. Usunięcie z bazy danych nie jest możliwe.")},
        {QStringLiteral("IBDataSet_B"), QStringLiteral("Ilustracja została przypisana do przynajmniej jednego zadania. Usunięcie z bazy danych nie jest możliwe.")},
        {QStringLiteral("IBDataSet_BG"), QStringLiteral("Ilustracja została przypisana do przynajmniej jednej grupy zadań. Usunięcie z bazy danych nie jest możliwe.")},
    };
    return texts.value(c);
}

// Matches on fragments of the server's English text, so a change in the server's wording would
// leave the message untranslated.
QString postRefused(const QString &serverText)
{
    // The server reports a missing NOT NULL value as 'value "*** null ***"'; the old client said
    // "must have a value". Both mean the entry was left empty.
    if (serverText.contains(QLatin1String("must have a value")) || serverText.contains(QLatin1String("*** null ***")))
        return QString::fromUtf8(kEmptyName);
    // Only a name already used reads as one; a lock held by another user or a missing privilege
    // keeps the server's own reason.
    if (serverText.contains(QLatin1String("UNIQUE KEY constraint")))
        return QString::fromUtf8(kNameUsed);
    return {};
}

}

// If no stored name starts with the base, the base is returned unchanged. Otherwise the highest
// number found after the base, plus one, is appended. A suffix that is not a number counts as 1.
// For example, {"Nowy schemat"} gives "Nowy schemat2", and {"Nowy schemat", "Nowy schemat2", "Nowy
// schemat5"} gives "Nowy schemat6".
QString uniqueSchemaName(const QString &base, const QStringList &existing)
{
    if (existing.isEmpty())
        return base;
    int n = 1;
    for (const QString &name : existing) {
        bool ok = false;
        const int k = name.mid(base.size()).toInt(&ok);
        n = std::max(n, ok ? k : 1);
    }
    return n + 1 > 1 ? base + QString::number(n + 1) : base;
}

// Every dataset is made before the wiring, because wireLists walks m_all and needs them all.
// Statements are applied last, once the session's privileges can be read for each dataset.
TFrData::TFrData(BankSession &session, QObject *parent)
    : QObject(parent), m_session(session), m_db(std::make_unique<BankDatabase>())
{
    QueryZB = make(QStringLiteral("QueryZB"));
    IBDataSet_A = make(QStringLiteral("IBDataSet_A"));
    IBDataSet_D = make(QStringLiteral("IBDataSet_D"));
    IBDataSet_T = make(QStringLiteral("IBDataSet_T"));
    IBDataSet_Y = make(QStringLiteral("IBDataSet_Y"));
    IBDataSet_P = make(QStringLiteral("IBDataSet_P"));
    IBDataSet_R = make(QStringLiteral("IBDataSet_R"));
    IBDataSet_G = make(QStringLiteral("IBDataSet_G"));
    IBDataSet_H = make(QStringLiteral("IBDataSet_H"));
    IBDataSet_B = make(QStringLiteral("IBDataSet_B"));
    IBDataSet_BG = make(QStringLiteral("IBDataSet_BG"));
    IBDataSet_S = make(QStringLiteral("IBDataSet_S"));
    QueryH = make(QStringLiteral("QueryH"));
    QueryTMP = make(QStringLiteral("QueryTMP"));
    wireTasks();
    wireLists();
    InneTabeleSQLupdate();
    ZadaniaSQLupdate();
}

// Events are stopped before any dataset closes. Each close is caught on its own, so one failure is
// only logged and the remaining datasets are still closed.
TFrData::~TFrData()
{
    stopEvents();
    for (Dataset *ds : m_all) {
        try {
            ds->close();
        } catch (const std::exception &e) {
            qCWarning(lcData) << "closing" << ds->name() << "-" << e.what();
        }
    }
}

// The table, generator and select statement come from the dataset's definition. The insert,
// modify, delete and refresh statements are added later, by applyStatements. Registering the
// dataset in m_all is what lets the statement updates, wireLists and the destructor reach it.
Dataset *TFrData::make(const QString &component)
{
    const DatasetDefinition &def = datasetDefinition(component);
    auto *ds = new Dataset(*m_db, component, def.table, def.generator, this);
    ds->setSelectSQL(def.select);
    m_all << ds;
    // Every post of any dataset is this program's own change; every write is noted once.
    connect(ds, &Dataset::afterPost, this, [this] { m_ownChange = true; });
    connect(ds, &Dataset::afterDelete, this, [this] { m_ownChange = true; });
    connect(ds, &Dataset::dataWritten, this, &TFrData::bankWritten);
    // A move to another record of any dataset is the user at work: the idle count starts again.
    connect(ds, &Dataset::beforeScroll, this, &TFrData::idleCounterReset);
    return ds;
}

// A linear search by component name. It returns the first match, or null for an unknown name.
Dataset *TFrData::dataset(const QString &component) const
{
    for (Dataset *ds : m_all)
        if (ds->name() == component)
            return ds;
    return nullptr;
}

// The session's bank name decides this. The connection's database name is used only while the
// session has none.
bool TFrData::serverBank() const
{
    return isServerBankName(m_session.CurrentBankName.isEmpty() ? m_db->databaseName() : m_session.CurrentBankName);
}

void TFrData::commitRetaining()
{
    m_db->commitRetaining();
    // The commit also ends the record lock of the task being edited (a picture or a history entry
    // stored mid-edit): take it again at once, so that another user cannot overwrite this edit.
    Dataset *q = QueryZB;
    // Nothing to lock when the task dataset is closed, not being edited, or editing a task that
    // has no ID yet.
    if (!q->isOpen() || q->state() != DatasetState::Edit || q->isNull(QStringLiteral("ID")))
        return;
    try {
        // Setting ID to itself changes no data but takes the row lock again in the current
        // transaction. If another user already holds the lock, only the message is shown and no
        // exception leaves the method.
        fb::Statement lock(m_db->transaction(), QStringLiteral("UPDATE ZADANIA SET ID = ID WHERE ID = :ID"));
        lock.set(QStringLiteral("ID"), q->value(QStringLiteral("ID")));
        lock.execute();
    } catch (const fb::Error &) {
        Prompter::current().error(QString::fromUtf8(datamsg::kLocked));
    }
}

// If execute throws, bankWritten is not emitted, so only writes that succeed are reported.
void TFrData::executeWrite(const QStringList &lines)
{
    m_db->execute(lines);
    Q_EMIT bankWritten();
}

// ---- statements ----

void TFrData::applyStatements(Dataset *ds)
{
    // The statements depend on the user's privileges and on whether history tags are set.
    // InneTabeleSQLupdate and ZadaniaSQLupdate rebuild them after a change to either.
    const DatasetStatements s =
        datasetStatements(ds->name(), m_session.BankPrivileges, !m_session.HistoryTags.isEmpty());
    ds->setInsertSQL(s.insert);
    ds->setModifySQL(s.modify);
    ds->setDeleteSQL(s.remove);
    ds->setRefreshSQL(s.refresh);
}

// Covers every dataset in m_all except the task dataset, which ZadaniaSQLupdate handles on its
// own.
void TFrData::InneTabeleSQLupdate()
{
    for (Dataset *ds : m_all)
        if (ds != QueryZB)
            applyStatements(ds);
}

void TFrData::ZadaniaSQLupdate()
{
    applyStatements(QueryZB);
}

// ---- opening ----

bool TFrData::OtworzBazy()
{
    // Returns false with no message when there is no connection or no database name.
    if (!m_db->connected() || m_db->databaseName().isEmpty())
        return false;
    try {
        // Labels and widths are set before the datasets open.
        IBDataSet_A->setDisplayLabel(QStringLiteral("NAZWISKO"), QStringLiteral("Nazwisko"));
        IBDataSet_D->setDisplayLabel(QStringLiteral("NAZWA"), QStringLiteral("Dział"));
        IBDataSet_Y->setDisplayLabel(QStringLiteral("TEMAT"), QStringLiteral("Temat"));
        IBDataSet_G->setDisplayLabel(QStringLiteral("NAZWA"), QStringLiteral("Grupa"));
        IBDataSet_P->setDisplayLabel(QStringLiteral("NAZWA"), m_session.NAZWApoziomy);
        IBDataSet_R->setDisplayLabel(QStringLiteral("NAZWA"), m_session.NAZWAstandardy);
        IBDataSet_R->setDisplayLabel(QStringLiteral("OPIS"), QStringLiteral("Opis"));
        IBDataSet_R->setDisplayWidth(QStringLiteral("NAZWA"), 25);
        IBDataSet_R->setDisplayWidth(QStringLiteral("OPIS"), 100);
        // The lists shown in full are opened and fetched in full. H, B and BG are only opened.
        for (Dataset *ds : {IBDataSet_A, IBDataSet_T, IBDataSet_D, IBDataSet_Y}) {
            ds->open();
            ds->fetchAll();
        }
        IBDataSet_H->open();
        IBDataSet_B->open();
        IBDataSet_P->open();
        IBDataSet_P->fetchAll();
        IBDataSet_R->open();
        IBDataSet_R->fetchAll();
        QueryZB->open();
        QueryZB->fetchAll();
        IBDataSet_BG->open();
        // The schema list opens here only while the schema window is open.
        if (m_schemaWindow)
            IBDataSet_S->open();
        IBDataSet_G->open();
        IBDataSet_G->fetchAll();
    } catch (const std::exception &) {
        Prompter::current().error(QString::fromUtf8(datamsg::kOpenFailed));
        return false;
    }
    Q_EMIT idleCounterReset();
    Q_EMIT datasetsOpened(m_session.CurrentBankName);
    // Only a server bank gets the accounts menu signal. The menu is shown when the user is DBADMIN
    // or SYSDBA (compared case-insensitively), holds the RDB$ADMIN role, and the task dataset is
    // open.
    if (serverBank()) {
        const bool admin = (m_session.NetworkUser.toUpper() == QLatin1String("DBADMIN")
                            || m_session.NetworkUser.toUpper() == QLatin1String("SYSDBA"))
                           && QueryZB->isOpen() && m_session.NetworkRole.toUpper() == QLatin1String("RDB$ADMIN");
        Q_EMIT userAccountsMenuVisible(admin);
    }
    return true;
}

void TFrData::ZamknijBazy()
{
    // A failed final commit goes to the caller, with every dataset still open on the bank that
    // holds the change: the bank is not closed, and the user learns why.
    m_db->commit();
    // Closing happens only after the commit has succeeded.
    for (Dataset *ds : {QueryTMP, QueryH, QueryZB, IBDataSet_S, IBDataSet_A, IBDataSet_T, IBDataSet_D, IBDataSet_Y,
                        IBDataSet_H, IBDataSet_B, IBDataSet_P, IBDataSet_R, IBDataSet_G, IBDataSet_BG})
        ds->close();
}

// ---- reading again what others changed ----

void TFrData::rereadTask()
{
    Dataset *q = QueryZB;
    // A task being edited keeps its locked values; with no current row there is nothing to read
    // again.
    if (!q->isOpen() || q->editing() || q->currentRow() < 0)
        return;
    // The ID is noted before the refresh, so the current task can be compared afterwards.
    const QVariant id = q->value(QStringLiteral("ID"));
    q->refresh();
    // Moved on when the task was deleted; the new one is shown as after a move by the scroll.
    if (m_editor && q->currentRow() >= 0 && sameValue(q->value(QStringLiteral("ID")), id))
        m_editor->taskShown();
}

void TFrData::OdswiezDane()
{
    rereadTask();
    // The topics keep their section filter.
    for (Dataset *ds : {IBDataSet_A, IBDataSet_D, IBDataSet_T, IBDataSet_Y, IBDataSet_P, IBDataSet_R, IBDataSet_G}) {
        // Lists in the middle of an edit are skipped, so reopening them cannot discard an entry
        // the user has not posted.
        if (!ds->isOpen() || ds->editing())
            continue;
        // The current ID is noted and located again after reopening. A row deleted meanwhile is
        // simply not found, and the list stays where the reopen left it.
        const QVariant id = ds->currentRow() >= 0 ? ds->value(QStringLiteral("ID")) : QVariant();
        ds->reopen();
        ds->fetchAll();
        if (!id.isNull())
            ds->locate(QStringLiteral("ID"), id);
    }
    // The marks from the last selection are set again between beginRefresh and endRefresh, one
    // grid at a time.
    if (m_grids) {
        m_grids->beginRefresh();
        ZaznaczWybraneRekordy(QStringLiteral("DBGridA"), m_lastSelection.DBGrid_A_Sel);
        ZaznaczWybraneRekordy(QStringLiteral("DBGridD"), m_lastSelection.DBGrid_D_Sel);
        ZaznaczWybraneRekordy(QStringLiteral("DBGridT"), m_lastSelection.DBGrid_T_Sel);
        m_grids->endRefresh();
    }
    Q_EMIT listsReread();
}

// ---- the lists ----

void TFrData::wireLists()
{
    // Only these list datasets translate refused posts; groups and pictures keep the server's
    // text.
    for (Dataset *ds : {IBDataSet_A, IBDataSet_D, IBDataSet_T, IBDataSet_Y, IBDataSet_S, IBDataSet_P, IBDataSet_R})
        ds->setPostErrorTranslator(&datamsg::postRefused);
    for (Dataset *ds : m_all) {
        const QString text = datamsg::deleteRefused(ds->name());
        // Only a row still referred to gets the list's message; any other refusal keeps its reason.
        if (!text.isEmpty())
            ds->setDeleteErrorTranslator([text](const QString &server) {
                return server.contains(QLatin1String("FOREIGN KEY")) ? text : QString();
            });
    }
    // A new type starts with one variant and both flags set to 1.
    connect(IBDataSet_T, &Dataset::newRecord, this, [this] {
        IBDataSet_T->setValue(QStringLiteral("ILEWARIANTOW"), 1);
        IBDataSet_T->setValue(QStringLiteral("TYLKOJEDEN"), 1);
        IBDataSet_T->setValue(QStringLiteral("WARWYPISANE"), 1);
    });
    // The variant count must lie between 1 and 10. A null or out-of-range value throws UserError
    // before it is stored.
    IBDataSet_T->setValidator(QStringLiteral("ILEWARIANTOW"), [](const QVariant &v) {
        const int n = v.toInt();
        if (v.isNull() || n < 1 || n > 10)
            throw UserError(QString::fromUtf8(datamsg::kVariants));
    });
    // The print schemas follow the schema window while it exists.
    connect(IBDataSet_S, &Dataset::beforePost, this, [this] {
        if (m_schemaLink && IBDataSet_S->editing())
            m_schemaLink->schemaBeforePost();
    });
    connect(IBDataSet_S, &Dataset::beforeScroll, this, [this] {
        if (m_schemaLink)
            m_schemaLink->schemaBeforeScroll();
    });
    connect(IBDataSet_S, &Dataset::afterScroll, this, [this] {
        if (m_schemaLink)
            m_schemaLink->schemaAfterScroll();
    });
    // The name of the current schema is noted on close, and afterOpen locates it again. An empty
    // list leaves the earlier noted name in place.
    connect(IBDataSet_S, &Dataset::beforeClose, this, [this] {
        if (!IBDataSet_S->isEmpty())
            m_notedSchema = IBDataSet_S->text(QStringLiteral("NAZWA"));
        if (m_schemaLink)
            m_schemaLink->schemaBeforeClose();
    });
    connect(IBDataSet_S, &Dataset::afterOpen, this, [this] {
        if (m_schemaLink)
            m_schemaLink->schemaAfterOpen();
        if (!m_notedSchema.isEmpty())
            IBDataSet_S->locate(QStringLiteral("NAZWA"), m_notedSchema);
    });
    // A topic posted with no section, or with section 0, takes the ID of the current row of the
    // section list. For example, NR_DZIALU 0 with the current section ID 4 becomes 4.
    connect(IBDataSet_Y, &Dataset::beforePost, this, [this] {
        const QVariant s = IBDataSet_Y->value(QStringLiteral("NR_DZIALU"));
        if (s.isNull() || s.toInt() == 0)
            IBDataSet_Y->setValue(QStringLiteral("NR_DZIALU"), IBDataSet_D->value(QStringLiteral("ID")));
    });
}

// Collects every stored name that starts with the base, compared in upper case. uniqueSchemaName
// then picks the next number.
QString TFrData::NowySchematNazwa()
{
    const QString base = QStringLiteral("Nowy schemat");
    fb::Statement st(m_db->transaction(), QStringLiteral("SELECT NAZWA FROM SCHEMAT WHERE UPPER(NAZWA) LIKE '")
                                              + base.toUpper() + QStringLiteral("%'"));
    st.execute();
    QStringList names;
    while (st.next())
        names << st.value(0).toString();
    return uniqueSchemaName(base, names);
}

// The name is computed before the append. When the schema window is closed, the new row is left
// unposted and the method returns true.
bool TFrData::NowySchemat()
{
    const QString name = NowySchematNazwa();
    if (!IBDataSet_S->isOpen())
        IBDataSet_S->open();
    if (!IBDataSet_S->append())
        return false;
    IBDataSet_S->setValue(QStringLiteral("NAZWA"), name);
    return !m_schemaWindow || IBDataSet_S->post();
}

// Reads ILEWARIANTOW from the type list's row whose ID matches.
QVariant TFrData::Ile_Wariantow(const QVariant &typeId)
{
    return IBDataSet_T->lookup(QStringLiteral("ID"), typeId, QStringLiteral("ILEWARIANTOW"));
}

// Reads WARWYPISANE from the type list's row whose ID matches.
QVariant TFrData::War_Wypisane(const QVariant &typeId)
{
    return IBDataSet_T->lookup(QStringLiteral("ID"), typeId, QStringLiteral("WARWYPISANE"));
}

// The first select line is replaced by a filter on the current task's section. For example,
// section 7 gives "WHERE NR_DZIALU =7". A closed task dataset or a null section filters on 0.
void TFrData::FiltrujTematy()
{
    const QVariant s = QueryZB->isOpen() ? QueryZB->value(QStringLiteral("NR_DZIALU")) : QVariant();
    IBDataSet_Y->setSelectLine(1, QStringLiteral("WHERE NR_DZIALU =") + (s.isNull() ? QStringLiteral("0") : s.toString()));
    IBDataSet_Y->open();
    IBDataSet_Y->fetchAll();
}

// With a section, the topic selector is enabled with its hint and the topics are filtered. Without
// one, only the editor's selector is disabled; the topic list keeps its last filter.
void TFrData::CzyJestDzial(bool hasSection)
{
    if (hasSection) {
        if (m_editor)
            m_editor->setTopicSelector(QString::fromUtf8(datamsg::kTopicHint), true);
        FiltrujTematy();
    } else if (m_editor) {
        m_editor->setTopicSelector(QString::fromUtf8(datamsg::kTopicNeedsSection), false);
    }
}

// An empty ID list ticks every row. Otherwise only the IDs that are found get ticked, and the grid
// always ends on its first row.
void TFrData::ZaznaczWybraneRekordy(const QString &gridName, const QList<int> &ids)
{
    if (!m_grids)
        return;
    Dataset *ds = m_grids->gridDataset(gridName);
    if (!ds || !ds->isOpen())
        return;
    if (ids.isEmpty()) {
        m_grids->tickAllRows(gridName);
    } else {
        for (int id : ids)
            if (ds->locate(QStringLiteral("ID"), id))
                m_grids->tickCurrentRow(gridName);
    }
    ds->first();
}

}
