#pragma once
// The sandbox's battle-code box: the Code button opens it; paste a shared code, press Watch, and the code's two armies
// stand on the sandbox grids on the code's look and the battle starts. A code that is not a
// whole code of this version is refused with its reason as a notice, and the grids stay as
// they were.
#include <string>

#include "host/core/Component.h"

namespace host {
class Button;
class GameObject;
class InputField;
}  // namespace host

namespace game {

class Ui_Manager;

class BattleCodeBox : public host::Component {
public:
    Ui_Manager* ui = nullptr;
    host::GameObject* panel = nullptr;  // the box's canvas, shown on the sandbox set-up screen
    host::GameObject* codePanel = nullptr;  // the pop-up with the field
    host::Button* code_Btn = nullptr;       // opens the pop-up
    host::Button* codeClose_Btn = nullptr;
    host::InputField* code_Field = nullptr;
    host::Button* codeWatch_Btn = nullptr;

    void Start() override;
    void Update() override;
    // Loads the code onto the grids and starts; false (with the notice shown) when refused.
    bool Watch(const std::string& text);
};

}  // namespace game
