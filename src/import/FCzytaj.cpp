/*
 * Window that loads a text file of test questions for preview and clean-up, then feeds it task by
 * task to the database editor window. The text lives in m_text. Each button first copies the edit
 * area back into it (readMemo), applies one transformation, then rewrites the area (showLines).
 * startPobierania passes this window to the editor's startImport; hasNext and fillNext hand out
 * tasks from KolejnyNumer onward, and finished or a close ends the fetching state. open() asks any
 * window it opened earlier to close before creating a new one.
 */
#include "FCzytaj.h"
#include "platform/FileFilters.h"
#include "platform/BringForward.h"
#include "platform/SaveWhole.h"
#include "import/TextImportStore.h"
#include "platform/HelpPages.h"
#include "platform/Prompter.h"
#include "platform/ScopeGuard.h"
#include "tasks/FBaza.h"
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextBlock>
#include <QToolBar>
#include <QVBoxLayout>

using namespace pyt;
using namespace pyt::import;

namespace {
// A QPointer, so it turns null once the window deletes itself after closing.
QPointer<TFrmCzytaj> g_window;
QRect g_place;  // kept from one window to the next while the program runs
const QString kCaption = QStringLiteral("Pytalnik");
const char *const kEditorClosed = "To polecenie może być wykonane tylko wtedy, gdy okno bazy danych jest otwarte";
const char *const kCloseWhileFetching = "Zamknięcie tego okna przerwie wczytywanie zadań do Bazy. Kontynuować zamykanie?";
const char *const kLoaded = "Podgląd pliku (bez modyfikacji)";
const char *const kCleaned = "Podgląd pliku przetworzonego";

Button ask(const QString &text, Icon icon)
{
    return Prompter::current().show({kCaption, text, icon, Yes | No, Yes, true});
}

void tell(const QString &text, Icon icon = Icon::Warning)
{
    Prompter::current().show({kCaption, text, icon, Ok, Ok, true});
}
}

TFrmCzytaj *TFrmCzytaj::open(const QString &file, TFrmBaza *editor, QWidget *parent)
{
    // Closing may show the close prompt, and the user can refuse. The new window replaces the old
    // one in g_window either way.
    if (g_window)
        g_window->close();
    g_window = new TFrmCzytaj(file, editor, parent);
    g_window->show();
    return g_window;
}

TFrmCzytaj *TFrmCzytaj::current()
{
    return g_window;
}

TFrmCzytaj::TFrmCzytaj(const QString &file, TFrmBaza *editor, QWidget *parent)
    : QWidget(parent, Qt::Window), m_file(file), m_editor(editor)
{
    setObjectName(QStringLiteral("FrmCzytaj"));
    // The window frees itself on close, which also nulls g_window.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromUtf8(textmsg::kCaption) + QStringLiteral(": ") + file);
    build();
    // These calls also run the handlers connected in build(), so m_text starts with 1 variant and
    // 1 question line.
    SpinWar->setValue(1);
    SpinWiersz->setValue(1);
    if (g_place.isValid())
        setGeometry(g_place);
    else
        resize(760, 560);
    WczytajPlik();
}

TFrmCzytaj::~TFrmCzytaj()
{
    // Runs endImport only when an import is still marked as running, which is the case only if
    // closeEvent did not clear the flag.
    if (m_editor && m_fetching)
        m_editor->endImport();
}

void TFrmCzytaj::build()
{
    auto *top = new QVBoxLayout(this);
    ToolBar1 = new QToolBar(QStringLiteral("ToolBar1"), this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ToolButton1 = ToolBar1->addAction(QStringLiteral("Zamknij"));
    ToolButton2 = ToolBar1->addAction(QStringLiteral("?"));
    ToolButton2->setToolTip(QStringLiteral("Pomoc"));
    ToolButton4 = ToolBar1->addAction(QStringLiteral("Zapisz"));
    ToolButton4->setToolTip(QStringLiteral("Zapisz zmiany do pliku"));
    top->addWidget(ToolBar1);

    auto *grid = new QGridLayout;
    auto button = [this](const char *name, const char *text) {
        auto *b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    ButSpacje = button("ButSpacje", "Usuń puste miejsca");
    ButTab = button("ButTab", "TAB na spacje");
    ButCofnij = button("ButCofnij", "Cofnij zmiany");
    ButNumery = button("ButNumery", "Usuń numery itp.");
    ButPobierz = button("ButPobierz", "Start pobierania");
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {ButTab, ButSpacje, ButNumery, ButCofnij, ButPobierz})
        buttons->addWidget(b);
    top->addLayout(buttons);

    auto spin = [this](const char *name) {
        auto *s = new QSpinBox(this);
        s->setObjectName(QLatin1String(name));
        // Both counts are limited to 0 to 10.
        s->setRange(0, 10);
        return s;
    };
    SpinWiersz = spin("SpinWiersz");
    SpinWar = spin("SpinWar");
    grid->addWidget(new QLabel(QStringLiteral("Ile wierszy jest w samej treści pytania"), this), 0, 0);
    grid->addWidget(SpinWiersz, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Ile wariantów jest pod treścią pytania"), this), 1, 0);
    grid->addWidget(SpinWar, 1, 1);
    CheckAiken = new QCheckBox(QStringLiteral("Plik ma wiersz odpowiedzi - format \"AIKEN\""), this);
    CheckAiken->setObjectName(QStringLiteral("CheckAiken"));
    CheckAutomatAiken = new QCheckBox(QStringLiteral("Wczytaj wszystkie zadania automatycznie - format \"AIKEN\""), this);
    CheckAutomatAiken->setObjectName(QStringLiteral("CheckAutomatAiken"));
    CheckAutomatAiken->setVisible(false);
    grid->addWidget(CheckAiken, 2, 0, 1, 2);
    grid->addWidget(CheckAutomatAiken, 3, 0, 1, 2);
    GroupTypy = new QGroupBox(QStringLiteral("Typ zadań"), this);
    GroupTypy->setObjectName(QStringLiteral("GroupTypy"));
    RadioABCD = new QRadioButton(QStringLiteral("Treść wariantów odpowiedzi jest umieszczona pod treścią każdego pytania"), GroupTypy);
    RadioABCD->setObjectName(QStringLiteral("RadioABCD"));
    Radio1234 = new QRadioButton(QStringLiteral("W pliku są tylko treści pytań, warianty odpowiedzi będą zdefiniowane osobno"), GroupTypy);
    Radio1234->setObjectName(QStringLiteral("Radio1234"));
    RadioABCD->setChecked(true);
    auto *radios = new QVBoxLayout(GroupTypy);
    radios->addWidget(RadioABCD);
    radios->addWidget(Radio1234);
    grid->addWidget(GroupTypy, 0, 2, 4, 1);
    grid->setColumnStretch(2, 1);
    top->addLayout(grid);

    LabelPlik = new QLabel(this);
    LabelPlik->setObjectName(QStringLiteral("LabelPlik"));
    top->addWidget(LabelPlik);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    top->addWidget(Memo1, 1);

    // A variant count selects the kind of file; the kind sets the count.
    connect(SpinWar, &QSpinBox::valueChanged, this, [this](int v) {
        (v != 0 ? RadioABCD : Radio1234)->setChecked(true);
        m_text.variants = v;
    });
    connect(SpinWiersz, &QSpinBox::valueChanged, this, [this](int h) { m_text.questionLines = h; });
    connect(Radio1234, &QRadioButton::toggled, this, [this](bool on) {
        // Questions-only forces 0 variants, and ABCD with 0 variants raises the count to 1. With
        // the SpinWar handler these do not loop, because setChecked on a checked button and
        // setValue to the current value emit nothing.
        m_text.questionsOnly = on;
        if (on)
            SpinWar->setValue(0);
    });
    connect(RadioABCD, &QRadioButton::toggled, this, [this](bool on) {
        if (on && SpinWar->value() == 0)
            SpinWar->setValue(1);
    });
    connect(CheckAiken, &QCheckBox::toggled, this, [this](bool on) {
        // Unchecking AIKEN also unchecks and hides the automatic option, so automatic() is true
        // only while AIKEN is on.
        m_text.aiken = on;
        CheckAutomatAiken->setVisible(on);
        if (!on)
            CheckAutomatAiken->setChecked(false);
    });

    connect(ToolButton1, &QAction::triggered, this, &QWidget::close);
    connect(ToolButton2, &QAction::triggered, this, [] { showHelpPage(700); });
    connect(ToolButton4, &QAction::triggered, this, [this] { zapisz(); });
    connect(ButSpacje, &QPushButton::clicked, this, [this] { usunPuste(); });
    connect(ButTab, &QPushButton::clicked, this, [this] {
        readMemo();
        m_text.tabsToSpaces();
        showLines();
    });
    // Undo reloads the file from disk, discarding every change made in the area.
    connect(ButCofnij, &QPushButton::clicked, this, [this] { WczytajPlik(); });
    connect(ButNumery, &QPushButton::clicked, this, [this] { usunNumery(); });
    connect(ButPobierz, &QPushButton::clicked, this, [this] { startPobierania(); });
}

void TFrmCzytaj::readMemo()
{
    QStringList lines;
    // Reads the area block by block, so text typed there by hand is picked up. For example
    // "a\nb\n" gives a, b and an empty block, leaving two lines.
    for (QTextBlock b = Memo1->document()->begin(); b.isValid(); b = b.next())
        lines << b.text();
    // The editor's last empty paragraph is no line of the file.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    m_text.lines = lines;
}

void TFrmCzytaj::showLines()
{
    Memo1->setPlainText(m_text.lines.join(QLatin1Char('\n')));
    Memo1->moveCursor(QTextCursor::Start);
}

void TFrmCzytaj::WczytajPlik()
{
    // Number removal stays disabled until blank removal has run on this text.
    ButNumery->setEnabled(false);
    LabelPlik->setText(QString::fromUtf8(kLoaded));
    m_text.lines.clear();
    Memo1->clear();
    if (!QFileInfo::exists(m_file)) {
        tell(QString::fromUtf8(textmsg::kNoFile));
        return;
    }
    m_text.lines = readImportFile(m_file).lines;  // a file that cannot be read leaves the area empty
    showLines();
}

void TFrmCzytaj::usunPuste()
{
    readMemo();
    // After cleaning, the analysis may propose a variant count. A count of 0 first switches to
    // questions-only, and SpinWar's handler keeps the radio buttons in step.
    m_text.cleanBlanks();
    showLines();
    ButNumery->setEnabled(true);
    LabelPlik->setText(QString::fromUtf8(kCleaned));
    const TextAnalysis a = m_text.analyse();
    for (const QString &w : a.warnings)
        tell(w);
    if (a.variants) {
        if (*a.variants == 0)
            Radio1234->setChecked(true);
        SpinWar->setValue(*a.variants);
    }
}

void TFrmCzytaj::usunNumery()
{
    readMemo();
    // Counts are taken straight from the spin boxes rather than from what the handlers stored.
    // Nothing changes if the structure is not confirmed.
    m_text.variants = SpinWar->value();
    m_text.questionLines = SpinWiersz->value();
    if (!m_text.PotwierdzStrukture())
        return;
    const QString error = m_text.UsunNumery();
    showLines();
    if (!error.isEmpty())
        Prompter::current().error(error);
}

void TFrmCzytaj::startPobierania()
{
    readMemo();
    // Order matters. The editor's selection is cleared first, and a false result stops the import.
    // The structure is confirmed next, and only then must the editor be visible.
    if (m_editor && !m_editor->UsunSelekcje())
        return;
    if (!m_text.PotwierdzStrukture())
        return;
    if (!m_editor || !m_editor->isVisible()) {
        tell(QString::fromUtf8(kEditorClosed));
        return;
    }
    pyt::bringForward(m_editor);
    // Import always restarts from the first line.
    KolejnyNumer = 0;
    // Set before startImport so a close during the import is guarded. Reset if startImport returns
    // false.
    m_fetching = true;
    if (!m_editor->startImport(*this))
        m_fetching = false;
}

bool TFrmCzytaj::hasNext()
{
    // Lines remain while the position is below the line count. PobierzZadanie reports in next
    // where the following task starts.
    return KolejnyNumer < m_text.lines.size();
}

void TFrmCzytaj::fillNext(tasks::TaskData data, tasks::TaskRules &rules)
{
    const ImportedTask t = m_text.PobierzZadanie(KolejnyNumer);
    fillTask(data, rules, t);
    KolejnyNumer = t.next;
    if (!t.complete) {
        // What there was has been handed over; the automatic mode stops at it.
        stopAutomatic();
        tell(QString::fromUtf8(textmsg::kMissingText));
    }
    if (m_editor)
        m_editor->UstawZoom(m_editor->zoom());
}

bool TFrmCzytaj::automatic()
{
    return CheckAutomatAiken->isChecked();
}

void TFrmCzytaj::stopAutomatic()
{
    CheckAutomatAiken->setChecked(false);
}

void TFrmCzytaj::finished()
{
    m_fetching = false;
}

void TFrmCzytaj::zapisz()
{
    FileDialog d;
    d.mode = FileDialog::Save;
    d.caption = QStringLiteral("Zapisz tekst przetworzony do pliku");
    d.filter = filters::TextDocument;
    d.defaultSuffix = QStringLiteral("txt");
    const QString file = Prompter::current().chooseFile(d);
    if (file.isEmpty())
        return;
    readMemo();
    // Writes a UTF-8 byte-order mark, then every line ended with CRLF, including the last.
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString &l : std::as_const(m_text.lines))
        bytes += l.toUtf8() + "\r\n";
    if (!saveWhole(file, bytes))
        Prompter::current().error(QString::fromUtf8(textmsg::kSaveFailed));
}

void TFrmCzytaj::closeEvent(QCloseEvent *e)
{
    // Asks only while an import is running in a visible editor whose next-mode button is active.
    // Confirming calls butNowe on the editor's import support before the import is ended.
    if (m_fetching && m_editor && m_editor->isVisible() && m_editor->importSupport().buttons.nextMode) {
        if (ask(QString::fromUtf8(kCloseWhileFetching), Icon::Warning) != Yes) {
            e->ignore();
            return;
        }
        m_editor->importSupport().butNowe();
    }
    // Saved so the next window opens at the same place.
    g_place = geometry();
    if (m_editor)
        m_editor->endImport();
    m_fetching = false;
    QWidget::closeEvent(e);
}
