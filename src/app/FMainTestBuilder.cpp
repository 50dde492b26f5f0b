// The main window and the test builder "Bieżący test": opening it, and what it and the similar-task
// search ask of the program.
#include "FMain.h"
#include "platform/BringForward.h"
#include "app/AppState.h"
#include "app/TestBuilderPlace.h"
#include "app/Settings.h"
#include <QStandardPaths>
#include "selection/FBazSel.h"
#include "tasks/FBaza.h"
#include "testbuild/FBTest.h"
#include "print/FSchemat.h"
#include "tasks/FKalendarz.h"
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QUrl>

using namespace pyt;

// Returns null without a data module. Otherwise TFrmBTest::open yields the builder window, and the
// window is registered only when none existed before, so reopening does not register it twice. The
// TestBuilderPlace is a function-local static bound to this main window and outlives every builder
// window it is handed to.
TFrmBTest *TFrmMain::openTestBuilder()
{
    if (!m_data)
        return nullptr;
    static TestBuilderPlace place(*this);
    const bool fresh = !TFrmBTest::current();
    TFrmBTest *w = TFrmBTest::open(*m_data, this, &place);
    if (fresh)
        registerWindow(w);
    return w;
}

void TFrmMain::newTest()
{
    // An open builder is kept: it is brought forward and reset through its own newTest, and the
    // remembered test file is left as it is.
    if (TFrmBTest *w = TFrmBTest::current()) {
        bringForward(w);
        w->newTest();
        return;
    }
    // Nothing of the last test comes back in the new window.
    TFrmBTest::OstatniPlikTestu().clear();
    openTestBuilder();
}

// The builder is opened or reused, then its ToolButton3 is triggered; without a data module
// nothing happens.
void TFrmMain::openTestFile()
{
    if (TFrmBTest *w = openTestBuilder())
        w->ToolButton3->trigger();
}

namespace pyt {

QList<int> currentTestTaskIds()
{
    TFrmBTest *w = TFrmBTest::current();
    // An empty list when no builder window is open.
    return w ? w->test().ids() : QList<int>();
}

void removeCurrentTestRow(int row)
{
    if (TFrmBTest *w = TFrmBTest::current()) {
        // The row given is zero-based while KasujZadanieZBTestu counts from 1, so row 0 removes
        // task 1. The versions' interleave and key are rebuilt before the step colours are
        // updated.
        w->test().KasujZadanieZBTestu(row + 1);
        w->test().versions().InicjujPrzeplot_i_Klucz();
        w->UpdateStepColours();
    }
}

bool addToCurrentTest(const QVariantList &task)
{
    TFrmBTest *w = TFrmBTest::current();
    // False tells the caller that no builder was open and the task was not added.
    if (!w)
        return false;
    w->addTask(task);
    return true;
}

void TestBuilderPlace::runSelection()
{
    m_main.openSelection();
}

bool TestBuilderPlace::selectionWindowOpen() const
{
    return TFrmBazSel::current() != nullptr;
}

bool TestBuilderPlace::schemaWindowOpen() const
{
    const print::TFrmSchemat *s = m_main.schemaWindow();
    // The window counts as open only when a schema has been chosen in it, not merely when it
    // exists.
    return s && s->schemaChosen();
}

bool TestBuilderPlace::taskEditorOpen() const
{
    return TFrmBaza::current() != nullptr;
}

void TestBuilderPlace::openTaskEditor()
{
    m_main.openTaskEditor();
}

QRect TestBuilderPlace::geometry() const
{
    const WindowGeometry &g = appState().Geometry;
    const auto b = WindowGeometry::TestBuilder;
    return QRect(g.left(b), g.top(b), g.width(b), g.height(b));
}

void TestBuilderPlace::storeGeometry(const QRect &r)
{
    WindowGeometry &g = appState().Geometry;
    const auto b = WindowGeometry::TestBuilder;
    // The four fields from TestBuilder's index hold top, left, width and height in that order, so
    // top goes to b and left to b + 1.
    g.setField(b, r.top());
    g.setField(b + 1, r.left());
    g.setField(b + 2, r.width());
    g.setField(b + 3, r.height());
}

QString TestBuilderPlace::InicjujDialog(const QString &folder)
{
    // A given folder is stored as PATH and an empty string is returned. With none, the stored
    // PATH, or else Documents plus "/Pytalnik/", is written back and returned, so the setting
    // exists after the first call.
    if (!folder.isEmpty()) {
        writeSetting(setting::PATH, folder);
        return {};
    }
    QString path = readSetting(setting::PATH);
    if (path.isEmpty())
        path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Pytalnik/");
    writeSetting(setting::PATH, path);
    return path;
}

// The schema chosen in "Schemat wydruku", also after its close box hid the window.
std::optional<print::UstawieniaWydruku> TestBuilderPlace::printSchema()
{
    print::TFrmSchemat *s = m_main.schemaWindow();
    if (!s || !s->schemaChosen())
        return std::nullopt;
    return s->editor().settings();
}

void TestBuilderPlace::openSchemaWindow(const PreviewHook &hook)
{
    // openSchema may give null, and then no hook is set and nothing is redrawn.
    if (print::TFrmSchemat *s = m_main.openSchema()) {
        s->setPreviewHook(hook);
        s->redrawPreview();
    }
}

void TestBuilderPlace::openDocument(const QString &path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

std::optional<QDate> TestBuilderPlace::chooseDate(const QDate &day)
{
    // No choice is offered while the shared calendar does not exist; a cancelled calendar also
    // gives nullopt.
    if (!TFrmKalendarz::exists())
        return std::nullopt;
    TFrmKalendarz &k = TFrmKalendarz::shared();
    k.SetDate(day);
    if (k.exec() != QDialog::Accepted)
        return std::nullopt;
    return k.GetDate();
}

QString TestBuilderPlace::levelsLabel() const
{
    return readSetting(setting::NAZWApoziomy);
}

QString TestBuilderPlace::standardsLabel() const
{
    return readSetting(setting::NAZWAstandardy);
}

int TestBuilderPlace::UstawBTest() const
{
    return appState().UstawBTest;
}

void TestBuilderPlace::setUstawBTest(int bits)
{
    appState().UstawBTest = bits;
}

int TestBuilderPlace::mainWindowBottom() const
{
    return m_main.frameGeometry().bottom();
}

bool SimilarWithTestBuilder::openTestBuilder()
{
    // False when no builder can be made. The builder is raised and left disabled for the search;
    // searchEnded hands it back through afterSimilarSearch.
    TFrmBTest *w = m_main.openTestBuilder();
    if (!w)
        return false;
    w->raise();
    w->setEnabled(false);
    return true;
}

std::optional<int> SimilarWithTestBuilder::gatherAsTest(const QList<int> &ids)
{
    // Nullopt when the builder window has gone in the meantime.
    TFrmBTest *w = TFrmBTest::current();
    if (!w)
        return std::nullopt;
    return w->gatherAsTest(ids);
}

void SimilarWithTestBuilder::searchEnded()
{
    if (TFrmBTest *w = TFrmBTest::current())
        w->afterSimilarSearch();
}

void SimilarWithTestBuilder::raiseTestBuilder()
{
    if (TFrmBTest *w = TFrmBTest::current())
        bringForward(w);
}

}
