// The authored demo screen loads as a template, with its controls wired to their parts.
#include <gtest/gtest.h>

#include "UiKit.h"
#include "host/core/Template.h"

using namespace host;
using namespace uikit;

// Instantiates the demo template and looks its controls up by path, checking the references
// between them and then operating them with clicks at their own screen rectangles. The screen size
// is set and the UI types are registered before the template loads.
TEST(UiContent, DemoScreenLoadsWithItsControls) {
    World world;
    Screen::SetSize(1280, 720);
    RegisterUiTypes();
    GameObject* root = Instantiate(Template::LoadAsset("Ui/Demo"));
    ASSERT_TRUE(root);
    auto* sound = root->transform().Find("Panel/SoundToggle")->gameObject().GetComponent<Toggle>();
    ASSERT_TRUE(sound);
    EXPECT_TRUE(sound->isOn());
    // Compares addresses, so the toggle must point at the check mark of this instance and not at
    // an equal one elsewhere.
    EXPECT_EQ(&sound->graphic->gameObject(), &root->transform().Find("Panel/SoundToggle/Box/Checkmark")->gameObject());
    auto* slider = root->transform().Find("Panel/Volume")->gameObject().GetComponent<Slider>();
    ASSERT_TRUE(slider && slider->fillRect);
    EXPECT_FLOAT_EQ(slider->value(), 70);

    // Pressing the music toggle through the screen switches it; the play button takes clicks.
    auto* music = root->transform().Find("Panel/MusicToggle")->gameObject().GetComponent<Toggle>();
    Rect box = ScreenRect(root->transform().Find("Panel/MusicToggle/Box")->gameObject());
    Click(0, box.center());
    // One click leaves it on, so the template must load this toggle switched off, unlike the sound
    // toggle.
    EXPECT_TRUE(music->isOn());
    int clicks = 0;
    root->transform().Find("Panel/PlayButton")->gameObject().GetComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    Click(0, ScreenRect(root->transform().Find("Panel/PlayButton")->gameObject()).center());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(FirstHit(ScreenRect(root->transform().Find("Panel/PlayButton")->gameObject()).center()), "PlayButton")
        << "labels do not catch pointers";
}
