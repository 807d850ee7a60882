#pragma once
// The interface's two languages: the text table "My/lang" (content/My/lang.txt) and lookups
// by key for the current language.
//
// The table is one line per key, `key=中文=English`: fields split at '=', the key first, then
// the Chinese and the English text; a further field is ignored, so a text cannot hold '='.
// Keys are unique; every line has at least three fields, the last line too (no empty line,
// no line feed at the end). "\n" inside a text stands for a line break.
//
// A table that breaks the format is refused whole with the file, the line and the reason
// (`loadError`); lookups then find nothing, and the screens say which key they missed. The
// language is the saved "lang"; `setLang` changes it at once for every label that follows
// it (LocalizationText), and the `generation` counter tells builders of texts to rebuild.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/core/Component.h"

namespace game {

class LocalizationManager {
public:
    static constexpr const char* chinese = "zh";
    static constexpr const char* english = "en";
    static constexpr const char* kTablePath = "My/lang";

    std::string language = "zh";
    std::unordered_map<std::string, std::string> dic1;  // key -> Chinese
    std::unordered_map<std::string, std::string> dic2;  // key -> English
    std::vector<std::string> keys;                      // table order
    std::string loadError;                              // empty when the table loaded

    // The one instance, made on first use: loads the table, writes "lang" when the store has
    // none ("en" on the overseas channel, else "zh") and takes the stored language.
    static LocalizationManager& GetInstance();
    // Drops the instance (tests, and a content root change).
    static void ResetInstance();

    // Parses a table; false with `error` naming `source`, the line and the fault.
    static bool ParseTable(std::string_view text, std::string_view source, LocalizationManager& out,
                           std::string& error);

    void setLang(std::string_view lan);
    // The text for the current language; nullopt for an unknown key.
    std::optional<std::string> GetValue(std::string_view key) const;
    bool HasKey(std::string_view key) const { return dic1.count(std::string(key)) != 0; }
    // The text, or "" with one log line naming the key (code-built texts).
    std::string Text(std::string_view key) const;
    // Rises with every language change.
    unsigned generation() const { return generation_; }

private:
    unsigned generation_ = 1;
};

// Shorthand for LocalizationManager::GetInstance().Text(key).
std::string Tr(std::string_view key);
// A troop kind's name ("DualSwords") as the player reads it: the table's "kind.dualswords", or
// the name itself where the table has none.
std::string KindTitle(std::string_view kindName);
// True when the saved language is Chinese.
bool IsChinese();

// Keeps its object's text on the table's text for `key` in the current language.
class LocalizationText : public host::Component {
public:
    std::string key;

    static void Describe(host::TypeBuilder<LocalizationText>& t);
    // On creation, so a screen's first frame already reads in the player's language.
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void Apply();
    unsigned applied_ = 0;
};

}  // namespace game
