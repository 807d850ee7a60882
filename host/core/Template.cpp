#include "host/core/Template.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "host/core/Fields.h"
#include "host/core/LayerMask.h"
#include "host/core/Log.h"
#include "host/core/Resources.h"
#include "host/core/World.h"

namespace host {

// ---------------------------------------------------------------- the checked form
//
// A template is read once into a flat list of nodes (index 0 is the root) whose component
// field values are already converted to the field's kind, with assets loaded and references
// turned into node indices. Copying then only writes values, so it cannot fail.

namespace detail {

struct TValue;
struct FieldSet {
    const TypeInfo* owner = nullptr;  // the class that describes the field (the type or a base)
    const FieldInfo* field = nullptr;
    std::unique_ptr<TValue> value;
    FieldSet() = default;
    FieldSet(const FieldSet& o);
    FieldSet& operator=(const FieldSet& o);
    FieldSet(FieldSet&&) = default;
    FieldSet& operator=(FieldSet&&) = default;
};

struct TValue {
    bool b = false;
    int i = 0;
    float f[4] = {0, 0, 0, 0};
    std::string s;
    int ref = -1;  // node index; -1 is no reference
    std::shared_ptr<void> asset;
    std::vector<FieldSet> record;
    std::vector<TValue> list;
    // References, until the whole tree is known.
    bool pendingRef = false;
    std::string refPath;
    std::string pointer;
    const FieldInfo* refField = nullptr;
};

FieldSet::FieldSet(const FieldSet& o)
    : owner(o.owner), field(o.field), value(o.value ? std::make_unique<TValue>(*o.value) : nullptr) {}
FieldSet& FieldSet::operator=(const FieldSet& o) {
    if (this != &o) {
        owner = o.owner;
        field = o.field;
        value = o.value ? std::make_unique<TValue>(*o.value) : nullptr;
    }
    return *this;
}

struct TComponent {
    const TypeInfo* type = nullptr;
    bool enabled = true;
    std::vector<FieldSet> fields;  // applied in order; a later one wins
};

struct TNode {
    std::string name = "GameObject";
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    Vector3 position;
    Quaternion rotation = Quaternion::identity();
    Vector3 scale = Vector3::one();
    int parent = -1;
    std::vector<int> children;
    std::vector<TComponent> components;
};

struct TemplateData {
    std::string path;
    std::string rootName;
    std::vector<TNode> nodes;

    static std::shared_ptr<Template> Make() { return std::shared_ptr<Template>(new Template()); }
    static TemplateData& Of(Template& t) { return *t.data_; }
    static const TemplateData& Of(const Template& t) { return *t.data_; }
};

}  // namespace detail

using detail::FieldSet;
using detail::TComponent;
using detail::TemplateData;
using detail::TNode;
using detail::TValue;
using json = nlohmann::json;

Template::Template() : data_(std::make_unique<detail::TemplateData>()) {}
Template::~Template() = default;
const std::string& Template::path() const { return data_->path; }
const std::string& Template::rootName() const { return data_->rootName; }
size_t Template::objectCount() const { return data_->nodes.size(); }
Vector3 Template::rootPosition() const { return data_->nodes[0].position; }
Quaternion Template::rootRotation() const { return data_->nodes[0].rotation; }

namespace {

std::string PointerPart(std::string_view key) {
    std::string out = "/";
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}
std::string At(const std::string& ptr, std::string_view key) { return ptr + PointerPart(key); }
std::string At(const std::string& ptr, size_t index) { return ptr + "/" + std::to_string(index); }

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
    for (const TypeInfo* t = &type; t; t = t->base)
        for (const auto& f : t->fields)
            if (f->name == name) return {t, f.get()};
    return {nullptr, nullptr};
}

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
void* FieldBase(const TypeInfo& owner, Component* c, void* record) {
    if (c && owner.self) return owner.self(c);
    return record;
}

bool HexColor(const std::string& s, float out[4]) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    out[3] = 1.0f;
    for (size_t k = 0; k * 2 + 1 < s.size(); ++k) {
        int hi = hex(s[1 + k * 2]), lo = hex(s[2 + k * 2]);
        if (hi < 0 || lo < 0) return false;
        out[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return true;
}

// Templates being read right now, so one that embeds itself is refused instead of recursing.
std::vector<std::string>& LoadingStack() {
    static std::vector<std::string>* s = new std::vector<std::string>();
    return *s;
}

class Checker {
public:
    Checker(std::string source, TemplateData& out) : source_(std::move(source)), out_(out) {}

    bool Run(const json& root) {
        out_.nodes.clear();
        out_.nodes.emplace_back();
        out_.nodes[0].name = out_.rootName;
        if (!Node(root, "", 0)) return false;
        for (size_t n = 0; n < out_.nodes.size(); ++n)
            for (TComponent& c : out_.nodes[n].components)
                for (FieldSet& fs : c.fields)
                    if (!ResolveAll(*fs.value)) return false;
        return true;
    }

    const std::string& error() const { return error_; }

private:
    bool Fail(const std::string& ptr, const std::string& what) {
        if (error_.empty()) error_ = source_ + ": " + (ptr.empty() ? std::string("/") : ptr) + ": " + what;
        return false;
    }

    bool Vec(const json& j, const std::string& ptr, size_t minN, size_t maxN, float out[4], const char* expected) {
        if (!j.is_array() || j.size() < minN || j.size() > maxN) return Fail(ptr, std::string("expected ") + expected);
        for (size_t k = 0; k < j.size(); ++k) {
            if (!j[k].is_number()) return Fail(At(ptr, k), "expected a number");
            out[k] = j[k].get<float>();
        }
        return true;
    }

    bool Rotation(const json& j, const std::string& ptr, Quaternion& q) {
        float v[4] = {0, 0, 0, 1};
        if (!Vec(j, ptr, 3, 4, v, "[x, y, z] Euler degrees or [x, y, z, w]")) return false;
        q = j.size() == 3 ? Quaternion::Euler(v[0], v[1], v[2]) : Quaternion(v[0], v[1], v[2], v[3]);
        return true;
    }

    // Copies a checked template's nodes in at `at`, which becomes its root.
    void Embed(const TemplateData& e, int at) {
        const int base = static_cast<int>(out_.nodes.size());
        auto map = [&](int k) { return k == 0 ? at : base + k - 1; };
        const int parent = out_.nodes[static_cast<size_t>(at)].parent;
        for (size_t k = 1; k < e.nodes.size(); ++k) out_.nodes.push_back(e.nodes[k]);
        out_.nodes[static_cast<size_t>(at)] = e.nodes[0];
        out_.nodes[static_cast<size_t>(at)].parent = parent;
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
        if (v.ref >= 0) v.ref = map(v.ref);
        for (FieldSet& fs : v.record) Remap(*fs.value, map);
        for (TValue& e : v.list) Remap(e, map);
    }

    bool Node(const json& j, const std::string& ptr, int idx) {
        if (!j.is_object()) return Fail(ptr, "expected an object");
        static const char* const kKeys[] = {"name",     "tag",        "layer",    "active",   "position", "rotation",
                                            "scale",    "components", "children", "template", "overrides"};
        for (auto it = j.begin(); it != j.end(); ++it)
            if (std::find_if(std::begin(kKeys), std::end(kKeys), [&](const char* k) { return it.key() == k; }) ==
                std::end(kKeys))
                return Fail(At(ptr, it.key()),
                            "unknown key; expected one of name, tag, layer, active, position, rotation, scale, "
                            "components, children, template, overrides");
        if (j.contains("template")) {
            const json& t = j["template"];
            if (!t.is_string()) return Fail(At(ptr, "template"), "expected a template's resource path");
            std::shared_ptr<Template> e = Template::LoadAsset(t.get<std::string>());
            if (!e) return Fail(At(ptr, "template"), "expected a template that loads (\"" + t.get<std::string>() + "\" does not)");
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
                int target = FindPath(idx, o["path"].get<std::string>());
                if (target < 0)
                    return Fail(At(p, "path"), "expected the path of an object inside the embedded template");
                json rest = o;
                rest.erase("path");
                if (rest.contains("template") || rest.contains("overrides"))
                    return Fail(p, "expected no \"template\" or \"overrides\" in an override");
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
            return Fail(At(ptr, "type"), "expected a registered component type (\"" + typeName + "\" is not one)");
        if (!type->create)
            return Fail(At(ptr, "type"), "expected a component type that can be made by name (\"" + typeName +
                                             "\" cannot)");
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
                if (c.contains("enabled")) n.components[k].enabled = entry.enabled;
                for (FieldSet& f : entry.fields) n.components[k].fields.push_back(std::move(f));
                return true;
            }
        n.components.push_back(std::move(entry));
        return true;
    }

    bool Record(const TypeInfo& type, const json& j, const std::string& ptr, std::vector<FieldSet>& out) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            std::string p = At(ptr, it.key());
            auto [owner, field] = LookupField(type, it.key());
            if (!field) return Fail(p, "unknown field; expected a field of " + type.name + " (" + FieldNames(type) + ")");
            FieldSet fs;
            fs.owner = owner;
            fs.field = field;
            fs.value = std::make_unique<TValue>();
            if (!Value(*field, it.value(), p, *fs.value)) return false;
            out.push_back(std::move(fs));
        }
        return true;
    }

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
                if (!j.is_number()) return expected();
                out.f[0] = j.get<float>();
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
                out.f[0] = q.x, out.f[1] = q.y, out.f[2] = q.z, out.f[3] = q.w;
                return true;
            }
            case FieldKind::Color:
                if (j.is_string()) {
                    if (!HexColor(j.get<std::string>(), out.f)) return expected();
                    return true;
                }
                out.f[3] = 1.0f;
                return Vec(j, ptr, 3, 4, out.f, KindText(f.kind));
            case FieldKind::Enum:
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
                if (j.is_null()) return true;
                if (!j.is_string()) return expected();
                out.pendingRef = true;
                out.refPath = j.get<std::string>();
                out.pointer = ptr;
                out.refField = &f;
                return true;
            case FieldKind::Asset: {
                if (j.is_null()) return true;
                if (!j.is_string() || !f.fetchAsset) return expected();
                out.asset = f.fetchAsset(j.get<std::string>());
                if (!out.asset) return Fail(ptr, "expected a resource path that loads (\"" + j.get<std::string>() + "\" does not)");
                return true;
            }
            case FieldKind::Struct:
                if (!j.is_object() || !f.structType) return expected();
                return Record(*f.structType, j, ptr, out.record);
        }
        return expected();
    }

    static bool IntValue(const json& j, int& out) {
        if (!j.is_number_integer()) return false;
        if (j.is_number_unsigned()) {
            uint64_t u = j.get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<int>::max())) return false;
            out = static_cast<int>(u);
            return true;
        }
        int64_t v = j.get<int64_t>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
        out = static_cast<int>(v);
        return true;
    }

    // A path of names from `from`: "." is `from` itself, "a/b" its child a's child b.
    int FindPath(int from, const std::string& path) const {
        int at = from;
        size_t start = 0;
        if (path == ".") return at;
        if (path.empty()) return -1;
        while (start <= path.size()) {
            size_t slash = path.find('/', start);
            std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
            if (part.empty()) return -1;
            if (part != ".") {
                int next = -1;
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
            int target = FindPath(0, v.refPath);
            if (target < 0)
                return Fail(v.pointer, "expected a path to an object of this template (\"" + v.refPath +
                                           "\" names none)");
            if (v.refField->kind == FieldKind::Component && !HasAccepted(target, *v.refField)) {
                std::string want = v.refField->refType ? v.refField->refType->name : std::string("component");
                return Fail(v.pointer, "expected an object with a " + want + " (\"" + v.refPath + "\" has none)");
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

// ---------------------------------------------------------------- writing values

void Apply(const FieldInfo& f, void* addr, const TValue& v, const std::vector<GameObject*>& objs);

void ApplyElement(const FieldInfo& f, void* e, const TValue& v, const std::vector<GameObject*>& objs) {
    switch (f.kind) {
        case FieldKind::Bool: *static_cast<bool*>(e) = v.b; break;
        case FieldKind::Int: *static_cast<int*>(e) = v.i; break;
        case FieldKind::Float: *static_cast<float*>(e) = v.f[0]; break;
        case FieldKind::String: *static_cast<std::string*>(e) = v.s; break;
        case FieldKind::Vector2: *static_cast<Vector2*>(e) = Vector2(v.f[0], v.f[1]); break;
        case FieldKind::Vector3: *static_cast<Vector3*>(e) = Vector3(v.f[0], v.f[1], v.f[2]); break;
        case FieldKind::Quaternion: *static_cast<Quaternion*>(e) = Quaternion(v.f[0], v.f[1], v.f[2], v.f[3]); break;
        case FieldKind::Color: *static_cast<Color*>(e) = Color(v.f[0], v.f[1], v.f[2], v.f[3]); break;
        case FieldKind::Enum: f.setEnum(e, v.i); break;
        case FieldKind::Object:
        case FieldKind::Transform:
        case FieldKind::Component: f.setRef(e, v.ref >= 0 ? objs[static_cast<size_t>(v.ref)] : nullptr); break;
        case FieldKind::Asset: f.setAsset(e, v.asset); break;
        case FieldKind::Struct:
            for (const FieldSet& fs : v.record) Apply(*fs.field, fs.field->address(e), *fs.value, objs);
            break;
    }
}

void Apply(const FieldInfo& f, void* addr, const TValue& v, const std::vector<GameObject*>& objs) {
    if (!f.list) {
        ApplyElement(f, addr, v, objs);
        return;
    }
    f.resize(addr, v.list.size());
    for (size_t k = 0; k < v.list.size(); ++k) ApplyElement(f, f.element(addr, k), v.list[k], objs);
}

void MakeNode(const TemplateData& d, int idx, Transform* parent, bool top, std::vector<GameObject*>& objs) {
    const TNode& n = d.nodes[static_cast<size_t>(idx)];
    GameObject& g = World::Current().CreateObject(n.name, parent);
    // The top objects stay inactive while the tree is built, so no component is created early.
    g.SetActive(top ? false : n.active);
    objs[static_cast<size_t>(idx)] = &g;
    if (n.tag != "Untagged") g.SetTag(n.tag);
    g.layer = n.layer;
    Transform& t = g.transform();
    t.SetLocalPosition(n.position);
    t.SetLocalRotation(n.rotation);
    t.SetLocalScale(n.scale);
    for (int c : n.children) MakeNode(d, c, &t, false, objs);
}

// Builds the tree, or for a scene the trees of the root's children (the root itself is the
// scene and is not made). Returns the top objects.
std::vector<GameObject*> Build(const TemplateData& d, Transform* parent, const Vector3* pos, const Quaternion* rot,
                               bool scene) {
    std::vector<GameObject*> objs(d.nodes.size(), nullptr);
    std::vector<int> tops;
    if (scene)
        tops = d.nodes[0].children;
    else
        tops.push_back(0);
    for (int t : tops) MakeNode(d, t, parent, true, objs);
    std::vector<std::vector<Component*>> made(d.nodes.size());
    for (size_t k = 0; k < d.nodes.size(); ++k) {
        if (!objs[k]) continue;
        for (const TComponent& c : d.nodes[k].components) {
            Component* comp = objs[k]->AddComponent(*c.type);
            made[k].push_back(comp);
            if (comp && !c.enabled) comp->SetEnabled(false);
        }
    }
    for (size_t k = 0; k < d.nodes.size(); ++k)
        for (size_t ci = 0; ci < made[k].size(); ++ci) {
            Component* comp = made[k][ci];
            if (!comp) continue;
            for (const FieldSet& fs : d.nodes[k].components[ci].fields)
                Apply(*fs.field, fs.field->address(FieldBase(*fs.owner, comp, nullptr)), *fs.value, objs);
        }
    std::vector<GameObject*> out, activate;
    for (int t : tops) {
        GameObject* g = objs[static_cast<size_t>(t)];
        out.push_back(g);
        if (pos && rot) g->transform().SetPositionAndRotation(*pos, *rot);
        if (d.nodes[static_cast<size_t>(t)].active) activate.push_back(g);
    }
    World::Current().ActivateTogether(activate);
    return out;
}

// ---------------------------------------------------------------- copying live objects

struct CopyMap {
    std::unordered_map<const GameObject*, GameObject*> objects;
    std::unordered_map<const Component*, Component*> components;
};

void RemapRefs(const FieldInfo& f, void* addr, const CopyMap& m);

void RemapRecord(const TypeInfo& type, void* rec, const CopyMap& m) {
    std::unordered_set<std::string> seen;
    for (const TypeInfo* t = &type; t; t = t->base)
        for (const auto& f : t->fields)
            if (seen.insert(f->name).second) RemapRefs(*f, f->address(rec), m);
}

void RemapRefs(const FieldInfo& f, void* addr, const CopyMap& m) {
    const bool ref = f.kind == FieldKind::Object || f.kind == FieldKind::Transform || f.kind == FieldKind::Component;
    if (!ref && f.kind != FieldKind::Struct) return;
    const size_t n = f.size(addr);
    for (size_t k = 0; k < n; ++k) {
        void* e = f.element(addr, k);
        if (f.kind == FieldKind::Struct) {
            if (f.structType) RemapRecord(*f.structType, e, m);
        } else if (f.kind == FieldKind::Component) {
            auto it = m.components.find(f.getComponent(e));
            if (it != m.components.end()) f.setComponent(e, it->second);
        } else {
            auto it = m.objects.find(f.getRef(e));
            if (it != m.objects.end()) f.setRef(e, it->second);
        }
    }
}

void CollectLive(GameObject& g, std::vector<GameObject*>& out) {
    out.push_back(&g);
    for (Transform* c : g.transform().children())
        if (!c->gameObject().destroyed()) CollectLive(c->gameObject(), out);
}

GameObject* CopyLive(GameObject& original, Transform* parent, const Vector3* pos, const Quaternion* rot) {
    std::vector<GameObject*> src;
    CollectLive(original, src);
    for (GameObject* g : src)
        for (const auto& c : g->components())
            if (!c->destroyed() && !c->type().create) {
                Log::Line("Cannot copy \"" + original.name + "\": its component " + c->type().name + " on \"" +
                          g->name + "\" cannot be made by name");
                return nullptr;
            }
    CopyMap m;
    std::vector<GameObject*> dst(src.size(), nullptr);
    World& w = World::Current();
    for (size_t k = 0; k < src.size(); ++k) {
        GameObject& s = *src[k];
        Transform* p = k == 0 ? parent : &m.objects[&s.transform().parent()->gameObject()]->transform();
        GameObject& g = w.CreateObject(s.name, p);
        g.SetActive(k == 0 ? false : s.activeSelf());
        if (s.tag() != "Untagged") g.SetTag(s.tag());
        g.layer = s.layer;
        g.transform().SetLocalPosition(s.transform().localPosition());
        g.transform().SetLocalRotation(s.transform().localRotation());
        g.transform().SetLocalScale(s.transform().localScale());
        m.objects[&s] = &g;
        dst[k] = &g;
    }
    std::vector<std::pair<Component*, Component*>> pairs;
    for (size_t k = 0; k < src.size(); ++k)
        for (const auto& c : src[k]->components()) {
            if (c->destroyed()) continue;
            Component* made = dst[k]->AddComponent(c->type());
            if (!made) continue;
            if (!c->enabled()) made->SetEnabled(false);
            m.components[c.get()] = made;
            pairs.emplace_back(c.get(), made);
        }
    for (auto& [s, d] : pairs) {
        std::unordered_set<std::string> seen;
        for (const TypeInfo* t = &s->type(); t; t = t->base)
            for (const auto& f : t->fields) {
                if (!seen.insert(f->name).second) continue;
                void* sa = f->address(FieldBase(*t, s, nullptr));
                void* da = f->address(FieldBase(*t, d, nullptr));
                f->copy(da, sa);
                RemapRefs(*f, da, m);
            }
    }
    GameObject& root = *dst[0];
    if (pos && rot) root.transform().SetPositionAndRotation(*pos, *rot);
    if (original.activeSelf()) w.ActivateTogether({&root});
    return &root;
}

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
    auto fail = [&](const std::string& line) -> std::shared_ptr<Template> {
        Log::Line(line);
        if (error) *error = line;
        return nullptr;
    };
    json root;
    try {
        root = json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
        return fail(std::string(source) + ": not JSON (" + e.what() + ")");
    }
    std::shared_ptr<Template> t = TemplateData::Make();
    TemplateData& d = TemplateData::Of(*t);
    d.path = std::string(source);
    d.rootName = BaseName(source);
    Checker c{std::string(source), d};
    if (!c.Run(root)) return fail(c.error());
    d.rootName = d.nodes[0].name;
    if (error) error->clear();
    return t;
}

std::shared_ptr<Template> Template::LoadAsset(std::string_view path) {
    return Resources::Cached<Template>(path, [path]() -> std::shared_ptr<Template> {
        auto& stack = LoadingStack();
        if (std::find(stack.begin(), stack.end(), std::string(path)) != stack.end()) {
            Log::Line(std::string(path) + ": the template contains itself");
            return nullptr;
        }
        auto bytes = Resources::ReadFile(path, {".json"}, "template");
        if (!bytes) return nullptr;
        stack.emplace_back(path);
        std::shared_ptr<Template> t = FromJson(*bytes, path);
        stack.pop_back();
        return t;
    });
}

// ---------------------------------------------------------------- copying

GameObject* Instantiate(const Template& t, Transform* parent) {
    return Build(TemplateData::Of(t), parent, nullptr, nullptr, false)[0];
}

GameObject* Instantiate(const Template& t, Vector3 position, Quaternion rotation, Transform* parent) {
    return Build(TemplateData::Of(t), parent, &position, &rotation, false)[0];
}

std::vector<GameObject*> InstantiateScene(const Template& t) {
    const TemplateData& d = TemplateData::Of(t);
    if (!d.nodes[0].components.empty())
        Log::Line(d.path + ": a scene's root holds no components; its " + std::to_string(d.nodes[0].components.size()) +
                  " are left out");
    return Build(d, nullptr, nullptr, nullptr, true);
}

GameObject* Instantiate(const std::shared_ptr<Template>& t, Transform* parent) {
    if (!t) {
        Log::Line("Instantiate: no template");
        return nullptr;
    }
    return Instantiate(*t, parent);
}

GameObject* Instantiate(GameObject& original, Transform* parent) { return CopyLive(original, parent, nullptr, nullptr); }

GameObject* Instantiate(GameObject& original, Vector3 position, Quaternion rotation, Transform* parent) {
    return CopyLive(original, parent, &position, &rotation);
}

}  // namespace host
