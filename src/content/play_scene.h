#pragma once
// The play scene, built in code: a wide ground between two cliffs under a generated sky, roofed by a bank of cloud
// (nothing thrown leaves it, and whatever falls out of its bottom is removed), the view camera, the core services
// (pointer input, dragging, sound, settings, music), the time panel, the frame-rate label, the options page with the
// button that opens and closes it, and three props to throw about.
namespace engine {
class Scene;
}

namespace Korvane {

class PlayScene {
public:
    static constexpr const char* kName = "Play";
    static void Build(engine::Scene& scene);
    // The view's half height when the scene opens (a phone shows the figure larger than a desktop window does).
    static float StartingViewSize(bool mobile) { return mobile ? 4.2f : 5.2f; }
};

}  // namespace Korvane
