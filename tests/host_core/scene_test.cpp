// Scene loading: single and additive, progress over frames, objects kept across loads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/core/Fields.h"
#include "host/core/Host.h"
#include "host/core/Resources.h"
#include "host/core/SceneManager.h"
#include "host/core/Template.h"

using namespace host;

namespace {

// Awake adds to this list in the order of creation. SetUp empties it, because the tests of one
// process share it.
std::vector<std::string> g_seen;

// Looks for its partner by tag on creation, as the managers of a scene do.
struct Finder : Component {
    std::string wants;
    void Awake() override {
        // The builder below sets the wanted tag after AddComponent has returned. The search can
        // work only if Awake is held back until the builder has ended.
        GameObject* g = GameObject::FindWithTag(wants);
        g_seen.push_back(gameObject().name + (g ? " found " + g->name : " found nothing"));
    }
    static void Describe(TypeBuilder<Finder>& t) { t.field("wants", &Finder::wants); }
};

class Scenes : public ::testing::Test {
protected:
    // Types and scenes are registered by name, once before the first test. The builder does not
    // run here but each time "Menu" is loaded.
    static void SetUpTestSuite() {
        TypeRegistry::Register<Finder>("Finder");
        SceneManager::RegisterScene("Menu", [] {
            GameObject& a = CreateObject("Ui");
            a.SetTag("Ui");
            a.AddComponent<Finder>().wants = "Level_Manager";  // made later in this builder
            auto pool = Template::FromJson(R"({"components": [{"type": "Finder", "fields": {"wants": "Level_Manager"}}]})",
                                           "Pools/Arrow");
            Instantiate(*pool);
            // This object comes last among those that search or are searched for, so the two
            // finders made before it succeed only when creation waits for the whole scene.
            GameObject& b = CreateObject("Levels");
            b.SetTag("Level_Manager");
            b.AddComponent<Finder>().wants = "Ui";
            CreateObject("Hidden").SetActive(false);
        });
    }
    void SetUp() override {
        g_seen.clear();
        // The test's name is part of the folder, so tests run side by side in separate processes
        // do not remove each other's files.
        dir = std::filesystem::temp_directory_path() /
              ("skirmora_scene_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(dir / "Scenes");
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before a test loads it. Its first object looks for the second, which again
        // needs the whole tree to exist before creation.
        std::ofstream(dir / "Scenes" / "Ruins.json") << R"({"children": [
            {"name": "Ruins_Scenery", "tag": "Ui", "components": [{"type": "Finder", "fields": {"wants": "Ruins_Light"}}]},
            {"name": "Sun", "tag": "Ruins_Light"}]})";
        Resources::SetContentRoot(dir.string());
        SceneManager::SetFirstSceneName("health");
    }
    void TearDown() override {
        Resources::SetContentRoot("");
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
    World world;
};

TEST_F(Scenes, SingleLoadReplacesAllButKeptObjectsAfterTheFrame) {
    GameObject& kept = world.CreateObject("LoadingShow");
    GameObject& keptChild = world.CreateObject("Bar", &kept.transform());
    // The mark is set on the parent alone; the child must survive with it, and both keep their
    // addresses across the load.
    kept.DontDestroyOnLoad();
    world.CreateObject("Notice");
    EXPECT_EQ(SceneManager::GetActiveScene().name, "health");

    AsyncOperation op = SceneManager::LoadScene("Menu");
    EXPECT_FALSE(op.isDone());  // built at the end of this frame, not inside the call
    EXPECT_TRUE(GameObject::Find("Notice"));
    world.Frame(0.02f);
    EXPECT_TRUE(op.isDone());
    EXPECT_FALSE(op.failed());
    EXPECT_FLOAT_EQ(op.progress(), 1.0f);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Menu");
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_FALSE(GameObject::Find("Notice"));
    EXPECT_EQ(GameObject::Find("LoadingShow"), &kept);
    EXPECT_EQ(GameObject::Find("LoadingShow/Bar"), &keptChild);
    // Every object of the scene existed before any was created.
    EXPECT_EQ(g_seen, (std::vector<std::string>{"Ui found Levels", "Arrow found Levels", "Levels found Ui"}));
    std::vector<GameObject*> roots = SceneManager::GetActiveScene().GetRootGameObjects();
    // The four are Ui, Arrow, Levels and Hidden, in the order they were made. The inactive one
    // counts too, while the kept object does not belong to this scene.
    ASSERT_EQ(roots.size(), 4u);
    EXPECT_FALSE(roots[3]->activeSelf());
    // Objects made by code now belong to the loaded scene.
    EXPECT_EQ(world.CreateObject("Later").sceneId(), SceneManager::GetActiveScene().handle);
}

TEST_F(Scenes, AsyncAdditiveLoadRisesOverFramesAndKeepsTheActiveScene) {
    SceneManager::LoadScene("Menu");
    world.Frame(0.02f);
    g_seen.clear();
    AsyncOperation op = SceneManager::LoadSceneAsync("Ruins", LoadSceneMode::Additive);
    // The first value is taken before a frame has run, so the list holds one more entry than there
    // are frames.
    std::vector<float> progress{op.progress()};
    int frames = 0;
    // The limit turns a load that never ends into a failed test instead of a hang.
    while (!op.isDone() && frames < 100) {
        world.Frame(0.02f);
        ++frames;
        progress.push_back(op.progress());
    }
    EXPECT_EQ(frames, SceneManager::kAsyncFrames);
    EXPECT_FLOAT_EQ(progress.front(), 0.0f);
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    // Progress has to grow in each frame; standing still for one is a failure too.
    for (size_t i = 1; i < progress.size(); ++i) EXPECT_GT(progress[i], progress[i - 1]);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Menu");
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_TRUE(GameObject::Find("Levels"));
    GameObject* scenery = GameObject::Find("Ruins_Scenery");
    ASSERT_TRUE(scenery);
    // The new objects carry the handle of their own scene, although "Menu" is still the active
    // one.
    EXPECT_EQ(scenery->sceneId(), SceneManager::GetSceneByName("Ruins").handle);
    // One line means that the finders of "Menu" were not created a second time.
    EXPECT_EQ(g_seen, (std::vector<std::string>{"Ruins_Scenery found Sun"}));

    // No frame runs before the next check, so unloading takes effect inside the call, unlike
    // loading.
    EXPECT_TRUE(SceneManager::UnloadScene("Ruins"));
    EXPECT_FALSE(GameObject::Find("Sun"));
    EXPECT_TRUE(GameObject::Find("Levels"));
}

TEST_F(Scenes, UnknownSceneIsDoneAtOnceAsFailed) {
    AsyncOperation op = SceneManager::LoadSceneAsync("Nowhere");
    EXPECT_TRUE(op.isDone());
    EXPECT_TRUE(op.failed());
    // A frame is run to show that the failed load left nothing pending that could still replace
    // the active scene.
    world.Frame(0.02f);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "health");
}

}  // namespace
