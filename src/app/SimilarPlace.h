#pragma once
// The similar-task window's place, kept in the window geometry of the settings between runs.
#include "app/AppState.h"
#include "quality/SimilarWindowHost.h"

namespace pyt {

class SimilarPlace : public quality::SimilarWindowHost {
public:
    QPoint position() const override
    {
        const WindowGeometry &g = appState().Geometry;
        return {g.left(WindowGeometry::SimilarTasks), g.top(WindowGeometry::SimilarTasks)};
    }
    void storePosition(const QPoint &topLeft) override
    {
        WindowGeometry &g = appState().Geometry;
        g.setField(WindowGeometry::SimilarTasks, topLeft.y());
        g.setField(WindowGeometry::SimilarTasks + 1, topLeft.x());
    }
};

}
