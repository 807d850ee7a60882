// The army manager's file read as plain values: the real file reads whole, and each kind of bad
// value refuses it with the file, the JSON path and the reason, never an exception.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "game/armies/ArmyBattleScene.h"
#include "game/armies/ManagerFile.h"
#include "host/core/Log.h"
#include "host/core/Resources.h"

using namespace game;
namespace fs = std::filesystem;

namespace {

// Reads the game's real manager file and uses it as the base for the tests. It must parse whole as
// it stands; after that single values are replaced by bad ones and the text is parsed again, which
// has to fail with the exact place and reason. The last test takes one such file through a full
// scene build from a temporary content folder, to show that the refusal reaches the caller as an
// error text.
std::string RealFile() {
    std::ifstream in(host::Resources::ContentRoot() + "/Managers/Level_Manager.json", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ManagerFile, TheAuthoredFileReadsWhole) {
    ManagerFile f;
    std::string error;
    ASSERT_TRUE(ManagerFile::Parse(RealFile(), "M", f, error)) << error;
    EXPECT_EQ(f.sides, 8);
    // The kinds are stored by their index in the kind list, so the name is looked up first.
    const ManagerFileKind& knight = f.kinds[static_cast<size_t>(FindArmyKindByName("Knight")->index)];
    EXPECT_TRUE(knight.present);
    EXPECT_GT(knight.price, 0);
    EXPECT_EQ(knight.GO, "Units/Knight");
}

TEST(ManagerFile, BadValuesAreRefusedWithThePlace) {
    using json = nlohmann::json;
    // The pointer says which value of the real file to replace, and the error is compared in full.
    // The bad values cover a wrong type, such as "90" in quotes, and a number out of range, such
    // as 4294967296, which is 2 to the power 32 and would become 0 if cut to 32 bits.
    struct Case {
        const char* pointer;  // in the real file
        json value;
        std::string error;
    };
    const std::string f = "M: /components/0/fields";
    const Case cases[] = {
        {"/components/0/fields/Knight/price", "90", f + "/Knight/price: expected a whole number from 0 to 536870911"},
        {"/components/0/fields/Knight/price", 1e12, f + "/Knight/price: expected a whole number from 0 to 536870911"},
        {"/components/0/fields/Knight/counterMax", -1, f + "/Knight/counterMax: expected a whole number from 0 to 100000"},
        {"/components/0/fields/Knight/legendary", 1, f + "/Knight/legendary: expected true or false"},
        {"/components/0/fields/Knight/GO", 5, f + "/Knight/GO: expected a resource path"},
        {"/components/0/fields/Knight", json::array(), f + "/Knight: expected the kind's catalogue record"},
        {"/components/0/fields/sides", 10000, f + "/sides: expected a whole number from 1 to 32"},
        {"/components/0/fields/troopsNumber", 4294967296.0, f + "/troopsNumber: expected a whole number from 0 to 100000"},
        {"/components/0/fields/xBalance", "far", f + "/xBalance: expected a finite number"},
        {"/components/0/fields", json::array(), "M: /components/0/fields: expected an object of field values"},
        {"/components", json::object(), "M: /components: expected the army manager's component"},
    };
    const json real = json::parse(RealFile());
    for (const Case& c : cases) {
        // Each case works on a fresh copy, so a bad value does not carry over into the next one.
        json doc = real;
        doc[json::json_pointer(c.pointer)] = c.value;
        ManagerFile out;
        std::string error;
        EXPECT_FALSE(ManagerFile::Parse(doc.dump(), "M", out, error)) << c.pointer;
        EXPECT_EQ(error, c.error);
    }
    ManagerFile out;
    std::string error;
    // This goes in as raw text, because a number too large for a double cannot be held in a json
    // value and written out again as 1e999.
    EXPECT_FALSE(ManagerFile::Parse("{\"components\": [{\"fields\": {\"sides\": 1e999}}]}", "M", out, error));
    EXPECT_EQ(error, "M: /components/0/fields/sides: number overflow parsing '1e999'");
}

TEST(ManagerFile, ASceneOverABadFileIsRefusedNotAborted) {
    // The game's content with a price written as a string.
    const std::string root = host::Resources::ContentRoot();
    // The process id keeps test runs at the same time out of each other's folder.
    const fs::path tmp = fs::temp_directory_path() / ("skirmora_bad_manager_" + std::to_string(::getpid()));
    fs::remove_all(tmp);
    fs::create_directories(tmp / "Managers");
    // Everything but Managers is linked and not copied. The paths are made absolute because a
    // relative link would be resolved from the temporary folder.
    for (const auto& e : fs::directory_iterator(root))
        if (e.path().filename() != "Managers") fs::create_directory_symlink(fs::absolute(e.path()), tmp / e.path().filename());
    // Read before the root is switched, as RealFile goes through the content root.
    nlohmann::json doc = nlohmann::json::parse(RealFile());
    doc["components"][0]["fields"]["Knight"]["price"] = "ninety";
    // The stream is a temporary, so the file is closed and written out by the end of this
    // statement, before the scene reads it.
    std::ofstream(tmp / "Managers" / "Level_Manager.json") << doc.dump(1);
    host::Resources::SetContentRoot(tmp.string());
    std::string error;
    {
        ArmyBattleScene scene;
        // A failed check here does not end the test, so the clean-up below still runs.
        EXPECT_FALSE(scene.Build({}, error));
    }
    host::Resources::SetContentRoot("");
    // This removes the links themselves and does not follow them, so the real content stays.
    fs::remove_all(tmp);
    EXPECT_EQ(error, "Managers/Level_Manager.json: /components/0/fields/Knight/price: expected a whole number from 0 to "
                     "536870911");
}

}  // namespace
