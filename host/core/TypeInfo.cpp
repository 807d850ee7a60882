/*
 * Looks up what registration and Describe recorded: types by name in one shared map, operations
 * and fields along the chain of bases.
 */
#include "host/core/TypeInfo.h"

#include "host/core/Fields.h"

namespace host {

const TypeInfo::Op* TypeInfo::FindOp(std::string_view opName) const {
    // The type itself is searched before its base, so an operation described again under the same
    // name hides the base's.
    for (const TypeInfo* t = this; t; t = t->base)
        for (const Op& o : t->ops)
            if (o.name == opName) return &o;
    return nullptr;
}

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const auto& f : t->fields)
            if (f->name == fieldName) return f.get();
    return nullptr;
}

std::unordered_map<std::string, TypeInfo*>& TypeRegistry::ByName() {
    // Built on the first call, so a Register that runs during static initialisation finds the map
    // ready.
    static std::unordered_map<std::string, TypeInfo*> m;
    return m;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    auto& m = ByName();
    auto it = m.find(std::string(name));
    return it == m.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> v;
    for (auto& [k, t] : ByName()) v.push_back(t);
    return v;
}

}  // namespace host
