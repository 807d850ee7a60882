// Copying a unit-sized object tree: from its template, and from a live copy (what a pool that
// clones its first object would do instead). Also a save of a store of game size.
#include <filesystem>
#include <string>
#include <unistd.h>

#include "Bench.h"
#include "host/core/Fields.h"
#include "host/core/Host.h"
#include "host/core/Template.h"
#include "host/prefs/Prefs.h"

namespace {
using namespace host;

// The fields cover plain values as well as a single reference and a list of references. The
// references point inside the tree, so a copy has to do more than duplicate values.
struct BenchPart : Component {
    float speed = 0;
    int hp = 0;
    Transform* hand = nullptr;
    std::vector<Transform*> parts;
    static void Describe(TypeBuilder<BenchPart>& t) {
        // These names are the keys used under "fields" in UnitJson, so the two must change
        // together.
        t.field("speed", &BenchPart::speed).field("hp", &BenchPart::hp).field("hand", &BenchPart::hand).field("parts", &BenchPart::parts);
    }
};

// 31 objects (a body with limbs and weapon volumes), a component on each, references between them.
std::string UnitJson() {
    std::string kids;
    for (int limb = 0; limb < 6; ++limb) {
        if (limb) kids += ",";
        kids += R"({"name": "Limb)" + std::to_string(limb) + R"(", "components": [{"type": "BenchPart", "fields": {"hp": 3, "hand": "Limb)" +
                std::to_string(limb) + R"("}}], "children": [)";
        // Six limbs with four parts each, plus the root, make 1 + 6 + 24 = 31 objects.
        for (int k = 0; k < 4; ++k)
            kids += std::string(k ? "," : "") + R"({"name": "P)" + std::to_string(k) +
                    R"(", "position": [0, 1, 0], "components": [{"type": "BenchPart", "fields": {"speed": 2}}]})";
        kids += "]}";
    }
    return R"({"name": "Unit", "components": [{"type": "BenchPart", "fields": {"hand": "Limb0/P1", "parts": ["Limb1", "Limb2/P3", "."]}}], "children": [)" +
           kids + "]}";
}
}  // namespace

SKIRMORA_BENCH(template_copy) {
    // Registered before the template is parsed, since the JSON names its components by this
    // string.
    TypeRegistry::Register<BenchPart>("BenchPart");
    auto t = Template::FromJson(UnitJson(), "Bench/Unit");
    if (!t) return;
    const int kCopies = 1000;
    double fromTemplate = bench::BestOf([&] {
        // Each run gets a fresh world, so copies do not pile up from run to run. The elapsed time
        // is computed before the world is destroyed, so tearing down the copies is not counted.
        World w;
        double t0 = bench::NowMs();
        for (int i = 0; i < kCopies; ++i) Instantiate(*t);
        return bench::NowMs() - t0;
    });
    double fromLive = bench::BestOf([&] {
        World w;
        // The live original is made before the clock starts; only the copies taken from it are
        // timed.
        GameObject* first = Instantiate(*t);
        double t0 = bench::NowMs();
        for (int i = 0; i < kCopies; ++i) Instantiate(*first);
        return bench::NowMs() - t0;
    });
    bench::Report("template_copy")
        .integer("objects_per_copy", static_cast<long long>(t->objectCount()))
        .integer("copies", kCopies)
        .num("from_template_ms", fromTemplate)
        .num("from_live_object_ms", fromLive);
}

SKIRMORA_BENCH(prefs_save) {
    // The process id in the name keeps two benchmark processes running at once from writing the
    // same file.
    std::string file = (std::filesystem::temp_directory_path() / ("skirmora_bench_prefs_" + std::to_string(::getpid()) + ".db")).string();
    Prefs::SetPath(file);
    for (int i = 0; i < 50; ++i) Prefs::SetInt("key" + std::to_string(i), i);
    int n = 0;
    double best = bench::BestOf([&] {
        // The value differs on each run, so every timed save has a change to store. Setting it
        // stays outside the clock.
        Prefs::SetInt("Consumables", ++n);
        double t0 = bench::NowMs();
        Prefs::Save();
        return bench::NowMs() - t0;
    });
    // The store is pointed away from the file before the file is deleted, so later scenarios do
    // not go on using that path.
    Prefs::SetPath(Prefs::kMemoryOnly);
    std::filesystem::remove(file);
    // The 50 numbered keys plus "Consumables".
    bench::Report("prefs_save").integer("keys", 51).num("save_ms", best);
}
