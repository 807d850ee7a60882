/*
 * Hashes the shared animator parameter names during static initialisation, so callers pass
 * integers instead of strings. Initialisers in other source files should not read these values,
 * because the order between files is unspecified.
 */
#include "game/battle/units/AnimationHash.h"

#include "host/anim/Animator.h"

namespace game {

const int AnimationHash::MOVE = host::Animator::StringToHash("Move");
const int AnimationHash::ATTACK = host::Animator::StringToHash("Attack");
const int AnimationHash::GET_HIT = host::Animator::StringToHash("GetHit");
const int AnimationHash::DIE = host::Animator::StringToHash("Die");
const int AnimationHash::SPEED = host::Animator::StringToHash("Speed");
const int AnimationHash::MOVE_BACK = host::Animator::StringToHash("MoveBack");
const int AnimationHash::RANDOM_ATTACK_ID = host::Animator::StringToHash("RandomAttackID");
const int AnimationHash::FLY = host::Animator::StringToHash("Fly");

}  // namespace game
