#include "content/game.h"
#include "core/grabber.h"
#include "platform/scene/game_object.h"
#include "platform/services/localization.h"
#include <gtest/gtest.h>

using namespace Korvane;

// Where the game is put together its parts are tied: the interface shows the game's texts, and a drag by the grab
// tool has a way to mark the human it holds (the grabber itself knows nothing of humans).
TEST(WireGame, TiesTheTextsAndTheGrabbersMarks) {
    Grabber::Marks = {};
    engine::Localization::Clear();
    WireGame();
    EXPECT_TRUE(Grabber::Marks.onGrab) << "a grab marks its human";
    EXPECT_TRUE(Grabber::Marks.onRelease) << "and a release lets it go";
    EXPECT_EQ(engine::Localization::Get("Options/Gravity", engine::Localization::kEnglish), "Gravity");
}
