// The task editor's commands: editing the texts and the classification, the navigator, the
// searches, the clone, adding and removing pictures and history entries, closing.
#include "FBaza.h"
#include "FBazaLink.h"
#include "bank/FData.h"
#include "platform/HelpPages.h"
#include "platform/Prompter.h"
#include "rtf/TextDocumentBridge.h"
#include "rtf/Writer.h"
#include "tasks/FPodglad.h"
#include "tasks/FSlowniki.h"
#include "tasks/History.h"
#include "tasks/RichTextMenu.h"
#include "platform/ScopeGuard.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTextEdit>

using namespace pyt;
using pyt::bank::Dataset;

namespace {
const QString kCaption = QStringLiteral("Pytalnik");
}

// Runs one command so that no error leaves the Qt slot that started it. A UserError becomes an
// error box with its own caption. For an fb::Error, reportServerFailure decides: when it took the
// error as a lock, a missing right or a lost server, the window is only refreshed from the bank.
// Otherwise the repair message is shown, followed by the server's text. Exceptions of any other
// type are not caught here.
void TFrmBaza::run(const std::function<void()> &command)
{
    try {
        command();
    } catch (const UserError &e) {
        Prompter::current().show({e.caption(), e.text(), Icon::Error, Ok, Ok, true});
    } catch (const fb::Error &e) {
        // A lock, a missing right or a lost server is said as such; anything else may be damage.
        if (m_data.reportServerFailure(e))
            refresh();
        else
            Prompter::current().show({kCaption, QString::fromUtf8(tasks::editmsg::kRepair) + QLatin1Char('\n') + e.text(),
                                      Icon::Error, Ok, Ok, true});
    }
}

void TFrmBaza::connectCommands()
{
    // Every action and button below goes through run(). The command is copied into the connection,
    // so temporary lambdas may be passed in.
    auto on = [this](QAction *a, std::function<void()> f) { connect(a, &QAction::triggered, this, [this, f] { run(f); }); };
    auto click = [this](QPushButton *b, std::function<void()> f) { connect(b, &QPushButton::clicked, this, [this, f] { run(f); }); };
    // Lambdas that capture q by reference hold on to the Dataset object QueryZB points to at this
    // moment.
    Dataset &q = *m_data.QueryZB;

    // The text menu reports its own errors through run() as well. When it needs a field, its
    // fallback is the question field.
    m_textMenu = new RichTextMenu(this, rtf::defaultTaskFormat(), [this](const std::function<void()> &f) { run(f); });
    m_textMenu->fallback = [this] { return MemoT; };
    PopupWklej = m_textMenu->PopupWklej;
    // Attaches the menu to all 14 text fields from textFields(): the question, comment, schema,
    // introduction and the ten variants.
    for (RichEdit *e : textFields())
        m_textMenu->attach(e);
    on(ToolCzcionka, [this] { m_textMenu->changeFont(); });
    on(ToolDolny, [this] { m_textMenu->index(false, false); });
    on(ToolGorny, [this] { m_textMenu->index(true, false); });
    on(ToolZamknij, [this] { close(); });
    on(NavFirst, [&q] { q.first(); });
    on(NavPrior, [&q] { q.prior(); });
    on(NavNext, [&q] { q.next(); });
    on(NavLast, [&q] { q.last(); });
    on(NavInsert, [this] { navigatorInsert(); });
    // The store-suppress switch is cleared before the delete. deleteWithQuestions then asks the
    // user and removes the task, and refresh() shows whichever task is current afterwards.
    on(NavDelete, [this] {
        m_data.switches().suppressNextStore(false);
        tasks::deleteWithQuestions(taskData(), *m_host);
        refresh();
    });
    on(NavEdit, [this] { beginEdit(); });
    // QuietStore wraps the post. Posting happens only while the task is being edited, so the
    // button does nothing on a stored row.
    on(NavPost, [this, &q] {
        bank::QuietStore quiet(m_data.switches());
        if (q.editing())
            q.post();
    });
    // Cancelling drops all field changes. The refresh is needed because the controls still show
    // the edited values.
    on(NavCancel, [this, &q] {
        q.cancel();  // the key boxes follow the stored key again
        refresh();
    });
    on(NavRefresh, [this] { m_data.OdswiezDane(); });
    on(ToolZnajdz, [this] { searchNumber(); });
    on(ToolZnajdzTekst, [this] { searchText(); });
    on(ToolKlonuj, [this] {
        if (tasks::KlonujZadanie(taskData(), *m_link))
            refresh();
    });
    // A pending edit is posted first, so the test receives the stored values. With no current row
    // nothing happens. The host gets the ID, the topic number and the question. If addToTest
    // returns false, the UserError is shown by run().
    on(ButtonDodajDoBTestu, [this] {
        bank::Dataset &q = *m_data.QueryZB;
        if (q.editing())
            q.post();
        if (q.currentRow() < 0)
            return;
        const QVariantList task{q.value(QStringLiteral("ID")), q.value(QStringLiteral("NR_TEMATU")), q.value(QStringLiteral("PYTANIE"))};
        if (!m_host->addToTest(task))
            throw UserError(QString::fromUtf8(tasks::editmsg::kNeedsTestBuilder), kCaption);
    });
    on(ToolStatystyka, [this] { importStatistics(); });
    on(ToolPodobne, [this] { findSimilar(); });
    on(ToolSpellCheck, [this] { ToolSpellCheckClick(); });
    on(ToolPomoc, [] { showHelpPage(200); });
    on(ToolCzytaj, [this] { openTextImport(); });
    // The list buttons open their list editor; when it closes the lookups are read again.
    const QList<QPair<QPushButton *, tasks::ListKind>> lists{
        {SpeedTypy, tasks::ListKind::Types},         {SpeedListaPoziomy, tasks::ListKind::Levels},
        {SpeedListaStandardy, tasks::ListKind::Standards}, {SpeedAutorzy, tasks::ListKind::Authors},
        {SpeedDzialy, tasks::ListKind::Sections},    {SpeedDD, tasks::ListKind::Topics},
        {SpeedGrupa, tasks::ListKind::Groups},       {SpeedButton2, tasks::ListKind::Types}};
    // Each button captures its own ListKind by value. SpeedButton2 opens the same types editor as
    // SpeedTypy.
    for (const auto &[button, kind] : lists)
        click(button, [this, kind] { tasks::openListEditor(m_data, kind, *m_listHost, this); });
    // The introduction of the task's own group.
    click(SpeedWstepEd, [this, &q] {
        // The introduction editor opens only for a current task whose NR_GRUPY is not null.
        // Otherwise the click does nothing.
        if (q.currentRow() >= 0 && !q.isNull(QStringLiteral("NR_GRUPY")))
            tasks::openListEditor(m_data, tasks::ListKind::Groups, *m_listHost, this, tasks::ListEditorMode::IntroductionOnly);
    });
    // Both import buttons call a TaskImport member through importCommand, which receives the
    // member pointer.
    click(ButKolejne, [this] { importCommand(&tasks::TaskImport::ButKolejne); });
    click(ButWpiszDoBazy, [this] { importCommand(&tasks::TaskImport::ButWpiszDoBazy); });
    click(Button3, [this] { addHistoryEntry(); });
    click(SpeedKalendarz, [this] { chooseTaskDate(); });
    click(SpeedPodglad, [this] { TFrmPodglad::pokaz(m_image, this); });
    // The pictures are read again only when DodajBMP returns true, meaning a picture was added to
    // the current task.
    click(ButtonDodajBMP, [this, &q] {
        if (q.currentRow() >= 0 && m_data.DodajBMP(*m_data.IBDataSet_B, q))
            m_data.JestBitmapa(*m_link, QStringLiteral("BITMAPY WHERE NR_ZADANIA = "), q.value(QStringLiteral("ID")));
    });
    click(SpeedZapiszBMP, [this] { m_data.ZapiszBMP(*m_data.IBDataSet_B); });
    // Removal needs an open picture set with a current row, plus the user's confirmation. The
    // removal is committed at once. The scroll bar is then reset to 0, and JestBitmapa reads the
    // task's remaining pictures again.
    click(ButtonUsunBMP, [this, &q] {
        Dataset &pics = *m_data.IBDataSet_B;
        if (!pics.isOpen() || pics.currentRow() < 0
            || !Prompter::current().yesNo(QStringLiteral("Nieodwracalne usunięcie ilustracji - kontynuować?"), Icon::Warning))
            return;
        pics.remove();
        m_data.commitRetaining();
        ScrollBMP->setValue(0);
        m_data.JestBitmapa(*m_link, QStringLiteral("BITMAPY WHERE NR_ZADANIA = "), q.value(QStringLiteral("ID")));
    });
    // The scroll value is used as the row number in the picture set. A picture is shown only when
    // moveTo reaches that row.
    connect(ScrollBMP, &QScrollBar::valueChanged, this, [this](int v) {
        if (m_data.IBDataSet_B->moveTo(v))
            m_data.PokazBitmape(*m_link, *m_data.IBDataSet_B);
    });
    // With no row selected, the first row of the grid is used. A null item means the grid is
    // empty. The entry's id is kept in the item's UserRole data.
    click(ButUsH, [this] {
        const auto *item = DBGrid1->item(DBGrid1->currentRow() < 0 ? 0 : DBGrid1->currentRow(), 0);
        if (!item || !Prompter::current().yesNo(
                QStringLiteral("Zostanie usunięty zaznaczony wpis o historii użycia zadania. Kontynuować?")))
            return;
        // The entry is deleted inside the database transaction. bankWritten is emitted, the
        // transaction is committed retaining, and the history list is read again.
        tasks::deleteHistoryEntry(m_data.database().transaction(), item->data(Qt::UserRole).toInt());
        Q_EMIT m_data.bankWritten();
        m_data.commitRetaining();
        showHistory();
    });
    // The tag question is asked only while some history tags are set; "L" is offered as the
    // default. When the input is cancelled, or historyTagsAnswer gives no value, the tags stay as
    // they were.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this] {
        if (m_data.session().HistoryTags.isEmpty())
            return;
        const auto answer = Prompter::current().input(QStringLiteral("Wskaż literę/litery TAGu historii"),
                                                      QStringLiteral("Jaki wydział: *, A, F, L, S"), QStringLiteral("L"), false);
        if (const auto tags = answer ? tasks::historyTagsAnswer(*answer) : std::nullopt) {
            m_data.session().HistoryTags = *tags;
            showHistory();
        }
    });

    // This flag is read by textEdited: the edit that was just begun found a newer stored copy.
    connect(&q, &Dataset::rowReadAgain, this, [this] { m_readAgain = true; });
    // The lookups are filled before refresh(), so the boxes already contain the entries of the
    // current task when it is shown.
    connect(&m_data, &bank::TFrData::listsReread, this, [this] {
        fillLookups();
        refresh();
    });
    // Typing in a text field puts the task into editing and writes the field.
    connect(MemoT, &QTextEdit::textChanged, this, [this] { textEdited(MemoT, QStringLiteral("PYTANIE")); });
    // Box k writes field "W" + (k+1): k = 0 gives W1, k = 9 gives W10.
    for (int k = 0; k < 10; ++k) {
        connect(Memo[size_t(k)], &QTextEdit::textChanged, this,
                [this, k] { textEdited(Memo[size_t(k)], QStringLiteral("W%1").arg(k + 1)); });
        connect(Check[size_t(k)], &QCheckBox::clicked, this, [this, k](bool on) {
            run([this, k, on] {
                // When editing cannot begin, showKeyBoxes puts the clicked box back to the stored
                // key.
                if (!beginEdit()) {
                    showKeyBoxes();
                    return;
                }
                m_view->setChecked(k, on);
                m_link->CheckAMouseUp(k);
            });
        });
    }
    connect(DBRichKoment, &QTextEdit::textChanged, this, [this] { textEdited(DBRichKoment, QStringLiteral("KOMENTARZ")); });
    const QList<QPair<QComboBox *, QString>> lookups{
        {DBLookupComboBoxT, QStringLiteral("NR_TYPU")}, {DBLookComboPoziom, QStringLiteral("POZIOM")},
        {DBLookComboStandard, QStringLiteral("STANDARD")}, {DBLookupComboBoxA, QStringLiteral("NR_AUTORA")},
        {DBLookupComboBoxD, QStringLiteral("NR_DZIALU")}, {DBLookupComboBoxY, QStringLiteral("NR_TEMATU")},
        {DBLookupComboBoxG, QStringLiteral("NR_GRUPY")}};
    // Each lookup box is bound to its own field. A choice goes through run(), because beginEdit
    // may throw.
    for (const auto &[box, field] : lookups)
        connect(box, &QComboBox::activated, this, [this, box, field] { run([this, box, field] { lookupChosen(box, field); }); });
    // PRZEST_WAR is stored as 1 when the box is ticked and 0 when it is not.
    connect(DBCheckKolejnosc, &QCheckBox::clicked, this, [this](bool on) {
        run([this, on] {
            if (beginEdit())
                m_data.QueryZB->setValue(QStringLiteral("PRZEST_WAR"), on ? 1 : 0);
        });
    });
    // The date cannot be typed. The event filter opens the calendar instead, and also handles
    // Delete in the topic and group boxes.
    EdDataZadania->setReadOnly(true);
    EdDataZadania->installEventFilter(this);
    DBLookupComboBoxY->installEventFilter(this);
    DBLookupComboBoxG->installEventFilter(this);
}

// The result is false when no task is open or current. An edit already in progress gives true with
// no rights check. Without the edit right a UserError is thrown. Otherwise the result is that of
// q.edit(), which is false when the lock is refused.
bool TFrmBaza::beginEdit()
{
    Dataset &q = *m_data.QueryZB;
    if (!q.isOpen() || q.currentRow() < 0)
        return false;
    if (q.editing())
        return true;
    if (!tasks::EditingRights::of(m_data.session().BankPrivileges).edit)
        throw UserError(QString::fromUtf8(tasks::editmsg::kNoEditRight), kCaption);
    return q.edit();
}

// m_loading stays set while the program fills or rescales the fields. textChanged fires then too,
// and must not start an edit or write the field.
void TFrmBaza::textEdited(RichEdit *memo, const QString &field)
{
    if (m_loading)
        return;
    run([&] {
        // The flag is cleared before beginEdit, so only a re-read caused by this edit counts.
        m_readAgain = false;
        if (!beginEdit()) {
            refresh();  // the lock was refused: the stored text comes back
            return;
        }
        // Another user stored this task since it was shown: the window now shows the stored
        // text, and the keystroke typed into the old one is not written over it.
        if (m_readAgain) {
            m_link->showChangeBalloon(QString::fromUtf8(tasks::editmsg::kShownAnew));
            return;
        }
        m_data.QueryZB->setValue(field, storedText(memo));
    });
}

// refresh() runs after setValue, so every control shows the changed task. On a refused edit it
// puts the box back to the stored value.
void TFrmBaza::lookupChosen(QComboBox *box, const QString &field)
{
    if (!beginEdit()) {
        refresh();
        return;
    }
    m_data.QueryZB->setValue(field, box->currentData());
    refresh();
}

void TFrmBaza::clearLookup(const QString &field)
{
    if (!beginEdit()) {
        refresh();
        return;
    }
    m_data.QueryZB->clearValue(field);
    // Clearing the topic calls FiltrujTematy after the value is removed.
    if (field == QLatin1String("NR_TEMATU"))
        m_data.FiltrujTematy();
    refresh();
}

// The insert right is checked before anything else. A new task still empty is left as it is. Any
// other edit must post and leave editing mode, otherwise nothing is inserted. The user may also
// decline to clear the selection.
void TFrmBaza::navigatorInsert()
{
    Dataset &q = *m_data.QueryZB;
    if (!tasks::EditingRights::of(m_data.session().BankPrivileges).insert)
        throw UserError(QString::fromUtf8(tasks::editmsg::kNoEditRight), kCaption);
    if (q.editing()) {
        if (m_data.PustyRekordQueryZB())
            return;  // an empty new task: nothing to insert after
        if (!q.post() || q.editing())
            return;
    }
    if (!tasks::UsunSelekcje(taskData(), *m_host))
        return;
    tasks::NoweZadanieJakBiezace(taskData());
    refresh();
}

void TFrmBaza::PokazZadanie(int id)
{
    tasks::PokazZadanie(taskData(), id);
    refresh();
}

// A cancelled or blank answer does nothing. typedTaskId turns the typed text into the id.
void TFrmBaza::searchNumber()
{
    const auto answer = Prompter::current().input(QStringLiteral("Znajdź zadanie"), QStringLiteral("Podaj identyfikator zadania:"),
                                                  QString(), false);
    if (answer && !answer->trimmed().isEmpty())
        PokazZadanie(tasks::typedTaskId(*answer));
}

// The value is clamped: 250 becomes 200 and 50 becomes 100. Fonts are scaled relative to the zoom
// now shown, so going from 150 to 200 multiplies them by 200/150. The ScopeGuard puts m_loading
// back even if scaling throws. Without it, the textChanged signals would write the fields into the
// task.
void TFrmBaza::UstawZoom(int zoom)
{
    m_zoom = std::clamp(zoom, 100, 200);
    ToolZoom->setText(QStringLiteral("%1%").arg(m_zoom));
    const bool loading = std::exchange(m_loading, true);
    const ScopeGuard restore([&] { m_loading = loading; });
    for (RichEdit *e : textFields())
        rtf::scaleFontSizes(*e->document(), double(m_zoom) / m_shownZoom);
    m_shownZoom = m_zoom;
}

// The order is the question, comment, schema and introduction, then the ten variants.
QList<RichEdit *> TFrmBaza::textFields() const
{
    QList<RichEdit *> all{MemoT, DBRichKoment, DBRichOpis, DBRichWstep};
    for (RichEdit *e : Memo)
        all << e;
    return all;
}

// Text is stored as it would look at 100 %. At a 150 % zoom the clone is scaled by 100/150, so 18
// pt shown is written as 12 pt. The document on screen is left as it is.
QByteArray TFrmBaza::storedText(const RichEdit *field) const
{
    if (m_shownZoom == 100)
        return rtf::write(rtf::fromTextDocument(*field->document()));
    const std::unique_ptr<QTextDocument> unzoomed(field->document()->clone());
    rtf::scaleFontSizes(*unzoomed, 100.0 / m_shownZoom);
    return rtf::write(rtf::fromTextDocument(*unzoomed));
}

// A resize of m_left lays the fields out again, and the event still continues to the base class.
bool TFrmBaza::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_left && e->type() == QEvent::Resize)
        RozmiescPola();
    // The optional topic and group are taken off the task with Delete or Backspace.
    if ((watched == DBLookupComboBoxY || watched == DBLookupComboBoxG) && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        // Returning true consumes the key, so the combo box never handles Delete or Backspace
        // itself.
        if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
            auto *box = static_cast<QComboBox *>(watched);
            run([this, box] { clearLookup(box == DBLookupComboBoxY ? QStringLiteral("NR_TEMATU") : QStringLiteral("NR_GRUPY")); });
            return true;
        }
    }
    if (watched == EdDataZadania) {
        const auto *key = e->type() == QEvent::KeyPress ? static_cast<QKeyEvent *>(e) : nullptr;
        // A double-click on the date, or Ctrl+Return or Ctrl+Enter, opens the date choice.
        if (e->type() == QEvent::MouseButtonDblClick
            || (key && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() & Qt::ControlModifier)) {
            run([this] { chooseTaskDate(); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

void TFrmBaza::setEditingHost(tasks::EditingHost *host)
{
    // A null host is replaced by m_noHost, so m_host is never null. The import is given the same
    // host.
    m_host = host ? host : &m_noHost;
    m_import->setHost(*m_host);
    // A stored place is applied only when it is valid. A stored page outside the tab range is
    // ignored, and so is a pages height that is not positive.
    if (const QRect g = m_host->editorGeometry(); g.isValid()) {
        setGeometry(g);
        growToShowSide();
    }
    const int page = m_host->editorPage();
    if (page >= 0 && page < PageCtrlSchemat_Koment->count())
        PageCtrlSchemat_Koment->setCurrentIndex(page);
    if (const int pages = m_host->editorPagesHeight(); pages > 0)
        setPagesHeight(pages);
}


bool TFrmBaza::UsunSelekcje()
{
    return tasks::UsunSelekcje(taskData(), *m_host);
}





// Commands the user's privileges on this bank do not allow stay disabled: editing needs U, a new
// task or a clone I, a delete D; storing and giving up serve a new task as well as an edit.
void TFrmBaza::applyRights()
{
    const tasks::EditingRights r = tasks::EditingRights::of(m_data.session().BankPrivileges);
    NavInsert->setEnabled(r.insert);
    ToolKlonuj->setEnabled(r.insert);
    NavDelete->setEnabled(r.remove);
    NavEdit->setEnabled(r.edit);
    NavPost->setEnabled(r.edit || r.insert);
    NavCancel->setEnabled(r.edit || r.insert);
    // History entries, pictures and imported tasks are new rows; removing them needs D; the
    // date and the spelling fixes change the task.
    for (QWidget *w : std::initializer_list<QWidget *>{Button3, ButtonDodajBMP, ButKolejne, ButWpiszDoBazy})
        w->setEnabled(r.insert);
    ButUsH->setEnabled(r.remove);  // the pictures' delete button: setPictureButtonsEnabled
    SpeedKalendarz->setEnabled(r.edit);
    // Reading tasks from a file and importing statistics both add rows, so they need the insert
    // right.
    for (QAction *a : {ToolCzytaj, ToolStatystyka})
        a->setEnabled(r.insert);
    ToolSpellCheck->setEnabled(r.edit);
}

// Leaving the editor for another window stores the task being edited, unless it is empty (a
// suppressed store is dropped by the data module); a refused store is reported, the task stays
// in editing.
void TFrmBaza::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    // The notice may repeat. Comparing with m_active lets only a real change through.
    if (e->type() != QEvent::ActivationChange || isActiveWindow() == m_active)
        return;
    m_active = isActiveWindow();  // the notice may come more than once for one change
    // Nothing is stored while the window is becoming active or is hidden. The same holds while the
    // statistics import has detached the controls, or while a popup is open.
    if (m_active || !isVisible() || m_detached || QApplication::activePopupWidget())
        return;
    // The editor's own menus and dialogs (the font, the calendar, the questions) are not leaving it.
    for (const QWidget *w = QApplication::activeWindow(); w; w = w->parentWidget())
        if (w == this)
            return;
    // Only a task in editing is posted, and an empty new task is skipped. Errors from the post go
    // through run(), so the task stays in editing.
    Dataset &q = *m_data.QueryZB;
    if (!q.isOpen() || !q.editing() || m_data.PustyRekordQueryZB())
        return;
    run([this, &q] {
        bank::QuietStore quiet(m_data.switches());
        q.post();
    });
}

void TFrmBaza::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // The text fields are placed again for every new size of the window.
    RozmiescPola();
}

void TFrmBaza::closeEvent(QCloseEvent *e)
{
    Dataset &q = *m_data.QueryZB;
    try {
        // An empty new task is cancelled without a question. Otherwise the user chooses: Cancel
        // keeps the window open, Yes posts quietly, and No drops the changes.
        if (q.editing()) {
            if (m_data.PustyRekordQueryZB()) {
                q.cancel();
            } else {
                const Button b = m_data.CzyZapiszZmianyQQ();
                if (b == Cancel) {
                    e->ignore();
                    return;
                }
                if (b == Yes) {
                    bank::QuietStore quiet(m_data.switches());
                    q.post();
                } else {
                    q.cancel();
                }
            }
        }
    } catch (const UserError &err) {
        Prompter::current().show({err.caption(), err.text(), Icon::Error, Ok, Ok, true});
        e->ignore();
        return;
    }
    // The place and the page are handed to the host before the data module's task-editor entry is
    // cleared.
    m_host->storeEditorPlace(geometry(), PageCtrlSchemat_Koment->currentIndex(), pagesHeight());
    m_data.setTaskEditor(nullptr);
    e->accept();
}
