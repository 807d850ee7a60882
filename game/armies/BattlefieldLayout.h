#pragma once
// Developer sizing of the battlefield grid for generated battles of any size: re-lays the
// eight placement quads for a new `sides` so neighbouring cells stay `spacing` apart, keeping
// the authored layout (back quads behind front quads, tops at +z, the two front lines
// `frontGap` apart across x = 0). The authored game never calls it; the headless runner and
// the benchmark do, before spawning.
namespace game {

class Level_Manager;

void LayOutQuads(Level_Manager& lm, int sides, float spacing, float frontGap);

// The spacing that fits a side of `sides` columns per quad into `halfWidth` (x, from the middle)
// and `halfDepth` (z), at most `maxSpacing`.
float FittingSpacing(int sides, float offsetQuad, float frontGap, float halfWidth, float halfDepth, float maxSpacing);

}  // namespace game
