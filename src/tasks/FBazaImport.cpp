// The task editor's side of the text import: the file chosen and tried, the import's two buttons.
#include "FBaza.h"
#include "platform/FileFilters.h"
#include "platform/BringForward.h"
#include "import/FCzytaj.h"
#include "bank/FData.h"
#include "exchange/BankExchange.h"
#include "fb/Firebird.h"
#include <QApplication>
#include <QFile>
#include "platform/Prompter.h"
#include "platform/ScopeGuard.h"
#include <QPushButton>

using namespace pyt;

namespace {
// The title of every message box in this file.
const QString kCaption = QStringLiteral("Pytalnik");

// The kinds of file the command reads: the text file through the import window, the quiz formats
// at once into the bank.
const QString kTextFilter = QStringLiteral("Text(*.TXT)");
const QString kMoodleFilter = QStringLiteral("Moodle XML(*.XML)");
const QString kGiftFilter = QStringLiteral("GIFT(*.TXT *.GIFT)");
const QString kAikenFilter = QStringLiteral("Aiken(*.TXT)");

// Answers the exchange's question about missing entries with a Yes/No box that lists them one per
// line. Yes is the default button, and only Yes lets them be created.
struct AskingHost : exchange::ImportHost {
    bool mayCreate(const QStringList &missing) override
    {
        return Prompter::current().show({kCaption, QString::fromUtf8(exchange::importmsg::kCreateQuestion).arg(missing.join(u'\n')),
                                          Icon::Question, Yes | No, Yes, true})
               == Yes;
    }
};

// The smallest ID of the table. An empty table gives NULL from MIN, which toInt turns into 0.
int firstId(bank::TFrData &data, const QString &table)
{
    return data.database().scalar(QStringLiteral("SELECT MIN(ID) FROM ") + table).toInt();
}
}

// A Moodle XML, GIFT or Aiken file: every question stored at once as a new task of the current
// task's author and section (the first ones of their lists when it has none), or none of them.
void TFrmBaza::importQuizFile(const QString &file, int kind)
{
    // The int comes from openTextImport as an exchange::Format cast to int, and it is cast back
    // here.
    const auto format = exchange::Format(kind);
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        Prompter::current().show({kCaption, QStringLiteral("Nie można otworzyć pliku: ") + file, Icon::Error, Ok, Ok, true});
        return;
    }
    // The whole file is read into memory and parsed before anything touches the database.
    const exchange::ReadResult r = exchange::readFile(format, f.readAll());
    if (r.error) {
        Prompter::current().show({kCaption, r.error->text(), Icon::Error, Ok, Ok, true});
        return;
    }
    // A pending edit must be stored first; when its post fails, the import stops before any
    // question is written.
    if (m_data.QueryZB->editing() && !m_data.QueryZB->post())
        return;
    exchange::ImportOptions o;
    // With no current task both values start at 0. A task whose NR_AUTORA is NULL also gives 0,
    // and it gets the first author from the line below.
    const bool onTask = m_data.QueryZB->isOpen() && !m_data.QueryZB->isEmpty();
    o.author = onTask ? m_data.QueryZB->value(QStringLiteral("NR_AUTORA")).toInt() : 0;
    o.section = onTask ? m_data.QueryZB->value(QStringLiteral("NR_DZIALU")).toInt() : 0;
    if (o.author <= 0)
        o.author = firstId(m_data, QStringLiteral("AUTORZY"));
    if (o.section <= 0)
        o.section = firstId(m_data, QStringLiteral("DZIALY"));
    AskingHost host;
    exchange::ImportOutcome outcome;
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The guard restores the cursor when storeItems returns and also when it throws into the
        // catch below.
        const ScopeGuard cursor([] { QApplication::restoreOverrideCursor(); });
        outcome = exchange::storeItems(m_data.database().attachment(), r.items, o, host);
    } catch (const fb::Error &e) {
        Prompter::current().show({kCaption, QStringLiteral("Błąd bazy danych: ") + e.text() + QStringLiteral("\nNie wczytano żadnego zadania."),
                                  Icon::Error, Ok, Ok, true});
        return;
    }
    // The user declined to create the missing entries, so nothing was stored and nothing is shown.
    if (outcome.refused)
        return;
    // The data module's datasets are closed and opened again so that they hold the new rows. Only
    // then are the view and the counts shown again.
    m_data.ZamknijBazy();
    m_data.OtworzBazy();
    refresh();
    showTaskCounts();
    Prompter::current().show({kCaption, exchange::importmsg::summary(outcome, r.skipped), Icon::Information, Ok, Ok, true});
}

bool TFrmBaza::startImport(tasks::ImportSource &source)
{
    // The import buttons and the view are updated whether or not the import started; the result
    // goes back to the caller.
    const bool started = m_import->start(source);
    showImportButtons();
    refresh();
    return started;
}

// The file is tried before the import window opens; an open import window is closed first when
// the user agrees.
void TFrmBaza::openTextImport()
{
    // An import window that is already open is brought forward before the question, so the user
    // sees what would be closed. Its close may itself refuse, and then nothing new is opened.
    if (TFrmCzytaj *w = TFrmCzytaj::current()) {
        pyt::bringForward(w);
        if (Prompter::current().show({kCaption, QStringLiteral("Masz już otwarty plik danych. Zamknąć i otworzyć nowy?"), Icon::Question,
                                      Yes | No, Yes, true})
            != Yes)
            return;
        if (!w->close())
            return;
    }
    FileDialog d;
    d.mode = FileDialog::Open;
    d.caption = QStringLiteral("Otwórz plik tekstowy z zadaniami");
    d.filter = QStringList{kTextFilter, QStringLiteral("Lista(*.CSV)"), kMoodleFilter, kGiftFilter, kAikenFilter, QStringLiteral("Wszystkie(*.*)")}
                   .join(QStringLiteral(";;"));
    // The dialog writes the filter the user picked through this pointer. The choice of reader goes
    // by that filter, not by the extension, so a .TXT file is read as Aiken only under the Aiken
    // filter.
    QString kind = kTextFilter;
    d.selectedFilter = &kind;
    const QString file = Prompter::current().chooseFile(d);
    if (file.isEmpty())
        return;
    // The quiz formats skip the import window and go straight into the bank.
    if (kind == kMoodleFilter || kind == kGiftFilter || kind == kAikenFilter) {
        importQuizFile(file, int(kind == kMoodleFilter ? exchange::Format::MoodleXml
                                 : kind == kGiftFilter ? exchange::Format::Gift
                                                       : exchange::Format::Aiken));
        return;
    }
    // The file is read once here only to test it, so an unreadable file shows its error and no
    // import window opens.
    const import::ImportFile f = import::readImportFile(file);
    if (!f.error.isEmpty()) {
        Prompter::current().show({kCaption, f.error, Icon::Error, Ok, Ok, true});
        return;
    }
    TFrmCzytaj::open(file, this, parentWidget());
}

void TFrmBaza::endImport()
{
    m_import->end();
    showImportButtons();
}

// Runs one member function of the task import. The guard shows the import buttons again even when
// the command throws; the refresh runs only when it returns.
void TFrmBaza::importCommand(void (tasks::TaskImport::*command)())
{
    const ScopeGuard show([this] { showImportButtons(); });
    (m_import.get()->*command)();
    refresh();
}

void TFrmBaza::showImportButtons()
{
    const tasks::ImportButtons &b = m_import->buttons;
    // Both import buttons' toolbar items are shown or hidden together.
    m_kolejneItem->setVisible(b.visible);
    m_wpiszItem->setVisible(b.visible);
    ButKolejne->setText(b.kolejneCaption());
    // Each button is either bold or italic, never both and never neither.
    auto emphasis = [](QPushButton *button, bool bold) {
        QFont f = button->font();
        f.setBold(bold);
        f.setItalic(!bold);
        button->setFont(f);
    };
    emphasis(ButKolejne, b.kolejneBold);
    emphasis(ButWpiszDoBazy, b.wpiszBold);
}
