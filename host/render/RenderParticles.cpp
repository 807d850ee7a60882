// Particles in a prepared frame: every live particle of every playing system becomes one
// instance, a camera-facing quad (billboard) or a small mesh, batched like everything else.
// The simulation (ParticleSystem) lives in its own files; this only reads its particle array.
#include <cmath>
#include <cstring>

#include "host/render/RenderWorld.h"

#include "host/render/ParticleSystem.h"

namespace host {

namespace {
// The three axes fill the first rows of the matrix and the position the last, so any size must
// already be in the axes. Offset 0 and scale 1 in uv show the whole picture.
void Put(InstanceData& d, Vector3 ax, Vector3 ay, Vector3 az, Vector3 pos, Color c) {
    const float m[16] = {ax.x, ax.y, ax.z, 0, ay.x, ay.y, ay.z, 0, az.x, az.y, az.z, 0, pos.x, pos.y, pos.z, 1};
    std::memcpy(d.model, m, sizeof(m));
    d.color[0] = c.r;
    d.color[1] = c.g;
    d.color[2] = c.b;
    d.color[3] = c.a;
    d.uv[0] = d.uv[1] = 0;
    d.uv[2] = d.uv[3] = 1;
}
}  // namespace

// Prepare calls this once out.eye is set and counts_ are cleared, and before it orders the
// batches, because the slots and counts added here decide that order.
void RenderWorld::PrepareParticles(const Camera& camera, DrawList& out) {
    ParticleWorld* pw = camera.gameObject().world().FindSystem<ParticleWorld>();
    if (!pw) return;
    Quaternion camRot = camera.transform().rotation();
    const Vector3 right = camRot * Vector3::right(), up = camRot * Vector3::up(), fwd = camRot * Vector3::forward();
    static const std::shared_ptr<Mesh> quad = Mesh::Primitive(PrimitiveType::Quad);
    for (ParticleSystem* ps : pw->systems()) {
        int n = ps->particleCount();
        if (n <= 0 || !ps->gameObject().activeInHierarchy()) continue;
        const Particle* parts = ps->particles();
        bool asMesh = ps->renderMode == ParticleRenderMode::Mesh;
        const Mesh* mesh = quad.get();
        const Texture* tex = nullptr;
        uint8_t flags = kBatchUnlit | kBatchTransparent | kBatchDoubleSided;
        if (asMesh) {
            auto& cached = particleMeshes_[ps->mesh];
            if (!cached) cached = Mesh::LoadAsset(ps->mesh.empty() ? "Box" : ps->mesh);
            if (!cached || cached->lods.empty()) continue;
            mesh = cached.get();
            flags = ps->startColor.a < 0.999f ? kBatchTransparent : 0;
        } else if (!ps->texture.empty()) {
            // The map's shared pointer keeps the texture alive for the raw pointer stored in the
            // batch slot, which lasts as long as the world. A failed load falls back to the disc.
            auto& cached = particleTextures_[ps->texture];
            if (!cached) cached = Texture::LoadAsset(ps->texture);
            tex = cached ? cached.get() : Texture::Disc().get();
        } else {
            tex = Texture::Disc().get();
        }
        // The last level is the coarsest; the check for empty lods above keeps this index from
        // going below 0.
        int lod = asMesh ? static_cast<int>(mesh->lods.size()) - 1 : 0;  // particles are small
        uint32_t slot = BatchFor(mesh, lod, tex, flags, out);
        for (int i = 0; i < n; ++i) {
            const Particle& p = parts[i];
            float size = ps->SizeOf(p);
            Vector3 v = p.position - out.eye;
            // Depth along the view, with the size as margin: at near clip 0.3 and size 0.5, a
            // particle is dropped once it is more than 0.2 behind the eye.
            if (Vector3::Dot(v, fwd) < camera.nearClipPlane - size) continue;  // behind the eye
            float a = p.rotation * Mathf::Deg2Rad, c = host::Mathf::Cos(a), s = host::Mathf::Sin(a);
            Item it;
            it.batch = slot;
            if (asMesh) {
                // The mesh faces along its flight, rolled about that axis first. Below a speed of
                // about 0.001 there is no usable direction, so world forward stands in.
                Quaternion q = Quaternion::LookRotation(p.velocity.sqrMagnitude() > 1e-6f ? p.velocity : Vector3::forward()) *
                               Quaternion::Euler(0, 0, p.rotation);
                Put(it.data, q * Vector3(size, 0, 0), q * Vector3(0, size, 0), q * Vector3(0, 0, size), p.position,
                    ps->ColorOf(p));
            } else {
                // Turns the quad within the view plane: at 90 degrees c is 0 and s is 1, so its x
                // axis becomes up and its y axis becomes minus right.
                Vector3 ax = (right * c + up * s) * size, ay = (up * c - right * s) * size;
                Put(it.data, ax, ay, fwd, p.position, ps->ColorOf(p));
            }
            items_.push_back(it);
            // Must match the items pushed for this slot: Prepare sizes out.instances and places
            // each batch by these counts.
            ++counts_[slot];
            out.triangles += static_cast<int>(mesh->lods[static_cast<size_t>(lod)].indices.size() / 3);
        }
    }
}

}  // namespace host
