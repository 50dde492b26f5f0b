// The task editor's spell check: the check window over the current task's question and variants,
// the choice of the dictionary and the personal word list.
#include "FBaza.h"
#include "bank/FData.h"
#include "bank/StoreSwitches.h"
#include "import/statstop.h"
#include "platform/Prompter.h"
#include "platform/ScopeGuard.h"
#include "quality/FmMojeSpellChk.h"
#include "quality/SpellBank.h"
#include "quality/SpellHighlighter.h"
#include "quality/SpellSettings.h"
#include "quality/SpellWindowHost.h"
#include "quality/Speller.h"
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

using namespace pyt;
using pyt::bank::Dataset;

namespace {

// The small waiting window with its red bold message, at the editor's top left.
class Waiting {
public:
    // Shows the label as a frameless tool window that stays on top, then pumps events so it is
    // painted before the caller's blocking work starts. The window lasts exactly as long as this
    // object.
    Waiting(QWidget *over, const QString &text) : m_label(new QLabel(text))
    {
        m_label->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        m_label->setAttribute(Qt::WA_DeleteOnClose);
        m_label->setStyleSheet(QStringLiteral("QLabel { color: red; font-weight: bold; background: white; "
                                              "border: 1px solid gray; padding: 12px; }"));
        m_label->move(over->geometry().topLeft());
        m_label->show();
        QApplication::processEvents();
    }
    // With WA_DeleteOnClose set, closing the label also deletes it, so nothing else frees m_label.
    ~Waiting() { m_label->close(); }

private:
    QLabel *m_label;
};

}

// The waiting window stays up for the whole call. The Speller is created once and reused. An
// existing check window is reinitialised; otherwise a new one is placed at the editor's top left.
bool TFrmBaza::PrzygotujSpellChk()
{
    const Waiting waiting(this, QStringLiteral("Trwa ładowanie słownika"));
    if (!m_speller)
        m_speller = std::make_unique<quality::Speller>();
    if (m_spellChk) {
        m_spellChk->InicjalizujSpellCH();
    } else {
        m_spellChk = new TFrmSpellChk(*m_speller, this, m_spellHost);
        m_spellChk->move(geometry().topLeft());
    }
    // Dictionaries are loaded only when the window reports no Hunspell yet. If that load fails,
    // the window is deleted and false tells every caller to stop.
    if (!m_spellChk->JestHunspellDLL && !m_spellChk->ZaladujSpellSlowniki()) {
        delete m_spellChk;
        return false;
    }
    return true;
}

// The highlighters are removed before m_speller is reset, because each one was built over
// *m_speller.
void TFrmBaza::releaseSpell()
{
    delete m_spellChk;
    // Taking the marks away is no edit of the task either.
    m_loading = true;
    qDeleteAll(m_spellMarks);
    m_spellMarks.clear();
    m_speller.reset();
}

// The loop picks the stored dictionary name, or else the default one. For example, with all = [pl,
// en], stored "en" and default "pl": pl fills the empty choice as the default, then en replaces it
// as the stored name. If neither name matches, chosen stays default-constructed and is still
// passed to ensureLoaded.
void TFrmBaza::startSpellMarks()
{
    const QList<quality::SpellDictionary> all = quality::listDictionaries();
    if (all.isEmpty())
        return;
    // The chosen dictionary, quietly: a missing one is reported by the spell check itself.
    quality::SpellDictionary chosen;
    const QString name = quality::storedDictionaryName();
    for (const quality::SpellDictionary &d : all)
        if (d.name == name || (chosen.name.isEmpty() && d.name == quality::defaultDictionaryName(all)))
            chosen = d;
    if (!m_speller)
        m_speller = std::make_unique<quality::Speller>();
    m_speller->ensureLoaded(chosen);
    // A stored personal file, once trimmed, takes priority. When it is empty, the per-dictionary
    // word file of the chosen dictionary is used instead.
    const QString personal = quality::storedPersonalFile().trimmed();
    m_speller->setPersonalFile(personal.isEmpty() ? quality::personalWordFile(chosen.name) : personal);
    // MemoT comes first, then each Memo editor. Every document gets one highlighter, and all of
    // them are kept in m_spellMarks.
    QList<RichEdit *> fields{MemoT};
    for (RichEdit *e : Memo)
        fields << e;
    for (RichEdit *e : fields)
        m_spellMarks << new quality::SpellHighlighter(e->document(), *m_speller);
    // Renewing the marks is no edit of the task.
    connect(m_speller.get(), &quality::Speller::wordsChanged, this, [this] {
        // The previous m_loading value is saved and restored by the guard, even if a rehighlight
        // throws, so a call made while loading leaves m_loading true.
        const bool loading = std::exchange(m_loading, true);
        const ScopeGuard restore([&] { m_loading = loading; });
        for (QObject *h : std::as_const(m_spellMarks))
            static_cast<quality::SpellHighlighter *>(h)->rehighlight();
    });
}

// If beginEdit refuses, nothing is written. The row is posted under QuietStore, and the editor is
// refreshed after that.
void TFrmBaza::spellWriteBack(const QString &field, const QByteArray &text)
{
    // The text goes in and the row is stored once: nothing is cleared on the way.
    Dataset &q = *m_data.QueryZB;
    if (!beginEdit())
        return;
    q.setValue(field, text);
    bank::QuietStore quiet(m_data.switches());
    q.post();
    refresh();
}

bool TFrmBaza::SpellChkKolejneZad()
{
    // Without a window or Hunspell this returns false, which ends spellCheckSelection's loop. With
    // no current task it returns true, so the run moves on.
    if (!m_spellChk || !m_spellChk->JestHunspellDLL)
        return false;
    Dataset &q = *m_data.QueryZB;
    if (!q.isOpen() || q.currentRow() < 0)
        return true;
    if (m_spellHost && m_spellHost->autoCleanUp()) {
        m_spellHost->cleanUpTask();
        refresh();
    }
    TFrmSpellChk &w = *m_spellChk;
    auto check = [&](const QString &field) {
        w.checkText(q.value(field));
        // The text is written back only when the window reports changes (or auto-replace) and the
        // user accepted them.
        if (w.BylyModyfikacjeSpellChk || w.AutoZamiana)
            if (w.AkceptujModyfikacjeSpellChk)
                spellWriteBack(field, w.checkedText());
    };
    // A null question counts as finished, so the variants are still checked.
    if (q.isNull(QStringLiteral("PYTANIE")))
        w.SkonczylSpellChk = true;
    else
        check(QStringLiteral("PYTANIE"));
    QApplication::processEvents();
    // Variants W1 to W10 are checked in turn. The loop stops at the first one after which the
    // window no longer reports SkonczylSpellChk.
    for (int n = 1; n <= 10 && w.SkonczylSpellChk; ++n) {
        const QString field = QStringLiteral("W%1").arg(n);
        if (q.isNull(field))
            continue;
        QApplication::processEvents();
        check(field);
    }
    return w.SkonczylSpellChk;
}

// Only the current task is checked, and the closing notice appears however the check ended.
void TFrmBaza::ToolSpellCheckClick()
{
    if (!PrzygotujSpellChk())
        return;
    SpellChkKolejneZad();
    Prompter::current().notice(QStringLiteral("Zakończono sprawdzanie pisowni."));
}

void TFrmBaza::chooseSpellDictionary()
{
    if (!PrzygotujSpellChk())
        return;
    m_spellChk->chooseDictionary();
}

void TFrmBaza::editSpellWords()
{
    if (PrzygotujSpellChk())
        m_spellChk->ButEdycjaSlownikaClick();
}

void TFrmBaza::spellCheckSelection()
{
    if (!PrzygotujSpellChk())
        return;
    Dataset &q = *m_data.QueryZB;
    // A pending edit is posted first, so the search reads stored values.
    if (q.editing())
        q.post();
    QList<int> ids;
    bool stopped = false;
    {
        TFormstop stop(this);
        stop.setWindowTitle(Prompter::sectionCaption());
        stop.Label1->setText(QStringLiteral("Wyszukiwanie zadań z nieznanymi słowami…"));
        stop.Button1->setText(QStringLiteral("Przerwij"));
        stop.show();
        // The callback updates the bar and pumps events when done is a multiple of 20 (0, 20,
        // 40…). It returns false once the user presses stop, which ends the search.
        ids = quality::tasksWithUnknownWords(q, *m_speller, [&](int done, int total) {
            stop.ProgressBar1->setMaximum(total);
            stop.ProgressBar1->setValue(done);
            if (done % 20 == 0)
                QApplication::processEvents();
            return !stop.stopped();
        });
        // The stop window is scoped so it is gone before the tasks are shown one by one.
        stopped = stop.stopped();
    }
    if (stopped)
        return;  // "Przerwij" ends the whole run: no task is shown for checking
    // Tasks that can no longer be located are skipped. A false result from a check ends the run.
    for (int id : ids) {
        if (!q.locate(QStringLiteral("ID"), id))
            continue;
        refresh();
        if (!SpellChkKolejneZad())
            break;
    }
    Prompter::current().notice(QStringLiteral("Zakończono sprawdzanie pisowni."));
}

TFrmSpellChk *TFrmBaza::spellWindow() const
{
    return m_spellChk;
}
