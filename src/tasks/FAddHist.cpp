/*
 * Builds the history entry dialog, fills it with a proposed entry, checks the typed fields into
 * m_entry and, for the task editor, stores that entry in the bank. dane writes the proposal. Tak
 * and Wszystkie run accepted(), which converts the fields through checkHistoryEntry and, on a
 * refused value, shows the message and leaves the dialog open. Nie and Przerwij close at once.
 * Every close goes through finish, which first passes a readable typed date to the shared calendar
 * picker. DodajWpis runs the same check for a given task ID before appending the row.
 */
#include "FAddHist.h"
#include "FKalendarz.h"
#include "bank/FData.h"
#include "fb/Error.h"
#include "platform/HelpPages.h"
#include "platform/Prompter.h"
#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace pyt;
using namespace pyt::tasks;

TFrmAddHist::TFrmAddHist(bank::TFrData *data, QWidget *parent) : QDialog(parent), m_data(data)
{
    setWindowTitle(QStringLiteral("Dodaj wpis historii użycia zadania"));
    LabelNaglowek = new QLabel(QStringLiteral("Czy akceptujesz dopisanie danych do historii użycia zadania:"), this);
    QFont bold = LabelNaglowek->font();
    bold.setBold(true);
    LabelNaglowek->setFont(bold);
    LabelNID = new QLabel(this);
    LabelNID->setFont(bold);
    EdData = new QLineEdit(this);
    EdLatwosc = new QLineEdit(this);
    EdMoc = new QLineEdit(this);
    EdOpuszcz = new QLineEdit(this);
    for (QLineEdit *e : {EdData, EdLatwosc, EdMoc, EdOpuszcz})
        e->setMaximumWidth(120);
    CheckStatNull = new QCheckBox(this);
    // The long caption wraps in a label of its own; a click on it ticks the box like its caption.
    LabelStatNull = new QLabel(QStringLiteral("Wpisz tylko datę użycia zadania (parametry statystyczne pozostaw puste) - "
                                              "zalecane w przypadku niewielkiej grupy piszącej test."), this);
    LabelStatNull->setWordWrap(true);
    LabelStatNull->setBuddy(CheckStatNull);
    LabelStatNull->installEventFilter(this);

    ButtonTak = new QPushButton(QStringLiteral("Tak"), this);
    ButtonNie = new QPushButton(QStringLiteral("Nie"), this);
    ButtonPrzerwij = new QPushButton(QStringLiteral("Przerwij"), this);
    ButtonWszystkie = new QPushButton(QStringLiteral("Wszystkie"), this);
    ButtonPomoc = new QPushButton(QStringLiteral("Pomoc"), this);
    // Tak is the default button, so Enter in a field accepts through the same check as a click.
    ButtonTak->setDefault(true);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Identyfikator rekordu bazy danych:"), LabelNID);
    form->addRow(QStringLiteral("Data użycia zadania:"), EdData);
    form->addRow(QStringLiteral("Łatwość [0..100%]:"), EdLatwosc);
    form->addRow(QStringLiteral("Moc różnicująca [-1..1]:"), EdMoc);
    form->addRow(QStringLiteral("Frakcja opuszczeń [0..100%]:"), EdOpuszcz);
    auto *statNull = new QHBoxLayout;
    statNull->addWidget(CheckStatNull, 0, Qt::AlignTop);
    statNull->addWidget(LabelStatNull, 1);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {ButtonTak, ButtonNie, ButtonPrzerwij, ButtonWszystkie, ButtonPomoc})
        buttons->addWidget(b);
    auto *all = new QVBoxLayout(this);
    all->addWidget(LabelNaglowek);
    all->addLayout(form);
    all->addLayout(statNull);
    all->addLayout(buttons);
    setMinimumWidth(460);

    connect(CheckStatNull, &QCheckBox::toggled, this, &TFrmAddHist::statNullChanged);
    connect(ButtonTak, &QPushButton::clicked, this, [this] {
        if (accepted())
            finish(Tak);
    });
    connect(ButtonWszystkie, &QPushButton::clicked, this, [this] {
        if (accepted())
            finish(Wszystkie);
    });
    connect(ButtonNie, &QPushButton::clicked, this, [this] { finish(Nie); });
    connect(ButtonPrzerwij, &QPushButton::clicked, this, [this] { finish(Przerwij); });
    connect(ButtonPomoc, &QPushButton::clicked, this, [] { showHelpPage(600); });
}

void TFrmAddHist::dane(int idBazy, int latwosc, const QDate &date, double moc, int opuszcz)
{
    LabelNID->setText(QString::number(idBazy));
    EdData->setText(shortDate(date));
    EdLatwosc->setText(QString::number(latwosc));
    // A negative fraction leaves the field blank, e.g. dane(5, 40, date, 0.3, -1) writes nothing
    // into EdOpuszcz.
    EdOpuszcz->setText(opuszcz < 0 ? QString() : QString::number(opuszcz));
    EdMoc->setText(powerText(moc));
}

void TFrmAddHist::statNullChanged(bool dateOnly)
{
    QPalette caption = LabelStatNull->palette();
    // Red marks the date-only mode; unticking gives the caption the dialog's own text colour back.
    caption.setColor(QPalette::WindowText, dateOnly ? QColor(Qt::red) : palette().color(QPalette::WindowText));
    LabelStatNull->setPalette(caption);
    for (QLineEdit *e : {EdLatwosc, EdMoc, EdOpuszcz})
        e->setEnabled(!dateOnly);
}

bool TFrmAddHist::accepted()
{
    // In date-only mode the statistics fields are emptied before the check, so values typed
    // earlier never reach the entry.
    if (CheckStatNull->isChecked()) {
        EdLatwosc->clear();
        EdMoc->clear();
        EdOpuszcz->clear();
    }
    // The power is typed with a decimal comma; a point is put right in the field itself.
    EdMoc->setText(EdMoc->text().replace(QLatin1Char('.'), QLatin1Char(',')));
    try {
        // The task ID is read back from LabelNID's text, which is why DodajWpis sets that label
        // first; when checkHistoryEntry throws, m_entry keeps its previous value.
        m_entry = checkHistoryEntry(LabelNID->text().toInt(),
                                    {EdData->text(), CheckStatNull->isChecked(), EdLatwosc->text(), EdMoc->text(), EdOpuszcz->text()});
    } catch (const UserError &e) {
        Prompter::current().error(e.text());
        return false;
    }
    return true;
}

bool TFrmAddHist::DodajWpis(int taskId)
{
    LabelNID->setText(QString::number(taskId));
    // Without bank data the checked entry is not stored and false comes back with no message.
    if (!accepted() || !m_data)
        return false;
    try {
        appendHistory(m_data->database().attachment(), {m_entry}, m_data->session().TagNowychWpisow);
    } catch (const fb::Error &e) {
        // The generic store-failure message, with the server's text, is shown only when
        // reportServerFailure returns false.
        if (!m_data->reportServerFailure(e))
            Prompter::current().error(QString::fromUtf8(histmsg::kStoreFailed) + QLatin1Char('\n') + e.text());
        return false;
    }
    // bankWritten is emitted only after the row was appended.
    Q_EMIT m_data->bankWritten();
    return true;
}

void TFrmAddHist::finish(int result)
{
    // The date typed here becomes the picker's next proposal.
    const QDate typed = readShortDate(EdData->text());
    // Only a date that parses and differs from the picker's current one is passed on, and only
    // when the picker already exists, so closing this dialog never creates it.
    if (typed.isValid() && TFrmKalendarz::exists() && TFrmKalendarz::shared().GetDate() != typed)
        TFrmKalendarz::shared().SetDate(typed);
    done(result);
}

void TFrmAddHist::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Focus goes back to Tak on every show of the reused dialog.
    ButtonTak->setFocus();
}

bool TFrmAddHist::eventFilter(QObject *watched, QEvent *e)
{
    // The event is still handed on to the base filter, so the label gets the click as well.
    if (watched == LabelStatNull && e->type() == QEvent::MouseButtonRelease && CheckStatNull->isEnabled())
        CheckStatNull->toggle();
    return QDialog::eventFilter(watched, e);
}
