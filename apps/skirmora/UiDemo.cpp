/*
 * Loads the demo layout and wires its controls so that each one writes a line of text when used.
 * Listeners share one status text, except the slider's, which has its own caption. A missing
 * control is skipped; only a layout that fails to load returns false.
 */
#include "UiDemo.h"

#include <string>

#include "host/core/Host.h"
#include "host/core/Template.h"
#include "host/ui/Ui.h"

namespace demo {

namespace {
// Null when either the path or the component is missing, so callers test one result.
template <class T>
T* Part(host::GameObject& root, const char* path) {
    host::Transform* t = root.transform().Find(path);
    return t ? t->gameObject().GetComponent<T>() : nullptr;
}
}  // namespace

bool BuildUiDemo(host::World& world) {
    (void)world;
    host::RegisterUiTypes();
    host::GameObject* root = host::Instantiate(host::Template::LoadAsset("Ui/Demo"));
    if (!root) return false;
    auto* status = Part<host::Text>(*root, "Panel/Status");
    auto* caption = Part<host::Text>(*root, "Panel/Volume/Caption");
    // Captures the pointer by value, since the listeners run after this function has returned.
    auto say = [status](const std::string& s) {
        if (status) status->text = s;
    };
    if (auto* b = Part<host::Button>(*root, "Panel/PlayButton")) {
        // The count lives in the listener itself, hence `mutable`; the first click shows 1.
        b->onClick.AddListener([say, n = 0]() mutable { say("开始 Play \xC3\x97 " + std::to_string(++n)); });
    }
    if (auto* b = Part<host::Button>(*root, "Panel/ShopButton")) {
        b->onClick.AddListener([say]() { say("<color=#FFD24A>商店</color> Shop: coming soon"); });
    }
    for (const char* path : {"Panel/SoundToggle", "Panel/MusicToggle"}) {
        if (auto* t = Part<host::Toggle>(*root, path)) {
            // Skips the six characters of "Panel/", leaving "SoundToggle" or "MusicToggle".
            std::string name = path + 6;
            t->onValueChanged.AddListener([say, name](bool on) { say(name + (on ? ": 开 on" : ": 关 off")); });
        }
    }
    if (auto* s = Part<host::Slider>(*root, "Panel/Volume")) {
        // The cast drops the fraction: 79.9 shows as 79.
        s->onValueChanged.AddListener([caption](float v) {
            if (caption) caption->text = "音量 Volume " + std::to_string(static_cast<int>(v));
        });
    }
    if (auto* f = Part<host::InputField>(*root, "Panel/NameField")) {
        f->onEndEdit.AddListener([say](const std::string& s) { say("你好 Hello, " + (s.empty() ? std::string("Player") : s)); });
    }
    return true;
}

}  // namespace demo
