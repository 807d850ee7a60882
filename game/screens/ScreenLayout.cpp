/*
 * Turns layout text into live objects under a parent and registers the interface art. Load reads a
 * file and hands its text to FromText, which parses it into a template for Place to copy into the
 * scene and check for unknown text keys. Problems are appended to the caller's error list, each as
 * a readable line, rather than thrown. ScreenLoad then looks up objects by path inside a loaded
 * screen and reports the missing ones in the same way.
 */
#include "game/screens/ScreenLayout.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "game/services/LocalizationManager.h"
#include "host/core/Resources.h"
#include "host/core/Template.h"
#include "host/ui/Graphic.h"

namespace game {

// The path is relative to the root, and "." names the root itself. Without a root the result is
// null and no error is added; a path that is not found adds one.
host::GameObject* ScreenLoad::Object(std::string_view path) {
    if (!root) return nullptr;
    if (path == ".") return root;
    host::Transform* t = root->transform().Find(path);
    if (!t) {
        Error(std::string(path) + ": no such object");
        return nullptr;
    }
    return &t->gameObject();
}

void ScreenLoad::Error(const std::string& message) {
    if (errors) errors->push_back(file + ": " + message);
}

void ScreenLayouts::RegisterArt(std::vector<std::string>& errors) {
    // Set only when the whole list registered without an error, so a good list is read once and a
    // failed one is tried again on the next call.
    static bool done = false;
    if (done) return;
    const std::string file = "Ui/Art/Sprites.json";
    auto text = host::Resources::ReadFile("Ui/Art/Sprites", {".json"}, "interface art list");
    if (!text) {
        errors.push_back(file + ": missing (run build/bin/uiart content/Ui/Art)");
        return;
    }
    done = RegisterArtList(*text, file, errors);
}

bool ScreenLayouts::RegisterArtList(std::string_view text, const std::string& file, std::vector<std::string>& errors) {
    // Success means that this call added no errors. With 3 already in the list, it still returns
    // true if there are 3 at the end.
    const size_t before = errors.size();
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    // Parsing with exceptions off yields a discarded value for broken text. The object checks come
    // before the lookups because indexing another kind of JSON value by key would throw.
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("sprites") || !doc["sprites"].is_object()) {
        errors.push_back(file + ": not a list of sprites");
        return false;
    }
    for (auto it = doc["sprites"].begin(); it != doc["sprites"].end(); ++it) {
        std::string path = "Ui/Art/" + it.key();
        auto base = host::Sprite::LoadAsset(path);
        if (!base) {
            errors.push_back(file + ": the picture '" + host::Echo(path) + "' is missing");
            // A bad entry is reported and skipped, so one pass lists the faults of all the
            // entries.
            continue;
        }
        const nlohmann::json& v = it.value();
        if (v.is_object() && v.contains("border")) {
            const nlohmann::json& b = v["border"];
            bool sound = b.is_array() && b.size() == 4;
            // The loop ends at the first bad size, and is_number comes before get, which throws on
            // a non-number. Zero is allowed: [0, 12, 0, 12] passes, [0, -1, 0, 12] does not.
            for (size_t i = 0; sound && i < 4; ++i)
                sound = b[i].is_number() && std::isfinite(b[i].get<double>()) && b[i].get<double>() >= 0 && b[i].get<double>() <= 8192;
            if (!sound) {
                errors.push_back(file + ": the border of '" + host::Echo(path) +
                                 "' is not four sizes in pixels (left, bottom, right, top)");
                continue;
            }
            // The border goes on a copy, which leaves the loaded sprite as it was; the copy is
            // then registered under the same path.
            auto sliced = std::make_shared<host::Sprite>(*base);
            for (size_t i = 0; i < 4; ++i) sliced->border[i] = b[i].get<float>();
            host::Sprite::Register(path, sliced);
        }
    }
    return errors.size() == before;
}

// For a kind "Archer" on the red side this tries "Ui/Portraits/Red/Archer". If that file is
// missing or fails to load, the general portrait is used, not the other side's picture.
std::shared_ptr<host::Sprite> ScreenLayouts::TroopPortrait(std::string_view kindName, bool red) {
    std::string path = (red ? "Ui/Portraits/Red/" : "Ui/Portraits/") + std::string(kindName);
    if (host::Resources::Resolve(path, {".png"}))
        if (auto s = host::Sprite::LoadAsset(path)) return s;
    return host::Sprite::LoadAsset("Ui/Art/Portrait");
}

namespace {
// Walks the tree depth first. The root has the empty path, so its name is left out: a "Title"
// inside a "Panel" is reported as "Panel/Title".
void CheckKeys(host::GameObject& g, const std::string& path, const std::string& file, std::vector<std::string>& errors) {
    LocalizationManager& lm = LocalizationManager::GetInstance();
    for (const auto& c : g.components())
        if (auto* t = dynamic_cast<LocalizationText*>(c.get()); t && !lm.HasKey(t->key))
            errors.push_back(file + ": '" + host::Echo(path) + "' uses the text key '" + host::Echo(t->key) +
                             "' that My/lang.txt lacks");
    for (host::Transform* child : g.transform().children()) {
        const std::string& name = child->gameObject().name;
        CheckKeys(child->gameObject(), path.empty() ? name : path + "/" + name, file, errors);
    }
}
}  // namespace

host::GameObject* ScreenLayouts::Load(std::string_view path, host::Transform* parent, std::vector<std::string>& errors) {
    std::string file = std::string(path) + ".json";
    auto text = host::Resources::ReadFile(path, {".json"}, "screen layout");
    if (!text) {
        errors.push_back(file + ": the layout is missing");
        return nullptr;
    }
    return FromText(*text, file, parent, errors);
}

host::GameObject* ScreenLayouts::FromText(std::string_view text, std::string_view file, host::Transform* parent,
                                          std::vector<std::string>& errors) {
    std::string error;
    auto t = host::Template::FromJson(text, file, &error);
    if (!t) {
        // The parser's own message is preferred; the general one covers a failure that gave none.
        errors.push_back(error.empty() ? std::string(file) + ": broken layout" : error);
        return nullptr;
    }
    return Place(*t, file, parent, errors);
}

host::GameObject* ScreenLayouts::Place(const host::Template& t, std::string_view file, host::Transform* parent,
                                       std::vector<std::string>& errors) {
    host::GameObject* root = host::Instantiate(t, parent);
    if (!root) {
        errors.push_back(std::string(file) + ": could not be copied");
        return nullptr;
    }
    // An unknown text key is reported, but the screen is still returned. A caller that needs a
    // clean load must look at the errors as well as test for null.
    CheckKeys(*root, "", std::string(file), errors);
    return root;
}

}  // namespace game
