// Copying: templates and live objects into the world. Works only from checked templates, so
// it never fails halfway.
#include "host/core/Template.h"

#include <unordered_map>
#include <unordered_set>

#include "host/core/Fields.h"
#include "host/core/Log.h"
#include "host/core/World.h"
#include "host/core/detail/TemplateData.h"

namespace host {

using detail::FieldSet;
using detail::TComponent;
using detail::TemplateData;
using detail::TNode;
using detail::TValue;

namespace {

// The address a field of `owner` has in an object: components through the owner's own cast
// (a base need not sit at the start of the object), records as they are.
void* FieldBase(const TypeInfo& owner, Component* c, void* record) {
    if (c && owner.self) return owner.self(c);
    return record;
}

// ---------------------------------------------------------------- writing values

void Apply(const FieldInfo& f, void* addr, const TValue& v, const std::vector<GameObject*>& objs);

// Writes one element, never a whole list. Struct goes back through Apply for each of its fields,
// so records may hold lists and further records.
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
        // v.ref is a node index into objs, and a negative one writes null. An object is passed for
        // Transform and Component fields too, and setRef takes the part it needs from it. In a
        // scene objs[0] stays null, so a reference to the root is written as null.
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
    // The resize comes first because the element addresses are valid only for the final size. The
    // list replaces what the field held: an empty one leaves no elements.
    f.resize(addr, v.list.size());
    for (size_t k = 0; k < v.list.size(); ++k) ApplyElement(f, f.element(addr, k), v.list[k], objs);
}

// Recurses through the child indices instead of looping over d.nodes, because a node added by an
// override can sit far from its parent in the array. The parent's Transform is always made before
// its children need it.
void MakeNode(const TemplateData& d, int idx, Transform* parent, bool top, std::vector<GameObject*>& objs) {
    const TNode& n = d.nodes[static_cast<size_t>(idx)];
    GameObject& g = World::Current().CreateObject(n.name, parent);
    // The top objects stay inactive while the tree is built, so no component is created early.
    g.SetActive(top ? false : n.active);
    // Stored by node index, since references in the template are such indices and Build looks
    // objects up the same way.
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
    // Runs parallel to d.nodes. In a scene the entry of the root stays null, and the loops below
    // skip it by that.
    std::vector<GameObject*> objs(d.nodes.size(), nullptr);
    std::vector<int> tops;
    if (scene)
        tops = d.nodes[0].children;
    else
        tops.push_back(0);
    for (int t : tops) MakeNode(d, t, parent, true, objs);
    // made[k][ci] belongs to d.nodes[k].components[ci]. Null results are pushed as well, otherwise
    // the indices of the components after them would shift and fields would go to the wrong
    // component.
    std::vector<std::vector<Component*>> made(d.nodes.size());
    for (size_t k = 0; k < d.nodes.size(); ++k) {
        if (!objs[k]) continue;
        for (const TComponent& c : d.nodes[k].components) {
            Component* comp = objs[k]->AddComponent(*c.type);
            made[k].push_back(comp);
            if (comp && !c.enabled) comp->SetEnabled(false);
        }
    }
    // A second pass, because a reference may point at a component on a later node, which must
    // exist before setRef looks for it. Field sets are applied in stored order, so a value
    // appended by an embedding file replaces the embedded template's own: speed 1 and then 1.2
    // ends at 1.2.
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
        // World placement replaces the authored local position and rotation of the top object; its
        // scale and the children's local placement stay as authored.
        if (pos && rot) g->transform().SetPositionAndRotation(*pos, *rot);
        // MakeNode made each top object inactive whatever the template says, so the authored flag
        // is honoured here. One authored as inactive is returned but not activated.
        if (d.nodes[static_cast<size_t>(t)].active) activate.push_back(g);
    }
    // One call for the whole list, made after the last field is set, so that a component created
    // here can already rely on its references into the other trees of the scene.
    World::Current().ActivateTogether(activate);
    return out;
}

// ---------------------------------------------------------------- copying live objects

struct CopyMap {
    // From each original to its copy. Null is never a key, so an empty reference finds nothing and
    // stays empty.
    std::unordered_map<const GameObject*, GameObject*> objects;
    std::unordered_map<const Component*, Component*> components;
};

void RemapRefs(const FieldInfo& f, void* addr, const CopyMap& m);

// Walks from the class itself to its bases and takes a field name once, so a field described again
// in a derived class hides the base's, as LookupField does when a template is read.
void RemapRecord(const TypeInfo& type, void* rec, const CopyMap& m) {
    std::unordered_set<std::string> seen;
    for (const TypeInfo* t = &type; t; t = t->base)
        for (const auto& f : t->fields)
            if (seen.insert(f->name).second) RemapRefs(*f, f->address(rec), m);
}

void RemapRefs(const FieldInfo& f, void* addr, const CopyMap& m) {
    const bool ref = f.kind == FieldKind::Object || f.kind == FieldKind::Transform || f.kind == FieldKind::Component;
    if (!ref && f.kind != FieldKind::Struct) return;
    // Single and list fields share this loop; size and element must therefore work for both.
    const size_t n = f.size(addr);
    for (size_t k = 0; k < n; ++k) {
        void* e = f.element(addr, k);
        if (f.kind == FieldKind::Struct) {
            if (f.structType) RemapRecord(*f.structType, e, m);
        } else if (f.kind == FieldKind::Component) {
            // Maps the exact component rather than its object. With two components of one class on
            // an object, going through the object could end at the wrong one.
            auto it = m.components.find(f.getComponent(e));
            if (it != m.components.end()) f.setComponent(e, it->second);
        } else {
            auto it = m.objects.find(f.getRef(e));
            if (it != m.objects.end()) f.setRef(e, it->second);
        }
    }
}

// Puts a parent before its children, which CopyLive needs to find the copied parent. A destroyed
// child is left out with its whole subtree.
void CollectLive(GameObject& g, std::vector<GameObject*>& out) {
    out.push_back(&g);
    for (Transform* c : g.transform().children())
        if (!c->gameObject().destroyed()) CollectLive(c->gameObject(), out);
}

GameObject* CopyLive(GameObject& original, Transform* parent, const Vector3* pos, const Quaternion* rot) {
    std::vector<GameObject*> src;
    CollectLive(original, src);
    // Checked for the whole tree before the first object is created, so a refusal leaves nothing
    // behind in the world.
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
        // The copy's root goes under the given parent, not the original's. For the others the
        // parent came earlier in src, so its entry in the map is already filled.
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
    // Fields wait until the map holds the components of the whole tree; a reference to a later
    // object would otherwise be missed and keep pointing at the original.
    for (auto& [s, d] : pairs) {
        std::unordered_set<std::string> seen;
        for (const TypeInfo* t = &s->type(); t; t = t->base)
            for (const auto& f : t->fields) {
                if (!seen.insert(f->name).second) continue;
                // The cast is done for the class that describes the field, on source and copy
                // separately, since a base part can sit at an offset within the object.
                void* sa = f->address(FieldBase(*t, s, nullptr));
                void* da = f->address(FieldBase(*t, d, nullptr));
                // The copied value still points into the original tree, so remapping must follow
                // the copy. The other way round the copy would overwrite it.
                f->copy(da, sa);
                RemapRefs(*f, da, m);
            }
    }
    GameObject& root = *dst[0];
    if (pos && rot) root.transform().SetPositionAndRotation(*pos, *rot);
    // The root was created inactive; if the original is inactive itself, the copy stays so.
    if (original.activeSelf()) w.ActivateTogether({&root});
    return &root;
}

}  // namespace

// ---------------------------------------------------------------- copying

GameObject* Instantiate(const Template& t, Transform* parent) {
    // A template that is not built as a scene has exactly one top object, node 0, so the first
    // entry exists.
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
    // The children become roots without a parent, so the scene root's own position, rotation and
    // scale have no effect on them. A root without children gives an empty list.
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
