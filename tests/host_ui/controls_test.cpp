// Toggles, sliders, text fields and scroll views driven by pointers and keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiKit.h"

using namespace host;
using namespace uikit;

namespace {
// Runs single controls on a bare canvas by sending pointer and key events, calling ProcessInput,
// and then checking state and what the listeners heard. The screen is set to 800 by 600 before the
// canvas is made, and without a scaler one unit is one pixel, so an element at {0, 0} is centred
// on pixel (400, 300). The screen size is static, so TearDown sets it to 1280 by 720 for other
// tests.
class Controls : public ::testing::Test {
protected:
    void SetUp() override {
        UiSystem::SetScreenSize({800, 600});
        canvas = &MakeCanvas("Canvas");
    }
    void TearDown() override { UiSystem::SetScreenSize({1280, 720}); }
    World world;
    GameObject* canvas = nullptr;
};
}  // namespace

TEST_F(Controls, ToggleNotifiesChangesOnlyAndCanBeSetSilently) {
    GameObject& g = MakeImage(*canvas, "Toggle", {0, 0}, {100, 100});
    auto& t = g.AddComponent<Toggle>();
    GameObject& mark = MakeImage(g, "Mark", {0, 0}, {50, 50});
    t.graphic = mark.GetComponent<Image>();
    std::vector<bool> heard;
    t.onValueChanged.AddListener([&](bool on) { heard.push_back(on); });

    ASSERT_TRUE(t.isOn());
    Click(0, {400, 300});
    EXPECT_FALSE(t.isOn());
    t.SetIsOn(false);  // unchanged: nobody hears it
    t.SetIsOn(true);
    t.SetIsOnWithoutNotify(false);
    EXPECT_FALSE(t.isOn());
    // The click gives false and SetIsOn(true) gives true; the unchanged and the silent call add no
    // entry.
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
    EXPECT_FLOAT_EQ(mark.GetComponent<Image>()->fadeAlpha, 0.0f) << "the mark hides while off";

    // The toggle is off at this point, so a click that got through would switch it on and add a
    // third entry.
    t.interactable = false;
    Click(0, {400, 300});
    EXPECT_FALSE(t.isOn());
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(Controls, ListenersMayRewireTheirOwnControl) {
    GameObject& g = MakeImage(*canvas, "Button", {0, 0}, {100, 100});
    auto& b = g.AddComponent<Button>();
    int first = 0, second = 0;
    // The listener grows the list that is being run through at that moment, so the event must cope
    // with changes during a call.
    b.onClick.AddListener([&] {
        ++first;
        b.onClick.AddListener([&] { ++second; });
    });
    b.Press();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0) << "a listener added during a click runs from the next click on";
    b.onClick.RemoveAllListeners();
    b.Press();
    EXPECT_EQ(first, 1);
}

TEST_F(Controls, SliderFollowsThePointerAndMovesItsFill) {
    GameObject& g = MakeImage(*canvas, "Slider", {0, 0}, {200, 20});
    auto& s = g.AddComponent<Slider>();
    GameObject& area = MakeRect(g, "FillArea", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    // Both horizontal anchors start at 0, giving the fill no width; the slider widens it by moving
    // anchorMax.x.
    GameObject& fill = MakeRect(area, "Fill", {0, 0}, {0, 1}, {0, 0}, {0, 0});
    fill.AddComponent<Image>();
    s.fillRect = &Rt(fill);
    s.minValue = 0;
    s.maxValue = 10;
    std::vector<float> heard;
    s.onValueChanged.AddListener([&](float v) { heard.push_back(v); });

    // The slider spans x 300 to 500, so 50 of 200 pixels on a range of 0 to 10 is 2.5, and 150 is
    // 7.5. Releasing at the clamped end changes nothing and adds no entry.
    EventSystem::PointerDown(0, {300 + 50, 300});  // a quarter along
    EventSystem::PointerMove(0, {300 + 150, 300});
    EventSystem::PointerMove(0, {900, 300});  // past the end: clamped
    EventSystem::PointerUp(0, {900, 300});
    EventSystem::ProcessInput();
    EXPECT_EQ(heard, (std::vector<float>{2.5f, 7.5f, 10.0f}));
    s.wholeNumbers = true;
    // Rounds to 3 and is the fourth value heard; 3 of 10 puts the fill's anchor at 0.3.
    s.SetValue(3.4f);
    EXPECT_FLOAT_EQ(s.value(), 3.0f);
    EXPECT_FLOAT_EQ(Rt(fill).anchorMax.x, 0.3f);
    // The count stays at four, yet the fill still follows: 0.8 of 200 pixels is 160.
    s.SetValueWithoutNotify(8);
    EXPECT_EQ(heard.size(), 4u);
    EXPECT_NEAR(ScreenRect(fill).width, 160.0f, 1e-3f);
}

TEST_F(Controls, InputFieldTakesTypedTextWhileSelected) {
    GameObject& g = MakeImage(*canvas, "Name", {0, 0}, {200, 40});
    auto& field = g.AddComponent<InputField>();
    GameObject& label = MakeRect(g, "Text", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    field.textComponent = &label.AddComponent<Text>();
    GameObject& hint = MakeRect(g, "Placeholder", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    field.placeholder = &hint.AddComponent<Text>();
    field.characterLimit = 4;
    std::vector<std::string> changes, ends;
    field.onValueChanged.AddListener([&](const std::string& s) { changes.push_back(s); });
    field.onEndEdit.AddListener([&](const std::string& s) { ends.push_back(s); });

    EventSystem::Char('x');  // nothing is selected yet
    EventSystem::ProcessInput();
    EXPECT_EQ(field.text(), "");
    Click(0, {400, 300});
    EXPECT_TRUE(field.isFocused());
    // The limit counts characters, not bytes: the second one takes three bytes in UTF-8. Four are
    // accepted, the fifth is refused and Backspace removes 'c', which makes the five changes
    // checked below.
    for (uint32_t c : {uint32_t('A'), uint32_t(0x738B), uint32_t('b'), uint32_t('c'), uint32_t('d')}) EventSystem::Char(c);
    EventSystem::Key(UiKey::Backspace);
    EventSystem::ProcessInput();
    // The literal is split because a hex escape takes in every hex digit after it, and 'b' is one.
    EXPECT_EQ(field.text(), "A\xE7\x8E\x8B" "b");
    EXPECT_EQ(field.textComponent->text, field.text());
    EXPECT_FLOAT_EQ(field.placeholder->fadeAlpha, 0.0f);
    EXPECT_EQ(changes.size(), 5u);
    // Pressing elsewhere ends the edit.
    Click(0, {10, 10});
    EXPECT_FALSE(field.isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"A\xE7\x8E\x8B" "b"}));
}

TEST_F(Controls, ScrollViewKeepsItsContentInside) {
    GameObject& view = MakeImage(*canvas, "View", {0, 0}, {100, 100});
    view.AddComponent<RectMask2D>();
    auto& scroll = view.AddComponent<ScrollRect>();
    scroll.horizontal = false;
    // Hangs from the view's top edge with a height of 300 in a view of 100, which leaves 200 to
    // scroll.
    GameObject& content = MakeRect(view, "Content", {0, 1}, {1, 1}, {0, 0}, {0, 300}, {0.5f, 1});
    scroll.content = &Rt(content);
    // Centred 50 below the content's top, which puts it on pixel (400, 300) until the content
    // scrolls.
    GameObject& item = MakeRect(content, "Item", {0.5f, 1}, {0.5f, 1}, {0, -50}, {80, 80});
    item.AddComponent<Image>();
    auto& button = item.AddComponent<Button>();
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });

    EventSystem::PointerDown(0, {400, 300});
    EventSystem::PointerMove(0, {420, 380});  // the drag goes to the scroll view, not the button
    EventSystem::PointerUp(0, {420, 380});
    EventSystem::ProcessInput();
    EXPECT_EQ(clicks, 0);
    // The drag was 20 across and 80 up; the sideways part is dropped because horizontal is off.
    EXPECT_EQ(Rt(content).anchoredPosition, Vector2(0, 80));
    EXPECT_EQ(FirstHit({400, 300}), "View") << "the item has scrolled out of the mask";
    // Normalized y is 1 at the top and 0 at the bottom, so 80 of 200 scrolled reads 0.6.
    EXPECT_NEAR(scroll.normalizedPosition().y, 1.0f - 80.0f / 200.0f, 1e-4f);
    EventSystem::PointerDown(0, {400, 300});
    EventSystem::PointerMove(0, {400, 900});
    EventSystem::PointerUp(0, {400, 900});
    EventSystem::ProcessInput();
    EXPECT_EQ(Rt(content).anchoredPosition, Vector2(0, 200)) << "stops at the bottom end";
    scroll.SetNormalizedPosition({0, 1});
    EXPECT_EQ(Rt(content).anchoredPosition, Vector2(0, 0));
    // Back at the top the item is under the pointer again, and a press without a drag reaches its
    // button.
    Click(0, {400, 300});
    EXPECT_EQ(clicks, 1);
}
