#pragma once
// Screen layouts: how a screen is authored, loaded and bound to its record.
//
// Every screen is one layout file in content/Ui/ (Ui/Main.json for the main menu), written in
// the host's template format (host/core/Template.h). Its root is a nested canvas that fills
// the root canvas "Ui/Canvas":
//
//     { "name": "Main_Gui", "components": [
//         { "type": "RectTransform", "fields": { "anchorMin": [0,0], "anchorMax": [1,1], "sizeDelta": [0,0] } },
//         { "type": "Canvas", "fields": { "overrideSorting": true, "sortingOrder": 0 } },
//         { "type": "GraphicRaycaster" }, { "type": "CanvasGroup" } ],
//       "children": [ { "name": "Safe", "components": [ {...RectTransform...}, { "type": "SafeArea" } ],
//                       "children": [ { "template": "Ui/Parts/Button", "name": "settings_Btn", ... } ] } ] }
//
// Units and orientation. The root canvas scales a landscape screen against 1280 x 720 and a
// portrait one against 720 x 1280 (width matched), so a 16:9 screen is 1280 x 720 units and
// a 9:19.5 phone 720 x 1560, at any pixel density (2x screens just draw sharper). Place each
// element with anchors (fractions of its parent) plus offsets in those units; an element
// that must sit elsewhere when the phone is upright carries a "PortraitLayout" component with
// its portrait anchors, position and size. Everything a finger must reach goes below a
// "SafeArea" child; full-screen backgrounds stay beside it.
//
// Sorting orders: main menu 0, battle 5, full screens 10, pause and game over 20, message 30,
// pop-ups 40, loading 50, fade overlay 60 (above everything, so a fade hides every swap).
//
// Parts. Ui/Parts/ holds the shared pieces (Button, ButtonGo, Tab, IconBack, IconPause,
// Toggle, Dim); embed one with "template" and set its label through the override of its
// "Label" child: { "path": "Label", "components": [ { "type": "LocalizationText",
// "fields": { "key": "menu.shop" } } ] }. Texts shown to the player are keys of the text
// table My/lang, never literal strings; pictures are the interface art of content/Ui/Art/.
//
// Binding. A record's Bind(ScreenLoad&) takes its controls by object name or path below the
// root ("Panel/ok_Btn"). Everything the record names must be there: a missing object or
// component, a text key that the table lacks, a broken file or a missing picture refuses the
// screen with one error naming the file and the name, and the game will not start with it
// (Ui_Manager::loadErrors lists them all).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/GameObject.h"
#include "host/core/Transform.h"

namespace host {
struct Sprite;
class Template;
}

namespace game {

struct ScreenLoad {
    std::string file;  // "Ui/Main.json"
    host::GameObject* root = nullptr;
    std::vector<std::string>* errors = nullptr;

    // The object at a path below the root ("." is the root); null with an error when absent.
    host::GameObject* Object(std::string_view path);
    // Its component of type T; null with an error naming what was expected.
    template <class T>
    T* Get(std::string_view path, const char* what) {
        host::GameObject* g = Object(path);
        if (!g) return nullptr;
        T* c = g->GetComponent<T>();
        if (!c) Error(std::string(path) + ": no " + what + " on it");
        return c;
    }
    void Error(const std::string& message);
};

struct ScreenLayouts {
    // The interface art is registered once (pictures and their nine-slice borders from
    // content/Ui/Art/Sprites.json); the errors name the file and the picture.
    static void RegisterArt(std::vector<std::string>& errors);
    // The same from the list's text; true when every picture registered.
    static bool RegisterArtList(std::string_view text, const std::string& file, std::vector<std::string>& errors);
    // Copies the layout `path` ("Ui/Main") under `parent` and checks its text keys. Null with
    // the errors added when the file is missing or broken, a picture is missing or a key is
    // not in the table.
    static host::GameObject* Load(std::string_view path, host::Transform* parent, std::vector<std::string>& errors);
    // The same from a layout's text (`file` names it in the errors), and from a parsed layout.
    static host::GameObject* FromText(std::string_view text, std::string_view file, host::Transform* parent,
                                      std::vector<std::string>& errors);
    static host::GameObject* Place(const host::Template& t, std::string_view file, host::Transform* parent,
                                   std::vector<std::string>& errors);
    // A troop kind's portrait ("Knight") in the player's blue, or the enemy's red:
    // content/Ui/Portraits/<kind>.png or Portraits/Red/<kind>.png, drawn from the unit's looks
    // (skirmora-gallery --portraits), or the plain generated portrait Ui/Art/Portrait while that
    // kind has none.
    static std::shared_ptr<host::Sprite> TroopPortrait(std::string_view kindName, bool red = false);
};

}  // namespace game
