#pragma once
// Templates: authored object trees under content/, copied into the world with Instantiate.
//
// A template file is one JSON object describing the root object; children nest the same way:
//
//     {
//       "name": "Knight", "tag": "Player", "layer": 8, "active": true,
//       "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//       "components": [
//         { "type": "PlayerMovement", "enabled": true,
//           "fields": { "runSpeed": 3.5, "weapon": "Model/RightHand", "look": "Looks/Blue" } }
//       ],
//       "children": [
//         { "template": "Shared/Humanoid", "name": "Model",
//           "components": [ { "type": "Animator", "fields": { "speed": 1.2 } } ],
//           "overrides": [ { "path": "RightHand", "children": [ { "name": "Sword" } ] } ] }
//       ]
//     }
//
// Objects: "name" (the root defaults to the file's name, children to "GameObject"), "tag",
// "layer" (0..31 or a layer's name), "active", "position", "rotation" ([x, y, z] Euler degrees or [x, y, z, w]),
// "scale", "components", "children". Every key is optional; a field the file leaves out keeps
// the value the class gives it.
//
// Field values: true/false, integers, numbers, strings, [x, y(, z)] vectors, colours as
// [r, g, b(, a)] or "#RRGGBB(AA)", enums as an integer or a registered name, assets as a
// resource path, records as objects, lists as arrays. References to objects, transforms or
// components of the same tree are paths of names from the file's root: "." is the root,
// "Model/RightHand" a grandchild; a component reference takes the first component of the
// field's class on that object; null is no reference.
//
// Embedding: an object with "template" starts as a copy of that template's tree. Its own keys
// then apply to the embedded root: "components" of a type the root already has set fields of
// that component, other types are added; "children" are added. "overrides" does the same for
// objects further down, each found by "path" inside the embedded tree. Reference paths are
// always from the root of the file they are written in.
//
// Bad data (unknown key, component type or field, wrong JSON type, a path that names no
// object, an object without the referenced component) refuses the whole template with one
// log line "file: /json/pointer: expected ...". So do text that is not JSON (with its line and
// column), a key given twice in one object, a number that does not fit its field (an integer
// beyond 32 bits, a float that would be infinite), nesting deeper than 64, a file over 4 MB,
// more than 100,000 objects, and templates embedded more than 16 deep. Each file is read and
// checked once (TemplateCheck.cpp); copying works from the checked form (Template.cpp), so it
// cannot fail halfway.
//
// Copying: the whole tree is built and every field and reference is set before anything is
// created; then, if the copy is active in the hierarchy, the whole tree counts as active and
// creation and OnEnable run over it object by object, depth first (World::ActivateTogether).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/GameObject.h"
#include "host/math/Math.h"

namespace host {

namespace detail {
struct TemplateData;
}

class Template {
public:
    ~Template();

    // A template by resource path ("Units/Knight" reads content/Units/Knight.json), kept once
    // loaded. Missing or bad: nullptr and one log line.
    static std::shared_ptr<Template> LoadAsset(std::string_view path);
    // A template from JSON text (for code-made and test templates); `source` names it in error
    // lines. Bad: nullptr, the line is logged and also given in `error` when asked for.
    static std::shared_ptr<Template> FromJson(std::string_view json, std::string_view source = "<memory>",
                                              std::string* error = nullptr);

    // The resource path it was loaded from, or the source name.
    const std::string& path() const;
    // The name its copies' roots get.
    const std::string& rootName() const;
    // Objects in one copy.
    size_t objectCount() const;
    // The root's authored placement (a copy under a parent takes it as local placement; pass
    // these to the placed Instantiate to keep it in world space instead).
    Vector3 rootPosition() const;
    Quaternion rootRotation() const;

private:
    Template();
    friend struct detail::TemplateData;
    std::unique_ptr<detail::TemplateData> data_;
};

// A fresh copy of the template under `parent` (a root when null); its root keeps the local
// placement the template gives it. Never fails for a loaded template.
GameObject* Instantiate(const Template& t, Transform* parent = nullptr);
// The same, placed at a world position and rotation.
GameObject* Instantiate(const Template& t, Vector3 position, Quaternion rotation, Transform* parent = nullptr);
// Null template: logs a line and gives nullptr.
GameObject* Instantiate(const std::shared_ptr<Template>& t, Transform* parent = nullptr);
// A copy of a live object and its subtree: names, tags, layers, active flags, local placement,
// components with their enabled flags and authored fields. References that point inside the
// copied tree are pointed at the matching parts of the copy; others stay as they are. A
// component of a class that cannot be made by name refuses the copy (nullptr, one log line).
GameObject* Instantiate(GameObject& original, Transform* parent = nullptr);
// A scene file: the root stands for the scene; each of its children becomes a root object,
// all built before any is created. Returns them in order.
std::vector<GameObject*> InstantiateScene(const Template& t);
GameObject* Instantiate(GameObject& original, Vector3 position, Quaternion rotation, Transform* parent = nullptr);

}  // namespace host
