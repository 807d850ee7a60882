#pragma once
// The checked form of a template, shared by the reader (TemplateCheck.cpp) and the copier
// (Template.cpp). Internal to host/core.
//
// A template is read once into a flat list of nodes (index 0 is the root) whose component
// field values are already converted to the field's kind, with assets loaded and references
// turned into node indices. Copying then only writes values, so it cannot fail.
#include <memory>
#include <string>
#include <vector>

#include "host/core/Fields.h"
#include "host/core/Template.h"
#include "host/math/Math.h"

namespace host {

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

inline FieldSet::FieldSet(const FieldSet& o)
    : owner(o.owner), field(o.field), value(o.value ? std::make_unique<TValue>(*o.value) : nullptr) {}
inline FieldSet& FieldSet::operator=(const FieldSet& o) {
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

}  // namespace host
