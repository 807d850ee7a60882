// Templates: reading authored trees, copying them and live objects, refusing bad data; resources
// by path.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/core/Fields.h"
#include "host/core/Host.h"
#include "host/core/Resources.h"
#include "host/core/Template.h"
#include "host/core/TextAsset.h"
#include "host/core/Texture.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

using namespace host;

namespace {

// The values leave a gap on purpose of the test: "Angry" must be read as 7, where its position
// among the names would give 1.
enum class Mood { Calm = 0, Angry = 7 };

// A plain struct with its own description can be used as a field or as a list element. Its
// reference must then be resolved at that depth as well, not just in the component.
struct Stats {
    // The default is not zero, so a key left out of the JSON can be told from a value that was
    // cleared.
    int hp = 1;
    float speed = 0;
    Transform* hand = nullptr;
    static void Describe(TypeBuilder<Stats>& t) { t.field("hp", &Stats::hp).field("speed", &Stats::speed).field("hand", &Stats::hand); }
};

struct Weapon : Component {
    int damage = 0;
    static void Describe(TypeBuilder<Weapon>& t) { t.field("damage", &Weapon::damage); }
};

std::vector<std::string> g_awake;

// The fields cover the kinds of value a template can set: numbers, text, math types, a named enum,
// references to objects and components, lists, nested structs and resources loaded by path.
struct Unit : Component {
    bool flag = false;
    int count = 0;
    float speed = 0;
    std::string label;
    Vector3 offset;
    Quaternion turn = Quaternion::identity();
    Color tint;
    Mood mood = Mood::Calm;
    GameObject* target = nullptr;
    Transform* hand = nullptr;
    Weapon* weapon = nullptr;
    std::vector<Transform*> parts;
    std::vector<int> steps;
    Stats stats;
    std::vector<Stats> more;
    std::shared_ptr<TextAsset> notes;
    std::shared_ptr<Template> spawn;

    // What creation saw: fields and references are in place, and the whole tree is active.
    void Awake() override {
        // The line reads name, count, holder of the weapon, and whether a Weapon was found in the
        // tree. "Knight:5:Hand:sees" thus shows that fields, references and children were ready
        // before Awake ran.
        g_awake.push_back(gameObject().name + ":" + std::to_string(count) + ":" +
                          (weapon ? weapon->gameObject().name : std::string("none")) + ":" +
                          (gameObject().GetComponentInChildren<Weapon>() ? "sees" : "blind"));
    }
    // These names are the keys accepted under "fields". A key that is not among them makes the
    // whole template fail to load.
    static void Describe(TypeBuilder<Unit>& t) {
        t.field("flag", &Unit::flag)
            .field("count", &Unit::count)
            .field("speed", &Unit::speed)
            .field("label", &Unit::label)
            .field("offset", &Unit::offset)
            .field("turn", &Unit::turn)
            .field("tint", &Unit::tint)
            .field("mood", &Unit::mood)
            .field("target", &Unit::target)
            .field("hand", &Unit::hand)
            .field("weapon", &Unit::weapon)
            .field("parts", &Unit::parts)
            .field("steps", &Unit::steps)
            .field("stats", &Unit::stats)
            .field("more", &Unit::more)
            .field("notes", &Unit::notes)
            .field("spawn", &Unit::spawn);
    }
};

// The listener keeps the address of this object, so an instance must stay where it was made and
// must not be copied. The list is declared before the id so that it exists when the subscription
// begins.
struct LogCapture {
    std::vector<std::string> lines;
    int id;
    LogCapture() : id(Log::Subscribe([this](std::string_view l) { lines.emplace_back(l); })) {}
    ~LogCapture() { Log::Unsubscribe(id); }
};

}  // namespace

// A specialisation has to be declared in a namespace that encloses the template, so the unnamed
// namespace is closed before it and opened again after it.
template <>
struct host::EnumNames<Mood> {
    // The table is a local static, so the returned pointer stays valid. Its order is also the
    // order in which the error message lists the accepted names.
    static const std::vector<std::pair<std::string, int>>* get() {
        static const std::vector<std::pair<std::string, int>> v{{"Calm", 0}, {"Angry", 7}};
        return &v;
    }
};

namespace {

class Templates : public ::testing::Test {
protected:
    // The names given here are the ones a "type" entry in the JSON can use; another name is
    // refused while reading.
    static void SetUpTestSuite() {
        TypeRegistry::Register<Unit>("Unit");
        TypeRegistry::Register<Weapon>("Weapon");
    }
    void SetUp() override {
        g_awake.clear();
        dir = std::filesystem::temp_directory_path() /
              ("skirmora_tpl_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was broken off may have left files under the same name, and those could make
        // a load succeed that should fail.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        Resources::SetContentRoot(dir.string());
    }
    void TearDown() override {
        // The root is reset before the folder goes, so the resources do not keep pointing at a
        // removed place.
        Resources::SetContentRoot("");
        std::filesystem::remove_all(dir);
    }
    // Missing folders on the way are made first, so a path such as "Units/Archer.json" works in
    // the empty directory. The temporary stream closes the file before the function returns.
    void Write(const std::string& rel, const std::string& text) {
        auto p = dir / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    std::filesystem::path dir;
    World world;
};

// Paths start at the template's root: "." is the root itself, and null leaves an empty slot in a
// list. The fields name children that stand further down in the text, so references can be
// resolved only once the whole tree is known.
const char* kKnight = R"({
  "name": "Knight", "tag": "Player", "layer": 8, "position": [1, 2, 3], "rotation": [0, 90, 0],
  "components": [ { "type": "Unit", "fields": {
      "flag": true, "count": 5, "speed": 2.5, "label": "blue", "offset": [1, 0, -1],
      "turn": [0, 0, 0, 1], "tint": "#FF000080", "mood": "Angry",
      "target": "Body/Head", "hand": "Body/Hand", "weapon": "Body/Hand", "parts": [".", "Body", null],
      "steps": [3, 1, 2], "stats": { "hp": 40, "hand": "Body/Hand" },
      "more": [ { "speed": 1.5 }, { "hp": 9, "hand": "Body" } ] } } ],
  "children": [ { "name": "Body", "children": [
      { "name": "Head", "active": false, "layer": "Bot" },
      { "name": "Hand", "components": [ { "type": "Weapon", "fields": { "damage": 12 } } ] } ] } ]
})";

TEST_F(Templates, CopyBuildsTheTreeWithFieldsAndReferencesIntoItsOwnParts) {
    // The layer "Bot" of the head is looked up while the text is read, so the name must exist
    // before FromJson.
    LayerMask::SetLayerName(9, "Bot");
    std::string err;
    auto t = Template::FromJson(kKnight, "Units/Knight", &err);
    ASSERT_TRUE(t) << err;
    // Knight, Body, Head and Hand; the inactive head counts as well.
    EXPECT_EQ(t->objectCount(), 4u);
    // Two copies are made so that a reference leading into the template or into the other copy
    // would show.
    GameObject* a = Instantiate(*t);
    GameObject* b = Instantiate(*t);
    ASSERT_TRUE(a && b);
    for (GameObject* g : {a, b}) {
        EXPECT_EQ(g->name, "Knight");
        EXPECT_EQ(g->tag(), "Player");
        EXPECT_EQ(g->layer, 8);
        EXPECT_NEAR(g->transform().localPosition().z, 3.0f, 1e-6f);
        EXPECT_NEAR(g->transform().eulerAngles().y, 90.0f, 1e-3f);
        Unit* u = g->GetComponent<Unit>();
        ASSERT_TRUE(u);
        Transform* hand = g->transform().Find("Body/Hand");
        ASSERT_TRUE(hand);
        EXPECT_TRUE(u->flag);
        EXPECT_EQ(u->count, 5);
        EXPECT_FLOAT_EQ(u->speed, 2.5f);
        EXPECT_EQ(u->label, "blue");
        EXPECT_FLOAT_EQ(u->offset.z, -1.0f);
        // The last two digits of "#FF000080" are the alpha: hex 80 is 128, which gives 128/255,
        // about 0.502.
        EXPECT_NEAR(u->tint.a, 128.0f / 255.0f, 1e-6f);
        EXPECT_FLOAT_EQ(u->tint.r, 1.0f);
        EXPECT_EQ(u->mood, Mood::Angry);
        EXPECT_EQ(g->transform().Find("Body/Head")->gameObject().layer, 9);
        // The path leads to an inactive object, which must be found like an active one.
        EXPECT_EQ(u->target, &g->transform().Find("Body/Head")->gameObject());
        EXPECT_FALSE(u->target->activeSelf());
        EXPECT_EQ(u->hand, hand);
        ASSERT_TRUE(u->weapon);
        // "hand" and "weapon" hold the same path; the type of the field decides whether it yields
        // the transform or the component there.
        EXPECT_EQ(&u->weapon->gameObject(), &hand->gameObject());
        EXPECT_EQ(u->weapon->damage, 12);
        EXPECT_EQ(u->parts, (std::vector<Transform*>{&g->transform(), g->transform().Find("Body"), nullptr}));
        EXPECT_EQ(u->steps, (std::vector<int>{3, 1, 2}));
        EXPECT_EQ(u->stats.hp, 40);
        EXPECT_EQ(u->stats.hand, hand);
        ASSERT_EQ(u->more.size(), 2u);
        EXPECT_EQ(u->more[0].hp, 1);  // left out: the class's own value
        EXPECT_FLOAT_EQ(u->more[0].speed, 1.5f);
        EXPECT_EQ(u->more[1].hand, g->transform().Find("Body"));
    }
    EXPECT_NE(a->GetComponent<Unit>()->weapon, b->GetComponent<Unit>()->weapon);
    // Creation ran once per copy, after every field and reference was set.
    EXPECT_EQ(g_awake, (std::vector<std::string>{"Knight:5:Hand:sees", "Knight:5:Hand:sees"}));
}

TEST_F(Templates, InactiveCopyIsNotCreatedUntilActivated) {
    // Without a "name" the copy is called after the last part of the template's path, here
    // "Arrow".
    auto t = Template::FromJson(R"({"active": false, "components": [{"type": "Unit", "fields": {"count": 2}}]})", "Pool/Arrow");
    ASSERT_TRUE(t);
    GameObject& parent = world.CreateObject("Parent");
    GameObject* g = Instantiate(*t, Vector3(4, 0, 0), Quaternion::identity(), &parent.transform());
    ASSERT_TRUE(g);
    EXPECT_EQ(g->name, "Arrow");
    EXPECT_EQ(g->transform().parent(), &parent.transform());
    EXPECT_FLOAT_EQ(g->transform().position().x, 4.0f);
    // The component exists with its fields set, but its Awake waits for the first activation.
    // SetActive then runs it inside the call, so the next check needs no frame.
    EXPECT_TRUE(g_awake.empty());
    g->SetActive(true);
    // No weapon was set and the tree holds none, hence "none" and "blind".
    EXPECT_EQ(g_awake, (std::vector<std::string>{"Arrow:2:none:blind"}));
}

TEST_F(Templates, BadDataIsRefusedWithFilePathAndWhatWasExpected) {
    // A message starts with the template's path, then gives the way to the faulty value through
    // keys and list positions, then what was expected there. For text that is not JSON, line and
    // column take the place of that way.
    struct Case {
        const char* json;
        const char* message;
    };
    // Several numbers sit just past a limit: 3000000000 does not fit a 32-bit int,
    // 18446744073709551616 is 2 to the power of 64, 1e39 fits a double but not a float, and 1e999
    // is too large even for a double, so the parser itself stops there.
    const Case cases[] = {
        {R"({"nmae": "x"})", "Bad: /nmae: unknown key"},
        {R"({"components": [{"type": "Nope"}]})", "Bad: /components/0/type: expected a registered component type"},
        {R"({"components": [{"type": "Unit", "fields": {"sped": 1}}]})",
         "Bad: /components/0/fields/sped: unknown field; expected a field of Unit"},
        {R"({"components": [{"type": "Unit", "fields": {"count": 1.5}}]})",
         "Bad: /components/0/fields/count: expected an integer"},
        {R"({"components": [{"type": "Unit", "fields": {"count": 3000000000}}]})",
         "Bad: /components/0/fields/count: expected an integer"},
        {R"({"components": [{"type": "Unit", "fields": {"steps": [1, "2"]}}]})",
         "Bad: /components/0/fields/steps/1: expected an integer"},
        {R"({"components": [{"type": "Unit", "fields": {"mood": "Sad"}}]})",
         "Bad: /components/0/fields/mood: expected one of Calm, Angry"},
        {R"({"components": [{"type": "Unit", "fields": {"offset": [1, 2]}}]})",
         "Bad: /components/0/fields/offset: expected [x, y, z]"},
        {R"({"children": [{"name": "A"}], "components": [{"type": "Unit", "fields": {"hand": "A/B"}}]})",
         "Bad: /components/0/fields/hand: expected a path to an object of this template (\"A/B\" names none)"},
        {R"({"children": [{"name": "A"}], "components": [{"type": "Unit", "fields": {"weapon": "A"}}]})",
         "Bad: /components/0/fields/weapon: expected an object with a Weapon (\"A\" has none)"},
        {R"({"components": [{"type": "Unit", "fields": {"stats": {"hand": "Nowhere"}}}]})",
         "Bad: /components/0/fields/stats/hand: expected a path to an object of this template"},
        {R"({"components": [{"type": "Unit", "fields": {"notes": "Missing/File"}}]})",
         "Bad: /components/0/fields/notes: expected a resource path that loads"},
        {R"({"children": [{"layer": 40}]})", "Bad: /children/0/layer: expected a layer number from 0 to 31"},
        {R"({"layer": "NoSuchLayer"})", "Bad: /layer: expected a layer number from 0 to 31 or a layer's name"},
        {R"({"template": "Nowhere"})", "Bad: /template: expected a template that loads"},
        {R"({"children": [)", "Bad: line 1, column 15: not JSON (syntax error"},
        {"{\n  \"name\": tru\x1b[31m}", "Bad: line 2, column 14: not JSON (syntax error"},
        {R"({"components": [{"type": "Unit", "fields": {"speed": 1e999}}]})",
         "Bad: /components/0/fields/speed: number overflow parsing '1e999'"},
        {R"({"components": [{"type": "Unit", "fields": {"speed": 1e39}}]})",
         "Bad: /components/0/fields/speed: expected a finite number"},
        {R"({"position": [0, -1e39, 0]})", "Bad: /position/1: expected a finite number"},
        {R"({"components": [{"type": "Unit", "fields": {"count": 18446744073709551616}}]})",
         "Bad: /components/0/fields/count: expected an integer"},
        {R"({"name": "A", "children": [], "name": "B"})", "Bad: /name: the key appears twice in its object"},
        // Echoed text is cut short and loses its terminal escape codes.
        {"{\"components\": [{\"type\": \"Unit\\u001b]0;owned\\u0007xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\"}]}",
         "Bad: /components/0/type: expected a registered component type (\"Unit?]0;owned?xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...\" is not one)"},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps a line from the case before from passing as the answer
        // to this one.
        LogCapture log;
        std::string err;
        auto t = Template::FromJson(c.json, "Bad", &err);
        EXPECT_FALSE(t) << c.json;
        // Searching backwards from position 0 can match only at the start, so this is a test for a
        // prefix. The end of the message may then vary, as with the parser's own words.
        EXPECT_EQ(err.rfind(c.message, 0), 0u) << "got: " << err;
        ASSERT_FALSE(log.lines.empty());
        // The caller's text and the logged line must be the same, so a failure reads alike in both
        // places.
        EXPECT_EQ(log.lines.back(), err);
    }
    // Reading never creates objects in the world, so a refused template leaves nothing behind to
    // clean up.
    EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(Templates, EmbeddedTemplatesTakeOverridesAndKeepTheirOwnReferences) {
    // The weapon reference is written inside this template and names its own child. It must still
    // hold after another template has embedded the tree.
    Write("Shared/Body.json", R"({"children": [{"name": "Hand", "components": [{"type": "Weapon", "fields": {"damage": 1}}]}],
        "components": [{"type": "Unit", "fields": {"count": 1, "weapon": "Hand"}}]})");
    // Three kinds of change meet here: the root's Unit entry sets more fields on the embedded
    // Unit, "children" adds a new object that this entry refers to, and the override reaches down
    // to "Hand" to change its damage and hang a "Bow" under it.
    Write("Units/Archer.json", R"({"template": "Shared/Body", "name": "Archer",
        "components": [{"type": "Unit", "fields": {"label": "archer", "target": "Quiver"}}],
        "children": [{"name": "Quiver"}],
        "overrides": [{"path": "Hand", "components": [{"type": "Weapon", "fields": {"damage": 30}}],
                       "children": [{"name": "Bow"}]}]})");
    // A template that embeds itself has to fail to load rather than be followed without end.
    Write("Loop/A.json", R"({"template": "Loop/A"})");
    auto t = Resources::Load<Template>("Units/Archer");
    ASSERT_TRUE(t);
    EXPECT_EQ(t, Resources::Load<Template>("Units/Archer"));  // kept by path
    GameObject* g = Instantiate(t);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->name, "Archer");
    Unit* u = g->GetComponent<Unit>();
    std::vector<Unit*> units;
    g->GetComponents(units);
    EXPECT_EQ(units.size(), 1u);  // the root's entry of the same type set fields on it
    // The count comes from the embedded template and the label from the outer one, so the second
    // entry changed just the fields it names.
    EXPECT_EQ(u->count, 1);
    EXPECT_EQ(u->label, "archer");
    EXPECT_EQ(u->target, &g->transform().Find("Quiver")->gameObject());
    ASSERT_TRUE(u->weapon);
    // The inner reference leads to the same Weapon that the override changed from 1 to 30, not to
    // a second one beside it.
    EXPECT_EQ(u->weapon->damage, 30);
    EXPECT_TRUE(g->transform().Find("Hand/Bow"));
    LogCapture log;
    EXPECT_FALSE(Resources::Load<Template>("Loop/A"));
    // This failed load comes last on purpose, since the check below looks at the last line of the
    // log.
    EXPECT_FALSE(Resources::Load<Template>("Units/None"));
    EXPECT_EQ(log.lines.back(), "Resources: no template at \"Units/None\"");
}

TEST_F(Templates, LiveCopyPointsInnerReferencesAtTheCopyAndKeepsOuterOnes) {
    GameObject& outside = world.CreateObject("Outside");
    GameObject& root = world.CreateObject("Boss");
    root.SetTag("Player");
    GameObject& hand = world.CreateObject("Hand", &root.transform());
    hand.AddComponent<Weapon>().damage = 1;
    // Two components of one type on the same object make a reference ambiguous by type alone. The
    // copy must pick the one at the same place, and the damage values 1 and 2 tell them apart.
    Weapon& second = hand.AddComponent<Weapon>();
    second.damage = 2;
    GameObject& off = world.CreateObject("Off", &root.transform());
    off.SetActive(false);
    Unit& u = root.AddComponent<Unit>();
    u.count = 9;
    u.weapon = &second;
    u.hand = &hand.transform();
    // This object lies outside the copied tree, so the copy must refer to the very same one. The
    // list after it mixes both cases: one entry is to be moved to the copy, the other kept.
    u.target = &outside;
    u.parts = {&off.transform(), &outside.transform()};
    // The reference sits in a struct inside a list, which the copying has to reach as well.
    u.more = {Stats{3, 0, &hand.transform()}};
    // The copy must take over the disabled state. Its Awake runs all the same, as the last check
    // shows.
    u.SetEnabled(false);
    // What the original logged when its component was added is dropped here, so the final check
    // counts the creation of the copy alone.
    g_awake.clear();

    GameObject* c = Instantiate(root);
    ASSERT_TRUE(c);
    Unit* cu = c->GetComponent<Unit>();
    ASSERT_TRUE(cu);
    GameObject* chand = &c->transform().Find("Hand")->gameObject();
    EXPECT_EQ(c->tag(), "Player");
    EXPECT_FALSE(cu->enabled());
    EXPECT_EQ(cu->count, 9);
    ASSERT_TRUE(cu->weapon);
    EXPECT_EQ(&cu->weapon->gameObject(), chand);
    EXPECT_EQ(cu->weapon->damage, 2);  // the same one of the two, not the first
    EXPECT_EQ(cu->hand, &chand->transform());
    EXPECT_EQ(cu->target, &outside);
    EXPECT_EQ(cu->parts, (std::vector<Transform*>{c->transform().Find("Off"), &outside.transform()}));
    EXPECT_FALSE(c->transform().Find("Off")->gameObject().activeSelf());
    EXPECT_EQ(cu->more[0].hand, &chand->transform());
    // Count 9 and the holder "Hand" show that values and references were copied before Awake ran.
    EXPECT_EQ(g_awake, (std::vector<std::string>{"Boss:9:Hand:sees"}));
}

TEST_F(Templates, TextAndPicturesByPathAndMissingPathsLogOneLine) {
    Write("My/lang.txt", "a=1=2\n");
    auto lang = Resources::Load<TextAsset>("My/lang");
    ASSERT_TRUE(lang);
    // The text arrives as written, with its second equals sign and the final line break.
    EXPECT_EQ(lang->text, "a=1=2\n");
    // One row of two pixels, four bytes each: solid red, then blue with an alpha of 128. The
    // second shows whether the colour bytes survive a partial alpha unchanged.
    const unsigned char rgba[2 * 1 * 4] = {255, 0, 0, 255, 0, 0, 255, 128};
    std::filesystem::create_directories(dir / "Sprites");
    // The last argument is the length of a row in bytes, 2 pixels times 4. The function returns 0
    // on failure, which ends the test here.
    ASSERT_TRUE(stbi_write_png((dir / "Sprites" / "flag.png").string().c_str(), 2, 1, 4, rgba, 8));
    // The path has no extension; the type asked for decides which kind of file is looked up.
    auto flag = Resources::Load<Texture>("Sprites/flag");
    ASSERT_TRUE(flag);
    EXPECT_EQ(flag->width, 2);
    EXPECT_EQ(flag->height, 1);
    EXPECT_EQ(flag->pixels, std::vector<uint8_t>(rgba, rgba + 8));
    // The file exists but cannot be decoded, a different failure from a path that leads to no
    // file.
    Write("Sprites/broken.png", "not a picture");
    // The capture starts after the loads that succeed, so the three lines counted below belong to
    // the three failed loads.
    LogCapture log;
    EXPECT_FALSE(Resources::Load<TextAsset>("My/none"));
    EXPECT_FALSE(Resources::Load<TextAsset>("../etc/passwd"));
    EXPECT_FALSE(Resources::Load<Texture>("Sprites/broken"));
    EXPECT_EQ(log.lines.size(), 3u);
}

}  // namespace
