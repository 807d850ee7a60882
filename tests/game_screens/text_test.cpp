// The text table: its format, its coverage of every key the screens and the code use, and
// the baked font's coverage of every character it holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

#include "game/services/LocalizationManager.h"
#include "host/core/Resources.h"
#include "host/prefs/Prefs.h"
#include "host/ui/Font.h"
#include "host/ui/Text.h"

namespace {
// Binary mode keeps carriage returns and line feeds as they are in the file, which matters because
// the table's parser looks at both. A file that can't be opened gives an empty string, not an
// error; for the table that ends in a refusal, as an empty table is not accepted.
std::string Read(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}
std::filesystem::path Content() { return host::Resources::ContentRoot(); }
// The sources are looked for beside the content folder, so the key scan needs the source tree
// there. Iterating over a folder that doesn't exist throws.
std::filesystem::path SourceRoot() { return Content().parent_path(); }
}  // namespace

TEST(TextTable, LinesAreKeyChineseEnglish) {
    const struct {
        const char* table;
        bool ok;
        const char* error;  // part of the message
    } cases[] = {
        {"a=甲=A\nb=乙=B", true, ""},
        {"a=甲=A=extra", true, ""},
        {"a=甲=A\nb=乙", false, "t.txt:2: a line is key=中文=English, this one has 2 field(s)"},
        {"a=甲=A\na=乙=B", false, "t.txt:2: the key 'a' is there twice"},
        {"a=甲=A\n\nb=乙=B", false, "t.txt:2: an empty line"},
        {"a=甲=A\n", false, "t.txt:2: the table ends with a line feed"},
        {"", false, "t.txt: the table is empty"},
        {"=甲=A", false, "t.txt:1: the key '' is empty"},
        // A key echoed in the message loses its terminal escapes.
        {"\x1b[2J=甲=A\n\x1b[2J=乙=B", false, "t.txt:2: the key '?[2J' is there twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        // A new table for each row, so the key 'a' of one row can't count as a duplicate in the
        // next.
        game::LocalizationManager lm;
        std::string error;
        EXPECT_EQ(game::LocalizationManager::ParseTable(c.table, "t.txt", lm, error), c.ok);
        // Searching for an empty string finds it at 0, so the accepted rows ask nothing of the
        // message.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    game::LocalizationManager lm;
    std::string error;
    // The doubled backslash puts a backslash and an 'n' into the table, which the parser turns
    // into a line break inside the value; the single \n after "dropped" is a real line feed and
    // ends the first entry.
    ASSERT_TRUE(game::LocalizationManager::ParseTable("k=中=En=dropped\nn=一\\n二=one\\ntwo\r", "t.txt", lm, error));
    lm.language = "zh";
    EXPECT_EQ(lm.GetValue("k"), "中");
    EXPECT_EQ(lm.GetValue("n"), "一\n二");
    lm.language = "en";
    EXPECT_EQ(lm.GetValue("k"), "En") << "the fourth field is dropped";
    EXPECT_EQ(lm.GetValue("n"), "one\ntwo\r") << "a carriage return stays in the English text";
    EXPECT_FALSE(lm.GetValue("missing").has_value());
}

TEST(TextTable, FirstUseStoresTheChannelsLanguageWhenNoneIsSaved) {
    host::Prefs::SetPath(host::Prefs::kMemoryOnly);
    host::Prefs::DeleteAll();
    // An instance left by an earlier test would keep its language, so it is dropped once the store
    // is empty; the next GetInstance then has to choose and save one.
    game::LocalizationManager::ResetInstance();
    EXPECT_EQ(game::LocalizationManager::GetInstance().language, "zh") << "no channel: Chinese";
    EXPECT_EQ(host::Prefs::GetString("lang"), "zh");
    game::LocalizationManager::ResetInstance();
    host::Prefs::SetString("lang", "en");
    EXPECT_EQ(game::LocalizationManager::GetInstance().language, "en") << "a saved language is kept";
    // Later tests in this process must not inherit the English instance.
    game::LocalizationManager::ResetInstance();
}

TEST(TextTable, HoldsEveryKeyTheLayoutsAndTheCodeUse) {
    game::LocalizationManager table;
    std::string error;
    ASSERT_TRUE(game::LocalizationManager::ParseTable(Read(Content() / "My" / "lang.txt"), "My/lang.txt", table, error))
        << error;
    // Gaps are gathered, not asserted one by one, so a single run reports them all, and a key
    // missing twice in one file is listed once.
    std::set<std::string> missing;
    // Layouts: every LocalizationText's key.
    std::regex layoutKey(R"re("type":\s*"LocalizationText",\s*"fields":\s*\{\s*"key":\s*"([^"]*)")re");
    int layoutKeys = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(Content() / "Ui")) {
        if (e.path().extension() != ".json") continue;
        // The match iterators point into this string, so it must be a named variable that outlives
        // the loop.
        std::string text = Read(e.path());
        for (std::sregex_iterator it(text.begin(), text.end(), layoutKey), end; it != end; ++it, ++layoutKeys)
            if (!table.HasKey((*it)[1].str())) missing.insert(e.path().filename().string() + ": " + (*it)[1].str());
    }
    // Code: every string literal shaped like a key ("menu.shop") in the screens' sources, and the
    // set-up messages' keys.
    std::regex codeKey(R"re("([a-z]+(\.[a-z]+)+)")re");
    // The pattern takes only lower-case words joined by dots: "code.bad.version" is checked, a key
    // with a digit or capital is passed over, and a literal such as "lang.txt" would be reported
    // as a missing key.
    int codeKeys = 0;
    // This header is listed by hand because the loop below takes only .cpp files.
    std::vector<std::filesystem::path> sources = {SourceRoot() / "game/armies/SetUpPress.h"};
    for (const char* folder : {"game/screens", "game/services"})
        for (const auto& e : std::filesystem::directory_iterator(SourceRoot() / folder))
            if (e.path().extension() == ".cpp") sources.push_back(e.path());
    for (const std::filesystem::path& p : sources) {
        std::string text = Read(p);
        for (std::sregex_iterator it(text.begin(), text.end(), codeKey), end; it != end; ++it, ++codeKeys)
            if (!table.HasKey((*it)[1].str())) missing.insert(p.filename().string() + ": " + (*it)[1].str());
    }
    // Without these floors, a pattern that no longer matched anything would let the test pass with
    // nothing checked.
    EXPECT_GT(layoutKeys, 40);
    EXPECT_GT(codeKeys, 10);
    for (const std::string& m : missing) ADD_FAILURE() << "not in My/lang.txt: " << m;
}

TEST(TextTable, TheBakedFontHasEveryCharacterOfTheTable) {
    ASSERT_TRUE(std::filesystem::exists(Content() / "Fonts" / "Default.ttf"));
    auto font = host::Font::Default();
    ASSERT_TRUE(font);
    std::vector<uint32_t> cps;
    host::DecodeUtf8(Read(Content() / "My" / "lang.txt"), cps);
    std::set<uint32_t> lacking;
    // Control characters such as the line feeds between entries need no glyph. Keys and '=' signs
    // are checked along with the texts.
    for (uint32_t c : cps)
        if (c >= 0x20 && !font->HasGlyph(c)) lacking.insert(c);
    for (uint32_t c : lacking)
        ADD_FAILURE() << "the interface font lacks U+" << std::hex << c << " (run tools/uiart/bake_font.py)";
    // This holds only while the table doesn't use U+9F98; a text with that character would need it
    // in the font, and another unused one would have to be picked here.
    EXPECT_FALSE(font->HasGlyph(0x9F98)) << "only the characters used are baked in";
}
