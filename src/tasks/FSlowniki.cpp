/*
 * Opens the list editor TFrmEdBaz modally, one at a time: while s_open points at an editor, both
 * openListEditor and openTopicsFromMenu return false. Before the editor is shown, the topics list
 * receives its section, and the groups list in introduction mode is moved to the current task's
 * group. After exec, the list is committed, reopened and fully fetched, the selection grids are
 * marked again, the editor is released, and afterClose runs the step for that list kind.
 * host.listClosed runs last, also after a user or database error has been shown.
 */
#include "FSlowniki.h"
#include "FEdycja.h"
#include "platform/Prompter.h"
#include <QPointer>
#include <memory>

namespace pyt::tasks {

using bank::Dataset;

namespace {

QPointer<TFrmEdBaz> s_open;

// The section whose topics are edited: the current task's, else where the sections list stands.
// The sections list is moved there, so the caption and the new topics agree with the filter.
QVariant topicSection(bank::TFrData &data)
{
    Dataset &tasks = *data.QueryZB, &sections = *data.IBDataSet_D;
    // The task's own section counts only when the tasks dataset is open with a current row. A null
    // or 0 NR_DZIALU, or one not found in the sections list, falls back to the sections list's
    // current ID.
    const QVariant own = tasks.isOpen() && tasks.currentRow() >= 0 ? tasks.value(QStringLiteral("NR_DZIALU")) : QVariant();
    if (!own.isNull() && own.toInt() != 0 && sections.locate(QStringLiteral("ID"), own))
        return own;
    return sections.value(QStringLiteral("ID"));
}

// The task row the list's steps look at: the one in the task editor, or one being written.
bool taskInHand(bank::TFrData &data)
{
    // Only then are a vanished author or section cleared from the task row.
    return data.taskEditor() || data.QueryZB->editing();
}

void afterClose(bank::TFrData &data, ListKind list, ListEditorHost &host, const QVariant &typeBefore)
{
    Dataset &tasks = *data.QueryZB;
    switch (list) {
    case ListKind::Authors:
        if (taskInHand(data))
            clearMissingReference(tasks, *data.IBDataSet_A, QStringLiteral("NR_AUTORA"));
        break;
    case ListKind::Sections:
        if (taskInHand(data))
            clearMissingReference(tasks, *data.IBDataSet_D, QStringLiteral("NR_DZIALU"));
        break;
    case ListKind::Topics:
        data.FiltrujTematy();
        break;
    case ListKind::Types:
        // The type list returns to the type it stood on before opening, when it had one.
        if (!typeBefore.isNull())
            data.IBDataSet_T->locate(QStringLiteral("ID"), typeBefore);
        host.applyZoom();
        break;
    case ListKind::Levels:
        host.refreshLevels();
        break;
    case ListKind::Standards:
        break;
    case ListKind::Groups:
        host.applyZoom();
        break;
    }
}

}

ListEditorHost &noListEditorHost()
{
    static ListEditorHost none;
    return none;
}

QWidget *openListEditorWindow()
{
    return s_open;
}

bool openListEditor(bank::TFrData &data, ListKind list, ListEditorHost &host, QWidget *parent, ListEditorMode mode)
{
    if (s_open)
        return false;
    Dataset &ds = *data.dataset(listInfo(list).component);
    // The type ID is read before the editor can move the list.
    const QVariant typeBefore = list == ListKind::Types ? data.IBDataSet_T->value(QStringLiteral("ID")) : QVariant();
    auto w = std::make_unique<TFrmEdBaz>(data, list, host, parent);
    // Set before exec, so calls made while the editor is open are refused. The QPointer goes null
    // once w is reset.
    s_open = w.get();
    if (list == ListKind::Topics) {
        const QVariant section = topicSection(data);
        w->setTopicSection(section, data.IBDataSet_D->text(QStringLiteral("NAZWA")));
    }
    if (list == ListKind::Groups && mode == ListEditorMode::IntroductionOnly) {
        // The introduction of the current task's group (the list is in its order by now).
        w->showIntroductionOnly();
        Dataset &tasks = *data.QueryZB;
        // The list is moved only when the task row exists and names a group.
        if (tasks.isOpen() && tasks.currentRow() >= 0 && !tasks.isNull(QStringLiteral("NR_GRUPY")))
            ds.locate(QStringLiteral("ID"), tasks.value(QStringLiteral("NR_GRUPY")));
    }
    w->exec();
    try {
        data.database().commitRetaining();
        ds.reopen();
        ds.fetchAll();
        bank::SelectionGrids *grids = data.selectionGrids();
        if (grids) {
            // beginRefresh and endRefresh bracket both the re-marking and showUpdatePanel.
            grids->beginRefresh();
            const bank::LastSelection &marks = data.lastSelection();
            if (list == ListKind::Authors)
                data.ZaznaczWybraneRekordy(QStringLiteral("DBGridA"), marks.DBGrid_A_Sel);
            else if (list == ListKind::Sections)
                data.ZaznaczWybraneRekordy(QStringLiteral("DBGridD"), marks.DBGrid_D_Sel);
            else if (list == ListKind::Types)
                data.ZaznaczWybraneRekordy(QStringLiteral("DBGridT"), marks.DBGrid_T_Sel);
        }
        w.reset();  // released before the selection window offers its update
        if (grids) {
            grids->showUpdatePanel();
            grids->endRefresh();
        }
        afterClose(data, list, host, typeBefore);
    } catch (const UserError &e) {
        w.reset();
        Prompter::current().show({e.caption(), e.text(), Icon::Error, Ok, Ok, true});
    } catch (const fb::Error &e) {
        w.reset();
        Prompter::current().error(e.text());
    }
    host.listClosed(list);
    return true;
}

bool openTopicsFromMenu(bank::TFrData &data, ListEditorHost &host, QWidget *parent)
{
    // Checked first so the notice is not shown while an editor is already open.
    if (s_open)
        return false;
    Prompter::current().show({Prompter::titleCaption(), QString::fromUtf8(listmsg::kTopicsFromSections), Icon::None, Ok, Ok, true});
    // The sections list is opened here, not the topics list.
    return openListEditor(data, ListKind::Sections, host, parent);
}

}
