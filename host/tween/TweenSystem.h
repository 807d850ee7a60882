#pragma once
// The world's tweens (see Tween.h): a pool of tween records advanced after the late step.
#include <deque>
#include <functional>
#include <vector>

#include "host/core/World.h"
#include "host/tween/Tween.h"

namespace host {

class TweenSystem : public WorldSystem {
public:
    enum class Kind : uint8_t { Move, LocalMove, Scale, ScaleZ, Float, Color, Value, Path };

    struct Record {
        uint32_t gen = 1;
        bool live = false;
        bool started = false;
        bool realTime = false;
        Kind kind = Kind::Float;
        Ease ease = Ease::OutQuad;
        PathType pathType = PathType::CatmullRom;
        PathMode pathMode = PathMode::Full3D;
        int resolution = 10;
        float duration = 0.0f, delay = 0.0f, elapsed = 0.0f, lookAhead = 0.0f;
        Transform* transform = nullptr;
        GameObject* object = nullptr;     // dropped when it is destroyed
        const Component* component = nullptr;
        const void* target = nullptr;
        Vector3 from3, to3;
        Color fromC, toC;
        float from1 = 0.0f, to1 = 0.0f;
        std::function<float()> getF;
        std::function<void(float)> setF;
        std::function<Color()> getC;
        std::function<void(Color)> setC;
        std::function<void()> onComplete;
        std::vector<Vector3> waypoints;
        std::vector<Vector3> samples;   // the sampled path
        std::vector<float> distances;   // distance along the path to each sample
    };

    TweenSystem();
    void AfterLateUpdate(float dt, float unscaledDt) override;
    void ObjectDestroyed(GameObject& g) override;
    void ComponentDestroyed(Component& c) override;

    void Reserve(size_t n);
    Tween Create(Kind kind, const void* target);
    Record* Get(Tween t);
    void Kill(uint32_t slot, bool complete);
    int KillTarget(const void* target, bool complete);
    int KillAll(bool complete);
    bool IsTweening(const void* target) const;
    int running() const { return liveCount_; }
    static Tween Handle(uint32_t slot, uint32_t gen) { return Tween(slot, gen); }

private:
    void Start(Record& r);
    void Apply(Record& r, float e);
    void Finish(uint32_t slot, bool complete);
    void Compact();
    Vector3 PathPoint(const Record& r, float fraction) const;

    std::deque<Record> records_;  // records never move: callbacks may add tweens while one is in hand
    std::vector<uint32_t> free_;
    std::vector<uint32_t> active_;  // in creation order; dead ones until compaction
    int liveCount_ = 0;
    bool updating_ = false;
};

}  // namespace host
