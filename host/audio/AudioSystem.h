#pragma once
// The audio's part of the frame: after the late step it brings the output in line with every
// source (starts, stops, gains, places) and, on the loopback output, mixes the frame's sound.
#include <vector>

#include "host/core/World.h"

namespace host {

class AudioSource;

class AudioSystem : public WorldSystem {
public:
    int order() const override { return 100; }
    void AfterLateUpdate(float dt, float unscaledDt) override;
    void ComponentDestroyed(Component& c) override;

    void Add(AudioSource& s);
    void Remove(AudioSource& s);
    size_t sourceCount() const { return sources_.size(); }

private:
    std::vector<AudioSource*> sources_;
};

}  // namespace host
