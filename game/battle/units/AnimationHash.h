#pragma once
// Identifiers of the animation-controller parameters every unit template shares, computed once
// from their names.
namespace game {

struct AnimationHash {
    static const int MOVE;              // "Move", bool
    static const int ATTACK;            // "Attack", bool (a trigger on siege-part controllers)
    static const int GET_HIT;           // "GetHit", trigger
    static const int DIE;               // "Die", trigger
    static const int SPEED;             // "Speed", int: 0 running, 1 walking, -1 walking back
    static const int MOVE_BACK;         // "MoveBack", bool
    static const int RANDOM_ATTACK_ID;  // "RandomAttackID", int
    static const int FLY;               // "Fly", bool
};

}  // namespace game
