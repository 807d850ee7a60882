/*
 * Reads the army manager's authored JSON into typed values and stops at the first bad one. Parse
 * checks the document's shape down to the first component's field object, then the grid settings,
 * then the record of each kind. It gathers everything in a local ManagerFile and moves that to the
 * caller only at the end, so a refused file leaves the caller's object untouched. Absent keys are
 * accepted and leave the defaults or empty optionals in place.
 */
#include "game/armies/ManagerFile.h"

#include <limits>

#include "host/core/JsonRead.h"
#include "host/core/Resources.h"

namespace game {

namespace {
constexpr const char* kFields = "/components/0/fields";
}

// The non-const operator[] inserts missing keys instead of failing, so call this only after a
// successful Parse, which has checked this path.
nlohmann::json& ManagerFile::fields() { return document["components"][0]["fields"]; }

bool ManagerFile::Parse(std::string_view text, std::string_view source, ManagerFile& out, std::string& error) {
    using json = nlohmann::json;
    const std::string src(source);
    auto fail = [&](const std::string& pointer, const std::string& why) {
        error = src + ": " + host::Echo(pointer, 120) + ": " + why;
        return false;
    };
    ManagerFile f;
    if (!host::ReadJson(text, source, f.document, error)) return false;
    // Through a const reference operator[] cannot insert, and a missing key is undefined
    // behaviour, so each lookup below follows a contains check.
    const json& doc = f.document;
    if (!doc.is_object()) return fail("/", "expected a template object");
    if (!doc.contains("components") || !doc["components"].is_array() || doc["components"].empty())
        return fail("/components", "expected the army manager's component");
    const json& first = doc["components"][0];
    if (!first.is_object() || !first.contains("fields") || !first["fields"].is_object())
        return fail(kFields, "expected an object of field values");
    const json& fields = first["fields"];

    // A missing key succeeds and leaves the target alone. The generic target lets one lambda fill
    // both plain and optional ints, and the cast holds because every upper limit passed in fits an
    // int.
    auto integer = [&](const json& obj, const std::string& at, const char* key, int64_t lo, int64_t hi,
                       auto& target) {
        if (!obj.contains(key)) return true;
        int64_t v = 0;
        if (!host::JsonInt(obj[key], lo, hi, v))
            return fail(at + host::JsonPointerKey(key),
                        "expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
        target = static_cast<int>(v);
        return true;
    };
    auto number = [&](const char* key, std::optional<float>& target) {
        if (!fields.contains(key)) return true;
        float v = 0;
        if (!host::JsonFloat(fields[key], v)) return fail(kFields + host::JsonPointerKey(key), "expected a finite number");
        target = v;
        return true;
    };
    // A quarter of the int range, 536870911, lets four top prices be added without overflow.
    const int64_t kMaxCount = 100000, kMaxPrice = std::numeric_limits<int>::max() / 4;
    if (!integer(fields, kFields, "troopsNumber", 0, kMaxCount, f.troopsNumber) ||
        !integer(fields, kFields, "bossesNumber", 0, kMaxCount, f.bossesNumber) ||
        !integer(fields, kFields, "sides", 1, kMaxSides, f.sides) || !number("offsetQuad", f.offsetQuad) ||
        !number("xBalance", f.xBalance))
        return false;
    if (fields.contains("levelsTable")) {
        if (!fields["levelsTable"].is_string()) return fail(std::string(kFields) + "/levelsTable", "expected a resource path");
        f.levelsTable = fields["levelsTable"].get<std::string>();
    }

    // The loop goes over the known kinds and not over the file's keys, so a field with an unknown
    // name is passed over without an error.
    for (int k = 0; k < kArmyKindCount; ++k) {
        const std::string name(AllArmyKinds()[k].name);
        if (!fields.contains(name)) continue;
        const std::string at = kFields + host::JsonPointerKey(name);
        const json& rec = fields[name];
        if (!rec.is_object()) return fail(at, "expected the kind's catalogue record");
        ManagerFileKind& kind = f.kinds[static_cast<size_t>(k)];
        kind.present = true;
        if (!integer(rec, at, "price", 0, kMaxPrice, kind.price) ||
            !integer(rec, at, "counterMax", 0, kMaxCount, kind.counterMax))
            return false;
        if (rec.contains("legendary")) {
            if (!rec["legendary"].is_boolean()) return fail(at + "/legendary", "expected true or false");
            kind.legendary = rec["legendary"].get<bool>();
        }
        for (const char* key : {"SP", "GO"}) {
            // A null counts as absent: GO stays empty, whereas an empty string would set it.
            if (!rec.contains(key) || rec[key].is_null()) continue;
            if (!rec[key].is_string()) return fail(at + host::JsonPointerKey(key), "expected a resource path");
            // The first letter alone tells the two keys apart, so another key starting with S
            // would land in SP.
            if (*key == 'S')
                kind.SP = rec[key].get<std::string>();
            else
                kind.GO = rec[key].get<std::string>();
        }
    }
    // The references doc, first and fields point into f.document and must not be used after this
    // move.
    out = std::move(f);
    return true;
}

}  // namespace game
