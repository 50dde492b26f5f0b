// The window "Bieżący test": what its controls do, the chart, and the key confirmation.
#include "FBTest.h"
#include "ChartRule.h"
#include "TestClones.h"
#include "TestExportCommand.h"
#include "platform/ScopeGuard.h"
#include "Statpotw.h"
#include "TestGridModel.h"
#include "bank/FData.h"
#include "bank/ShowFailure.h"
#include "fb/Error.h"
#include "platform/HelpPages.h"
#include "platform/Prompter.h"
#include "selection/KryteriaSprawdzone.h"
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QGroupBox>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>
#include <QToolTip>

using namespace pyt;
using namespace pyt::testbuild;

namespace {
// The key-only generation after an export: the task row stored first, the window's views and
// progress.
class ExportWriterHost : public TestWriterHost {
public:
    // Holds references to the window and the task dataset, so it may live only while both do; here
    // each export builds one on the stack and drops it when the export returns.
    ExportWriterHost(CurrentTestHost &window, bank::Dataset &tasks) : m_window(window), m_tasks(tasks) {}
    // Posts a pending edit of the task row first, so the key-only generation reads the stored row
    // rather than one still being edited.
    void storeTaskRow() override
    {
        if (m_tasks.editing())
            m_tasks.post();
    }
    void WstrzymajWidoki() override { m_window.WstrzymajWidoki(); }
    void WznowWidoki() override { m_window.WznowWidoki(); }
    void PokazPostep(const QString &caption, int maximum) override { m_window.PokazPostep(caption, maximum); }
    void setProgress(int position) override { m_window.setProgress(position); }
    void closeProgress() override { m_window.closeProgress(); }

private:
    CurrentTestHost &m_window;
    bank::Dataset &m_tasks;
};
}

QColor TFrmBTest::todoColour()
{
    return QColor(0xFF, 0xFF, 0xA0);  // $00A0FFFF
}

bool TFrmBTest::showsDone(const QAbstractButton *b)
{
    return b->palette().color(QPalette::Button) != todoColour();
}

void TFrmBTest::stepButton(QToolButton *b, bool done)
{
    QPalette p = b->palette();
    p.setColor(QPalette::Button, done ? QApplication::palette().color(QPalette::Button) : todoColour());
    b->setPalette(p);
}

// The selection step shows done while the selection window is open or the criteria have been
// checked, the schema step while the schema window is open, and the four mixing steps from the
// versions' own done flags; SpeedDodaj, SpeedPliki and SpeedXRozklad are not recoloured here.
void TFrmBTest::UpdateStepColours()
{
    const TestVersions &v = m_test->versions();
    stepButton(SpeedSelekt, m_host->selectionWindowOpen() || selection::KryteriaSprawdzone());
    stepButton(SpeedSchemat, m_host->schemaWindowOpen());
    stepButton(SpeedMieszaj1wer, v.done(StepButton::Mieszaj1wer));
    stepButton(SpeedGrupujWgTypu, v.done(StepButton::GrupujWgTypu));
    stepButton(SpeedMieszaj, v.done(StepButton::Mieszaj));
    stepButton(SpeedRownaj, v.done(StepButton::Rownaj));
}

// Each toolbar, button and grid command goes through here, so the step colours are recomputed
// after every command, including one that ended with a shown error.
void TFrmBTest::guarded(const std::function<void()> &command)
{
    bank::runShowingFailures(command);
    UpdateStepColours();
}

void TFrmBTest::notYet()
{
    Prompter::current().notice(QStringLiteral("Ta część programu nie jest jeszcze dostępna."));
}

void TFrmBTest::connectCommands()
{
    // Both helpers wrap the slot in guarded, so no command connected through them can throw into
    // the event loop.
    auto on = [this](QAction *a, std::function<void()> f) {
        connect(a, &QAction::triggered, this, [this, f] { guarded(f); });
    };
    auto click = [this](QAbstractButton *b, std::function<void()> f) {
        connect(b, &QAbstractButton::clicked, this, [this, f] { guarded(f); });
    };
    on(ToolButton1, [this] { close(); });
    on(ToolButton2, [] { showHelpPage(400); });
    on(ToolButton3, [this] { fileCommands().SpeedotworzClick(); });
    on(ToolButZapiszWybor, [this] { fileCommands().SpeedDoplikuClick(SelectionSender::ToolButZapiszWybor); });
    on(T1, [this] { fileCommands().SpeedDoplikuClick(SelectionSender::T1); });
    on(ToolButZapiszKonspekt, [this] { fileCommands().SpeedDoplikuClick(SelectionSender::ToolButZapiszKonspekt); });
    // The exports; the spell check comes with a later release and says so until then.
    for (auto [item, format] : {std::pair{EksportAiken, ExportFormat::Aiken}, std::pair{EksportQuizizz, ExportFormat::Quizizz},
                                std::pair{EksportMoodle, ExportFormat::MoodleXml}, std::pair{EksportGift, ExportFormat::Gift}})
        on(item, [this, format] {
            // The export's ExportRun gets the transaction through a lambda, so it is taken from
            // the database only when the export asks for it.
            ExportWriterHost host(*this, *m_data.QueryZB);
            ExportRun run{*m_test, [this]() -> fb::Transaction & { return m_data.database().transaction(); }, dialogs(),
                          [this](const QString &folder) { return m_host->InicjujDialog(folder); }, keyListsOf(m_data), &host};
            // Shows the waiting window when the export starts its slow part and closes it when the
            // export says it is done.
            run.waiting = [this](bool on) {
                if (on)
                    showWaitingText(QStringLiteral("Pytalnik"), QString::fromUtf8(exportmsg::kWait));
                else
                    closeWaiting();
            };
            // After an export the grid is refreshed and the chart redrawn from version 1, since
            // the key-only generation may have changed the versions.
            BudujPlikMoodle(format, run);
            m_model->refresh();
            RysujSlupki(1);
        });
    for (QAction *a : {ToolSpellTest})
        on(a, [this] { notYet(); });
    connectDocuments();
    on(ToolButton6, [this] { m_test->Wyczysc(); });
    on(ToolButton7, [this] {
        const QModelIndex cur = GridTest->currentIndex();
        // The test counts rows from 1; with no current cell 0 is passed.
        if (m_test->UsunZadanie(cur.isValid() ? cur.row() + 1 : 0))
            RysujSlupki(1);
    });
    on(ToolButOdstepy, [this] { ToolButOdstepyClick(); });
    on(ToolButton8, [this] { SzukajKlonow(); });
    click(SpeedSelekt, [this] {
        m_host->runSelection();
    });
    click(SpeedDodaj, [this] { SpeedDodajClick(); });
    // The lambdas below capture this reference, so they rely on m_test keeping the same versions
    // object for as long as the connections live.
    TestVersions &v = m_test->versions();
    click(SpeedMieszaj1wer, [this, &v] {
        v.buttonMieszaj1wer();
        m_model->refresh();
    });
    click(SpeedGrupujWgTypu, [this, &v] {
        v.buttonGrupujWgTypu();
        m_model->refresh();
    });
    click(SpeedMieszaj, [&v] { v.buttonMieszaj(); });
    click(SpeedRownaj, [&v] { v.buttonRownaj(); });
    click(SpeedXRozklad, [&v] { v.buttonXRozklad(); });
    // Clamps to the range 1 to kVersions: at version kVersions Up asks for kVersions again, at
    // version 1 Down asks for 1.
    click(JvSpinUp, [this, &v] { RysujSlupki(std::min(v.WersjaWykresu() + 1, kVersions)); });
    click(JvSpinDown, [this, &v] { RysujSlupki(std::max(v.WersjaWykresu() - 1, 1)); });

    connect(SpinTest, &QSpinBox::valueChanged, this, [this](int n) { m_test->ZalozonaLiczba = n; });
    connect(SpinDodaj, &QSpinBox::valueChanged, this, [this](int n) { m_test->DoPobrania = n; });
    // The number of versions is the larger of the two spins, e.g. SpinWersji 3 and SpinAutorskich
    // 5 give LiczbaWersji 5.
    for (QSpinBox *s : {SpinWersji, SpinAutorskich})
        connect(s, &QSpinBox::valueChanged, this,
                [this] { m_test->LiczbaWersji = std::max(SpinWersji->value(), SpinAutorskich->value()); });
    connect(CheckTemat, &QCheckBox::clicked, this, [this](bool on) {
        m_test->CheckTemat = on;
        // UstawBTest is a bit set kept by the host: 1 for the topic, 8 for author comments, 16 for
        // PDF; e.g. with 9 stored, unchecking CheckTemat leaves 8.
        m_host->setUstawBTest(on ? m_host->UstawBTest() | 1 : m_host->UstawBTest() & ~1);
    });
    connect(CheckAutorKoment, &QCheckBox::clicked, this,
            [this](bool on) { m_host->setUstawBTest(on ? m_host->UstawBTest() | 8 : m_host->UstawBTest() & ~8); });
    connect(CheckPdf, &QCheckBox::clicked, this,
            [this](bool on) { m_host->setUstawBTest(on ? m_host->UstawBTest() | 16 : m_host->UstawBTest() & ~16); });
    // Grid rows are 0-based, test rows 1-based, hence the +1.
    connect(GridTest->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &cur) {
        if (cur.isValid())
            guarded([this, cur] { chooseRow(cur.row() + 1); });
    });
    connect(GridTest, &QAbstractItemView::doubleClicked, this, [this] { guarded([this] { GridTestDblClick(); }); });
    connect(ListKlonow, &QListWidget::currentTextChanged, this,
            [this](const QString &text) { guarded([this, text] { ListKlonowChosen(text); }); });
}

// --- Commands ---------------------------------------------------------------------------------

void TFrmBTest::SpeedDodajClick()
{
    // Only button id 1 means in order; any other id, including -1 when none is checked, means
    // random.
    m_test->kolejnosc = RadioLosowoItems->checkedId() == 1 ? DrawOrder::Kolejno : DrawOrder::Losowo;
    m_test->CheckTemat = CheckTemat->isChecked();
    m_test->ZalozonaLiczba = SpinTest->value();
    m_test->DoPobrania = SpinDodaj->value();
    m_test->Losuj({*m_data.QueryZB, *m_data.QueryTMP});
}

void TFrmBTest::ToolButOdstepyClick()
{
    m_test->UsunZbedneOdstepy(*m_data.QueryZB, m_data.switches());
}

// "Szukaj klonów": near-copies among the test's tasks, listed in GroupPodobne.
void TFrmBTest::SzukajKlonow()
{
    // The UserError is shown to the user by guarded; one task has nothing to be compared with.
    if (m_test->ilewGridzie() < 2)
        throw UserError(QString::fromUtf8(msg::kTooFewTasks));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard restores the cursor even when the clone search throws.
    const ScopeGuard restore([] { QApplication::restoreOverrideCursor(); });
    const QStringList entries = klonyListy(KlonyWTescie(m_data.database().transaction(), m_test->ids()));
    ListKlonow->clear();
    ListKlonow->addItems(entries);
    // The group of similar tasks is shown only when something was found, otherwise hidden and a
    // notice given.
    GroupPodobne->setVisible(!entries.isEmpty());
    if (entries.isEmpty())
        Prompter::current().notice(QString::fromUtf8(kNoClones));
}

void TFrmBTest::beforeCleaning()
{
    if (!m_host->taskEditorOpen())
        m_host->openTaskEditor();
}

// added stays false when the command fails, since guarded swallows the error after showing it.
bool TFrmBTest::addTask(const QVariantList &LookupResults)
{
    bool added = false;
    guarded([&] { added = m_test->DodajZadanie(LookupResults); });
    return added;
}

int TFrmBTest::gatherAsTest(const QList<int> &ids)
{
    int gathered = 0;
    guarded([&] {
        // Wyczysc returns false when the user keeps an unsaved list; then nothing is added and 0
        // is returned.
        if (!m_test->Wyczysc())
            return;
        // With 250 ids and a 200-task limit, wanted is 200 and only the first 200 ids are added.
        const int wanted = std::min<int>(kMaxTasks, int(ids.size()));
        // The wanted size is only raised, never lowered: a spin at 30 with 10 ids stays at 30.
        if (SpinTest->value() < wanted)
            SpinTest->setValue(wanted);
        // Assigned here as well because setValue emits valueChanged only when the value actually
        // changes.
        m_test->ZalozonaLiczba = SpinTest->value();
        gathered = m_test->DodajZadania(ids.mid(0, kMaxTasks));
        m_test->OdswiezTematy();
    });
    return gathered;
}

void TFrmBTest::newTest()
{
    guarded([this] {
        if (!m_test->Wyczysc())
            return;
        // Both the test's own file name and the program-wide last file are cleared, so a later
        // save does not reuse the old file.
        m_test->OstatniPlikTestu.clear();
        OstatniPlikTestu().clear();
    });
}

void TFrmBTest::afterSimilarSearch()
{
    guarded([this] {
        m_test->versions().InicjujPrzeplot_i_Klucz();
        m_test->versions().buttonXRozklad();
    });
    // The window is enabled again whether or not the rebuild failed.
    setEnabled(true);
}

// Choosing a grid row: the task dataset goes to its task, the key shows as the row's hint.
void TFrmBTest::chooseRow(int row)
{
    // Ignored while the grid is being rebuilt, for rows outside the test and for empty rows
    // without a task id.
    if (m_changing || row < 1 || row > m_test->rowCount() || m_test->id(row).isEmpty())
        return;
    bank::Dataset &q = *m_data.QueryZB;
    const int id = m_test->idNumber(row);
    // When the dataset already stands on this task it is not moved; only the key hint is updated.
    if (q.isOpen() && q.currentRow() >= 0 && q.value(QStringLiteral("ID")).toInt() == id) {
        PokazKluczWiersza(row);
        return;
    }
    // A pending edit is posted first, since locate moves the dataset to another row.
    if (q.editing())
        q.post();
    if (!q.controlsDisabled() && id > 0 && q.isOpen()) {
        // When the task is outside the selected group, a balloon appears only if the task editor
        // is open and m_pokazac is set.
        if (q.locate(QStringLiteral("ID"), id))
            PokazKluczWiersza(row);
        else if (m_host->taskEditorOpen() && m_pokazac)
            m_host->showEditorBalloon(QStringLiteral("Treść zadania wskazanego w bieżącym teście"),
                                      QStringLiteral("Wskazanego zadania nie ma w grupie objętej selekcją."));
    }
}

void TFrmBTest::PokazKluczWiersza(int row)
{
    QToolTip::hideText();
    // The hint is the model's tooltip for column 1 of the row, which holds the task's key.
    GridTest->setToolTip(m_model->data(m_model->index(row - 1, 1), Qt::ToolTipRole).toString());
}

void TFrmBTest::ListKlonowChosen(const QString &text)
{
    bool ok = false;
    // The task id is the text before the first space, e.g. "123 ..." gives 123; text without a
    // positive leading number is ignored.
    const int id = text.section(QLatin1Char(' '), 0, 0).trimmed().toInt(&ok);
    if (!ok || id <= 0)
        return;
    if (!m_data.QueryZB->locate(QStringLiteral("ID"), id) && m_host->taskEditorOpen())
        m_host->showEditorBalloon(QStringLiteral("Wskazanego zadania nie ma w grupie objętej selekcją"),
                                  QStringLiteral("Treść zadania wskazanego w bieżącym teście"));
}

// --- The chart --------------------------------------------------------------------------------

void TFrmBTest::UsunSlupki()
{
    // The widgets are deleted and the lists cleared so the lists never keep pointers to deleted
    // bars and letters.
    qDeleteAll(Slupek);
    qDeleteAll(Etykietka);
    Slupek.clear();
    Etykietka.clear();
    Image1->clear();
}

void TFrmBTest::RysujSlupki(int Wer10)
{
    UsunSlupki();
    // With no tasks in the grid the chart stays empty.
    if (m_test->ilewGridzie() == 0)
        return;
    TestVersions &v = m_test->versions();
    v.setWersjaWykresu(Wer10);
    JvSpinButton1->setToolTip(QStringLiteral("Wersja = ") + QString::number(v.WersjaWykresu()));
    // When the distribution cannot be computed the chart is left empty, with only the version hint
    // updated.
    if (!v.PoliczRozklad(v.WersjaWykresu()))
        return;
    std::array<int, 10> counts{};
    // Letters are numbered 1 to 10 and stored at 0 to 9, so counts[0] is the number of tasks whose
    // answer is the first letter in that version.
    for (int l = 1; l <= 10; ++l)
        counts[size_t(l - 1)] = v.Rozklad(v.WersjaWykresu(), l);
    const ChartLayout c = chartLayout(counts, v.MaksDyst(), Panel1->height(), Image1->width());
    for (const ChartBar &b : c.bars) {
        auto *bar = new QFrame(Panel1);
        bar->setObjectName(QStringLiteral("Slupek%1").arg(QLatin1Char(b.letter)));
        bar->setGeometry(b.bar);
        bar->setAutoFillBackground(true);
        QPalette p = bar->palette();
        p.setColor(QPalette::Window, QColor(0x00, 0x80, 0x00));
        bar->setPalette(p);
        bar->setToolTip(QStringLiteral("Liczba zadań = ") + QString::number(b.count));
        bar->show();
        Slupek << bar;
        auto *letter = new QLabel(QString(QLatin1Char(b.letter)), Panel1);
        letter->move(b.label.topLeft());
        letter->adjustSize();
        letter->show();
        Etykietka << letter;
    }
    // A negative tallest index means there is no bar to scale against: the bars are kept but no
    // lines or numbers are drawn.
    if (c.tallest < 0)
        return;
    QPixmap pic(Image1->size());
    pic.fill(palette().color(QPalette::Base));
    QPainter painter(&pic);
    painter.setPen(QPen(QColor(0x00, 0x80, 0x80), 1, Qt::DotLine));  // $808000: olive as blue-green-red
    painter.drawLine(c.baseLine);
    painter.drawLine(c.topLine);
    painter.setPen(palette().color(QPalette::WindowText));
    // drawText takes a baseline point, so the ascent is added to place the text's top at the
    // layout's point.
    const int ascent = painter.fontMetrics().ascent();
    painter.drawText(c.zeroText + QPoint(0, ascent), QStringLiteral("0"));
    painter.drawText(c.countText + QPoint(0, ascent), QString::number(c.bars[size_t(c.tallest)].count));
    painter.end();
    Image1->setPixmap(pic);
    // Keeps Label12 above the bars just created in the same panel.
    Label12->raise();
}

// --- Key confirmation -------------------------------------------------------------------------

void TFrmBTest::GridTestDblClick()
{
    const QModelIndex cur = GridTest->currentIndex();
    const int row = cur.isValid() ? cur.row() + 1 : 0;
    // The same check as for choosing a row: only a row holding a task opens the confirmation.
    if (row < 1 || row > m_test->rowCount() || m_test->id(row).isEmpty())
        return;
    WstrzymajWidoki();
    // The views are resumed on every way out, including the early return and an exception.
    const ScopeGuard resume([this] { WznowWidoki(); });
    TestVersions &v = m_test->versions();
    const std::optional<int> variants = prepareKeyConfirm(m_data, v, m_test->idNumber(row));
    // When prepareKeyConfirm gives no variant count the confirmation window is not shown.
    if (!variants)
        return;
    KeyConfirm rules(v, row, *variants);
    Tformpotw w(rules, m_test->idNumber(row), v.WersjaWykresu(), this);
    // Modal; afterwards the chart is redrawn from version 1, since the confirmation may have
    // changed the key.
    w.exec();
    RysujSlupki(1);
}
