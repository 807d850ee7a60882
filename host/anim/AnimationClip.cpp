/*
 * Reads animation clips from JSON and samples their tracks at a given time. Loading goes from a
 * cached path lookup through text parsing to one strict pass that either yields a complete clip or
 * a message naming the faulty part. That pass sets up what sampling relies on: ascending key
 * times, at least one key per track, neighbouring rotations on the same side and prepared arcs.
 * Sampling changes nothing, so one clip can serve many animators.
 */
#include "host/anim/AnimationClip.h"

#include <cstdint>

#include <algorithm>

#include "host/anim/detail/Content.h"
#include "host/core/Log.h"
#include "host/core/JsonRead.h"
#include "host/core/Resources.h"

namespace host {

namespace {
// The key segment holding t: i with times[i] <= t < times[i + 1]; the caller handles the ends.
size_t Segment(const std::vector<float>& times, float t) {
    // Finds the first key strictly later than t and steps back one. For times 0, 0.5, 0.5, 1 and t
    // = 0.5 that is index 3 - 1 = 2, so of two keys at one time the later one wins. A t before the
    // first key would wrap below zero, hence the callers' end checks.
    auto it = std::upper_bound(times.begin(), times.end(), t);
    return static_cast<size_t>(it - times.begin()) - 1;
}
}  // namespace

Vector3 AnimationTrack::SampleVector(float t) const {
    if (vectors.empty()) return {};
    // The two end checks also settle a track with a single key, so Segment is reached only with a
    // key on both sides of t.
    if (t <= times.front()) return vectors.front();
    if (t >= times.back()) return vectors.back();
    size_t i = Segment(times, t);
    float span = times[i + 1] - times[i];
    // The share of the segment already covered: between keys at 0 and 0.5, t = 0.125 gives u =
    // 0.25. The test on the span keeps the division from ever seeing zero.
    float u = span > 0.0f ? (t - times[i]) / span : 1.0f;
    return Vector3::LerpUnclamped(vectors[i], vectors[i + 1], u);
}

Quaternion AnimationTrack::SampleRotation(float t) const {
    if (rotations.empty()) return Quaternion::identity();
    if (t <= times.front()) return rotations.front();
    if (t >= times.back()) return rotations.back();
    size_t i = Segment(times, t);
    float span = times[i + 1] - times[i];
    float u = span > 0.0f ? (t - times[i]) / span : 1.0f;
    // Only the counts are compared. Changing a key's value without calling Prepare leaves the
    // count equal, and the old arcs would still be used.
    if (arcs.size() + 1 == rotations.size()) return Quaternion::SlerpOnArc(arcs[i], u);
    return Quaternion::SlerpUnclamped(rotations[i], rotations[i + 1], u);
}

void AnimationTrack::Prepare() {
    arcs.clear();
    // Written as i + 1 < size so that an empty list does not wrap around; n keys give n - 1 arcs.
    for (size_t i = 0; i + 1 < rotations.size(); ++i) arcs.push_back(Quaternion::MakeSlerpArc(rotations[i], rotations[i + 1]));
}

namespace detail {

namespace {
bool ReadFloats(const nlohmann::json& v, float* out, size_t n) {
    // The count must match exactly, which lets the caller tell a three-number rotation from a
    // four-number one. After a failure `out` may be partly written.
    if (!v.is_array() || v.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (!JsonFloat(v[i], out[i])) return false;
    }
    return true;
}
}  // namespace

// Stops at the first problem and returns null with `error` set, so a half-read clip never gets
// out. Tracks, events, loop and length are all optional: an empty object is a valid clip of length
// 0.
std::shared_ptr<AnimationClip> ParseClip(const nlohmann::json& j, std::string_view name, std::string& error) {
    if (!j.is_object()) {
        error = "a clip is a JSON object";
        return nullptr;
    }
    auto clip = std::make_shared<AnimationClip>();
    clip->name = std::string(name);
    // The latest key or event time met so far; it becomes the default length and the lower limit
    // for a stated one.
    float last = 0.0f;
    if (j.contains("loop")) {
        if (!j["loop"].is_boolean()) {
            error = "\"loop\" is true or false";
            return nullptr;
        }
        clip->loop = j["loop"].get<bool>();
    }
    if (j.contains("tracks")) {
        const auto& tracks = j["tracks"];
        if (!tracks.is_array()) {
            error = "\"tracks\" is a list";
            return nullptr;
        }
        for (size_t ti = 0; ti < tracks.size(); ++ti) {
            const auto& tj = tracks[ti];
            // Positions in messages count from 0, so the first track is "track 0".
            std::string where = "track " + std::to_string(ti);
            if (!tj.is_object() || !tj.contains("property") || !tj["property"].is_string()) {
                error = where + ": needs a \"property\"";
                return nullptr;
            }
            AnimationTrack tr;
            if (tj.contains("path")) {
                if (!tj["path"].is_string()) {
                    error = where + ": \"path\" is a text";
                    return nullptr;
                }
                tr.path = tj["path"].get<std::string>();
            }
            std::string prop = tj["property"].get<std::string>();
            if (prop == "localPosition") tr.property = TrackProperty::LocalPosition;
            else if (prop == "localRotation") tr.property = TrackProperty::LocalRotation;
            else if (prop == "localScale") tr.property = TrackProperty::LocalScale;
            else {
                error = where + ": unknown property \"" + prop + "\" (localPosition, localRotation, localScale)";
                return nullptr;
            }
            // An empty list is refused because sampling reads the first and last key time.
            if (!tj.contains("keys") || !tj["keys"].is_array() || tj["keys"].empty()) {
                error = where + ": needs a list of \"keys\"";
                return nullptr;
            }
            for (const auto& k : tj["keys"]) {
                float t = 0;
                if (!k.is_object() || !k.contains("t") || !JsonFloat(k["t"], t) || !k.contains("v")) {
                    error = where + ": a key is { \"t\": time, \"v\": value }";
                    return nullptr;
                }
                // Written as a negated comparison so that NaN fails too. Equal times pass: two
                // keys at 0.5 make the value jump there instead of gliding.
                if (!(t >= 0.0f) || (!tr.times.empty() && t < tr.times.back())) {
                    error = where + ": key times are ascending and not negative";
                    return nullptr;
                }
                float v[4] = {0, 0, 0, 1};
                if (tr.property == TrackProperty::LocalRotation) {
                    if (ReadFloats(k["v"], v, 3)) {
                        tr.rotations.push_back(Quaternion::Euler(v[0], v[1], v[2]));
                    } else if (ReadFloats(k["v"], v, 4)) {
                        tr.rotations.push_back(Quaternion::Normalize({v[0], v[1], v[2], v[3]}));
                    } else {
                        error = where + ": a rotation is [x, y, z] degrees or [x, y, z, w]";
                        return nullptr;
                    }
                    // Neighbouring keys on the same hemisphere, so interpolation takes the short way.
                    size_t n = tr.rotations.size();
                    // q and -q are the same rotation, so flipping the sign changes the path and
                    // not the pose: a dot product of -0.9 becomes 0.9. The comparison is with the
                    // previous key after its own flip, which carries the choice along the whole
                    // track.
                    if (n > 1 && Quaternion::Dot(tr.rotations[n - 2], tr.rotations[n - 1]) < 0.0f) {
                        Quaternion& q = tr.rotations[n - 1];
                        q = {-q.x, -q.y, -q.z, -q.w};
                    }
                } else {
                    if (!ReadFloats(k["v"], v, 3)) {
                        error = where + ": a value is [x, y, z]";
                        return nullptr;
                    }
                    tr.vectors.push_back({v[0], v[1], v[2]});
                }
                tr.times.push_back(t);
                last = std::max(last, t);
            }
            // Comes after the last key, since the arcs are built from the signs settled above.
            tr.Prepare();
            clip->tracks.push_back(std::move(tr));
        }
    }
    if (j.contains("events")) {
        const auto& events = j["events"];
        if (!events.is_array()) {
            error = "\"events\" is a list";
            return nullptr;
        }
        for (size_t ei = 0; ei < events.size(); ++ei) {
            const auto& ej = events[ei];
            std::string where = "event " + std::to_string(ei);
            AnimationEvent e;
            if (!ej.is_object() || !ej.contains("time") || !JsonFloat(ej["time"], e.time) || !ej.contains("function") ||
                !ej["function"].is_string() || ej["function"].get<std::string>().empty()) {
                error = where + ": needs a \"time\" and a \"function\"";
                return nullptr;
            }
            if (!(e.time >= 0.0f)) {
                error = where + ": \"time\" is not negative";
                return nullptr;
            }
            e.functionName = ej["function"].get<std::string>();
            if (ej.contains("int")) {
                int64_t i = 0;
                // Read into 64 bits with the limits of 32, so a number too large is an error
                // instead of being cut down.
                if (!JsonInt(ej["int"], INT32_MIN, INT32_MAX, i)) {
                    error = where + ": \"int\" is a whole number";
                    return nullptr;
                }
                e.intParameter = static_cast<int>(i);
            }
            if (ej.contains("float")) {
                if (!JsonFloat(ej["float"], e.floatParameter)) {
                    error = where + ": \"float\" is a number";
                    return nullptr;
                }
            }
            if (ej.contains("string")) {
                if (!ej["string"].is_string()) {
                    error = where + ": \"string\" is a text";
                    return nullptr;
                }
                e.stringParameter = ej["string"].get<std::string>();
            }
            last = std::max(last, e.time);
            clip->events.push_back(std::move(e));
        }
        // Stable, so events at the same time keep their order in the file, which is also the order
        // the animator queues them in.
        std::stable_sort(clip->events.begin(), clip->events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }
    clip->length = last;
    if (j.contains("length")) {
        float length = 0;
        // With a last key at 0.5 and an event at 1.0 the length defaults to 1.0. A stated 0.8 is
        // refused, as the event would lie beyond the end; 1.2 is accepted and holds the final
        // values for the last 0.2 seconds.
        if (!JsonFloat(j["length"], length) || !(length >= last)) {
            error = "\"length\" is a number no shorter than the last key or event";
            return nullptr;
        }
        clip->length = length;
    }
    return clip;
}

}  // namespace detail

std::shared_ptr<AnimationClip> AnimationClip::FromJson(std::string_view text, std::string_view name,
                                                       std::string* error) {
    std::string err;
    nlohmann::json j;
    std::shared_ptr<AnimationClip> clip;
    if (ReadJson(text, name, j, err)) clip = detail::ParseClip(j, name, err);
    // `error` may be null, and on success it is left untouched.
    if (!clip && error) *error = err;
    return clip;
}

std::shared_ptr<AnimationClip> AnimationClip::LoadAsset(std::string_view path) {
    return Resources::Cached<AnimationClip>(path, [path]() -> std::shared_ptr<AnimationClip> {
        std::optional<std::string> text = Resources::ReadFile(path, {".json"}, "animation clip");
        if (!text) return nullptr;
        std::string error;
        std::shared_ptr<AnimationClip> clip = FromJson(*text, path, &error);
        // The log line is written inside the loader passed to the cache, because FromJson itself
        // only reports to its caller.
        if (!clip) Log::Line("Animation clip \"" + std::string(path) + "\" not loaded: " + error);
        return clip;
    });
}

}  // namespace host
