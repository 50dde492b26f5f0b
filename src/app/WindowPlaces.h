#pragma once
// Where the task editor, the list editor and the similar-task window stand, kept in the window
// geometry of the settings between runs (each window's block of four fields: top, left, width,
// height). The windows take a small host; these are the program's.
#include "platform/HelpPages.h"
#include "app/AppState.h"
#include "app/TestBuilderPlace.h"
#include "print/SchemaWindowHost.h"
#include "quality/SimilarWindowHost.h"
#include "selection/FBazSel.h"
#include "tasks/ListEditorHost.h"
#include "tasks/TaskEditing.h"

namespace pyt {

namespace place {
inline QRect frame(WindowGeometry::Block b)
{
    const WindowGeometry &g = appState().Geometry;
    return {g.left(b), g.top(b), g.width(b), g.height(b)};
}
inline void storeFrame(WindowGeometry::Block b, const QRect &r)
{
    WindowGeometry &g = appState().Geometry;
    g.setField(b, r.top());
    g.setField(b + 1, r.left());
    g.setField(b + 2, r.width());
    g.setField(b + 3, r.height());
}
}

class SchemaPlace : public print::SchemaWindowHost {
public:
    std::optional<QPoint> schemaPosition() const override { return place::frame(WindowGeometry::PrintSchema).topLeft(); }
    void storeSchemaPosition(const QPoint &p) override { store(WindowGeometry::PrintSchema, p); }
    std::optional<QPoint> pageSetupPosition() const override { return place::frame(WindowGeometry::PageSetup).topLeft(); }
    void storePageSetupPosition(const QPoint &p) override { store(WindowGeometry::PageSetup, p); }

private:
    static void store(WindowGeometry::Block b, const QPoint &p)
    {
        WindowGeometry &g = appState().Geometry;
        g.setField(b, p.y());
        g.setField(b + 1, p.x());
    }
};

class SimilarPlace : public quality::SimilarWindowHost {
public:
    QPoint position() const override { return place::frame(WindowGeometry::SimilarTasks).topLeft(); }
    void storePosition(const QPoint &topLeft) override
    {
        WindowGeometry &g = appState().Geometry;
        g.setField(WindowGeometry::SimilarTasks, topLeft.y());
        g.setField(WindowGeometry::SimilarTasks + 1, topLeft.x());
    }
};

// The task editor's frame and its selected bottom page; the current test through the test builder;
// the selection removed through the selection window's "Cofnij selekcję".
class TaskEditorPlace : public TestBuilderEditing {
public:
    bank::TFrData *data = nullptr;  // the bank open now
    bool removeSelection() override { return data && TFrmBazSel::removeSelection(*data); }
    QRect editorGeometry() override { return place::frame(WindowGeometry::TaskEditor); }
    int editorPage() override { return appState().KomentarzSchemat; }
    int editorPagesHeight() override { return appState().Geometry.field(WindowGeometry::TaskEditorPanel); }
    void storeEditorPlace(const QRect &geometry, int page, int pagesHeight) override
    {
        place::storeFrame(WindowGeometry::TaskEditor, geometry);
        appState().KomentarzSchemat = page;
        appState().Geometry.setField(WindowGeometry::TaskEditorPanel, pagesHeight);
    }
};

class ListEditorPlace : public tasks::ListEditorHost {
public:
    QRect listEditorGeometry() const override { return place::frame(WindowGeometry::ListEditor); }
    void storeListEditorGeometry(const QRect &geometry) override { place::storeFrame(WindowGeometry::ListEditor, geometry); }
    void showHelp(int topic) override { showHelpPage(topic); }
};

// The one list-editor place of the program, for the main window's menu and the task editor.
inline ListEditorPlace &listEditorPlace()
{
    static ListEditorPlace place;
    return place;
}

}
