#pragma once
// The few host calls of the battle whose exact form lives in other host folders (physics bodies,
// animation culling, sprites, particles, sounds, tweens), gathered in one place.
#include "host/math/Math.h"

namespace host {
class Animator;
class Rigidbody;
class Collider;
class SpriteRenderer;
class ParticleSystem;
class AudioSource;
class Transform;
class GameObject;
}  // namespace host

namespace game::glue {

// Places the body at once (not at the next physics step).
void SetBodyPosition(host::Rigidbody* rb, host::Vector3 p);
void SetBodyRotation(host::Rigidbody* rb, host::Quaternion q);
host::Vector3 BodyPosition(host::Rigidbody* rb);
host::Quaternion BodyRotation(host::Rigidbody* rb);
void MoveBody(host::Rigidbody* rb, host::Vector3 p);
void TurnBody(host::Rigidbody* rb, host::Quaternion q);
void SetKinematic(host::Rigidbody* rb, bool on);

void SetColliderEnabled(host::Collider* c, bool on);
bool ColliderBounds(host::Collider* c, host::Vector3& center, host::Vector3& extents);

// Animate also off screen (dying units), or cull transform updates off screen (the default).
void SetAnimateAlways(host::Animator* a, bool always);
void SetAnimatorEnabled(host::Animator* a, bool on);
void RebindAnimator(host::Animator* a);
bool AnimatorInitialized(host::Animator* a);
void SetBool(host::Animator* a, int hash, bool v);
void SetInteger(host::Animator* a, int hash, int v);
void SetTrigger(host::Animator* a, int hash);
void ResetTrigger(host::Animator* a, int hash);

host::SpriteRenderer* FindSprite(host::GameObject& g);
void SetSpriteColor(host::SpriteRenderer* s, host::Color c);
void SetSpriteEnabled(host::SpriteRenderer* s, bool on);
// Multiplies a colour into the object's own renderer (its side's colour on a unit's cloth).
void SetRendererTint(host::GameObject& g, host::Color c);

void PlayParticle(host::ParticleSystem* p);
void StopParticle(host::ParticleSystem* p);

void PlayAudio(host::AudioSource* a);
void StopAudio(host::AudioSource* a);

// Animates the local z scale of `t` to `to` over `seconds`.
void TweenScaleZ(host::Transform* t, float to, float seconds);

}  // namespace game::glue
