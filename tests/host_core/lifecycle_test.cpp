// Lifecycle order of components: creation, activation, first frame, deactivation, destruction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/Fields.h"
#include "host/core/Host.h"

using namespace host;

namespace {
// Checks the order in which a World calls its components, and the lookups, scene removal and field
// descriptions that go with them. Recorder and the other test components append to the global
// g_log from their callbacks; a test acts on the world, runs Frame and compares the log with the
// expected order. The log outlives each test, so the fixture clears it first, and tests clear it
// again to look at one step alone.
std::vector<std::string> g_log;

struct Recorder : Component {
    // Tests set this after AddComponent returns. On an active object Awake and OnEnable have run
    // by then and are logged under "r"; on an inactive one they come later and carry the new id.
    std::string id = "r";
    void Awake() override { g_log.push_back(id + ".Awake"); }
    void OnEnable() override { g_log.push_back(id + ".OnEnable"); }
    void Start() override { g_log.push_back(id + ".Start"); }
    void FixedUpdate() override { g_log.push_back(id + ".FixedUpdate"); }
    void Update() override { g_log.push_back(id + ".Update"); }
    void LateUpdate() override { g_log.push_back(id + ".LateUpdate"); }
    void OnDisable() override { g_log.push_back(id + ".OnDisable"); }
    void OnDestroy() override { g_log.push_back(id + ".OnDestroy"); }
};

// Overrides no per-frame method, which lets a test check that its lifecycle flags are 0 although
// it has an Awake.
struct Silent : Component {
    void Awake() override { g_log.push_back("silent.Awake"); }
};

using Log_ = std::vector<std::string>;

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override { g_log.clear(); }
    World world;
};
}  // namespace

TEST_F(Lifecycle, ActiveObjectRunsCreationThenStartBeforeFirstFrame) {
    GameObject& g = world.CreateObject("A");
    g.AddComponent<Recorder>();
    // Both calls happen inside AddComponent, while Start waits for the first frame.
    EXPECT_EQ(g_log, (Log_{"r.Awake", "r.OnEnable"}));
    g_log.clear();
    world.Frame(0.02f);  // exactly one physics step
    EXPECT_EQ(g_log, (Log_{"r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));
    g_log.clear();
    world.Frame(0.01f);  // not enough time for a step
    EXPECT_EQ(g_log, (Log_{"r.Update", "r.LateUpdate"}));
}

TEST_F(Lifecycle, InactiveObjectDefersCreationUntilActivated) {
    GameObject& parent = world.CreateObject("P");
    parent.SetActive(false);
    GameObject& child = world.CreateObject("C", &parent.transform());
    child.AddComponent<Recorder>().id = "c";
    // The child's own flag stays on; it is inactive only through its parent.
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    world.Frame(0.02f);
    EXPECT_TRUE(g_log.empty());

    parent.SetActive(true);
    EXPECT_EQ(g_log, (Log_{"c.Awake", "c.OnEnable"}));
    g_log.clear();
    // Switched off and on before any frame has run with it active, so Start is still owed and must
    // come in the next frame.
    parent.SetActive(false);
    parent.SetActive(true);
    // Creation and Start run once; enabling runs every time.
    EXPECT_EQ(g_log, (Log_{"c.OnDisable", "c.OnEnable"}));
    g_log.clear();
    world.Frame(0.02f);
    EXPECT_EQ(g_log, (Log_{"c.Start", "c.FixedUpdate", "c.Update", "c.LateUpdate"}));
    g_log.clear();
    parent.SetActive(false);
    parent.SetActive(true);
    world.Frame(0.02f);
    EXPECT_EQ(g_log, (Log_{"c.OnDisable", "c.OnEnable", "c.FixedUpdate", "c.Update", "c.LateUpdate"}));
}

TEST_F(Lifecycle, DisabledComponentIsCreatedButNotStartedOrUpdated) {
    GameObject& g = world.CreateObject("A");
    // The object is made inactive first so that the component can be disabled before its Awake.
    // Activating the object then runs Awake but not OnEnable.
    g.SetActive(false);
    Recorder& r = g.AddComponent<Recorder>();
    r.SetEnabled(false);
    g.SetActive(true);
    EXPECT_EQ(g_log, (Log_{"r.Awake"}));
    world.Frame(0.02f);
    EXPECT_EQ(g_log, (Log_{"r.Awake"}));
    r.SetEnabled(true);
    world.Frame(0.02f);
    // The log was not cleared, so this is the whole history: the frame run while disabled added
    // nothing, and Start came only after enabling.
    EXPECT_EQ(g_log, (Log_{"r.Awake", "r.OnEnable", "r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrame) {
    GameObject& parent = world.CreateObject("P");
    parent.AddComponent<Recorder>().id = "p";
    GameObject& child = world.CreateObject("C", &parent.transform());
    child.AddComponent<Recorder>().id = "c";
    // Gets Start out of the way and leaves 0.01 s gathered. With the 0.005 s below that makes
    // 0.015 s, still short of the 0.02 s step, so no FixedUpdate appears.
    world.Frame(0.01f);
    g_log.clear();
    world.Destroy(parent);
    // The mark is set at once, but the callbacks wait, and both objects still get their full last
    // frame.
    EXPECT_TRUE(parent.destroyed());
    EXPECT_TRUE(g_log.empty());
    world.Frame(0.005f);  // too short for a physics step
    // Each phase covers parent and child before the next begins, so every OnDisable comes before
    // the first OnDestroy.
    EXPECT_EQ(g_log, (Log_{"p.Update", "c.Update", "p.LateUpdate", "c.LateUpdate", "p.OnDisable", "c.OnDisable",
                           "p.OnDestroy", "c.OnDestroy"}));
    EXPECT_EQ(world.Find("C"), nullptr);
    EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(Lifecycle, NeverActiveObjectIsDestroyedWithoutCallbacks) {
    GameObject& g = world.CreateObject("A");
    g.SetActive(false);
    g.AddComponent<Recorder>();
    world.Destroy(g);
    world.Frame(0.016f);
    // Awake never ran, so there is no OnDisable or OnDestroy to match it.
    EXPECT_TRUE(g_log.empty());
}

TEST_F(Lifecycle, OnlyOverridingClassesAreVisitedAndLookupsWork) {
    GameObject& g = world.CreateObject("A");
    g.AddComponent<Silent>();
    Recorder& r = g.AddComponent<Recorder>();
    EXPECT_EQ(g.GetComponent<Recorder>(), &r);
    EXPECT_NE(g.GetComponent<Silent>(), nullptr);
    GameObject& child = world.CreateObject("Child", &g.transform());
    Recorder& cr = child.AddComponent<Recorder>();
    EXPECT_EQ(child.GetComponentInParent<Silent>(), g.GetComponent<Silent>());
    // The search includes the object itself: one Recorder on g and one on the child. An inactive
    // child drops out unless true is passed.
    EXPECT_EQ(g.GetComponentsInChildren<Recorder>().size(), 2u);
    child.SetActive(false);
    EXPECT_EQ(g.GetComponentsInChildren<Recorder>().size(), 1u);
    EXPECT_EQ(g.GetComponentsInChildren<Recorder>(true).size(), 2u);
    EXPECT_EQ(child.GetComponentInChildren<Recorder>(true), &cr);
    // The flags cover just the three per-frame methods; Awake, Start and the rest leave no bit.
    EXPECT_EQ(TypeRegistry::Info<Silent>().lifecycle, 0);
    EXPECT_EQ(TypeRegistry::Info<Recorder>().lifecycle, kHasUpdate | kHasFixedUpdate | kHasLateUpdate);
}

TEST_F(Lifecycle, FindByNameAndTagSeesOnlyActiveObjects) {
    GameObject& a = world.CreateObject("Ui_Manager");
    a.SetTag("Ui_Manager");
    GameObject& b = world.CreateObject("Pool");
    b.SetTag("Player");
    GameObject& c = world.CreateObject("Pool2");
    c.SetTag("Player");
    world.CreateObject("Inner", &b.transform());
    EXPECT_EQ(GameObject::FindWithTag("Ui_Manager"), &a);
    EXPECT_EQ(GameObject::Find("Pool/Inner")->name, "Inner");
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player").size(), 2u);
    // This hides Inner as well, since it is a child of b.
    b.SetActive(false);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player").size(), 1u);
    EXPECT_EQ(GameObject::Find("Inner"), nullptr);
    c.SetTag("Untagged");
    // b still has the tag but is inactive, and c has lost it, so neither is found.
    EXPECT_EQ(GameObject::FindWithTag("Player"), nullptr);
}

TEST_F(Lifecycle, SceneObjectsGoWithTheirSceneButKeptOnesStay) {
    // Set before the objects are created, so that they belong to scene 3.
    world.SetActiveSceneId(3);
    GameObject& kept = world.CreateObject("Kept");
    kept.DontDestroyOnLoad();
    GameObject& gone = world.CreateObject("Gone");
    world.CreateObject("GoneChild", &gone.transform());
    // Takes effect without a frame, unlike Destroy: the lookups below already miss the objects.
    world.DestroySceneObjects(3);
    EXPECT_EQ(world.Find("Gone"), nullptr);
    EXPECT_EQ(world.Find("GoneChild"), nullptr);
    EXPECT_EQ(world.Find("Kept"), &kept);
}

namespace {
// The gap between 0 and 3 shows that a field is set by the enum's value and not by its position.
enum class Mood { Calm = 0, Angry = 3 };
struct Record {
    int count = 0;
    std::string label;
    static void Describe(TypeBuilder<Record>& t) { t.field("count", &Record::count).field("label", &Record::label); }
};
struct Described : Component {
    float speed = 1.0f;
    Mood mood = Mood::Calm;
    std::vector<Vector3> points;
    Transform* anchor = nullptr;
    Described* buddy = nullptr;
    std::vector<Record> records;
    static void Describe(TypeBuilder<Described>& t) {
        t.field("speed", &Described::speed)
            .field("mood", &Described::mood)
            .field("points", &Described::points)
            .field("anchor", &Described::anchor)
            .field("buddy", &Described::buddy)
            .field("records", &Described::records);
    }
};
}  // namespace

TEST_F(Lifecycle, DescribedFieldsAreReachableByName) {
    GameObject& g = world.CreateObject("A");
    Described& d = g.AddComponent<Described>();
    const TypeInfo& t = d.type();
    void* base = t.self(&d);
    // Access goes in steps: the field's address within the object, then an element of it. A plain
    // field acts as a list of one, hence index 0.
    const FieldInfo* speed = t.FindField("speed");
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->kind, FieldKind::Float);
    *static_cast<float*>(speed->element(speed->address(base), 0)) = 2.5f;
    EXPECT_FLOAT_EQ(d.speed, 2.5f);

    const FieldInfo* mood = t.FindField("mood");
    mood->setEnum(mood->address(base), 3);
    EXPECT_EQ(d.mood, Mood::Angry);

    const FieldInfo* points = t.FindField("points");
    EXPECT_TRUE(points->list);
    // Element 1 exists only after the resize, and its address is taken afterwards because growing
    // a vector can move its storage.
    points->resize(points->address(base), 2);
    *static_cast<Vector3*>(points->element(points->address(base), 1)) = {1, 2, 3};
    EXPECT_EQ(d.points[1], Vector3(1, 2, 3));

    const FieldInfo* buddy = t.FindField("buddy");
    EXPECT_EQ(buddy->refType, &TypeRegistry::Info<Described>());
    GameObject& other = world.CreateObject("B");
    // A reference is set from a GameObject, which must hold a component of the field's type; the
    // field then points at that component, and getRef gives the object back.
    EXPECT_FALSE(buddy->setRef(buddy->address(base), &other));  // B has no Described
    EXPECT_TRUE(buddy->setRef(buddy->address(base), &g));
    EXPECT_EQ(d.buddy, &d);
    EXPECT_EQ(buddy->getRef(buddy->address(base)), &g);

    const FieldInfo* records = t.FindField("records");
    EXPECT_EQ(records->kind, FieldKind::Struct);
    ASSERT_NE(records->structType, nullptr);
    EXPECT_NE(records->structType->FindField("label"), nullptr);
    EXPECT_EQ(t.FindField("nothing"), nullptr);
}

namespace {
// A class with memory hints: each hint and each step is logged.
struct Hinted : Component {
    std::string id;
    void Update() override { g_log.push_back(id + ".Update"); }
    void Hint(int stage) const { g_log.push_back(id + ".hint" + std::to_string(stage)); }
    // Registers Hint by its address as a template argument; the world then calls it with stage 0,
    // 1 and 2 ahead of Update.
    static void Describe(TypeBuilder<Hinted>& t) { t.prefetch<&Hinted::Hint>(); }
};
}  // namespace

TEST_F(Lifecycle, MemoryHintsComeAheadInStageOrderAndLeaveTheStepsAlone) {
    std::vector<GameObject*> objects;
    for (int i = 0; i < 12; ++i) {
        objects.push_back(&world.CreateObject("H"));
        objects.back()->AddComponent<Hinted>().id = std::to_string(i);
    }
    world.Destroy(*objects[7]);  // a hole in the list from the next frame on
    // Object 7 is removed at the end of this frame, so its entries are cleared away and the next
    // frame is the one examined.
    world.Frame(0.01f);
    g_log.clear();
    world.Frame(0.01f);
    std::vector<std::string> updates;
    // The dot in the search text keeps out FixedUpdate and LateUpdate, whose names only end in
    // Update.
    for (const std::string& e : g_log)
        if (e.find(".Update") != std::string::npos) updates.push_back(e);
    EXPECT_EQ(updates, (Log_{"0.Update", "1.Update", "2.Update", "3.Update", "4.Update", "5.Update", "6.Update",
                             "8.Update", "9.Update", "10.Update", "11.Update"}));
    // Every unit far enough into the list is hinted in all three stages, in order, before its step.
    for (int i = 6; i < 12; ++i) {
        if (i == 7) continue;
        std::string id = std::to_string(i);
        std::vector<std::string> own;
        // The dot after the id matters: without it, a search for 1 would also match 10 and 11.
        for (const std::string& e : g_log)
            if (e.rfind(id + ".", 0) == 0) own.push_back(e);
        EXPECT_EQ(own, (Log_{id + ".hint0", id + ".hint1", id + ".hint2", id + ".Update"})) << id;
    }
    for (const std::string& e : g_log) EXPECT_NE(e.rfind("7.", 0), 0u) << e;
}

TEST_F(Lifecycle, StepsKeepTheirOrderWhetherTheListsCloseTheirHolesOrNot) {
    // A few disabled leave holes that stay; many are closed at the end of the frame. Either way
    // the rest step in the order they were enabled, and those enabled again step last.
    for (int disabled : {5, 80}) {
        // Each pass needs its own world, since components left from the first would step in the
        // second.
        World w;
        g_log.clear();
        std::vector<Recorder*> parts;
        for (int i = 0; i < 100; ++i) {
            parts.push_back(&w.CreateObject("R").AddComponent<Recorder>());
            parts.back()->id = std::to_string(i);
        }
        w.Frame(0.01f);
        for (int i = 0; i < disabled; ++i) parts[static_cast<size_t>(i)]->SetEnabled(false);
        // Lets the end of a frame deal with the holes before anything is enabled again.
        w.Frame(0.01f);
        // 2 goes before 0, against their creation order, so the result shows the order of
        // enabling. With 5 disabled the expected list is 5 to 99, then 2 and 0; with 80 it is 80
        // to 99, then 2 and 0.
        parts[2]->SetEnabled(true);
        parts[0]->SetEnabled(true);
        g_log.clear();
        w.Frame(0.01f);
        Log_ updates, expected;
        for (const std::string& e : g_log)
            if (e.find(".Update") != std::string::npos) updates.push_back(e.substr(0, e.find('.')));
        for (int i = disabled; i < 100; ++i) expected.push_back(std::to_string(i));
        expected.push_back("2");
        expected.push_back("0");
        EXPECT_EQ(updates, expected) << disabled << " disabled";
    }
}
