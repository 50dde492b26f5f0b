/*
 * Builds and runs the window that searches the bank for similar tasks. open keeps one TFrmKlony
 * alive through a guarded pointer. Pressing "Szukaj" gathers the options from the controls, reads
 * the selection and the visible task from the task query and the plain texts from the bank, then
 * hands them to a SimilarWorker. The worker's progress and finished signals drive the gauge and
 * searchFinished. searchFinished releases the worker, then either gives the tasks found to the
 * host's test builder or shows the first candidate in the task editor. The host, or the default
 * one, also receives the window position and the end of each search.
 */
#include "FKlony.h"
#include "platform/BringForward.h"
#include "bank/ShowFailure.h"
#include "bank/FData.h"
#include "fb/Error.h"
#include "platform/HelpPages.h"
#include "platform/Prompter.h"
#include "quality/SimilarWorker.h"
#include "tasks/FBaza.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace pyt;
using namespace pyt::quality;

// The flag picks the stopped or the ended phrase, and the count follows it; with stopped false and
// found 3 the line ends in "Liczba znalezionych zadań: 3".
QString similarmsg::status(bool stopped, int found)
{
    return (stopped ? QStringLiteral("Wyszukiwanie przerwane") : QStringLiteral("Wyszukiwanie zakończne"))
           + QStringLiteral(". Liczba znalezionych zadań: ") + QString::number(found);
}

QString similarmsg::gathered(int found, int added)
{
    QString text = QStringLiteral("Liczba znalezionych zadań: %1.\nLiczba zadań zgromadzonych w bieżącym teście: %2.")
                       .arg(found)
                       .arg(added);
    // The note is added only when more than 200 tasks were found and not all of them went in.
    // Found 250 with 200 added gives the note; found 150 with 120 added does not, and neither does
    // found 250 with 250 added.
    if (found > 200 && added < found)
        text += QStringLiteral("\nTest może zawierać najwyżej 200 zadań; pozostałe znalezione zadania nie zostały "
                               "do niego dodane.");
    return text;
}

namespace {

// Guarded pointer: it turns null once the window, which deletes itself on close, is destroyed, so
// open then builds a fresh window with default options.
QPointer<TFrmKlony> g_window;
// Host used when open is given none, so m_host is never null.
SimilarWindowHost g_noHost;

const QString kStopped = QStringLiteral("Przeszukiwanie bazy danych zostało przerwane");
const QString kNoTestBuilder = QStringLiteral("Wykonanie tego polecenia wymaga otwarcia okna \"Utwórz test\"");
constexpr int kHelpContext = 1400;
// The gauge always runs from 0 to this many steps; showProgress scales the worker's own position
// and maximum onto that range.
constexpr int kGaugeSteps = 1000;

// Runs a step of the window; a refusal or a failure of the bank is shown to the user.

}

// Each button's id in the group is its position in items, so checkedId and button(index) translate
// directly between buttons and indices; index must name one of the items.
TRadioGroup::TRadioGroup(const QString &name, const QString &caption, const QStringList &items, int index, QWidget *parent)
    : QGroupBox(caption, parent), m_buttons(new QButtonGroup(this))
{
    setObjectName(name);
    auto *column = new QVBoxLayout(this);
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items.at(i), this);
        m_buttons->addButton(b, i);
        column->addWidget(b);
    }
    column->addStretch(1);
    setItemIndex(index);
}

int TRadioGroup::itemIndex() const
{
    // The group is exclusive, so after construction exactly one button is checked; -1 comes back
    // only when none is.
    return m_buttons->checkedId();
}

void TRadioGroup::setItemIndex(int index)
{
    m_buttons->button(index)->setChecked(true);
}

// The window is created only when none exists (never opened, or closed and deleted), and only then
// is it placed where the host remembers. For a window already open, a non-null host replaces the
// current one and a null host leaves it unchanged. In every case the window is brought forward.
TFrmKlony *TFrmKlony::open(bank::TFrData &data, QWidget *parent, SimilarWindowHost *host)
{
    if (!g_window) {
        g_window = new TFrmKlony(data, parent);
        g_window->m_host = host ? host : &g_noHost;
        g_window->move(g_window->m_host->position());
    } else if (host) {
        g_window->m_host = host;
    }
    pyt::bringForward(g_window);
    return g_window;
}

TFrmKlony *TFrmKlony::current()
{
    return g_window;
}

TFrmKlony::TFrmKlony(bank::TFrData &data, QWidget *parent)
    : QWidget(parent, Qt::Window), m_data(data), m_host(&g_noHost)
{
    setObjectName(QStringLiteral("FrmKlony"));
    setWindowTitle(QStringLiteral("Wyszukiwanie zadań podobnych"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Default text source: each call reads the bank anew inside a transaction, so every search
    // sees the tasks as they stand when "Szukaj" is pressed; setTextsSource can replace it.
    m_texts = [this] { return std::make_shared<const SearchBank>(readSearchBank(m_data.database().transaction())); };
    build();
}

TFrmKlony::~TFrmKlony() = default;

void TFrmKlony::build()
{
    // Default choices: the selection as the target (1), the whole bank as the range (1), gathering
    // into a test (1), and comparing questions together with answer variants (1).
    RadioCel = new TRadioGroup(QStringLiteral("RadioCel"), QStringLiteral("Cel wyszukiwania"),
                               {QStringLiteral("Wyszukaj podobne do widocznego teraz w bazie"),
                                QStringLiteral("Wyszukaj zadania podobne do objętych selekcją"),
                                QStringLiteral("Sprawdź zadania w bazie bez względu na selekcję")}, 1, this);
    RadioStartCel = new TRadioGroup(QStringLiteral("RadioStartCel"), QStringLiteral("Start"),
                                    {QStringLiteral("Zacznij od pierwszego dostępnego"),
                                     QStringLiteral("Zacznij od widocznego teraz w bazie danych")}, 0, this);
    RadioZakres = new TRadioGroup(QStringLiteral("RadioZakres"), QStringLiteral("Zakres poszukiwań"),
                                  {QStringLiteral("Przeszukaj tylko zadania objęte selekcją"),
                                   QStringLiteral("Szukaj w całej bazie bez względu na selekcję")}, 1, this);
    RadioStartZakres = new TRadioGroup(QStringLiteral("RadioStartZakres"), QStringLiteral("Start"),
                                       {QStringLiteral("Szukaj od bieżącego tylko \"do przodu\""),
                                        QStringLiteral("Zaczynaj od widocznego teraz w bazie danych"),
                                        QStringLiteral("Zaczynaj od pierwszego dostępnego")}, 0, this);
    RadioAkcja = new TRadioGroup(QStringLiteral("RadioAkcja"), QStringLiteral("Akcja"),
                                 {QStringLiteral("Idź do pierwszego zadania spełniającego zadane kryteria"),
                                  QStringLiteral("Zgromadź wszystkie znalezione zadania jako nowy test")}, 1, this);
    RadioTekst = new TRadioGroup(QStringLiteral("RadioTekst"), QStringLiteral("Części zadania"),
                                 {QStringLiteral("Porównuj tylko pytania"),
                                  QStringLiteral("Porównuj pytania i warianty odpowiedzi")}, 1, this);
    CheckTyp = new QCheckBox(QStringLiteral("Porównuj tylko zadania tego samego typu"), this);
    CheckTyp->setObjectName(QStringLiteral("CheckTyp"));
    CheckTyp->setChecked(true);
    Label1 = new QLabel(QStringLiteral("Maksymalna różnica pomiędzy tekstami zadań [%] "), this);
    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setRange(0, 99);
    // Tolerance in percent, from 0 to 99, starting at 20.
    SpinEdit1->setValue(20);
    Label1->setBuddy(SpinEdit1);
    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setRange(0, kGaugeSteps);
    Gauge1->hide();
    Label3 = new QLabel(QStringLiteral("Wyszukiwanie zakończne"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->hide();
    auto button = [this](const QString &name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        return b;
    };
    ButSzukaj = button(QStringLiteral("ButSzukaj"), QStringLiteral("Szukaj"));
    Button2 = button(QStringLiteral("Button2"), QStringLiteral("Przerwij"));
    Button2->setEnabled(false);
    ButtonPomoc = button(QStringLiteral("ButtonPomoc"), QStringLiteral("Pomoc"));
    Button1 = button(QStringLiteral("Button1"), QStringLiteral("Zamknij"));

    auto *grid = new QGridLayout;
    grid->addWidget(RadioCel, 0, 0);
    grid->addWidget(RadioStartCel, 1, 0);
    grid->addWidget(RadioAkcja, 2, 0);
    grid->addWidget(RadioZakres, 0, 1);
    grid->addWidget(RadioStartZakres, 1, 1);
    grid->addWidget(RadioTekst, 2, 1);
    grid->setRowStretch(3, 1);
    auto *tolerance = new QHBoxLayout;
    tolerance->addWidget(Label1);
    tolerance->addWidget(SpinEdit1);
    tolerance->addStretch(1);
    // The gauge and, after a search, the label in its place: the row keeps its height.
    auto *progress = new QGridLayout;
    progress->addWidget(Gauge1, 0, 0);
    progress->addWidget(Label3, 0, 0);
    progress->setRowMinimumHeight(0, Gauge1->sizeHint().height());
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ButSzukaj);
    buttons->addWidget(Button2);
    buttons->addStretch(1);
    buttons->addWidget(ButtonPomoc);
    buttons->addWidget(Button1);
    auto *all = new QVBoxLayout(this);
    all->addLayout(grid);
    all->addWidget(CheckTyp);
    all->addLayout(tolerance);
    all->addLayout(progress);
    all->addLayout(buttons);

    // Connected after the groups are built, so the initial target (index 1) leaves the start
    // choice visible; it is hidden only while the target is the single visible task (index 0).
    connect(RadioCel->buttons(), &QButtonGroup::idToggled, this,
            [this](int, bool) { RadioStartCel->setVisible(RadioCel->itemIndex() != 0); });
    connect(ButSzukaj, &QPushButton::clicked, this, &TFrmKlony::ButSzukajClick);
    // This only asks the worker to stop; the window learns the outcome through the worker's
    // finished signal, as with any other ending.
    connect(Button2, &QPushButton::clicked, this, [this] {
        if (m_worker)
            m_worker->stop();
    });
    connect(ButtonPomoc, &QPushButton::clicked, this, [] { showHelpPage(kHelpContext); });
    connect(Button1, &QPushButton::clicked, this, [this] {
        // The host is read first because close schedules the window's deletion. close returns
        // false while a search runs, since closeEvent ignores it, and then the test builder is not
        // raised.
        SimilarWindowHost *host = m_host;
        if (close())
            host->raiseTestBuilder();
    });
}

SimilarOptions TFrmKlony::options() const
{
    // Each control is copied into the field of the same name; radio groups give their item
    // indices.
    SimilarOptions o;
    o.RadioCel = RadioCel->itemIndex();
    o.RadioStartCel = RadioStartCel->itemIndex();
    o.RadioZakres = RadioZakres->itemIndex();
    o.RadioStartZakres = RadioStartZakres->itemIndex();
    o.RadioAkcja = RadioAkcja->itemIndex();
    o.RadioTekst = RadioTekst->itemIndex();
    o.CheckTyp = CheckTyp->isChecked();
    o.SpinEdit1 = SpinEdit1->value();
    return o;
}

// The selection is the task query; its current row is the task visible in the editor.
SearchScope TFrmKlony::scope() const
{
    SearchScope s;
    bank::Dataset &q = *m_data.QueryZB;
    // With the query closed the scope stays empty: no selection and no visible task.
    if (!q.isOpen())
        return s;
    // Every row is fetched first, so recordCount covers the whole selection and not only the rows
    // loaded so far.
    q.fetchAll();
    const int id = q.fieldIndex(QStringLiteral("ID"));
    for (int row = 0; row < q.recordCount(); ++row)
        s.selection << q.valueAt(row, id).toInt();
    if (q.currentRow() >= 0)
        s.visible = q.valueAt(q.currentRow(), id).toInt();
    return s;
}

void TFrmKlony::ButSzukajClick()
{
    // A second press is ignored while a worker exists.
    if (m_worker)
        return;
    const SimilarOptions o = options();
    // Gathering into a test needs the host's test builder; if the builder cannot be opened the
    // search does not start.
    if (o.RadioAkcja == 1 && !m_host->openTestBuilder()) {
        Prompter::current().error(kNoTestBuilder);
        return;
    }
    SearchScope s;
    std::shared_ptr<const SearchBank> texts;
    // The scope and the texts are read under runShowingFailures. When either read fails, the
    // failure has already been shown, the host is told the search ended, and no worker is created.
    if (!bank::runShowingFailures([&] {
            s = scope();
            texts = m_texts();
        })) {
        m_host->searchEnded();
        return;
    }
    m_worker = new SimilarWorker(std::move(texts), std::move(s), o, this);
    connect(m_worker, &SimilarWorker::progress, this, &TFrmKlony::showProgress);
    connect(m_worker, &SimilarWorker::finished, this, &TFrmKlony::searchFinished);
    // The gauge is reset before the controls switch, so a previous search's position is not shown.
    showProgress(0, m_worker->progressMaximum());
    setSearching(true);
    raise();
    m_worker->start();
}

// While a search runs its options stay as they were and only "Przerwij" acts on it; afterwards the
// label stands in the gauge's place.
void TFrmKlony::setSearching(bool on)
{
    for (QWidget *w : std::initializer_list<QWidget *>{RadioCel, RadioStartCel, RadioZakres, RadioStartZakres, RadioAkcja,
                                                       RadioTekst, CheckTyp, SpinEdit1, ButSzukaj})
        w->setEnabled(!on);
    Button2->setEnabled(on);
    Gauge1->setVisible(on);
    Label3->setVisible(!on);
}

void TFrmKlony::showProgress(qint64 position, qint64 maximum)
{
    // Example: position 3 of maximum 8 gives 3 * 1000 / 8 = 375. The min caps a position past the
    // maximum at 1000, and a zero or negative maximum shows 0.
    Gauge1->setValue(maximum > 0 ? int(std::min<qint64>(kGaugeSteps, position * kGaugeSteps / maximum)) : 0);
}

void TFrmKlony::searchFinished(const SimilarResult &result)
{
    // The worker is released later rather than deleted here, because this runs from its own
    // finished signal. Clearing m_worker makes searching() false and lets "Szukaj" start again.
    m_worker->deleteLater();
    m_worker = nullptr;
    m_result = result;
    setSearching(false);
    // A negative lastVariants means there is nothing to pass to the host.
    if (result.lastVariants >= 0)
        m_host->setAnswerVariants(result.lastVariants);
    const QList<int> found = gatheredTasks(result.pairs);
    Label3->setText(similarmsg::status(result.stopped, int(found.size())));
    bank::runShowingFailures([&] {
        const bool gathering = RadioAkcja->itemIndex() == 1;
        // The optional is empty only when gatherAsTest returns empty. When not gathering, or when
        // nothing was found, it holds 0, which shows no notice and throws nothing. searchEnded
        // runs before the throw, so the host hears of the end in every case.
        const std::optional<int> gathered = gathering && !found.isEmpty() ? m_host->gatherAsTest(found) : 0;
        m_host->searchEnded();
        if (!gathered)
            throw UserError(kNoTestBuilder);
        if (*gathered > 0)
            Prompter::current().notice(similarmsg::gathered(int(found.size()), *gathered));
        // For the go-to action, the first pair's candidate is shown in the task editor.
        if (!gathering && !result.pairs.isEmpty())
            TFrmBaza::open(m_data, parentWidget())->PokazZadanie(result.pairs.first().candidate);
    });
}

void TFrmKlony::closeEvent(QCloseEvent *e)
{
    // While a search runs, closing only stops it: pending events are processed, the user is told,
    // and the window stays open. A later close succeeds once searchFinished has cleared m_worker.
    if (m_worker) {
        m_worker->stop();
        QCoreApplication::processEvents();
        Prompter::current().notice(kStopped);
        e->ignore();
        return;
    }
    // The position goes to the host, and open reads it back to place the next window.
    m_host->storePosition(pos());
    e->accept();
}
