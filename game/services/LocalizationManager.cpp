/*
 * Loads the two-language text table on first use, answers lookups from it and keeps labels in the
 * current language. GetInstance reads and parses the table, then settles the saved language;
 * GetValue picks the dictionary, and Tr and KindTitle build on it. A language change raises a
 * counter, and each LocalizationText compares that with the value it last applied and rewrites its
 * text when they differ.
 */
#include "game/services/LocalizationManager.h"

#include <memory>

#include "game/services/Constant.h"
#include "host/core/Fields.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Resources.h"
#include "host/prefs/Prefs.h"
#include "host/ui/Text.h"

namespace game {

namespace {
// Held by pointer so that ResetInstance can drop it and the next GetInstance loads afresh;
// references taken before a reset must not be used after it.
std::unique_ptr<LocalizationManager>& Instance() {
    static std::unique_ptr<LocalizationManager> i;
    return i;
}

// Only a backslash followed by 'n' is turned into a line break; other backslashes, one at the very
// end included, stay as written. There is no escape for the backslash itself, so a text cannot
// show those two characters literally.
std::string Unescape(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}
}  // namespace

bool LocalizationManager::ParseTable(std::string_view text, std::string_view source, LocalizationManager& out,
                                     std::string& error) {
    // Emptied first, so that parsing into a used manager does not report its old keys as
    // duplicates.
    out.dic1.clear();
    out.dic2.clear();
    out.keys.clear();
    if (text.empty()) {
        error = std::string(source) + ": the table is empty";
        return false;
    }
    size_t start = 0;
    int line = 0;
    // The `<=` matters: after a final line feed `start` equals the size, and the extra round sees
    // the empty last line and refuses it.
    while (start <= text.size()) {
        ++line;
        size_t end = text.find('\n', start);
        std::string_view l = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        std::string where = std::string(source) + ":" + std::to_string(line) + ": ";
        std::vector<std::string_view> f;
        size_t p = 0;
        // Empty fields are kept: "a==b" splits into "a", "" and "b", so an empty Chinese text is
        // accepted. "a=b=c=d" yields four fields, of which the last goes unused.
        while (true) {
            size_t q = l.find('=', p);
            f.push_back(l.substr(p, q == std::string_view::npos ? std::string_view::npos : q - p));
            if (q == std::string_view::npos) break;
            p = q + 1;
        }
        if (l.empty()) {
            error = where + (end == std::string_view::npos ? "the table ends with a line feed" : "an empty line");
            return false;
        }
        if (f.size() < 3) {
            error = where + "a line is key=中文=English, this one has " + std::to_string(f.size()) + " field(s)";
            return false;
        }
        std::string key(f[0]);
        if (key.empty() || key.find_first_of(" \t\r") != std::string::npos) {
            error = where + "the key '" + host::Echo(key) + "' is empty or holds a blank";
            return false;
        }
        // Both dictionaries are filled together below, so looking in one is enough.
        if (out.dic1.count(key)) {
            error = where + "the key '" + host::Echo(key) + "' is there twice";
            return false;
        }
        out.dic1[key] = Unescape(f[1]);
        out.dic2[key] = Unescape(f[2]);
        out.keys.push_back(key);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return true;
}

LocalizationManager& LocalizationManager::GetInstance() {
    auto& inst = Instance();
    if (inst) return *inst;
    inst = std::make_unique<LocalizationManager>();
    // The table is a few kilobytes; a file far past that is not the table.
    constexpr size_t kMaxTableBytes = size_t{1} << 20;
    std::optional<std::string> file = host::Resources::Resolve(kTablePath, {".txt"});
    std::string text, error;
    if (!file)
        inst->loadError = std::string(kTablePath) + ": the text table is missing";
    else if (!host::ReadRegularFile(*file, kMaxTableBytes, text, error))
        inst->loadError = "My/lang.txt " + error;
    else if (!ParseTable(text, "My/lang.txt", *inst, error))
        inst->loadError = error;
    if (!inst->loadError.empty()) host::Log::Line("LocalizationManager: " + inst->loadError);
    if (!host::Prefs::HasKey("lang")) {
        // Without a bridge the channel is empty and Chinese is stored. Constant must therefore
        // have awoken before the first lookup of a first run, or the overseas default is missed;
        // once written, the choice is kept on later starts.
        std::string channel = Constant::instance ? Constant::instance->getChannel() : std::string();
        host::Prefs::SetString("lang", channel == "overseas" ? english : chinese);
    }
    // Also raises the counter from 1 to 2, so a new label, whose own value is 0, differs from it.
    inst->setLang(host::Prefs::GetString("lang"));
    return *inst;
}

void LocalizationManager::ResetInstance() { Instance().reset(); }

// The name is not checked: GetValue reads anything but "zh" as English. The counter rises even
// when the language stays the same, which makes the labels apply their text again.
void LocalizationManager::setLang(std::string_view lan) {
    language = std::string(lan);
    host::Prefs::SetString("lang", lan);
    ++generation_;
}

// An entry with an empty text comes back as "", which differs from nullopt for an unknown key.
std::optional<std::string> LocalizationManager::GetValue(std::string_view key) const {
    const auto& dic = language == chinese ? dic1 : dic2;
    auto it = dic.find(std::string(key));
    if (it == dic.end()) return std::nullopt;
    return it->second;
}

std::string LocalizationManager::Text(std::string_view key) const {
    auto v = GetValue(key);
    if (!v) {
        // Logged on every miss, so a caller that asks each frame fills the log.
        host::Log::Line("LocalizationManager: no text for the key '" + host::Echo(key) + "' in My/lang.txt");
        return {};
    }
    return *v;
}

std::string Tr(std::string_view key) { return LocalizationManager::GetInstance().Text(key); }

std::string KindTitle(std::string_view kindName) {
    std::string key = "kind.";
    for (char c : kindName) key += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    // Asks GetValue, not Text, because a kind without an entry is expected here and should not be
    // logged.
    std::optional<std::string> t = LocalizationManager::GetInstance().GetValue(key);
    return t ? *t : std::string(kindName);
}

// Reads the saved value without creating the manager, so before the first GetInstance of a first
// run "lang" may not be there yet.
bool IsChinese() { return host::Prefs::GetString("lang") == LocalizationManager::chinese; }

void LocalizationText::Describe(host::TypeBuilder<LocalizationText>& t) { t.field("key", &LocalizationText::key); }

void LocalizationText::Awake() { Apply(); }

// A label hidden while the language changed reads right from the frame it shows again.
void LocalizationText::OnEnable() {
    if (applied_ != LocalizationManager::GetInstance().generation()) Apply();
}

void LocalizationText::Update() {
    if (applied_ != LocalizationManager::GetInstance().generation()) Apply();
}

void LocalizationText::Apply() {
    LocalizationManager& lm = LocalizationManager::GetInstance();
    // Noted before the Text is looked for, so an object without one does not try again every
    // frame. A `key` changed later shows only at the next Apply.
    applied_ = lm.generation();
    // An unknown key blanks the label without a log line.
    if (auto* t = gameObject().GetComponent<host::Text>()) t->text = lm.GetValue(key).value_or(std::string());
}

}  // namespace game
