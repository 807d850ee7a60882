// Input as a frame sees it: pointer events with ids and deltas, one-frame edges for keys and
// buttons, the back key, and everything released when focus is lost.
#include <gtest/gtest.h>

#include "host/input/Input.h"

using namespace host;

namespace {

struct InputTest : ::testing::Test {
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
};

TEST_F(InputTest, PointersCarryIdsPhasesAndDeltas) {
    Input::BeginFrame();
    Input::PointerDown(-1, {10, 20});
    Input::PointerDown(0, {100, 100});  // a touch alongside the mouse
    Input::PointerMove(-1, {15, 18});
    Input::PointerMove(0, {90, 130});
    const auto& ev = Input::pointerEvents();
    ASSERT_EQ(ev.size(), 4u);
    EXPECT_EQ(ev[0].id, -1);
    EXPECT_EQ(ev[0].phase, PointerPhase::Down);
    EXPECT_EQ(ev[2].phase, PointerPhase::Move);
    EXPECT_EQ(ev[2].delta.x, 5.0f);
    EXPECT_EQ(ev[2].delta.y, -2.0f);
    EXPECT_EQ(ev[3].id, 0);
    EXPECT_EQ(ev[3].delta.y, 30.0f);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::pointersDown().size(), 2u);
    EXPECT_EQ(Input::mousePosition().x, 15.0f);

    Input::BeginFrame();  // edges and events last one frame; held buttons stay held
    EXPECT_TRUE(Input::pointerEvents().empty());
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    Input::PointerUp(-1, {15, 18});
    Input::PointerUp(-1, {15, 18});  // a second release of the same pointer is ignored
    EXPECT_EQ(Input::pointerEvents().size(), 1u);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));

    // The mouse moving with no button held moves the cursor but sends no pointer event.
    Input::BeginFrame();
    Input::PointerMove(-1, {50, 50});
    EXPECT_TRUE(Input::pointerEvents().empty());
    EXPECT_EQ(Input::mousePosition().x, 50.0f);
}

// A mouse move drags every held button (right and middle too), and with none held only
// moves the cursor: what both window backends feed.
TEST_F(InputTest, MouseMoveDragsEveryHeldButton) {
    Input::BeginFrame();
    Input::MouseMove({5, 5});
    EXPECT_TRUE(Input::pointerEvents().empty());
    EXPECT_EQ(Input::mousePosition().x, 5.0f);
    Input::PointerDown(-2, {5, 5});
    Input::PointerDown(-3, {5, 5});
    Input::BeginFrame();
    Input::MouseMove({9, 2});
    ASSERT_EQ(Input::pointerEvents().size(), 2u);
    for (const PointerEvent& e : Input::pointerEvents()) {
        EXPECT_TRUE(e.id == -2 || e.id == -3) << e.id;
        EXPECT_EQ(e.phase, PointerPhase::Move);
        EXPECT_EQ(e.delta.x, 4.0f);
        EXPECT_EQ(e.delta.y, -3.0f);
    }
}

TEST_F(InputTest, KeysAndBackKey) {
    Input::BeginFrame();
    Input::SetKey(KeyCode::Escape, true);
    Input::SetKey(KeyCode::P, true);
    EXPECT_TRUE(Input::backKeyDown());
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::P));
    Input::BeginFrame();
    EXPECT_FALSE(Input::backKeyDown());
    EXPECT_TRUE(Input::GetKey(KeyCode::P));
    Input::SetKey(KeyCode::P, false);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::P));
    EXPECT_FALSE(Input::GetKey(KeyCode::None));
}

TEST_F(InputTest, FocusLossCancelsHeldPointersAndKeys) {
    Input::BeginFrame();
    Input::PointerDown(-1, {1, 1});
    Input::PointerDown(3, {7, 8});
    Input::SetKey(KeyCode::W, true);
    Input::BeginFrame();
    Input::CancelPointers();
    const auto& ev = Input::pointerEvents();
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0].phase, PointerPhase::Cancel);
    EXPECT_EQ(ev[1].id, 3);
    EXPECT_EQ(ev[1].position.x, 7.0f);
    EXPECT_TRUE(Input::pointersDown().empty());
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

}  // namespace
