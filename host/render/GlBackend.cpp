// The OpenGL backend: draws a DrawList with one instanced call per batch. The shaders are
// written once in the subset shared by OpenGL 3.3 core and OpenGL ES 3.0 (so a browser build
// with WebGL 2 can use them); only the version line differs.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#endif

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/core/Log.h"
#include "host/render/GraphicsBackend.h"
#include "host/render/RenderWorld.h"
#include "host/ui/DrawList.h"
#include "host/ui/Font.h"

namespace host::gfx {
namespace {

// The fog of a fragment at distance d; uFog is (mode: 0 off, 1 linear, 2 exp, 3 exp2,
// density, start, end). Shared by the shaders that fade into the fog. A shader built for one
// fog mode (FOG_MODE defined) has the others left out; one without it picks by uFog.x.
#define FOG_AMOUNT_GLSL \
    "float fogAmount(float d) {\n" \
    "#if !defined(FOG_MODE)\n" \
    "    if (uFog.x < 0.5) return 0.0;\n" \
    "    if (uFog.x < 1.5) return clamp((d - uFog.z) / max(uFog.w - uFog.z, 1e-4), 0.0, 1.0);\n" \
    "    if (uFog.x < 2.5) return 1.0 - exp(-uFog.y * d);\n" \
    "    float k = uFog.y * d;\n" \
    "    return 1.0 - exp(-k * k);\n" \
    "#elif FOG_MODE == 1\n" \
    "    return clamp((d - uFog.z) / max(uFog.w - uFog.z, 1e-4), 0.0, 1.0);\n" \
    "#elif FOG_MODE == 2\n" \
    "    return 1.0 - exp(-uFog.y * d);\n" \
    "#else\n" \
    "    float k = uFog.y * d;\n" \
    "    return 1.0 - exp(-k * k);\n" \
    "#endif\n" \
    "}\n"

// The mesh shaders come in variants, one per batch kind, chosen by the defines at their top
// (built the first time a kind is drawn). On a software rasteriser every value handed from the
// vertex to the pixel costs each triangle's set-up and each pixel, and every test left in a
// shader is paid in full, so each variant carries only what its batch needs:
//   TEXTURED     a picture multiplies the colour.
//   UNLIT        no light at all.
//   PIXEL_LIGHT  light reckoned per pixel: only double-sided lit surfaces, whose facing (and so
//                their normal's sign) is known only per pixel. Everything else is lit per
//                vertex: a flat face lights the same either way, and the figures' parts are
//                too small on screen to show the difference on the round ones.
//   PIXEL_FOG    fog reckoned per pixel: wide surfaces (the ground, one quad hundreds of metres
//                across), whose distance changes a lot across them. A part is small beside its
//                distance, so its fog is taken at its corners; untextured and lit per vertex,
//                the fog is folded into the vertex colour and a pixel costs nothing but its
//                colour.
//   FOG_MODE     the scene's fog formula (1 linear, 2 exp, 3 exp2); none: no fog.
//   COPIES       the batch is drawn as copies of its shape laid end to end (see Rasteriser):
//                each vertex names its copy, whose placement, colour and texture offset come
//                from a uniform block laid out as InstanceData. Its value is the block's length.
//   BLENDED      blended batches drop the pixels they leave clear; solid ones never discard,
//                so the depth test can write as it goes and hidden pixels are never shaded.
//                Solid ones are opaque: their colour goes to the pixels without its alpha,
//                which they leave at 1 (what the shadows' first pass starts from).
#define MESH_VARIANT_GLSL \
    "#ifdef BLENDED\n" \
    "#define COLOR_OUT vec4\n" \
    "#else\n" \
    "#define COLOR_OUT vec3\n" \
    "#endif\n" \
    "#if !defined(TEXTURED) && !defined(PIXEL_LIGHT)\n" \
    "#define FOG_IN_COLOR 1\n" \
    "#endif\n" \
    "#if defined(FOG_MODE) && !defined(PIXEL_FOG) && !defined(FOG_IN_COLOR)\n" \
    "#define VERTEX_FOG 1\n" \
    "#endif\n"

#define MESH_LIGHT_GLSL \
    "vec3 lightFor(vec3 n) {\n" \
    "    float diffuse = max(dot(n, -uLightDir), 0.0);\n" \
    "    // Sky-lit from above, a little bounce from below: shapes stay readable in shade.\n" \
    "    float hemi = 0.8 + 0.2 * n.y;\n" \
    "    return uAmbient * hemi + uLightColor * diffuse;\n" \
    "}\n"

const char* kMeshVS = MESH_VARIANT_GLSL R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
#ifdef COPIES
layout(location = 4) in float aCopy;
struct Placement {
    mat4 model;
    vec4 color;
    vec4 uv;
};
layout(std140) uniform Placements {
    Placement uPlacements[COPIES];
};
#else
layout(location = 4) in vec4 iM0;
layout(location = 5) in vec4 iM1;
layout(location = 6) in vec4 iM2;
layout(location = 7) in vec4 iM3;
layout(location = 8) in vec4 iColor;
layout(location = 9) in vec4 iUV;
#endif
uniform mat4 uViewProj;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec4 uFog;  // mode (0 off), density, start, end
out COLOR_OUT vColor;
#ifdef TEXTURED
out vec2 vUV;
#endif
#ifdef PIXEL_LIGHT
out vec3 vNormal;
#endif
#if defined(FOG_MODE) && defined(PIXEL_FOG)
out vec3 vFromEye;
#endif
#ifdef VERTEX_FOG
out float vFog;
#endif
)" FOG_AMOUNT_GLSL MESH_LIGHT_GLSL R"(
void main() {
#ifdef COPIES
    Placement copy = uPlacements[int(aCopy)];
    mat4 m = copy.model;
    vec4 iM0 = m[0], iM1 = m[1], iM2 = m[2];
    vec4 iColor = copy.color, iUV = copy.uv;
#else
    mat4 m = mat4(iM0, iM1, iM2, iM3);
#endif
    vec4 w = m * vec4(aPos, 1.0);
    vec4 color = aColor * iColor;
#ifndef UNLIT
    // For a rotation times a scale, dividing by the squared scale gives the normal matrix.
    vec3 s2 = vec3(dot(iM0.xyz, iM0.xyz), dot(iM1.xyz, iM1.xyz), dot(iM2.xyz, iM2.xyz));
    vec3 normal = mat3(m) * (aNormal / max(s2, vec3(1e-8)));
#ifdef PIXEL_LIGHT
    vNormal = normal;
#else
    color.rgb *= lightFor(normalize(normal));
#endif
#endif
#ifdef FOG_MODE
#ifdef PIXEL_FOG
    vFromEye = w.xyz - uEye;
#elif defined(VERTEX_FOG)
    vFog = fogAmount(length(w.xyz - uEye));
#else
    color.rgb = mix(color.rgb, uFogColor, fogAmount(length(w.xyz - uEye)));
#endif
#endif
#ifdef BLENDED
    vColor = color;
#else
    vColor = color.rgb;
#endif
#ifdef TEXTURED
    vUV = aUV * iUV.zw + iUV.xy;
#endif
    gl_Position = uViewProj * w;
}
)";

const char* kMeshFS = MESH_VARIANT_GLSL R"(
in COLOR_OUT vColor;
uniform sampler2D uTex;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform vec4 uFog;  // mode (0 off), density, start, end
#ifdef TEXTURED
in vec2 vUV;
#endif
#ifdef PIXEL_LIGHT
in vec3 vNormal;
#endif
#if defined(FOG_MODE) && defined(PIXEL_FOG)
in vec3 vFromEye;
#endif
#ifdef VERTEX_FOG
in float vFog;
#endif
)" FOG_AMOUNT_GLSL MESH_LIGHT_GLSL R"(
layout(location = 0) out vec4 fragColor;
void main() {
#ifdef BLENDED
    vec4 c = vColor;
#else
    vec4 c = vec4(vColor, 1.0);
#endif
#ifdef TEXTURED
    c *= texture(uTex, vUV);
#endif
#ifdef BLENDED
    if (c.a < 0.01) discard;
#endif
#ifdef PIXEL_LIGHT
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    c.rgb *= lightFor(n);
#endif
#if defined(FOG_MODE) && defined(PIXEL_FOG)
    c.rgb = mix(c.rgb, uFogColor, fogAmount(length(vFromEye)));
#elif defined(VERTEX_FOG)
    c.rgb = mix(c.rgb, uFogColor, vFog);
#endif
#ifdef BLENDED
    fragColor = c;
#else
    fragColor = vec4(c.rgb, 1.0);
#endif
}
)";

// The sky: a grid of SKY_COLUMNS x SKY_ROWS cells over the band of the screen from uBottom (in
// normalised device y) to the top, two triangles a cell, made from the vertex number alone.
// Its colour is reckoned at the grid's corners, from the view direction through each, and
// blended across the cells: the gradient changes slowly across the screen, and a pixel costs
// no more than its colour. Below the band the sky is its ground colour alone, which the screen
// was cleared to. On the far plane: drawn after the solid surfaces, the depth test keeps it to
// the pixels they left.
const char* kSkyVS = R"(
uniform mat4 uInvViewProj;
uniform vec3 uEye;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform float uBottom;
out vec3 vColor;
void main() {
    int cell = gl_VertexID / 6, corner = gl_VertexID - cell * 6;
    // Corners 0-1-2 and 0-2-3 of the cell.
    int cx = (corner == 1 || corner == 2 || corner == 4) ? 1 : 0;
    int cy = (corner == 2 || corner == 4 || corner == 5) ? 1 : 0;
    int column = cell - (cell / SKY_COLUMNS) * SKY_COLUMNS, row = cell / SKY_COLUMNS;
    vec2 p = vec2(float(column + cx) / float(SKY_COLUMNS) * 2.0 - 1.0,
                  mix(uBottom, 1.0, float(row + cy) / float(SKY_ROWS)));
    vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uEye);
    vColor = dir.y >= 0.0 ? mix(uHorizon, uTop, pow(dir.y, 0.6))
                          : mix(uHorizon, uGround, min(-dir.y / GROUND_FADE_DEPTH, 1.0));
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFS = R"(
in vec3 vColor;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

constexpr int kSkyColumns = 8, kSkyRows = 32;

const char* kBlobVS = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iBlob;   // x, z, half size x, half size z
layout(location = 2) in float iAlpha;
layout(location = 3) in vec2 iAxis;   // the ground direction of the first half size
uniform mat4 uViewProj;
uniform vec3 uEye;
uniform vec4 uFog;
out vec2 vCorner;
out float vAlpha;
)" FOG_AMOUNT_GLSL R"(void main() {
    // Just above the looks' ground (0.005) and below the placement quads (0.01), so the quads'
    // wash of colour still lies over a shadow on them.
    vec2 at = iBlob.xy + aCorner.x * iBlob.z * iAxis + aCorner.y * iBlob.w * vec2(-iAxis.y, iAxis.x);
    vec3 w = vec3(at.x, 0.0075, at.y);
    vCorner = aCorner;
    // A blob is small beside its distance: its fading into the fog is taken at the corners.
    vAlpha = iAlpha * (1.0 - fogAmount(length(w - uEye)));
    gl_Position = uViewProj * vec4(w, 1.0);
}
)";

// The shadows' first pass: the light a blob lets through (1 - its darkness) into alpha. Dark in
// the middle, fading softly to nothing at the rim; outside the oval it lets all through, so
// nothing is dropped and the depth test alone decides which pixels are written.
const char* kBlobFS = R"(
in vec2 vCorner;
in float vAlpha;
layout(location = 0) out vec4 fragColor;
void main() {
    float a = vAlpha * (1.0 - smoothstep(0.04, 1.0, dot(vCorner, vCorner)));
    fragColor = vec4(0.0, 0.0, 0.0, 1.0 - a);
}
)";

// The second pass applies the light left in alpha and puts alpha back to 1. Where a blob's
// square reaches past its oval the light left is 1, so the colour stays: no need to know
// the oval again.
const char* kBlobApplyFS = R"(
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(0.0, 0.0, 0.0, 1.0); }
)";

const char* kUiVS = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kUiFS = R"(
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uKind;  // 0 colour alone, 1 picture, 2 glyph coverage
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 c = vColor;
    if (uKind == 1) c *= texture(uTex, vUV);
    else if (uKind == 2) c.a *= texture(uTex, vUV).r;
    fragColor = c;
}
)";

GLuint Compile(GLenum type, const char* body, const char* defines) {
    std::string src = IsEsContext() ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                                    : "#version 330 core\n";
    src += defines;
    src += body;
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[2048];
        glGetShaderInfoLog(s, sizeof(buf), nullptr, buf);
        Log::Line(std::string("Render: shader does not compile: ") + buf);
    }
    return s;
}

struct Program {
    GLuint id = 0;
    std::unordered_map<std::string, GLint> uniforms;
    GLint at(const char* name) {
        auto it = uniforms.find(name);
        if (it != uniforms.end()) return it->second;
        GLint l = glGetUniformLocation(id, name);
        uniforms.emplace(name, l);
        return l;
    }
};

Program Link(const char* vs, const char* fs, const char* defines = "") {
    Program p;
    p.id = glCreateProgram();
    GLuint v = Compile(GL_VERTEX_SHADER, vs, defines), f = Compile(GL_FRAGMENT_SHADER, fs, defines);
    glAttachShader(p.id, v);
    glAttachShader(p.id, f);
    glLinkProgram(p.id);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buf[2048];
        glGetProgramInfoLog(p.id, sizeof(buf), nullptr, buf);
        Log::Line(std::string("Render: shaders do not link: ") + buf);
    }
    glDeleteShader(v);
    glDeleteShader(f);
    return p;
}

// A mesh shader variant's key: which of the defines of kMeshVS it is built with.
enum MeshVariantBits : unsigned {
    kVariantBlended = 1,
    kVariantTextured = 2,
    kVariantUnlit = 4,
    kVariantPixelLight = 8,
    kVariantPixelFog = 16,
    kVariantFogShift = 5,  // two bits: the fog mode, 0 for none
};
constexpr unsigned kMeshVariants = 128;

unsigned MeshVariant(const DrawBatch& b, const DrawList& d) {
    unsigned key = 0;
    if (b.flags & kBatchTransparent) key |= kVariantBlended;
    if (b.texture) key |= kVariantTextured;
    if (b.flags & kBatchUnlit) key |= kVariantUnlit;
    else if (b.flags & kBatchDoubleSided) key |= kVariantPixelLight;
    if (b.flags & kBatchWide) key |= kVariantPixelFog;
    if (d.fog && d.fogMode >= 1 && d.fogMode <= 3) key |= static_cast<unsigned>(d.fogMode) << kVariantFogShift;
    return key;
}

std::string MeshDefines(unsigned key, const std::string& copies) {
    std::string s = copies;
    if (key & kVariantBlended) s += "#define BLENDED 1\n";
    if (key & kVariantTextured) s += "#define TEXTURED 1\n";
    if (key & kVariantUnlit) s += "#define UNLIT 1\n";
    if (key & kVariantPixelLight) s += "#define PIXEL_LIGHT 1\n";
    if (key & kVariantPixelFog) s += "#define PIXEL_FOG 1\n";
    if (unsigned fog = key >> kVariantFogShift) s += "#define FOG_MODE " + std::to_string(fog) + "\n";
    return s;
}

// Copies in one draw at most, and vertices in one shape's copies at most: a crowd's shapes are
// a few dozen vertices each, a wide one (the ground) is drawn alone.
constexpr int kMostCopies = 512;
constexpr int kMostCopyVertices = 65536;
// A blob's corner as a plain vertex: the corner (2), the blob (4), its alpha (1), its axis (2).
constexpr int kBlobCornerFloats = 9;

Rasteriser g_rasteriser = Rasteriser::Auto;

struct GpuMesh {
    uint32_t version = ~0u;
    struct Level {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei count = 0;
        // The shape `copies` times over, each copy's vertices naming it (COPIES).
        GLuint copiesVao = 0, copiesVbo = 0, copiesIbo = 0;
        int copies = 0;
    };
    std::vector<Level> levels;
};

struct GpuTexture {
    GLuint id = 0;
    uint32_t version = ~0u;
};

struct State {
    bool ready = false;
    void* owner = nullptr;  // the context the objects below belong to
    // The mesh variants by MeshVariant's key (see kMeshVS), linked when first drawn; with
    // COPIES when drawing for a software rasteriser.
    Program mesh[kMeshVariants];
    bool copies = false;
    std::string copiesDefine;
    int maxCopies = 1;       // placements in one uniform block
    GLint blockAlign = 256;  // where a bound range of the uniform buffer may start
    GLuint placements = 0;   // the uniform buffer: the frame's placements, chunk by chunk
    size_t placementsCapacity = 0;
    std::vector<uint8_t> placementBytes;
    struct Chunk {
        uint32_t offset;  // in bytes, into `placements`
        uint32_t count;
    };
    std::vector<Chunk> chunks;          // the frame's, batch after batch
    std::vector<uint32_t> batchChunks;  // each batch's first chunk (one past: the next batch's)
    std::vector<Vertex> copyVertices;   // scratch for making copies
    std::vector<uint32_t> copyIndices;
    std::vector<float> copyNumbers;
    // The blobs as plain triangles (copies): six corners each, carrying their blob.
    GLuint blobFlatVao = 0, blobFlat = 0;
    size_t blobFlatCapacity = 0;
    std::vector<float> blobCorners;
    Program sky, blob, blobApply, ui;
    GLuint uiVao = 0, uiBuffer = 0;
    size_t uiCapacity = 0;
    std::vector<float> uiVerts;
    struct Atlas {
        GLuint id = 0;
        uint64_t version = ~0ull;
    };
    std::unordered_map<const FontAtlas*, Atlas> atlases;
    GLuint skyVao = 0;
    GLuint blobVao = 0, blobQuad = 0, blobInstances = 0;
    GLuint instanceBuffer = 0;
    size_t instanceCapacity = 0;
    size_t blobCapacity = 0;
    GLuint white = 0;
    std::unordered_map<uint32_t, GpuMesh> meshes;
    std::unordered_map<uint32_t, GpuTexture> textures;  // by picture id (ids are never reused)
    GLuint fbo = 0, fboColor = 0, fboDepth = 0;
    int fboW = 0, fboH = 0;
    int drawCalls = 0;
};
State g;

void Init() {
    if (g.ready && g.owner == CurrentContextKey()) return;
    g = State();
    g.owner = CurrentContextKey();
    g.copies = g_rasteriser == Rasteriser::Software || (g_rasteriser == Rasteriser::Auto && IsSoftwareRasteriser());
    if (g.copies) {
        GLint blockSize = 16384;
        glGetIntegerv(GL_MAX_UNIFORM_BLOCK_SIZE, &blockSize);
        glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &g.blockAlign);
        if (g.blockAlign < 1) g.blockAlign = 256;
        g.maxCopies = std::clamp(blockSize / static_cast<GLint>(sizeof(InstanceData)), 1, kMostCopies);
        g.copiesDefine = "#define COPIES " + std::to_string(g.maxCopies) + "\n";
        glGenBuffers(1, &g.placements);
    }
    const std::string skyDefines = "#define SKY_COLUMNS " + std::to_string(kSkyColumns) + "\n#define SKY_ROWS " +
                                   std::to_string(kSkyRows) + "\n#define GROUND_FADE_DEPTH " +
                                   std::to_string(kSkyGroundFadeDepth) + "\n";
    g.sky = Link(kSkyVS, kSkyFS, skyDefines.c_str());
    g.blob = Link(kBlobVS, kBlobFS);
    g.blobApply = Link(kBlobVS, kBlobApplyFS);
    g.ui = Link(kUiVS, kUiFS);
    glGenVertexArrays(1, &g.uiVao);
    glBindVertexArray(g.uiVao);
    glGenBuffers(1, &g.uiBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, g.uiBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 32, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(8));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(16));
    glBindVertexArray(0);
    glGenVertexArrays(1, &g.skyVao);
    glGenBuffers(1, &g.instanceBuffer);

    const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    glGenVertexArrays(1, &g.blobVao);
    glBindVertexArray(g.blobVao);
    glGenBuffers(1, &g.blobQuad);
    glBindBuffer(GL_ARRAY_BUFFER, g.blobQuad);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
    glGenBuffers(1, &g.blobInstances);
    glBindBuffer(GL_ARRAY_BUFFER, g.blobInstances);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(BlobShadow), nullptr);
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(BlobShadow), reinterpret_cast<void*>(16));
    glVertexAttribDivisor(2, 1);
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(BlobShadow), reinterpret_cast<void*>(20));
    glVertexAttribDivisor(3, 1);
    if (g.copies) {
        // The same attributes, per corner: x, y of the corner, then the blob's own.
        glGenVertexArrays(1, &g.blobFlatVao);
        glBindVertexArray(g.blobFlatVao);
        glGenBuffers(1, &g.blobFlat);
        glBindBuffer(GL_ARRAY_BUFFER, g.blobFlat);
        const GLsizei stride = kBlobCornerFloats * sizeof(float);
        const int sizes[4] = {2, 4, 1, 2};
        for (GLuint a = 0, at = 0; a < 4; at += sizes[a], ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(at * sizeof(float)));
        }
    }
    glBindVertexArray(0);

    const uint8_t px[4] = {255, 255, 255, 255};
    glGenTextures(1, &g.white);
    glBindTexture(GL_TEXTURE_2D, g.white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    g.ready = true;
}

// The mesh's own attributes (0 to 3) from the bound array buffer of Vertex.
void VertexAttributes() {
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, px)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, nx)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(Vertex, r)));
}

void DeleteCopies(GpuMesh::Level& l) {
    if (!l.copies) return;
    glDeleteVertexArrays(1, &l.copiesVao);
    glDeleteBuffers(1, &l.copiesVbo);
    glDeleteBuffers(1, &l.copiesIbo);
    l.copiesVao = l.copiesVbo = l.copiesIbo = 0;
    l.copies = 0;
}

GpuMesh& Upload(const Mesh& m) {
    GpuMesh& gm = g.meshes[m.id()];
    const size_t levels = static_cast<size_t>(m.levelCount());
    if (gm.version == m.version() && gm.levels.size() == levels) return gm;
    for (auto& l : gm.levels) {
        glDeleteVertexArrays(1, &l.vao);
        glDeleteBuffers(1, &l.vbo);
        glDeleteBuffers(1, &l.ibo);
        DeleteCopies(l);
    }
    gm.levels.assign(levels, {});
    for (size_t i = 0; i < levels; ++i) {
        const MeshLod& src = m.level(static_cast<int>(i));
        GpuMesh::Level& l = gm.levels[i];
        glGenVertexArrays(1, &l.vao);
        glBindVertexArray(l.vao);
        glGenBuffers(1, &l.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, l.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(src.vertices.size() * sizeof(Vertex)),
                     src.vertices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &l.ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, l.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(src.indices.size() * sizeof(uint32_t)),
                     src.indices.data(), GL_STATIC_DRAW);
        VertexAttributes();
        for (GLuint a = 4; a <= 9; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        l.count = static_cast<GLsizei>(src.indices.size());
    }
    glBindVertexArray(0);
    gm.version = m.version();
    return gm;
}

// Makes the level's copies, enough for `wanted` instances in one draw where the uniform block
// and the vertex budget allow; the number of copies made (at least 1). They grow by doubling,
// so a battle's growing crowd remakes them a few times, not every frame.
int EnsureCopies(const MeshLod& src, GpuMesh::Level& l, uint32_t wanted) {
    const int nv = std::max(1, static_cast<int>(src.vertices.size()));
    const int most = std::clamp(kMostCopyVertices / nv, 1, g.maxCopies);
    const int need = static_cast<int>(std::min<uint32_t>(std::max<uint32_t>(wanted, 1), static_cast<uint32_t>(most)));
    if (l.copies >= need) return l.copies;
    int k = 1;
    while (k < need) k *= 2;
    k = std::min(k, most);
    DeleteCopies(l);
    // The vertices k times over, then each one's copy number; the triangles k times over,
    // each time on the next copy's vertices.
    std::vector<Vertex>& verts = g.copyVertices;
    std::vector<uint32_t>& idx = g.copyIndices;
    std::vector<float>& which = g.copyNumbers;
    verts.clear();
    idx.clear();
    which.clear();
    for (int c = 0; c < k; ++c) {
        verts.insert(verts.end(), src.vertices.begin(), src.vertices.end());
        which.insert(which.end(), src.vertices.size(), static_cast<float>(c));
        for (uint32_t i : src.indices) idx.push_back(i + static_cast<uint32_t>(c) * static_cast<uint32_t>(src.vertices.size()));
    }
    const size_t vertexBytes = verts.size() * sizeof(Vertex), numberBytes = which.size() * sizeof(float);
    glGenVertexArrays(1, &l.copiesVao);
    glBindVertexArray(l.copiesVao);
    glGenBuffers(1, &l.copiesVbo);
    glBindBuffer(GL_ARRAY_BUFFER, l.copiesVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexBytes + numberBytes), nullptr, GL_STATIC_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertexBytes), verts.data());
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(vertexBytes), static_cast<GLsizeiptr>(numberBytes), which.data());
    glGenBuffers(1, &l.copiesIbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, l.copiesIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
                 GL_STATIC_DRAW);
    VertexAttributes();
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, sizeof(float), reinterpret_cast<void*>(vertexBytes));
    glBindVertexArray(0);
    l.copies = k;
    return k;
}

GLuint TextureFor(const Texture* t) {
    if (!t || t->width <= 0 || t->height <= 0 ||
        t->pixels.size() < static_cast<size_t>(t->width) * static_cast<size_t>(t->height) * 4)
        return g.white;
    GpuTexture& gt = g.textures[t->id()];
    if (gt.id && gt.version == t->version()) return gt.id;
    if (!gt.id) glGenTextures(1, &gt.id);
    glBindTexture(GL_TEXTURE_2D, gt.id);
    // Rows are stored top first; texture coordinate v = 0 is the bottom of the picture.
    std::vector<uint8_t> flipped(t->pixels.size());
    size_t row = static_cast<size_t>(t->width) * 4;
    for (int y = 0; y < t->height; ++y)
        std::memcpy(&flipped[static_cast<size_t>(y) * row], &t->pixels[static_cast<size_t>(t->height - 1 - y) * row], row);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    GLint wrap = t->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // Blending two sizes reads twice the texels of one; on a software rasteriser that is a fifth
    // of the ground's frame, for a softening between sizes hardly seen on a noisy picture.
    const bool blendSizes = t->blendSizes && !IsSoftwareRasteriser();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    t->smooth ? (blendSizes ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST) : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, t->smooth ? GL_LINEAR : GL_NEAREST);
    gt.version = t->version();
    return gt.id;
}

// Grows a stream buffer bound to `target` to hold `bytes`, then fills it from the start.
void Stream(GLenum target, size_t& capacity, const void* data, size_t bytes) {
    if (bytes > capacity) {
        capacity = bytes + bytes / 2;
        glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

// The frame's placements for the copies: each batch's instances in chunks of at most as many
// as its shape has copies, every chunk at a start the uniform buffer can bind, with a whole
// block's room after the last one.
void LayOutPlacements(const DrawList& d) {
    g.chunks.clear();
    g.batchChunks.clear();
    std::vector<uint8_t>& bytes = g.placementBytes;
    size_t used = 0;
    const size_t align = static_cast<size_t>(g.blockAlign);
    for (const DrawBatch& b : d.batches) {
        g.batchChunks.push_back(static_cast<uint32_t>(g.chunks.size()));
        GpuMesh& gm = Upload(*b.mesh);
        const size_t lod = static_cast<size_t>(b.lod);
        const uint32_t per = static_cast<uint32_t>(EnsureCopies(b.mesh->level(b.lod), gm.levels[lod], b.count));
        for (uint32_t done = 0; done < b.count; done += per) {
            const uint32_t n = std::min(per, b.count - done);
            used = (used + align - 1) / align * align;
            const size_t size = n * sizeof(InstanceData);
            if (bytes.size() < used + size) bytes.resize((used + size) * 2);
            std::memcpy(&bytes[used], &d.instances[b.first + done], size);
            g.chunks.push_back({static_cast<uint32_t>(used), n});
            used += size;
        }
    }
    g.batchChunks.push_back(static_cast<uint32_t>(g.chunks.size()));
    if (g.chunks.empty()) return;
    // A bound range is a whole block long, also for the last chunk.
    const size_t end = g.chunks.back().offset + g.maxCopies * sizeof(InstanceData);
    if (bytes.size() < end) bytes.resize(end);
    glBindBuffer(GL_UNIFORM_BUFFER, g.placements);
    Stream(GL_UNIFORM_BUFFER, g.placementsCapacity, bytes.data(), end);
}

// The blobs for an instanced draw of one quad each; returns the instances.
GLsizei UploadBlobInstances(const std::vector<BlobShadow>& blobs) {
    glBindVertexArray(g.blobVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.blobInstances);
    Stream(GL_ARRAY_BUFFER, g.blobCapacity, blobs.data(), blobs.size() * sizeof(BlobShadow));
    return static_cast<GLsizei>(blobs.size());
}

// The blobs as two triangles each, every corner carrying its blob; returns the corners.
GLsizei UploadBlobCorners(const std::vector<BlobShadow>& blobs) {
    static const float kCorners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
    std::vector<float>& v = g.blobCorners;
    v.resize(blobs.size() * 6 * kBlobCornerFloats);
    float* out = v.data();
    for (const BlobShadow& b : blobs)
        for (const auto& c : kCorners) {
            const float corner[kBlobCornerFloats] = {c[0], c[1], b.x, b.z, b.sx, b.sz, b.alpha, b.ax, b.az};
            std::memcpy(out, corner, sizeof(corner));
            out += kBlobCornerFloats;
        }
    glBindVertexArray(g.blobFlatVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.blobFlat);
    Stream(GL_ARRAY_BUFFER, g.blobFlatCapacity, v.data(), v.size() * sizeof(float));
    return static_cast<GLsizei>(blobs.size() * 6);
}

void SetFog(Program& p, const DrawList& d) {
    glUniform4f(p.at("uFog"), d.fog ? static_cast<float>(d.fogMode) : 0.0f, d.fogDensity, d.fogStart, d.fogEnd);
}

}  // namespace

namespace gl {

void Draw(const DrawList& d) {
    Init();
    glViewport(0, 0, d.width, d.height);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    GLbitfield clear = GL_DEPTH_BUFFER_BIT;
    if (d.clearFlags == CameraClearFlags::Skybox && d.sky) {
        // What the sky is below its band; clearing costs far less than shading a pixel.
        glClearColor(d.skyGround.r, d.skyGround.g, d.skyGround.b, 1.0f);
        clear |= GL_COLOR_BUFFER_BIT;
    } else if (d.clearFlags == CameraClearFlags::SolidColor || d.clearFlags == CameraClearFlags::Skybox) {
        glClearColor(d.background.r, d.background.g, d.background.b, d.background.a);
        clear |= GL_COLOR_BUFFER_BIT;
    }
    if (d.clearFlags != CameraClearFlags::Nothing) glClear(clear);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);

    if (g.copies) {
        LayOutPlacements(d);
    } else if (!d.instances.empty()) {
        size_t bytes = d.instances.size() * sizeof(InstanceData);
        glBindBuffer(GL_ARRAY_BUFFER, g.instanceBuffer);
        if (bytes > g.instanceCapacity) {
            g.instanceCapacity = bytes + bytes / 2;
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.instanceCapacity), nullptr, GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), d.instances.data());
    }

    // Each variant gets the frame's uniforms once, when it is first used in this list.
    bool primed[kMeshVariants] = {};
    Program* current = nullptr;
    auto use = [&](const DrawBatch& b) -> Program& {
        unsigned key = MeshVariant(b, d);
        Program& p = g.mesh[key];
        if (!p.id) {
            p = Link(kMeshVS, kMeshFS, MeshDefines(key, g.copiesDefine).c_str());
            if (g.copies) glUniformBlockBinding(p.id, glGetUniformBlockIndex(p.id, "Placements"), 0);
        }
        if (&p != current) glUseProgram(p.id);
        current = &p;
        if (!primed[key]) {
            primed[key] = true;
            glUniformMatrix4fv(p.at("uViewProj"), 1, GL_FALSE, &d.viewProjection.m[0][0]);
            glUniform3f(p.at("uLightDir"), d.lightDirection.x, d.lightDirection.y, d.lightDirection.z);
            glUniform3f(p.at("uLightColor"), d.lightColor.r, d.lightColor.g, d.lightColor.b);
            glUniform3f(p.at("uAmbient"), d.ambient.r, d.ambient.g, d.ambient.b);
            glUniform3f(p.at("uEye"), d.eye.x, d.eye.y, d.eye.z);
            glUniform3f(p.at("uFogColor"), d.fogColor.r, d.fogColor.g, d.fogColor.b);
            SetFog(p, d);
            if (key & kVariantTextured) glUniform1i(p.at("uTex"), 0);
        }
        return p;
    };
    glActiveTexture(GL_TEXTURE0);

    size_t batchIndex = 0;
    auto drawBatch = [&](const DrawBatch& b) {
        const size_t bi = batchIndex++;
        use(b);
        GpuMesh& gm = Upload(*b.mesh);
        const GpuMesh::Level& l = gm.levels[static_cast<size_t>(b.lod)];
        if (b.texture) glBindTexture(GL_TEXTURE_2D, TextureFor(b.texture));
        if (b.flags & kBatchDoubleSided) glDisable(GL_CULL_FACE);
        else glEnable(GL_CULL_FACE);
        if (g.copies) {
            glBindVertexArray(l.copiesVao);
            const GLsizeiptr block = static_cast<GLsizeiptr>(g.maxCopies * sizeof(InstanceData));
            for (uint32_t c = g.batchChunks[bi]; c < g.batchChunks[bi + 1]; ++c) {
                glBindBufferRange(GL_UNIFORM_BUFFER, 0, g.placements, g.chunks[c].offset, block);
                glDrawElements(GL_TRIANGLES, l.count * static_cast<GLsizei>(g.chunks[c].count), GL_UNSIGNED_INT, nullptr);
                ++g.drawCalls;
            }
            return;
        }
        glBindVertexArray(l.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.instanceBuffer);
        const GLsizei stride = sizeof(InstanceData);
        size_t base = static_cast<size_t>(b.first) * sizeof(InstanceData);
        for (GLuint a = 0; a < 4; ++a)
            glVertexAttribPointer(4 + a, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + a * 16));
        glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + 64));
        glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + 80));
        glDrawElementsInstanced(GL_TRIANGLES, l.count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.count));
        ++g.drawCalls;
    };

    size_t firstBlended = d.batches.size();
    for (size_t i = 0; i < d.batches.size(); ++i) {
        if (d.batches[i].flags & kBatchTransparent) {
            firstBlended = i;
            break;
        }
        drawBatch(d.batches[i]);
    }

    if (d.sky && d.skyBottom < 1.0f) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glUseProgram(g.sky.id);
        Matrix4x4 inv = d.viewProjection.inverse();
        glUniformMatrix4fv(g.sky.at("uInvViewProj"), 1, GL_FALSE, &inv.m[0][0]);
        glUniform3f(g.sky.at("uEye"), d.eye.x, d.eye.y, d.eye.z);
        glUniform3f(g.sky.at("uTop"), d.skyTop.r, d.skyTop.g, d.skyTop.b);
        glUniform3f(g.sky.at("uHorizon"), d.skyHorizon.r, d.skyHorizon.g, d.skyHorizon.b);
        glUniform3f(g.sky.at("uGround"), d.skyGround.r, d.skyGround.g, d.skyGround.b);
        glUniform1f(g.sky.at("uBottom"), d.skyBottom);
        glBindVertexArray(g.skyVao);
        glDrawArrays(GL_TRIANGLES, 0, kSkyColumns * kSkyRows * 6);
        ++g.drawCalls;
        glDepthMask(GL_TRUE);
        glDepthFunc(GL_LESS);
        current = nullptr;
    }

    if (!d.blobs.empty()) {
        // Shadows darken the ground once where blobs overlap (the parts of one figure, a crowd).
        // First pass: every blob leaves the light it lets through in the target's alpha, which
        // the solid surfaces left at 1, keeping the darkest (blending by minimum). Second pass,
        // the same blobs: the first to reach a pixel multiplies its colour by that light and puts
        // the alpha back to 1, so the ones after it change nothing. Coplanar blobs that wrote
        // depth to exclude each other instead fought over every other row of pixels.
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        for (Program* p : {&g.blob, &g.blobApply}) {
            glUseProgram(p->id);
            glUniformMatrix4fv(p->at("uViewProj"), 1, GL_FALSE, &d.viewProjection.m[0][0]);
            glUniform3f(p->at("uEye"), d.eye.x, d.eye.y, d.eye.z);
            SetFog(*p, d);
        }
        // Instanced, or (copies) as plain triangles.
        const GLsizei n = g.copies ? UploadBlobCorners(d.blobs) : UploadBlobInstances(d.blobs);
        auto drawBlobs = [n] {
            if (g.copies) glDrawArrays(GL_TRIANGLES, 0, n);
            else glDrawArraysInstanced(GL_TRIANGLES, 0, 6, n);
        };
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
        glBlendEquation(GL_MIN);
        glUseProgram(g.blob.id);
        drawBlobs();
        ++g.drawCalls;
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glBlendEquation(GL_FUNC_ADD);
        glBlendFuncSeparate(GL_ZERO, GL_DST_ALPHA, GL_ONE, GL_ZERO);
        glUseProgram(g.blobApply.id);
        drawBlobs();
        ++g.drawCalls;
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        current = nullptr;
    }

    if (firstBlended < d.batches.size()) {
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        for (size_t i = firstBlended; i < d.batches.size(); ++i) {
            const DrawBatch& b = d.batches[i];
            // The target's alpha composes as one layer over another (an opaque picture stays
            // opaque): a page shows its canvas through wherever alpha is left below 1, so
            // squaring it under the translucent quads darkened them in the browser.
            if (b.flags & kBatchAdditive) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ONE, GL_ONE);
            else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            drawBatch(b);
        }
        glDepthMask(GL_TRUE);
    }
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

namespace {
GLuint AtlasTexture(const FontAtlas* f) {
    State::Atlas& a = g.atlases[f];
    if (a.id && a.version == f->version()) return a.id;
    if (!a.id) glGenTextures(1, &a.id);
    glBindTexture(GL_TEXTURE_2D, a.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows as stored (top first): glyph texture coordinates count rows from the top.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, f->width(), f->height(), 0, GL_RED, GL_UNSIGNED_BYTE, f->pixels().data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    a.version = f->version();
    return a.id;
}
}  // namespace

void DrawUi(const UiDrawList& list, int width, int height) {
    if (list.quads.empty()) return;
    Init();
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(g.ui.id);
    glUniform2f(g.ui.at("uScreen"), static_cast<float>(width), static_cast<float>(height));
    glUniform1i(g.ui.at("uTex"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(g.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.uiBuffer);

    // Corners 0-1-2 and 0-2-3 of every quad, as one vertex array; runs of quads with the same
    // picture and clip are one draw.
    std::vector<float>& v = g.uiVerts;
    v.clear();
    static const int kCorners[6] = {0, 1, 2, 0, 2, 3};
    for (const UiQuad& q : list.quads)
        for (int c : kCorners) {
            const UiQuad& k = q;
            v.insert(v.end(), {k.pos[c].x, k.pos[c].y, k.uv[c].x, k.uv[c].y, k.color.r, k.color.g, k.color.b, k.color.a});
        }
    size_t bytes = v.size() * sizeof(float);
    if (bytes > g.uiCapacity) {
        g.uiCapacity = bytes + bytes / 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.uiCapacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), v.data());

    size_t i = 0, n = list.quads.size();
    while (i < n) {
        const UiQuad& first = list.quads[i];
        size_t j = i + 1;
        while (j < n && list.quads[j].texture == first.texture && list.quads[j].clipped == first.clipped &&
               (!first.clipped || (list.quads[j].clip.x == first.clip.x && list.quads[j].clip.y == first.clip.y &&
                                   list.quads[j].clip.width == first.clip.width &&
                                   list.quads[j].clip.height == first.clip.height)))
            ++j;
        int kind = 0;
        if (first.texture.kind == UiTexture::Kind::Sprite && first.texture.texture) {
            kind = 1;
            glBindTexture(GL_TEXTURE_2D, TextureFor(first.texture.texture));
        } else if (first.texture.kind == UiTexture::Kind::Font && first.texture.font) {
            kind = 2;
            glBindTexture(GL_TEXTURE_2D, AtlasTexture(first.texture.font));
        }
        glUniform1i(g.ui.at("uKind"), kind);
        if (first.clipped) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(static_cast<GLint>(first.clip.x), static_cast<GLint>(first.clip.y),
                      static_cast<GLsizei>(std::max(0.0f, first.clip.width)),
                      static_cast<GLsizei>(std::max(0.0f, first.clip.height)));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(i * 6), static_cast<GLsizei>((j - i) * 6));
        ++g.drawCalls;
        i = j;
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

void BindScreen(int width, int height) {
    Init();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
}

void BindOffscreen(int width, int height) {
    Init();
    if (!g.fbo) {
        glGenFramebuffers(1, &g.fbo);
        glGenRenderbuffers(1, &g.fboColor);
        glGenRenderbuffers(1, &g.fboDepth);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
    if (g.fboW != width || g.fboH != height) {
        glBindRenderbuffer(GL_RENDERBUFFER, g.fboColor);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, g.fboDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, g.fboColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g.fboDepth);
        g.fboW = width;
        g.fboH = height;
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            Log::Line("Render: the off-screen target is incomplete");
    }
    glViewport(0, 0, width, height);
}

void ReadOffscreen(int width, int height, std::vector<uint8_t>& rgba) {
    size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> raw(row * static_cast<size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    rgba.resize(raw.size());
    for (int y = 0; y < height; ++y)  // GL reads bottom row first
        std::memcpy(&rgba[static_cast<size_t>(y) * row], &raw[static_cast<size_t>(height - 1 - y) * row], row);
}

void Finish() { glFinish(); }

int TakeDrawCallCount() {
    int n = g.drawCalls;
    g.drawCalls = 0;
    return n;
}

std::string Describe() {
    if (!HasGlContext()) return "";
    const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return std::string(v ? v : "?") + " on " + (r ? r : "?");
}

}  // namespace gl

namespace {
class GlBackend final : public GraphicsBackend {
public:
    const char* name() const override { return "gl"; }
    bool HasContext() override { return HasGlContext(); }
    bool EnsureContext(std::string& why) override { return EnsureGlContext(why); }
    std::string Describe() override { return gl::Describe(); }
    void Draw(const DrawList& list) override { gl::Draw(list); }
    void DrawUi(const UiDrawList& list, int width, int height) override { gl::DrawUi(list, width, height); }
    void BindScreen(int width, int height) override { gl::BindScreen(width, height); }
    void BindOffscreen(int width, int height) override { gl::BindOffscreen(width, height); }
    void ReadOffscreen(int width, int height, std::vector<uint8_t>& rgba) override {
        gl::ReadOffscreen(width, height, rgba);
    }
    void Finish() override { gl::Finish(); }
    int TakeDrawCallCount() override { return gl::TakeDrawCallCount(); }
};
}  // namespace

void SetRasteriser(Rasteriser r) {
    if (r == g_rasteriser) return;
    g_rasteriser = r;
    g.ready = false;  // the shaders and buffers are made again for the new way
}

std::unique_ptr<GraphicsBackend> MakeGlBackend() { return std::make_unique<GlBackend>(); }

}  // namespace host::gfx
