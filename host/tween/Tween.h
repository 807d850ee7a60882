#pragma once
// Tweens: a value (a transform's position or scale, a canvas group's alpha, a colour, any
// float) animated from where it is to a target over a duration, with an ease, an optional
// start delay and a completion callback. Path tweens move a transform along waypoints.
//
//     Tweens::Scale(gridArea, Vector3::one(), 0.2f).SetEase(Ease::OutBack).OnComplete([this] { EndStep(); });
//     Tweens::Fade(gameGuiGroup, 0.0f, 0.6f).SetEase(Ease::InCirc).OnComplete([this] { GameOverEnd(); });
//     Tweens::Fade(toastGroup, 1.0f, 0.4f).SetEase(Ease::OutCirc);
//     Tweens::Fade(toastGroup, 0.0f, 0.4f).SetDelay(1.5f).SetEase(Ease::InCirc);
//     Tweens::ScaleZ(flame, 10.0f, 0.5f);
//     Tweens::Float([&] { return speed; }, [&](float v) { speed = v; }, 0.0f, 1.0f, this);
//     Tweens::Path(transform(), points, duration, PathType::CatmullRom, PathMode::Full3D, 10)
//         .SetLookAt(0.01f).SetEase(Ease::Linear).OnComplete([this] { playerMovement->StopFlying(); });
//     Tweens::Kill(&transform());             // stop without completing (no callback)
//     Tweens::Kill(&toastGroup, true);        // jump to the end and call the callbacks
//
// Timing. Tweens advance once a frame after the components' late step, on game time (frozen
// by a time scale of 0) unless SetUpdate(true) puts them on real time. A tween waits out its
// delay first; its start value is read when the delay ends, so a tween made after a direct
// set (scale 1.2, then tween to 1) starts from the set value. It ends exactly on its target
// value; then its OnComplete runs (once). A duration of 0 ends at the first advance. The
// ease is Ease::OutQuad unless set (path tweens: Ease::Linear).
//
// Targets. Every tween has a target key (what it animates unless SetTarget says otherwise:
// the transform, the canvas group, or the key given to Float/ColorTo/Value). Kill(target)
// stops that target's tweens, with `complete` first setting their end values and calling
// their callbacks. A tween whose object or target component is destroyed is dropped silently.
//
// Paths. A path runs from the transform's position when it starts through the waypoints in
// order. CatmullRom passes through every waypoint on a smooth curve (ends mirrored), sampled
// with `resolution` subdivisions per segment; Linear runs straight between them. Progress is
// by distance along the sampled curve, so the speed is constant (with a linear ease). With
// SetLookAt(a) the transform faces the point a fraction `a` of the whole path ahead (the end's
// direction once that point would pass the end); PathMode::TopDown2D keeps it level.
//
// Handles are small values; a handle of a finished or killed tween is simply inactive.
// Storage is pooled: Tweens::SetCapacity(n) makes room for n running tweens up front, and
// frames never allocate. Path tweens keep their sampled curve in the pooled tween.
#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

#include "host/math/Math.h"
#include "host/tween/Ease.h"

namespace host {

class Transform;
class GameObject;
class Component;

enum class PathType : uint8_t { Linear, CatmullRom };
enum class PathMode : uint8_t { Full3D, TopDown2D };

class Tween {
public:
    Tween() = default;

    // Running, or waiting out its delay.
    bool IsActive() const;
    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    // True: advances on real time, also while the game is paused.
    Tween& SetUpdate(bool realTime);
    Tween& SetTarget(const void* target);
    Tween& OnComplete(std::function<void()> callback);
    // Path tweens: face the point `ahead` (a fraction of the path) further along.
    Tween& SetLookAt(float ahead);
    // Stops it; with `complete`, first its end value and its callback.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }

    bool operator==(const Tween& o) const { return slot_ == o.slot_ && gen_ == o.gen_; }

private:
    friend class TweenSystem;
    Tween(uint32_t slot, uint32_t gen) : slot_(slot), gen_(gen) {}
    uint32_t slot_ = 0;
    uint32_t gen_ = 0;  // 0: no tween
};

struct Tweens {
    // Room for this many running tweens without growing. `sequences` is accepted for callers
    // that also size sequence storage; tweens here need none.
    static void SetCapacity(int tweens, int sequences = 0);

    static Tween Move(Transform& t, Vector3 to, float duration);
    static Tween LocalMove(Transform& t, Vector3 to, float duration);
    static Tween Scale(Transform& t, Vector3 to, float duration);
    static Tween Scale(Transform& t, float to, float duration) { return Scale(t, Vector3(to, to, to), duration); }
    // The local z scale alone (a flame growing to its length); x and y stay as they are.
    static Tween ScaleZ(Transform& t, float to, float duration);
    static Tween Float(std::function<float()> get, std::function<void(float)> set, float to, float duration,
                       const void* target);
    static Tween ColorTo(std::function<Color()> get, std::function<void(Color)> set, Color to, float duration,
                         const void* target);
    // From `from` to `to`, handing each value to `onValue`.
    static Tween Value(float from, float to, float duration, std::function<void(float)> onValue,
                       const void* target = nullptr);
    static Tween Path(Transform& t, const std::vector<Vector3>& waypoints, float duration,
                      PathType type = PathType::CatmullRom, PathMode mode = PathMode::Full3D, int resolution = 10);

    // The alpha of anything with a float `alpha` member or SetAlpha/alpha() (a canvas group).
    template <class G>
    static Tween Fade(G& group, float to, float duration) {
        Tween tw;
        if constexpr (requires(G& g) { g.alpha = 1.0f; }) {
            tw = Float([&group] { return static_cast<float>(group.alpha); }, [&group](float a) { group.alpha = a; }, to,
                       duration, &group);
        } else {
            tw = Float([&group] { return group.alpha(); }, [&group](float a) { group.SetAlpha(a); }, to, duration, &group);
        }
        if constexpr (std::is_base_of_v<Component, G>) WatchComponent(tw, group);
        return tw;
    }

    // Stops the target's tweens; returns how many.
    static int Kill(const void* target, bool complete = false);
    static int KillAll(bool complete = false);
    static bool IsTweening(const void* target);
    static int runningCount();

    // The tween stops (silently) when this component or its object is destroyed.
    static void WatchComponent(Tween t, Component& c);
};

}  // namespace host
