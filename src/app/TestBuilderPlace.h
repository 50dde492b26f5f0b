#pragma once
// What the windows ask of the program around the test builder "Bieżący test": its place and check
// boxes kept with the settings, the main window's selection command, the task editor; and, for
// the similar-task search, the test builder that gathers what it found.
#include "quality/SimilarWindowHost.h"
#include "tasks/TaskEditing.h"
#include "testbuild/TestBuilderHost.h"
#include <QVariantList>

class TFrmMain;

namespace pyt {

class TestBuilderPlace : public testbuild::TestBuilderHost {
public:
    explicit TestBuilderPlace(TFrmMain &main) : m_main(main) {}
    void runSelection() override;
    bool selectionWindowOpen() const override;
    bool schemaWindowOpen() const override;
    bool taskEditorOpen() const override;
    void openTaskEditor() override;
    QRect geometry() const override;
    void storeGeometry(const QRect &r) override;
    int UstawBTest() const override;
    void setUstawBTest(int bits) override;
    int mainWindowBottom() const override;
    QString InicjujDialog(const QString &folder) override;  // the setting PATH
    std::optional<print::UstawieniaWydruku> printSchema() override;
    void openSchemaWindow(const PreviewHook &hook) override;
    void openDocument(const QString &path) override;        // the desktop's own program
    std::optional<QDate> chooseDate(const QDate &day) override;  // the shared calendar
    QString levelsLabel() const override;
    QString standardsLabel() const override;

private:
    TFrmMain &m_main;
};

// The task editor's side of the current test (EditingHost): the test's task IDs row by row, the
// removal of one row (0-based) with the versions set up again, the add-to-test; false when the
// test builder is not open.
QList<int> currentTestTaskIds();
void removeCurrentTestRow(int row);
bool addToCurrentTest(const QVariantList &task);

class TestBuilderEditing : public tasks::EditingHost {
public:
    QList<int> testTaskIds() override { return currentTestTaskIds(); }
    void removeTestRow(int row) override { removeCurrentTestRow(row); }
    bool addToTest(const QVariantList &task) override { return addToCurrentTest(task); }
};

// The similar-task search's host: the place as the given host keeps it, the test builder through
// the main window.
class SimilarWithTestBuilder : public quality::SimilarWindowHost {
public:
    SimilarWithTestBuilder(TFrmMain &main, quality::SimilarWindowHost &place) : m_main(main), m_place(place) {}
    bool openTestBuilder() override;
    std::optional<int> gatherAsTest(const QList<int> &ids) override;
    void searchEnded() override;
    void raiseTestBuilder() override;
    void setAnswerVariants(int count) override { m_place.setAnswerVariants(count); }
    QPoint position() const override { return m_place.position(); }
    void storePosition(const QPoint &topLeft) override { m_place.storePosition(topLeft); }

private:
    TFrmMain &m_main;
    quality::SimilarWindowHost &m_place;
};

}
