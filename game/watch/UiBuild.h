#pragma once
// Small builders for the battle's interface made in code: rectangles, panels, texts, buttons.
#include <functional>
#include <string>

#include "host/math/Math.h"

namespace host {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace host

namespace game::ui {

// A root canvas scaled for 1280 x 720 (half width, half height), drawn in `order`.
host::GameObject& Canvas(const char* name, int order);
host::GameObject& Rect(host::GameObject& parent, const char* name, host::Vector2 aMin, host::Vector2 aMax,
                       host::Vector2 pos, host::Vector2 size, host::Vector2 pivot = {0.5f, 0.5f});
host::Image& Panel(host::GameObject& parent, const char* name, host::Vector2 aMin, host::Vector2 aMax, host::Vector2 pos,
                   host::Vector2 size, host::Color color, host::Vector2 pivot = {0.5f, 0.5f});
// A text filling `parent` (or the given rectangle), not catching pointers.
host::Text& Label(host::GameObject& parent, const char* name, const std::string& text, int size, int alignment,
                  host::Color color = host::Color(1, 1, 1, 1));
host::Text& LabelAt(host::GameObject& parent, const char* name, host::Vector2 aMin, host::Vector2 aMax, host::Vector2 pos,
                    host::Vector2 size, const std::string& text, int fontSize, int alignment,
                    host::Color color = host::Color(1, 1, 1, 1));
// A button with a text label; `label` receives the label when asked for.
host::Button& Button(host::GameObject& parent, const char* name, host::Vector2 aMin, host::Vector2 aMax, host::Vector2 pos,
                     host::Vector2 size, const std::string& text, std::function<void()> onClick, host::Text** label = nullptr);

}  // namespace game::ui
