/*
 * Each frame Update copies the listed objects' positions into the line renderer that Awake
 * fetched, index for index.
 */
#include "construction/points_line_connector.h"
#include "platform/render/line_renderer.h"
#include "platform/scene/game_object.h"

namespace Korvane {

void PointsLineConnector::Awake() { _line = GetComponent<engine::LineRenderer>(); }

void PointsLineConnector::Update() {
    engine::LineRenderer* line = _line.get();
    if (!line) return;
    // Sized first, so each index written below exists even after Points has grown.
    line->SetPositionCount(static_cast<int>(Points.size()));
    for (size_t i = 0; i < Points.size(); ++i)
        if (engine::GameObject* point = Points[i].get())
            line->SetPosition(static_cast<int>(i), point->transform().position());
}

}  // namespace Korvane
