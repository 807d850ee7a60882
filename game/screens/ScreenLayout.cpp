#include "game/screens/ScreenLayout.h"

#include <nlohmann/json.hpp>

#include "game/services/LocalizationManager.h"
#include "host/core/Resources.h"
#include "host/core/Template.h"
#include "host/ui/Graphic.h"

namespace game {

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
    static bool done = false;
    if (done) return;
    const char* file = "Ui/Art/Sprites.json";
    auto text = host::Resources::ReadFile("Ui/Art/Sprites", {".json"}, "interface art list");
    if (!text) {
        errors.push_back(std::string(file) + ": missing (run build/bin/uiart content/Ui/Art)");
        return;
    }
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("sprites") || !doc["sprites"].is_object()) {
        errors.push_back(std::string(file) + ": not a list of sprites");
        return;
    }
    for (auto it = doc["sprites"].begin(); it != doc["sprites"].end(); ++it) {
        std::string path = "Ui/Art/" + it.key();
        auto base = host::Sprite::LoadAsset(path);
        if (!base) {
            errors.push_back(std::string(file) + ": the picture '" + path + "' is missing");
            continue;
        }
        const nlohmann::json& v = it.value();
        if (v.contains("border") && v["border"].is_array() && v["border"].size() == 4) {
            auto sliced = std::make_shared<host::Sprite>(*base);
            for (int i = 0; i < 4; ++i) sliced->border[i] = v["border"][static_cast<size_t>(i)].get<float>();
            host::Sprite::Register(path, sliced);
        }
    }
    done = errors.empty();
}

std::shared_ptr<host::Sprite> ScreenLayouts::TroopPortrait(std::string_view kindName, bool red) {
    std::string path = (red ? "Ui/Portraits/Red/" : "Ui/Portraits/") + std::string(kindName);
    if (host::Resources::Resolve(path, {".png"}))
        if (auto s = host::Sprite::LoadAsset(path)) return s;
    return host::Sprite::LoadAsset("Ui/Art/Portrait");
}

namespace {
void CheckKeys(host::GameObject& g, const std::string& path, const std::string& file, std::vector<std::string>& errors) {
    LocalizationManager& lm = LocalizationManager::GetInstance();
    for (const auto& c : g.components())
        if (auto* t = dynamic_cast<LocalizationText*>(c.get()); t && !lm.HasKey(t->key))
            errors.push_back(file + ": '" + path + "' uses the text key '" + t->key + "' that My/lang.txt lacks");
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
    std::string error;
    auto t = host::Template::FromJson(*text, file, &error);
    if (!t) {
        errors.push_back(error.empty() ? file + ": broken layout" : error);
        return nullptr;
    }
    host::GameObject* root = host::Instantiate(*t, parent);
    if (!root) {
        errors.push_back(file + ": could not be copied");
        return nullptr;
    }
    CheckKeys(*root, "", file, errors);
    return root;
}

}  // namespace game
