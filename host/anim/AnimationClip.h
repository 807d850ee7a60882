#pragma once
// An animation clip: keyframe tracks that move named parts of a model (local position,
// rotation, scale), and events at times that call a named operation on the components of the
// animated object. Clips are content (JSON) shared by every animator that plays them:
//
//   { "length": 1.0, "loop": true,
//     "tracks": [ { "path": "Body/ArmR", "property": "localRotation",
//                   "keys": [ { "t": 0, "v": [0, 0, 0] }, { "t": 0.5, "v": [-90, 0, 0] } ] } ],
//     "events": [ { "time": 0.4, "function": "AnimationEvent_AttackMelee" },
//                 { "time": 1.0, "function": "AnimationsCompleted" } ] }
//
// A track's path is relative to the animator's object ("" is that object); rotations are
// Euler degrees [x, y, z] or a quaternion [x, y, z, w]. Values between keys are interpolated
// (linearly; rotations along the shorter arc) and held before the first and after the last key.
// An event may carry "int", "float" and "string" for the operation's argument.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/math/Math.h"

namespace host {

enum class TrackProperty : uint8_t { LocalPosition, LocalRotation, LocalScale };

struct AnimationTrack {
    std::string path;
    TrackProperty property = TrackProperty::LocalPosition;
    std::vector<float> times;          // ascending
    std::vector<Vector3> vectors;      // position and scale keys
    std::vector<Quaternion> rotations; // rotation keys
    // Per pair of neighbouring rotation keys, the arc between them (Prepare); sampling uses the
    // arcs when they match the keys, and interpolates from the keys otherwise.
    std::vector<SlerpArc> arcs;

    // Works out the arcs; call again after changing the rotation keys.
    void Prepare();
    Vector3 SampleVector(float t) const;
    Quaternion SampleRotation(float t) const;
};

struct AnimationEvent {
    float time = 0.0f;
    std::string functionName;
    int intParameter = 0;
    float floatParameter = 0.0f;
    std::string stringParameter;
};

class AnimationClip {
public:
    std::string name;
    float length = 0.0f;  // seconds; defaults to the last key or event time
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;  // ascending by time, all within [0, length]

    // Loaded from content by path (cached: every caller gets the same clip); null and one log
    // line when the file is missing or malformed.
    static std::shared_ptr<AnimationClip> LoadAsset(std::string_view path);
    // From JSON text; null with `error` set when the text is not a valid clip.
    static std::shared_ptr<AnimationClip> FromJson(std::string_view text, std::string_view name, std::string* error);
};

}  // namespace host
