// Reading a template: JSON text checked into the flat, typed form that copying works from.
// Everything that can be wrong with a template file is found here, once per file.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "host/core/Fields.h"
#include "host/core/JsonRead.h"
#include "host/core/LayerMask.h"
#include "host/core/Log.h"
#include "host/core/Resources.h"
#include "host/core/Template.h"
#include "host/core/detail/TemplateData.h"

namespace host {

using detail::FieldSet;
using detail::TComponent;
using detail::TemplateData;
using detail::TNode;
using detail::TValue;
using json = nlohmann::json;

Template::Template() : data_(std::make_unique<detail::TemplateData>()) {}
// Defined here and not in the header, because destroying data_ needs the full TemplateData, which
// the header only declares.
Template::~Template() = default;
const std::string& Template::path() const { return data_->path; }
const std::string& Template::rootName() const { return data_->rootName; }
// Counts the root too. InstantiateScene makes one object fewer, since it leaves the root out.
size_t Template::objectCount() const { return data_->nodes.size(); }
// Node 0 exists once Checker::Run has started, so this holds for a template that FromJson
// returned.
Vector3 Template::rootPosition() const { return data_->nodes[0].position; }
Quaternion Template::rootRotation() const { return data_->nodes[0].rotation; }

namespace {

std::string At(const std::string& ptr, std::string_view key) { return ptr + JsonPointerKey(key); }
std::string At(const std::string& ptr, size_t index) { return ptr + JsonPointerIndex(index); }

// The text completes "expected ..." for a single value and "expected an array, each element ..."
// for a list, so it has to read well after both.
const char* KindText(FieldKind k) {
    switch (k) {
        case FieldKind::Bool: return "true or false";
        case FieldKind::Int: return "an integer";
        case FieldKind::Float: return "a number";
        case FieldKind::String: return "a string";
        case FieldKind::Vector2: return "[x, y]";
        case FieldKind::Vector3: return "[x, y, z]";
        case FieldKind::Quaternion: return "[x, y, z] Euler degrees or [x, y, z, w]";
        case FieldKind::Color: return "[r, g, b(, a)] or \"#RRGGBB(AA)\"";
        case FieldKind::Enum: return "an integer or a value name";
        case FieldKind::Object: return "a path to an object of this template, or null";
        case FieldKind::Transform: return "a path to an object of this template, or null";
        case FieldKind::Component: return "a path to an object of this template, or null";
        case FieldKind::Asset: return "a resource path, or null";
        case FieldKind::Struct: return "an object of field values";
    }
    return "a value";
}

// A field of `type` or of a described base, with the class that describes it.
std::pair<const TypeInfo*, const FieldInfo*> LookupField(const TypeInfo& type, std::string_view name) {
    // Starts at the class itself, so a field described in both a class and its base resolves to
    // the derived one. The describing class is returned as well because copying needs its cast to
    // find the field's address.
    for (const TypeInfo* t = &type; t; t = t->base)
        for (const auto& f : t->fields)
            if (f->name == name) return {t, f.get()};
    return {nullptr, nullptr};
}

// Lists names for an error line, derived class first and each name once, in the order LookupField
// searches them.
std::string FieldNames(const TypeInfo& type) {
    std::string out;
    std::unordered_set<std::string> seen;
    for (const TypeInfo* t = &type; t; t = t->base)
        for (const auto& f : t->fields)
            if (seen.insert(f->name).second) {
                if (!out.empty()) out += ", ";
                out += f->name;
            }
    return out.empty() ? "none" : out;
}

// The address a field of `owner` has in an object: components through the owner's own cast
// (a base need not sit at the start of the object), records as they are.
bool HexColor(const std::string& s, float out[4]) {
    // The length is tested first, so s[0] is never read from an empty string. Seven characters are
    // a colour without alpha, nine one with it.
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    // Alpha is opaque unless a fourth pair overwrites it below.
    out[3] = 1.0f;
    // Each round reads one pair of digits. "#FF8000" has size 7, so k runs from 0 to 2 and gives
    // 1, 128/255 (about 0.502) and 0, with alpha left at 1.
    for (size_t k = 0; k * 2 + 1 < s.size(); ++k) {
        int hi = hex(s[1 + k * 2]), lo = hex(s[2 + k * 2]);
        if (hi < 0 || lo < 0) return false;
        out[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return true;
}

// Templates being read right now, so one that embeds itself is refused instead of recursing,
// and a chain of templates each embedding the next stays short.
constexpr size_t kMaxEmbedding = 16;
// Allocated once and never destroyed, so it stays usable while other static objects are torn down.
// LoadAsset pushes and pops; entries run from the outermost template to the innermost.
std::vector<std::string>& LoadingStack() {
    static std::vector<std::string>* s = new std::vector<std::string>();
    return *s;
}

// Fills the node array of one template in two passes: Node reads the JSON tree and leaves
// references as pending paths, then ResolveAll turns these into node indices. After a failure the
// array may be half filled, so the template must be dropped, as FromJson does.
class Checker {
public:
    Checker(std::string source, TemplateData& out) : source_(std::move(source)), out_(out) {}

    bool Run(const json& root) {
        out_.nodes.clear();
        out_.nodes.emplace_back();
        // The fallback when the file gives no name. A root with "template" gets the embedded
        // root's name instead, because Embed overwrites the whole node.
        out_.nodes[0].name = out_.rootName;
        if (!Node(root, "", 0)) return false;
        // Waits for the complete tree, because a path may name an object that comes later in the
        // file or gets its name from an override.
        for (size_t n = 0; n < out_.nodes.size(); ++n)
            for (TComponent& c : out_.nodes[n].components)
                for (FieldSet& fs : c.fields)
                    if (!ResolveAll(*fs.value)) return false;
        return true;
    }

    const std::string& error() const { return error_; }

private:
    bool Fail(const std::string& ptr, const std::string& what) {
        // The first error is kept, so the line names the original cause. Returning false lets
        // callers write "return Fail(...)" and unwind.
        if (error_.empty()) error_ = source_ + ": " + (ptr.empty() ? std::string("/") : Echo(ptr, 200)) + ": " + what;
        return false;
    }

    // No authored tree comes near this; embedding big templates many times over would.
    static constexpr size_t kMaxObjects = 100000;
    bool TooMany(const std::string& ptr) {
        return Fail(ptr, "more than " + std::to_string(kMaxObjects) + " objects in one template");
    }

    // Writes only as many floats as the array has. When minN is below maxN the caller must fill
    // the optional last one beforehand, as Rotation does with w and Element with alpha. out needs
    // room for maxN values.
    bool Vec(const json& j, const std::string& ptr, size_t minN, size_t maxN, float out[4], const char* expected) {
        if (!j.is_array() || j.size() < minN || j.size() > maxN) return Fail(ptr, std::string("expected ") + expected);
        for (size_t k = 0; k < j.size(); ++k) {
            if (!JsonFloat(j[k], out[k])) return Fail(At(ptr, k), "expected a finite number");
        }
        return true;
    }

    bool Rotation(const json& j, const std::string& ptr, Quaternion& q) {
        float v[4] = {0, 0, 0, 1};
        if (!Vec(j, ptr, 3, 4, v, "[x, y, z] Euler degrees or [x, y, z, w]")) return false;
        // The number of elements chooses the form: [0, 90, 0] is read as Euler degrees, [0, 0, 0,
        // 1] as the four parts of a quaternion. q is left alone on failure.
        q = j.size() == 3 ? Quaternion::Euler(v[0], v[1], v[2]) : Quaternion(v[0], v[1], v[2], v[3]);
        return true;
    }

    // Copies a checked template's nodes in at `at`, which becomes its root.
    void Embed(const TemplateData& e, int at) {
        // Node 0 of the embedded template takes the place of `at`, the rest go to the end. With 3
        // nodes present, at = 2 and an embedded tree of 4, base is 3 and the indices 0, 1, 2, 3
        // become 2, 3, 4, 5.
        const int base = static_cast<int>(out_.nodes.size());
        auto map = [&](int k) { return k == 0 ? at : base + k - 1; };
        // Saved because the assignment below replaces the whole node, and the embedded root's
        // parent means nothing in this tree. The parent's child list already holds `at` and needs
        // no change.
        const int parent = out_.nodes[static_cast<size_t>(at)].parent;
        for (size_t k = 1; k < e.nodes.size(); ++k) out_.nodes.push_back(e.nodes[k]);
        out_.nodes[static_cast<size_t>(at)] = e.nodes[0];
        out_.nodes[static_cast<size_t>(at)].parent = parent;
        // The copied nodes still carry indices of the embedded template. Parents, children and
        // references all have to be moved to the new numbering, or they would point at unrelated
        // nodes here.
        for (size_t k = 0; k < e.nodes.size(); ++k) {
            TNode& n = out_.nodes[static_cast<size_t>(map(static_cast<int>(k)))];
            if (k > 0) n.parent = map(n.parent);
            for (int& c : n.children) c = map(c);
            for (TComponent& c : n.components)
                for (FieldSet& fs : c.fields) Remap(*fs.value, map);
        }
    }
    template <class M>
    static void Remap(TValue& v, const M& map) {
        // A negative index is no reference and must stay negative. Records and lists are followed
        // down because references can be nested in them.
        if (v.ref >= 0) v.ref = map(v.ref);
        for (FieldSet& fs : v.record) Remap(*fs.value, map);
        for (TValue& e : v.list) Remap(e, map);
    }

    // Applies one JSON object to node idx, which is either fresh or, for an override, already
    // filled. Keys that are absent leave the node as it is. The order matters: the embedded tree
    // first, since it replaces the node, then the object's own keys, its children, and the
    // overrides last.
    bool Node(const json& j, const std::string& ptr, int idx) {
        if (!j.is_object()) return Fail(ptr, "expected an object");
        static const char* const kKeys[] = {"name",     "tag",        "layer",    "active",   "position", "rotation",
                                            "scale",    "components", "children", "template", "overrides"};
        // Unknown keys are refused rather than ignored, so a misspelt key cannot silently leave a
        // default in place.
        for (auto it = j.begin(); it != j.end(); ++it)
            if (std::find_if(std::begin(kKeys), std::end(kKeys), [&](const char* k) { return it.key() == k; }) ==
                std::end(kKeys))
                return Fail(At(ptr, it.key()),
                            "unknown key; expected one of name, tag, layer, active, position, rotation, scale, "
                            "components, children, template, overrides");
        if (j.contains("template")) {
            const json& t = j["template"];
            if (!t.is_string()) return Fail(At(ptr, "template"), "expected a template's resource path");
            // May read another file with its own Checker, which can lead back here through further
            // embedded templates; LoadingStack ends that chain.
            std::shared_ptr<Template> e = Template::LoadAsset(t.get<std::string>());
            if (!e)
                return Fail(At(ptr, "template"),
                            "expected a template that loads (\"" + Echo(t.get<std::string>()) + "\" does not)");
            // Tested before the copy, so a chain of large embedded templates is stopped before the
            // array grows.
            if (out_.nodes.size() + e->objectCount() > kMaxObjects) return TooMany(ptr);
            Embed(TemplateData::Of(*e), idx);
        } else if (j.contains("overrides")) {
            return Fail(At(ptr, "overrides"), "expected \"template\" beside \"overrides\"");
        }
        if (!ObjectKeys(j, ptr, idx)) return false;
        if (j.contains("children")) {
            const json& ch = j["children"];
            std::string cp = At(ptr, "children");
            if (!ch.is_array()) return Fail(cp, "expected an array of objects");
            for (size_t k = 0; k < ch.size(); ++k) {
                // Tested before adding: with 99,999 nodes one more fits, with 100,000 it is
                // refused.
                if (out_.nodes.size() >= kMaxObjects) return TooMany(At(cp, k));
                // The child is known by index, and the parent is looked up again after
                // emplace_back, because growing the vector may move the nodes and leave a TNode
                // reference dangling.
                int c = static_cast<int>(out_.nodes.size());
                out_.nodes.emplace_back();
                out_.nodes.back().parent = idx;
                out_.nodes[static_cast<size_t>(idx)].children.push_back(c);
                if (!Node(ch[k], At(cp, k), c)) return false;
            }
        }
        if (j.contains("overrides")) {
            const json& ov = j["overrides"];
            std::string op = At(ptr, "overrides");
            if (!ov.is_array()) return Fail(op, "expected an array of objects with \"path\"");
            for (size_t k = 0; k < ov.size(); ++k) {
                const json& o = ov[k];
                std::string p = At(op, k);
                if (!o.is_object() || !o.contains("path") || !o["path"].is_string())
                    return Fail(p, "expected an object with \"path\"");
                // Searched from the embedding object, not the file's root, so "." is the embedded
                // root itself. Names are compared as they stand now, after the object's own keys
                // and earlier overrides have been applied.
                int target = FindPath(idx, o["path"].get<std::string>());
                if (target < 0)
                    return Fail(At(p, "path"), "expected the path of an object inside the embedded template");
                // A copy without "path", because Node would refuse that key as unknown.
                json rest = o;
                rest.erase("path");
                // A "template" here would make Embed replace the target node and lose what it
                // already holds.
                if (rest.contains("template") || rest.contains("overrides"))
                    return Fail(p, "expected no \"template\" or \"overrides\" in an override");
                // The target's existing components count as inherited in this call, so entries of
                // the same type change them, and new children are added after the old ones.
                if (!Node(rest, p, target)) return false;
            }
        }
        return true;
    }

    // The object keys other than template, children and overrides.
    bool ObjectKeys(const json& j, const std::string& ptr, int idx) {
        auto node = [&]() -> TNode& { return out_.nodes[static_cast<size_t>(idx)]; };
        if (j.contains("name")) {
            if (!j["name"].is_string()) return Fail(At(ptr, "name"), "expected a string");
            node().name = j["name"].get<std::string>();
        }
        if (j.contains("tag")) {
            if (!j["tag"].is_string()) return Fail(At(ptr, "tag"), "expected a string");
            node().tag = j["tag"].get<std::string>();
        }
        if (j.contains("layer")) {
            const json& l = j["layer"];
            // Stays -1 unless a name or a number in range is found; the one check below covers
            // both. The range is tested as long long before narrowing, so 4294967297 cannot pass
            // as layer 1.
            int layer = -1;
            if (l.is_string())
                layer = LayerMask::NameToLayer(l.get<std::string>());
            else if (l.is_number_integer() && l.get<long long>() >= 0 && l.get<long long>() < LayerMask::kLayerCount)
                layer = l.get<int>();
            if (layer < 0) return Fail(At(ptr, "layer"), "expected a layer number from 0 to 31 or a layer's name");
            node().layer = layer;
        }
        if (j.contains("active")) {
            if (!j["active"].is_boolean()) return Fail(At(ptr, "active"), "expected true or false");
            node().active = j["active"].get<bool>();
        }
        float v[4] = {0, 0, 0, 0};
        if (j.contains("position")) {
            if (!Vec(j["position"], At(ptr, "position"), 3, 3, v, "[x, y, z]")) return false;
            node().position = Vector3(v[0], v[1], v[2]);
        }
        if (j.contains("rotation") && !Rotation(j["rotation"], At(ptr, "rotation"), node().rotation)) return false;
        if (j.contains("scale")) {
            if (!Vec(j["scale"], At(ptr, "scale"), 3, 3, v, "[x, y, z]")) return false;
            node().scale = Vector3(v[0], v[1], v[2]);
        }
        if (j.contains("components")) {
            const json& cs = j["components"];
            std::string cp = At(ptr, "components");
            if (!cs.is_array()) return Fail(cp, "expected an array of components");
            // Components already on the object came from an embedded template: entries of those
            // types set their fields instead of adding another.
            const size_t inherited = node().components.size();
            for (size_t k = 0; k < cs.size(); ++k)
                if (!ComponentEntry(cs[k], At(cp, k), idx, inherited)) return false;
        }
        return true;
    }

    bool ComponentEntry(const json& c, const std::string& ptr, int idx, size_t inherited) {
        if (!c.is_object()) return Fail(ptr, "expected an object with \"type\"");
        for (auto it = c.begin(); it != c.end(); ++it)
            if (it.key() != "type" && it.key() != "enabled" && it.key() != "fields")
                return Fail(At(ptr, it.key()), "unknown key; expected one of type, enabled, fields");
        if (!c.contains("type") || !c["type"].is_string())
            return Fail(At(ptr, "type"), "expected the name of a registered component type");
        const std::string typeName = c["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::Find(typeName);
        if (!type || !type->isComponent)
            return Fail(At(ptr, "type"),
                        "expected a registered component type (\"" + Echo(typeName) + "\" is not one)");
        // Build makes components from their type, and HasAccepted calls create directly. Refusing
        // such a type here keeps both from meeting one that cannot be made.
        if (!type->create)
            return Fail(At(ptr, "type"), "expected a component type that can be made by name (\"" + Echo(typeName) +
                                             "\" cannot)");
        // Read into a separate entry first; whether it becomes a new component or is merged into
        // an inherited one is decided at the end.
        TComponent entry;
        entry.type = type;
        if (c.contains("enabled")) {
            if (!c["enabled"].is_boolean()) return Fail(At(ptr, "enabled"), "expected true or false");
            entry.enabled = c["enabled"].get<bool>();
        }
        if (c.contains("fields")) {
            const json& fs = c["fields"];
            std::string fp = At(ptr, "fields");
            if (!fs.is_object()) return Fail(fp, "expected an object of field values");
            if (!Record(*type, fs, fp, entry.fields)) return false;
        }
        TNode& n = out_.nodes[static_cast<size_t>(idx)];
        for (size_t k = 0; k < inherited; ++k)
            if (n.components[k].type == type) {
                // Without the key, entry.enabled is merely the default and would overwrite the
                // flag the embedded template chose.
                if (c.contains("enabled")) n.components[k].enabled = entry.enabled;
                // Appended behind the inherited values, since Build applies them in order and the
                // last one wins. For a record just the members written here are replaced: an
                // earlier x stays when this entry sets y.
                for (FieldSet& f : entry.fields) n.components[k].fields.push_back(std::move(f));
                return true;
            }
        n.components.push_back(std::move(entry));
        return true;
    }

    // Serves a component's "fields" and nested records alike. Each value is stored with its
    // FieldInfo, so copying needs no lookup by name.
    bool Record(const TypeInfo& type, const json& j, const std::string& ptr, std::vector<FieldSet>& out) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            std::string p = At(ptr, it.key());
            auto [owner, field] = LookupField(type, it.key());
            if (!field) return Fail(p, "unknown field; expected a field of " + type.name + " (" + FieldNames(type) + ")");
            FieldSet fs;
            // May be a base of `type`; Build passes it to FieldBase to get the right part of the
            // component.
            fs.owner = owner;
            fs.field = field;
            fs.value = std::make_unique<TValue>();
            if (!Value(*field, it.value(), p, *fs.value)) return false;
            out.push_back(std::move(fs));
        }
        return true;
    }

    // For a list, each element is checked with its own index in the pointer, so the error line
    // names the exact entry. An empty array is accepted and stands for an empty list.
    bool Value(const FieldInfo& f, const json& j, const std::string& ptr, TValue& out) {
        if (!f.list) return Element(f, j, ptr, out);
        if (!j.is_array()) return Fail(ptr, std::string("expected an array, each element ") + KindText(f.kind));
        out.list.resize(j.size());
        for (size_t k = 0; k < j.size(); ++k)
            if (!Element(f, j[k], At(ptr, k), out.list[k])) return false;
        return true;
    }

    bool Element(const FieldInfo& f, const json& j, const std::string& ptr, TValue& out) {
        auto expected = [&]() { return Fail(ptr, std::string("expected ") + KindText(f.kind)); };
        switch (f.kind) {
            case FieldKind::Bool:
                if (!j.is_boolean()) return expected();
                out.b = j.get<bool>();
                return true;
            case FieldKind::Int:
                if (!IntValue(j, out.i)) return expected();
                return true;
            case FieldKind::Float:
                if (!JsonFloat(j, out.f[0])) return Fail(ptr, "expected a finite number");
                return true;
            case FieldKind::String:
                if (!j.is_string()) return expected();
                out.s = j.get<std::string>();
                return true;
            case FieldKind::Vector2: return Vec(j, ptr, 2, 2, out.f, "[x, y]");
            case FieldKind::Vector3: return Vec(j, ptr, 3, 3, out.f, "[x, y, z]");
            case FieldKind::Quaternion: {
                Quaternion q;
                if (!Rotation(j, ptr, q)) return false;
                // Euler angles are already converted at this point, so copying handles quaternions
                // in one form.
                out.f[0] = q.x, out.f[1] = q.y, out.f[2] = q.z, out.f[3] = q.w;
                return true;
            }
            case FieldKind::Color:
                if (j.is_string()) {
                    if (!HexColor(j.get<std::string>(), out.f)) return expected();
                    return true;
                }
                // Set before Vec, which leaves it alone when the array has three numbers.
                out.f[3] = 1.0f;
                return Vec(j, ptr, 3, 4, out.f, KindText(f.kind));
            case FieldKind::Enum:
                // An integer is taken as it is, without looking for it among the registered names;
                // names are tried for strings.
                if (IntValue(j, out.i)) return true;
                if (j.is_string() && f.enumNames) {
                    for (const auto& [name, value] : *f.enumNames)
                        if (name == j.get<std::string>()) {
                            out.i = value;
                            return true;
                        }
                    std::string names;
                    for (const auto& nv : *f.enumNames) names += (names.empty() ? "" : ", ") + nv.first;
                    return Fail(ptr, "expected one of " + names);
                }
                return expected();
            case FieldKind::Object:
            case FieldKind::Transform:
            case FieldKind::Component:
                // The value is still recorded, so unlike a field left out, null is written over
                // whatever reference the class set itself.
                if (j.is_null()) return true;
                if (!j.is_string()) return expected();
                // The target may not have been read yet, so the path is kept for ResolveAll, along
                // with the JSON pointer for its error line and the field whose kind and class the
                // target must suit.
                out.pendingRef = true;
                out.refPath = j.get<std::string>();
                out.pointer = ptr;
                out.refField = &f;
                return true;
            case FieldKind::Asset: {
                if (j.is_null()) return true;
                if (!j.is_string() || !f.fetchAsset) return expected();
                // Loaded while checking, so a missing asset refuses the template and copying just
                // hands over the result.
                out.asset = f.fetchAsset(j.get<std::string>());
                if (!out.asset)
                    return Fail(ptr, "expected a resource path that loads (\"" + Echo(j.get<std::string>()) + "\" does not)");
                return true;
            }
            case FieldKind::Struct:
                if (!j.is_object() || !f.structType) return expected();
                return Record(*f.structType, j, ptr, out.record);
        }
        return expected();
    }

    static bool IntValue(const json& j, int& out) {
        int64_t v = 0;
        // The limits are passed along with the 64-bit read, so the cast below cannot change the
        // value: 2147483648 is refused instead of turning negative.
        if (!JsonInt(j, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), v)) return false;
        out = static_cast<int>(v);
        return true;
    }

    // A path of names from `from`: "." is `from` itself, "a/b" its child a's child b.
    int FindPath(int from, const std::string& path) const {
        int at = from;
        size_t start = 0;
        if (path == ".") return at;
        if (path.empty()) return -1;
        // The bound includes path.size() so that a trailing slash yields an empty last part and is
        // refused: "a/" ends with start = 2, equal to the size. "Model/RightHand" takes two
        // rounds, the second starting at 6.
        while (start <= path.size()) {
            size_t slash = path.find('/', start);
            std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
            if (part.empty()) return -1;
            // A "." between slashes stays on the same object, so "./Model" finds what "Model"
            // does.
            if (part != ".") {
                int next = -1;
                // Among children of the same name the first in order is taken.
                for (int c : out_.nodes[static_cast<size_t>(at)].children)
                    if (out_.nodes[static_cast<size_t>(c)].name == part) {
                        next = c;
                        break;
                    }
                if (next < 0) return -1;
                at = next;
            }
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
        return at;
    }

    bool ResolveAll(TValue& v) {
        if (v.pendingRef) {
            // Starts at node 0, the root of the file being read. References from an embedded
            // template were resolved against its own root and moved by Embed, so they are no
            // longer pending here.
            int target = FindPath(0, v.refPath);
            if (target < 0)
                return Fail(v.pointer, "expected a path to an object of this template (\"" + Echo(v.refPath) +
                                           "\" names none)");
            // Object and Transform references need only the node, but a component reference to an
            // object without a fitting component would come out empty in each copy, so it is
            // refused here.
            if (v.refField->kind == FieldKind::Component && !HasAccepted(target, *v.refField)) {
                std::string want = v.refField->refType ? v.refField->refType->name : std::string("component");
                return Fail(v.pointer, "expected an object with a " + want + " (\"" + Echo(v.refPath) + "\" has none)");
            }
            v.ref = target;
            v.pendingRef = false;
        }
        for (FieldSet& fs : v.record)
            if (!ResolveAll(*fs.value)) return false;
        for (TValue& e : v.list)
            if (!ResolveAll(e)) return false;
        return true;
    }

    // Whether the node will carry a component the reference can point at. Checked on a spare
    // instance of each candidate class (made outside any world, never awoken).
    bool HasAccepted(int node, const FieldInfo& f) {
        if (!f.accepts) return false;
        for (const TComponent& c : out_.nodes[static_cast<size_t>(node)].components) {
            // One spare instance per class serves the whole run. An instance is needed because
            // accepts tests a component object, not a type; create may give null, and that result
            // is kept and skipped as well.
            auto it = scratch_.find(c.type);
            if (it == scratch_.end()) it = scratch_.emplace(c.type, c.type->create()).first;
            if (it->second && f.accepts(*it->second)) return true;
        }
        return false;
    }

    std::string source_;
    TemplateData& out_;
    std::string error_;
    std::unordered_map<const TypeInfo*, std::unique_ptr<Component>> scratch_;
};

// "Units/Knight" and "Units/Knight.json" both give "Knight". The ending is cut only at the very
// end, so "a.json.old" keeps its full name.
std::string BaseName(std::string_view path) {
    size_t slash = path.rfind('/');
    std::string_view b = slash == std::string_view::npos ? path : path.substr(slash + 1);
    size_t dot = b.rfind(".json");
    if (dot != std::string_view::npos && dot + 5 == b.size()) b = b.substr(0, dot);
    return std::string(b);
}


}  // namespace

// ---------------------------------------------------------------- loading

std::shared_ptr<Template> Template::FromJson(std::string_view text, std::string_view source, std::string* error) {
    // The single way out for errors, so the log and the caller's `error` receive the same line.
    auto fail = [&](const std::string& line) -> std::shared_ptr<Template> {
        Log::Line(line);
        if (error) *error = line;
        return nullptr;
    };
    json root;
    std::string why;
    if (!ReadJson(text, source, root, why)) return fail(why);
    std::shared_ptr<Template> t = TemplateData::Make();
    TemplateData& d = TemplateData::Of(*t);
    d.path = std::string(source);
    // Must be set before Run, which uses it as the root's name when the file gives none.
    d.rootName = BaseName(source);
    Checker c{std::string(source), d};
    if (!c.Run(root)) return fail(c.error());
    // Run may have changed the name through a "name" key or an embedded template, so the final one
    // is taken back from node 0.
    d.rootName = d.nodes[0].name;
    if (error) error->clear();
    return t;
}

std::shared_ptr<Template> Template::LoadAsset(std::string_view path) {
    // The loader holds path as a view, not a copy, so it must run while the caller's text still
    // exists.
    return Resources::Cached<Template>(path, [path]() -> std::shared_ptr<Template> {
        auto& stack = LoadingStack();
        // If A embeds B and B embeds A, the stack holds A and B when A is asked for again. The
        // null returned then fails B, and B's failure fails A.
        if (std::find(stack.begin(), stack.end(), std::string(path)) != stack.end()) {
            Log::Line(Echo(path) + ": the template contains itself");
            return nullptr;
        }
        if (stack.size() >= kMaxEmbedding) {
            Log::Line(Echo(path) + ": templates embedded more than " + std::to_string(kMaxEmbedding) + " deep");
            return nullptr;
        }
        auto bytes = Resources::ReadFile(path, {".json"}, "template", JsonLimits().maxBytes);
        if (!bytes) return nullptr;
        // Pushed after the returns above, which therefore need no pop. An early return added
        // between push and pop would leave the name behind, and later loads of this path would be
        // refused as containing themselves.
        stack.emplace_back(path);
        std::shared_ptr<Template> t = FromJson(*bytes, path);
        stack.pop_back();
        return t;
    });
}

}  // namespace host
