// The task editor's commands that open other windows: a history entry, the creation date's
// picker, the statistics import and the similar-task search.
#include "FBaza.h"
#include "bank/FData.h"
#include "import/StatImportWindows.h"
#include "import/statstop.h"
#include "quality/FKlony.h"
#include "tasks/FAddHist.h"
#include "tasks/FKalendarz.h"
#include "tasks/History.h"
#include <QLineEdit>
#include <QPushButton>

using namespace pyt;
using pyt::bank::Dataset;

namespace {

// The statistics import inside the editor: the task of each line becomes the current one, and
// while "Wszystkie" runs the editor leaves its controls alone until the end.
class EditorImport : public import::StatImportWindows {
public:
    // The editor's history date and detached flag are held by reference, so the import writes
    // straight into the editor's own fields; importStatistics keeps this object on its stack for
    // one run only, so the references never outlive the editor.
    EditorImport(TFrmBaza &editor, bank::TFrData &data, QDate &dataHistorii, bool &detached)
        : StatImportWindows(data, &editor), m_editor(editor), m_dataHistorii(dataHistorii), m_detached(detached)
    {
    }

    // A pending edit is posted before the next line is stored; false comes back when the dataset
    // is still editing after post, that is when the post did not go through.
    bool storeCurrentTask() override
    {
        Dataset &q = *m_data.QueryZB;
        if (q.editing())
            q.post();
        return !q.editing();
    }
    void showTask(int taskId, bool all) override
    {
        // While the flag is set, Link::taskShown skips the editor's refresh, so a "Wszystkie" run
        // moves through the tasks without repainting each one.
        m_detached = all;
        m_data.QueryZB->locate(QStringLiteral("ID"), taskId);
    }
    void startAll(int maximum) override
    {
        m_detached = true;
        // The editor stays disabled for the whole run; finished enables it again.
        m_editor.setEnabled(false);
        StatImportWindows::startAll(maximum);
    }
    void finished(bool stored) override
    {
        // The base class ends its run first; only then is the editor attached and enabled again.
        StatImportWindows::finished(stored);
        m_detached = false;
        m_editor.setEnabled(true);
    }
    void setDataHistorii(const QDate &date) override { m_dataHistorii = date; }

private:
    TFrmBaza &m_editor;
    QDate &m_dataHistorii;
    bool &m_detached;
};

}

// Nothing happens without a current row. The first entry gets today's date, and later ones start
// from the date of the last stored entry.
void TFrmBaza::addHistoryEntry()
{
    Dataset &q = *m_data.QueryZB;
    if (!q.isOpen() || q.currentRow() < 0)
        return;
    const int id = q.value(QStringLiteral("ID")).toInt();
    if (!m_dataHistorii.isValid())
        m_dataHistorii = QDate::currentDate();
    if (!m_addHist)
        m_addHist = new TFrmAddHist(&m_data, this);
    m_addHist->dane(id, 0, m_dataHistorii, 0, 0);
    // The entry is for the current task only, so the dialog's button for all tasks is hidden.
    m_addHist->ButtonWszystkie->hide();
    // A refused dialog or a failed DodajWpis leaves without committing or keeping its date.
    if (m_addHist->exec() != TFrmAddHist::Tak || !m_addHist->DodajWpis(id))
        return;
    m_dataHistorii = m_addHist->entry().date;
    // The entry is committed, and the history panel is filled again to show it.
    m_data.commitRetaining();
    showHistory();
}

void TFrmBaza::chooseTaskDate()
{
    Dataset &q = *m_data.QueryZB;
    // The command does nothing without a current row or when no shared picker exists.
    if (!q.isOpen() || q.currentRow() < 0 || !TFrmKalendarz::exists())
        return;
    TFrmKalendarz &picker = TFrmKalendarz::shared();
    picker.SetDate(QDate::currentDate());
    if (picker.exec() != QDialog::Accepted)
        return;
    const QDate date = picker.GetDate();
    tasks::refuseFutureDate(date);
    // The date is checked before the record goes into edit, and the record is left alone when
    // beginEdit refuses.
    if (!beginEdit())
        return;
    q.setValue(QStringLiteral("DATA"), date);
    // The date field is a plain line edit, so its text is set by hand to match the stored value.
    EdDataZadania->setText(tasks::shortDate(date));
    EdDataZadania->selectAll();
}

void TFrmBaza::importStatistics()
{
    EditorImport run(*this, m_data, m_dataHistorii, m_detached);
    run.SpeedstatystClick();
    // The view is read again because the import may have moved the current task and changed its
    // data.
    refresh();
}

void TFrmBaza::findSimilar()
{
    // A pending edit is posted first, so the similar-task search sees the task as it stands.
    if (Dataset &q = *m_data.QueryZB; q.editing())
        q.post();
    TFrmKlony::open(m_data, this, m_similarHost);
}
