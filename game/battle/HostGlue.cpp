/*
 * Forwards battle code's requests to the engine's bodies, colliders, animators, renderers,
 * particles, sounds and tweens. Pointer arguments may be null: the call then does nothing, or a
 * query hands back a neutral answer, so callers can pass optional parts without a check. Animator
 * parameters have a second condition, since they are passed on only once the animator is
 * initialized. Nothing is stored here; each effect lands on the host object that was passed in.
 */
#include "game/battle/HostGlue.h"

#include "host/anim/Animator.h"
#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "host/physics/Collider.h"
#include "host/physics/Rigidbody.h"
#include "host/audio/AudioSource.h"
#include "host/render/ParticleSystem.h"
#include "host/render/Renderer.h"
#include "host/tween/Tween.h"

namespace game::glue {

void SetBodyPosition(host::Rigidbody* rb, host::Vector3 p) {
    if (rb) rb->SetPosition(p);
}
void SetBodyRotation(host::Rigidbody* rb, host::Quaternion q) {
    if (rb) rb->SetRotation(q);
}
// A null body gives a default-built vector, which can't be told from a real position. Callers to
// whom the difference matters must test the pointer first.
host::Vector3 BodyPosition(host::Rigidbody* rb) { return rb ? rb->position() : host::Vector3(); }
host::Quaternion BodyRotation(host::Rigidbody* rb) { return rb ? rb->rotation() : host::Quaternion::identity(); }
// Goes through MovePosition, while SetBodyPosition uses SetPosition. Immediate placement is
// promised only for the latter, so the two are not interchangeable.
void MoveBody(host::Rigidbody* rb, host::Vector3 p) {
    if (rb) rb->MovePosition(p);
}
void TurnBody(host::Rigidbody* rb, host::Quaternion q) {
    if (rb) rb->MoveRotation(q);
}
void SetKinematic(host::Rigidbody* rb, bool on) {
    if (rb) rb->isKinematic = on;
}

void SetColliderEnabled(host::Collider* c, bool on) {
    if (c) c->SetEnabled(on);
}
// On a null collider both outputs keep their old contents, so the result must be tested before
// they are read.
bool ColliderBounds(host::Collider* c, host::Vector3& center, host::Vector3& extents) {
    if (!c) return false;
    host::Bounds b = c->bounds();
    center = b.center;
    extents = b.extents;
    return true;
}

// Turning it off sets CullUpdateTransforms whatever the mode was before; the earlier mode is not
// remembered.
void SetAnimateAlways(host::Animator* a, bool always) {
    if (a)
        a->cullingMode = always ? host::AnimatorCullingMode::AlwaysAnimate : host::AnimatorCullingMode::CullUpdateTransforms;
}
void SetAnimatorEnabled(host::Animator* a, bool on) {
    if (a) a->SetEnabled(on);
}
void RebindAnimator(host::Animator* a) {
    if (a) a->Rebind();
}
bool AnimatorInitialized(host::Animator* a) { return a && a->isInitialized(); }
// A value set before the animator is initialized is dropped, not queued, so the caller must set it
// again later. AnimatorInitialized tells whether it would get through. The integer and trigger
// calls below follow the same rule.
void SetBool(host::Animator* a, int hash, bool v) {
    if (a && a->isInitialized()) a->SetBool(hash, v);
}
void SetInteger(host::Animator* a, int hash, int v) {
    if (a && a->isInitialized()) a->SetInteger(hash, v);
}
void SetTrigger(host::Animator* a, int hash) {
    if (a && a->isInitialized()) a->SetTrigger(hash);
}
void ResetTrigger(host::Animator* a, int hash) {
    if (a && a->isInitialized()) a->ResetTrigger(hash);
}

// The result can go straight into SetSpriteColor or SetSpriteEnabled, which both accept null.
host::SpriteRenderer* FindSprite(host::GameObject& g) {
    return g.GetComponent<host::SpriteRenderer>();
}
void SetSpriteColor(host::SpriteRenderer* s, host::Color c) {
    if (s) s->color = c;
}
void SetSpriteEnabled(host::SpriteRenderer* s, bool on) {
    if (s) s->SetEnabled(on);
}

void SetRendererTint(host::GameObject& g, host::Color c) {
    if (auto* r = g.GetComponent<host::Renderer>()) r->tint = c;
}

void PlayParticle(host::ParticleSystem* p) {
    if (p) p->Play();
}
void StopParticle(host::ParticleSystem* p) {
    if (p) p->Stop();
}

void PlayAudio(host::AudioSource* a) {
    if (a) a->Play();
}
void StopAudio(host::AudioSource* a) {
    if (a) a->Stop();
}

void TweenScaleZ(host::Transform* t, float to, float seconds) {
    if (!t) return;
    // An older tween on this transform must end first, or both would write the same scale.
    host::Tweens::Kill(t);
    // The setter reads the whole scale afresh at each step and replaces only z, so changes made to
    // x and y meanwhile survive: (1, 2, 1) sent to 0 ends as (1, 2, 0). Both lambdas hold the raw
    // pointer, so the transform must outlive the tween or have it killed first.
    host::Tweens::Float([t] { return t->localScale().z; },
                        [t](float z) {
                            host::Vector3 s = t->localScale();
                            s.z = z;
                            t->SetLocalScale(s);
                        },
                        to, seconds, t);
}

}  // namespace game::glue
