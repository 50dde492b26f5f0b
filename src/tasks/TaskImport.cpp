/*
 * Drives the editor's side of a text import: readying the task row, storing each imported task and
 * fetching the next one from an ImportSource, while `buttons` keeps the state of the two import
 * buttons. start must come first, since it installs the source. kolejne and wpisz are the two
 * button actions, and runAutomatic alternates them while the source reports automatic mode. A
 * skipped task that was not stored is marked through the data's switches. It is given up when the
 * next row is appended or when the file ends.
 */
#include "TaskImport.h"
#include "bank/FData.h"
#include "platform/Prompter.h"

namespace pyt::tasks {

using bank::Dataset;

namespace {
const QString kCaption = QStringLiteral("Pytalnik");

Button ask(const char *text, Icon icon, Buttons buttons = Yes | No)
{
    // A box offering Yes defaults to Yes; any other defaults to Ok.
    return Prompter::current().show({kCaption, QString::fromUtf8(text), icon, buttons, buttons & Yes ? Yes : Ok, true});
}
}

QString ImportButtons::kolejneCaption() const
{
    return nextMode ? QStringLiteral("Pobierz następne") : QStringLiteral("Nowe Zadanie");
}

TaskImport::TaskImport(TaskData data, TaskRules &rules, EditingHost &host) : m_data(data), m_rules(rules), m_host(&host) {}

bool TaskImport::przygotuj()
{
    Dataset &q = m_data.tasks;
    // The readied row gets the current task's type, or 1 when there is no row or no valid type.
    const int current = q.currentRow() >= 0 ? q.value(QStringLiteral("NR_TYPU")).toInt() : 0;
    const int type = current <= 0 ? 1 : current;
    if (!q.editing()) {
        // Outside editing, an empty current row is reused by editing it, and otherwise a new row
        // is appended; either refusal returns false.
        if (q.currentRow() >= 0 && bank::PustyRekord(q) ? !q.edit() : !q.append())
            return false;
    } else if (!bank::PustyRekord(q)) {
        if (ask(importmsg::kLoseRow, Icon::Warning) != Yes)
            return false;
        // A new row not yet stored is emptied in place: its question, variants and key boxes.
        if (q.state() == bank::DatasetState::Insert) {
            q.setValue(QStringLiteral("PYTANIE"), QVariant());
            for (int k = 1; k <= KeyBoxModel::Count; ++k)
                q.setValue(QStringLiteral("W%1").arg(k), QVariant());
            m_rules.KasujBoxy();
        } else {
            // A stored task being changed loses its changes, never its texts: the imported task
            // goes into a new row.
            q.cancel();
            if (!q.append())
                return false;
        }
    }
    q.setValue(QStringLiteral("NR_TYPU"), type);
    return true;
}

bool TaskImport::start(ImportSource &source)
{
    if (!przygotuj())
        return false;
    source.fillNext(m_data, m_rules);
    // The source is set only after the first task is filled, so if fillNext throws, no import is
    // left running.
    m_source = &source;
    buttons.visible = true;
    // ButKolejne switches to fetching the next task, and Wpisz is highlighted as the next step.
    butKolej();
    buttons.wpiszBold = true;
    buttons.kolejneBold = false;
    return true;
}

void TaskImport::end()
{
    m_source = nullptr;
    // Resetting buttons hides both buttons and returns ButKolejne to making a new task.
    buttons = ImportButtons();
}

void TaskImport::ButKolejne()
{
    if (kolejne())
        runAutomatic(true);
}

void TaskImport::ButWpiszDoBazy()
{
    if (wpisz())
        runAutomatic(false);
}

// The automatic mode alternates storing and fetching until the file ends or a store is refused.
void TaskImport::runAutomatic(bool storeNext)
{
    while (m_source && m_source->automatic()) {
        // Either step returning false, from a refused store or a declined question, stops the
        // loop; at the end of the file stopAutomatic ends it too.
        if (!(storeNext ? wpisz() : kolejne()))
            return;
        storeNext = !storeNext;
    }
}

bool TaskImport::kolejne()
{
    // New tasks need the selection gone; a refusal stops here.
    if (!UsunSelekcje(m_data, *m_host))
        return false;
    // Any earlier skip mark is cleared before this step may set a new one.
    m_data.switches.suppressNextStore(false);
    if (!buttons.nextMode) {
        NoweZadanieJakBiezace(m_data);
    } else {
        if (m_data.tasks.editing()) {
            if (ask(importmsg::kSkipUnstored, Icon::Question) != Yes)
                return false;
            // The unstored row is marked as skipped, so NoweZadanieJakBiezace or the end-of-file
            // branch cancels it instead of storing it.
            m_data.switches.suppressNextStore();
        }
        PobierzKolejne();
    }
    buttons.kolejneBold = false;
    buttons.wpiszBold = true;
    return true;
}

void TaskImport::PobierzKolejne()
{
    if (!m_source || !m_source->hasNext()) {
        // A task the user chose to skip is given up here, not at some later store.
        if (m_data.switches.takeSuppressedStore() && m_data.tasks.editing())
            m_data.tasks.cancel();
        if (m_source) {
            m_source->finished();
            m_source->stopAutomatic();
        }
        ask(importmsg::kAllRead, Icon::Question, Ok);
        butKolej();
        buttons.wpiszBold = false;
        return;
    }
    m_rules.KasujBoxy();
    // Variant colours are reset only for the shown boxes, at most KeyBoxModel::Count of them.
    for (int k = 0; k < m_rules.view().n && k < KeyBoxModel::Count; ++k)
        m_rules.view().variants[size_t(k)].colour = Shade::Window;
    NoweZadanieJakBiezace(m_data);
    m_source->fillNext(m_data, m_rules);
    buttons.wpiszBold = true;
    buttons.kolejneBold = false;
}

bool TaskImport::wpisz()
{
    Dataset &q = m_data.tasks;
    if (!q.editing()) {
        // A task already stored can be stored again only as a new copy, and only with the user's
        // consent.
        if (ask(importmsg::kStoreAgain, Icon::Question) != Yes)
            return false;
        appendCopy(m_data, m_rules);
    }
    {
        bank::QuietStore quiet(m_data.switches);
        q.post();
    }
    if (q.editing())  // the checks stopped the store: the task waits for its completion
        return false;
    // Only a completed store changes the bank's task count and moves the highlight to ButKolejne.
    m_host->taskCountChanged();
    buttons.wpiszBold = false;
    buttons.kolejneBold = true;
    return true;
}

}
