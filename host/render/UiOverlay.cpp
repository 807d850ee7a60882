// Draws the interface's quad list over the 3-D picture: one shader, one streamed vertex
// buffer, quads grouped into one draw per run of the same texture and scissor.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "host/core/Log.h"
#include "host/render/GraphicsBackend.h"
#include "host/ui/DrawList.h"
#include "host/ui/Font.h"

namespace host::gfx {

bool IsEsContext();         // EglContext.cpp
void* CurrentContextKey();  // EglContext.cpp

namespace {

// Positions are in the units of uScreen, with y = 0 at the bottom edge: on a target 200 wide, x =
// 50 becomes -0.5. Compile puts the #version line in front.
const char* kVS = R"(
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

// Mode 0: an RGBA picture; mode 1: the glyph atlas, whose one channel is coverage.
const char* kFS = R"(
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uMode;
out vec4 oColor;
void main() {
    vec4 t = texture(uTex, vUV);
    oColor = uMode == 1 ? vec4(vColor.rgb, vColor.a * t.r) : vColor * t;
}
)";

// Eight packed floats, 32 bytes. The attribute offsets 0, 8 and 16 in Init depend on this order.
struct Vertex {
    float x, y, u, v, r, g, b, a;
};

// The GL copy of one font atlas, with the atlas version it was uploaded from.
struct AtlasTexture {
    GLuint id = 0;
    uint64_t version = 0;
    int w = 0, h = 0;
};

// Holds GL names that belong to the context in `owner`. `ready` is set even when linking failed,
// so a failure is logged once per context and not tried again each frame; program 0 then marks it.
struct State {
    bool ready = false;
    void* owner = nullptr;
    GLuint program = 0, vao = 0, vbo = 0;
    GLint uScreen = -1, uTex = -1, uMode = -1;
    // Bytes of storage behind vbo. A fresh State has 0, so its first draw allocates.
    size_t capacity = 0;
    std::unordered_map<const FontAtlas*, AtlasTexture> atlases;
};
State g;
// Kept between calls, as clear() leaves its memory in place for the next frame.
std::vector<Vertex> g_vertices;

// The ES header also sets the default float precision, which ES fragment shaders lack. A shader
// that does not compile is logged and still returned; the failure then surfaces when Init links.
GLuint Compile(GLenum kind, const char* body) {
    std::string src = IsEsContext() ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
    src += body;
    GLuint s = glCreateShader(kind);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[1024];
        glGetShaderInfoLog(s, sizeof(buf), nullptr, buf);
        Log::Line(std::string("Interface: shader does not compile: ") + buf);
    }
    return s;
}

// Does its work once per context. When the context key changes it starts from an empty State, so
// the program, the buffer and the atlas textures are all made anew.
bool Init() {
    if (g.ready && g.owner == CurrentContextKey()) return g.program != 0;
    g = State();
    g.owner = CurrentContextKey();
    GLuint vs = Compile(GL_VERTEX_SHADER, kVS), fs = Compile(GL_FRAGMENT_SHADER, kFS);
    g.program = glCreateProgram();
    glAttachShader(g.program, vs);
    glAttachShader(g.program, fs);
    glLinkProgram(g.program);
    // An attached shader is only flagged here and lives on until the program is deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(g.program, GL_LINK_STATUS, &ok);
    g.ready = true;
    if (!ok) {
        Log::Line("Interface: shaders do not link; the interface is not drawn");
        glDeleteProgram(g.program);
        g.program = 0;
        return false;
    }
    g.uScreen = glGetUniformLocation(g.program, "uScreen");
    g.uTex = glGetUniformLocation(g.program, "uTex");
    g.uMode = glGetUniformLocation(g.program, "uMode");
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    // glVertexAttribPointer stores the currently bound buffer in the vertex array, so this bind
    // has to come first.
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(8));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(16));
    glBindVertexArray(0);
    return true;
}

// Uploads only for a new atlas or a changed version, and otherwise returns the known texture
// without binding it.
GLuint AtlasFor(const FontAtlas* a) {
    AtlasTexture& t = g.atlases[a];
    if (t.id && t.version == a->version()) return t.id;
    if (!t.id) glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    // Rows are one byte per pixel without padding; the default alignment of 4 would skew an atlas
    // whose width is not a multiple of 4. The default is put back after the upload.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Stored as it is: the first row is at v = 0, as the glyph quads expect.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, a->width(), a->height(), 0, GL_RED, GL_UNSIGNED_BYTE, a->pixels().data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    t.version = a->version();
    t.w = a->width();
    t.h = a->height();
    return t.id;
}

// The clip rectangles are compared only for clipped quads, as an unclipped quad's rectangle has no
// effect.
bool SameRun(const UiQuad& a, const UiQuad& b) {
    if (!(a.texture == b.texture) || a.clipped != b.clipped) return false;
    return !a.clipped || a.clip == b.clip;
}

}  // namespace

// Uploads what is needed, turns the quads into triangles, then draws them run by run. Only
// neighbours are merged, which keeps the list's order and so what covers what: textures A, A, B, A
// take three draws.
void DrawUi(const UiDrawList& list, int width, int height) {
    if (list.quads.empty() || width <= 0 || height <= 0 || !Init()) return;
    // Pictures first: uploading binds textures, which must not happen between draws' binds.
    for (const UiQuad& q : list.quads) {
        if (q.texture.kind == UiTexture::Kind::Font && q.texture.font) AtlasFor(q.texture.font);
        else TextureHandle(q.texture.texture);
    }
    g_vertices.clear();
    g_vertices.reserve(list.quads.size() * 6);
    for (const UiQuad& q : list.quads) {
        // Splits the quad along its 0-2 diagonal, so the corners must follow the outline in order.
        static const int kOrder[6] = {0, 1, 2, 0, 2, 3};
        for (int k : kOrder)
            g_vertices.push_back({q.pos[k].x, q.pos[k].y, q.uv[k].x, q.uv[k].y, q.color.r, q.color.g, q.color.b, q.color.a});
    }
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage builds up in the target: 0.5 over 0.5 gives 0.75,
    // where the colour factors would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(g.program);
    glUniform2f(g.uScreen, static_cast<float>(width), static_cast<float>(height));
    glUniform1i(g.uTex, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    size_t bytes = g_vertices.size() * sizeof(Vertex);
    // Allocates twice the need, so an interface that grows a little each frame does not reallocate
    // each time.
    if (bytes > g.capacity) {
        g.capacity = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.capacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), g_vertices.data());

    size_t i = 0, n = list.quads.size();
    while (i < n) {
        size_t j = i + 1;
        while (j < n && SameRun(list.quads[i], list.quads[j])) ++j;
        const UiQuad& q = list.quads[i];
        bool font = q.texture.kind == UiTexture::Kind::Font && q.texture.font;
        glBindTexture(GL_TEXTURE_2D, font ? AtlasFor(q.texture.font) : TextureHandle(q.texture.texture));
        glUniform1i(g.uMode, font ? 1 : 0);
        if (q.clipped) {
            glEnable(GL_SCISSOR_TEST);
            // The origin is cut to whole pixels and the size rounded, so a height of 10.6 becomes
            // 11. glScissor counts y from the bottom, as the vertex shader does.
            glScissor(static_cast<GLint>(q.clip.x), static_cast<GLint>(q.clip.y), static_cast<GLsizei>(q.clip.width + 0.5f),
                      static_cast<GLsizei>(q.clip.height + 0.5f));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        // Vertices lie in list order, six per quad: a run of quads 2 to 4 starts at vertex 12 and
        // draws 18.
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(i * 6), static_cast<GLsizei>((j - i) * 6));
        i = j;
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}

}  // namespace host::gfx
