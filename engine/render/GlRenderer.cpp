#include "engine/render/GlRenderer.h"

#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/GlApi.h"
#include "engine/render/GlShaders.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/Scene.h"

#include <stb_image_write.h>

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unordered_map>

namespace engine {

namespace {

struct Program {
    GLuint id = 0;
    // The sources, compiled on first use: software GL spends milliseconds on each program, and
    // a menu needs only the UI one.
    const char* vs = nullptr;
    std::string fs;
    const std::string* header = nullptr;  // #version and precision lines it is compiled with
    const char* name = "";
    bool tried = false;
    std::unordered_map<std::string, GLint> locations;
    GLint Loc(const char* uniform) {
        auto it = locations.find(uniform);
        if (it != locations.end()) return it->second;
        const GLint l = glGetUniformLocation(id, uniform);
        locations.emplace(uniform, l);
        return l;
    }
};

struct GpuMesh {
    std::weak_ptr<Mesh> owner;
    std::uint64_t version = 0;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
};

struct GpuTexture {
    std::weak_ptr<Texture> owner;
    std::uint64_t version = 0;
    GLuint id = 0;
};

struct GpuTarget {
    std::weak_ptr<RenderTexture> owner;
    GLuint fbo = 0, color = 0, depth = 0;
};

// A colour + depth target of one size: textures (multisampled ones where `samples` > 1 and
// the context has them), or multisampled renderbuffers.
struct Target {
    int width = 0, height = 0, samples = 0;
    bool renderbuffers = false;
    GLuint fbo = 0, color = 0, depth = 0;
    bool Matches(int w, int h, int s, bool rb) const {
        return fbo && width == w && height == h && samples == s && renderbuffers == rb;
    }
    // The texture kind of the attachments (when they are textures).
    GLenum TextureTarget() const { return samples > 1 ? GL_TEXTURE_2D_MULTISAMPLE : GL_TEXTURE_2D; }
    void Release() {
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (renderbuffers) {
            if (color) glDeleteRenderbuffers(1, &color);
            if (depth) glDeleteRenderbuffers(1, &depth);
        } else {
            if (color) glDeleteTextures(1, &color);
            if (depth) glDeleteTextures(1, &depth);
        }
        *this = {};
    }
};

// Filtering and edge wrap of the bound 2D texture.
void SetSampling(GLint filter, GLint wrap = GL_CLAMP_TO_EDGE) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

// A one-channel texture sampled as white with that channel as alpha (glyph coverage).
void SetCoverageSwizzle() {
    const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    for (int c = 0; c < 4; ++c) glTexParameteri(GL_TEXTURE_2D, static_cast<GLenum>(GL_TEXTURE_SWIZZLE_R + c), swizzle[c]);
}

// Fills the bound texture with `w` x `h` coverage bytes sampled that way: one channel and a
// swizzle where the context has it, else (WebGL 2) white texels with the coverage as alpha.
void UploadCoverage(int w, int h, const std::uint8_t* coverage) {
    if (gl::HasTextureSwizzle()) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, coverage);
        SetCoverageSwizzle();
        return;
    }
    const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    std::vector<std::uint8_t> rgba(n * 4, 255);
    for (std::size_t i = 0; i < n; ++i) rgba[i * 4 + 3] = coverage[i];
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
}

void SetUiVertexLayout() {
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<const void*>(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<const void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<const void*>(offsetof(UiVertex, color)));
}

// A mesh vertex: position, normal, uv, colour (12 floats), from the bound array buffer.
void SetMeshVertexLayout() {
    constexpr GLsizei stride = 12 * sizeof(float);
    const int sizes[4] = {3, 3, 2, 4};
    std::size_t offset = 0;
    for (GLuint a = 0; a < 4; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
        offset += static_cast<std::size_t>(sizes[a]) * sizeof(float);
    }
}

// The UI state of DrawUi: no depth, no culling, colour blended, destination alpha kept.
void SetUiBlendState() {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
}

}  // namespace

struct GlRenderer::Impl {
    Program lit, caster, fog, copy, ui;
    // The fog and copy passes reading the multisampled scene itself (no resolve copies), where
    // the context has multisampled textures (GL 3.2, GL ES 3.1).
    Program fogMs, copyMs;
    bool msTextures = false;
    bool gles = false;
    std::string header;    // #version and precision lines of this context
    std::string msHeader;  // the same for the programs sampling multisampled textures
    std::unordered_map<const Mesh*, GpuMesh> meshes;
    std::unordered_map<const Texture*, GpuTexture> textures;
    std::unordered_map<const RenderTexture*, GpuTarget> targets;
    GLuint white = 0;
    // What a mesh without a texture samples: a white texel in the format and with the sampling
    // of a loaded picture (RGBA, linear, repeat). Software GL makes machine code per texture
    // format and sampler state, so plain and textured meshes then share the lit pass's code
    // (one compile fewer before the first frame, and its memory).
    GLuint meshWhite = 0;
    GLuint emptyVao = 0;
    GLuint uiVao = 0, uiVbo = 0, uiIbo = 0;
    Target msaa, resolved, output;
    // Where the frame's last passes go: our output texture, or the window's back buffer
    // itself (framebuffer 0) when the frame is drawn straight into the window.
    GLuint frameFbo = 0;
    int frameWidth = 0, frameHeight = 0;
    bool frameInWindow = false;
    int samples = 4;
    std::shared_ptr<Mesh> textScratch = std::make_shared<Mesh>("Text");
    std::vector<std::uint8_t> flipped;  // an RGBA texture's rows bottom first, for its upload
    std::vector<std::string> setupErrors;  // error lines of the set-up thread, logged after it

    ~Impl() {
        for (auto& [k, m] : meshes) {
            glDeleteVertexArrays(1, &m.vao);
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ibo);
        }
        for (auto& [k, t] : textures) glDeleteTextures(1, &t.id);
        for (auto& [k, t] : targets) {
            glDeleteFramebuffers(1, &t.fbo);
            glDeleteTextures(1, &t.color);
        }
        for (Program* p : {&lit, &caster, &fog, &copy, &ui, &fogMs, &copyMs})
            if (p->id) glDeleteProgram(p->id);
        glDeleteTextures(1, &white);
        glDeleteTextures(1, &meshWhite);
        glDeleteVertexArrays(1, &emptyVao);
        glDeleteVertexArrays(1, &uiVao);
        glDeleteBuffers(1, &uiVbo);
        glDeleteBuffers(1, &uiIbo);
        msaa.Release();
        resolved.Release();
        output.Release();
    }

    // Drops GPU copies whose CPU owner is gone (once per frame).
    void Collect() {
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (it->second.owner.expired()) {
                glDeleteVertexArrays(1, &it->second.vao);
                glDeleteBuffers(1, &it->second.vbo);
                glDeleteBuffers(1, &it->second.ibo);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = textures.begin(); it != textures.end();) {
            if (it->second.owner.expired()) {
                glDeleteTextures(1, &it->second.id);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = targets.begin(); it != targets.end();) {
            if (it->second.owner.expired()) {
                glDeleteFramebuffers(1, &it->second.fbo);
                glDeleteTextures(1, &it->second.color);
                if (it->second.depth) glDeleteRenderbuffers(1, &it->second.depth);
                it = targets.erase(it);
            } else {
                ++it;
            }
        }
    }

    GpuMesh* Upload(const std::shared_ptr<Mesh>& mesh, Log& log) {
        GpuMesh& g = meshes[mesh.get()];
        if (g.owner.lock() != mesh) {  // a new mesh at a reused address
            if (g.vao) {
                glDeleteVertexArrays(1, &g.vao);
                glDeleteBuffers(1, &g.vbo);
                glDeleteBuffers(1, &g.ibo);
            }
            g = {};
            g.owner = mesh;
        }
        if (g.version == mesh->Version() && g.vao) return g.count ? &g : nullptr;
        g.version = mesh->Version();
        if (auto why = mesh->Validate(); !why.empty()) {
            log.Error("Renderer: {}; not drawn", why);
            g.count = 0;
            return nullptr;
        }
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
        }
        const auto& v = mesh->Vertices();
        std::vector<float> data;
        data.reserve(v.size() * 12);
        for (std::size_t i = 0; i < v.size(); ++i) {
            const Vector3 n = mesh->Normals().empty() ? Vector3(0, 1, 0) : mesh->Normals()[i];
            const Vector2 t = mesh->UVs().empty() ? Vector2(0) : mesh->UVs()[i];
            const Color c = mesh->Colors().empty() ? Color::White() : mesh->Colors()[i];
            data.insert(data.end(), {v[i].x, v[i].y, v[i].z, n.x, n.y, n.z, t.x, t.y, c.r, c.g, c.b, c.a});
        }
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_DYNAMIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->Triangles().size() * sizeof(std::uint32_t)),
                     mesh->Triangles().data(), GL_DYNAMIC_DRAW);
        SetMeshVertexLayout();
        glBindVertexArray(0);
        g.count = static_cast<GLsizei>(mesh->Triangles().size());
        return g.count ? &g : nullptr;
    }

    GLuint TextureId(const std::shared_ptr<Texture>& t) {
        if (!t) return white;
        GpuTexture& g = textures[t.get()];
        if (g.owner.lock() != t) {
            if (g.id) glDeleteTextures(1, &g.id);
            g = {};
            g.owner = t;
        }
        if (!g.id) glGenTextures(1, &g.id);
        if (g.version != t->Version()) {
            g.version = t->Version();
            glBindTexture(GL_TEXTURE_2D, g.id);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            if (t->Format() == TextureFormat::Coverage8) {
                UploadCoverage(t->Width(), t->Height(), t->Pixels().data());  // white with the coverage as alpha, like an RGBA glyph
            } else {
                // Image rows come top first; GL's first row is the bottom (texture v = 0), so the
                // picture goes up the right way round on sprites and meshes alike.
                const auto row = static_cast<std::size_t>(t->Width()) * 4;
                const auto& src = t->Pixels();
                flipped.resize(src.size());
                for (std::size_t y = 0, h = static_cast<std::size_t>(t->Height()); y < h; ++y)
                    std::memcpy(flipped.data() + (h - 1 - y) * row, src.data() + y * row, row);
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->Width(), t->Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
            }
            SetSampling(t->filter == TextureFilter::Point ? GL_NEAREST : GL_LINEAR,
                        t->wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
            // The GPU has its copy: a picture from a file lets its decoded pixels go.
            t->ReleasePixels();
        }
        return g.id;
    }

    GpuTarget& TargetFor(const std::shared_ptr<RenderTexture>& rt) {
        GpuTarget& g = targets[rt.get()];
        if (g.owner.lock() != rt) {
            if (g.fbo) {
                glDeleteFramebuffers(1, &g.fbo);
                glDeleteTextures(1, &g.color);
                if (g.depth) glDeleteRenderbuffers(1, &g.depth);
            }
            g = {};
            g.owner = rt;
        }
        if (g.fbo) return g;
        const auto& d = rt->Desc();
        const int w = std::clamp(d.width, 1, 8192), h = std::clamp(d.height, 1, 8192);
        glGenTextures(1, &g.color);
        glBindTexture(GL_TEXTURE_2D, g.color);
        if (d.format == RenderTextureFormat::R8)
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
        else
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        SetSampling(GL_LINEAR);
        glGenFramebuffers(1, &g.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.color, 0);
        if (d.depthBits > 0) {
            glGenRenderbuffers(1, &g.depth);
            glBindRenderbuffer(GL_RENDERBUFFER, g.depth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g.depth);
        }
        return g;
    }

    // `s` > 1: multisampled, into textures the screen passes read where the context has
    // them, else into renderbuffers to be resolved.
    void EnsureTarget(Target& t, int w, int h, int s, bool withDepth) {
        if (s <= 1) s = 0;
        const bool rb = s > 1 && !msTextures;
        if (t.Matches(w, h, s, rb)) return;
        t.Release();
        t.width = w;
        t.height = h;
        t.samples = s;
        t.renderbuffers = rb;
        glGenFramebuffers(1, &t.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        if (s > 1 && !rb) {
            const auto storage = [this, s, w, h](GLuint tex, GLenum format) {
                glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, tex);
                gl::TexStorage2DMultisample(gles, s, format, w, h);
            };
            glGenTextures(1, &t.color);
            storage(t.color, GL_RGBA8);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D_MULTISAMPLE, t.color, 0);
            if (withDepth) {
                glGenTextures(1, &t.depth);
                storage(t.depth, GL_DEPTH_COMPONENT24);
                glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D_MULTISAMPLE, t.depth, 0);
            }
            glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
            return;
        }
        if (s > 1) {
            glGenRenderbuffers(1, &t.color);
            glBindRenderbuffer(GL_RENDERBUFFER, t.color);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_RGBA8, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
            glGenRenderbuffers(1, &t.depth);
            glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_DEPTH_COMPONENT24, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
            return;
        }
        glGenTextures(1, &t.color);
        glBindTexture(GL_TEXTURE_2D, t.color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        SetSampling(GL_LINEAR);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
        if (withDepth) {
            glGenTextures(1, &t.depth);
            glBindTexture(GL_TEXTURE_2D, t.depth);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, w, h, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
            SetSampling(GL_NEAREST);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, t.depth, 0);
        }
    }
};

namespace {

Result<GLuint> Compile(GLenum kind, const std::string& header, const char* body, const char* name) {
    const std::string src = header + body;
    GLuint s = glCreateShader(kind);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        glDeleteShader(s);
        return Result<GLuint>::Fail(std::string("shader '") + name + "' (" +
                                    (kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + ") failed to compile: " + log);
    }
    return s;
}

Result<GLuint> Link(const std::string& header, const char* vs, const std::string& fs, const char* name) {
    auto v = Compile(GL_VERTEX_SHADER, header, vs, name);
    if (!v) return Result<GLuint>::Fail(v.Error());
    auto f = Compile(GL_FRAGMENT_SHADER, header, fs.c_str(), name);
    if (!f) {
        glDeleteShader(v.Value());
        return Result<GLuint>::Fail(f.Error());
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v.Value());
    glAttachShader(p, f.Value());
    glLinkProgram(p);
    glDeleteShader(v.Value());
    glDeleteShader(f.Value());
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        glDeleteProgram(p);
        return Result<GLuint>::Fail(std::string("shader '") + name + "' failed to link: " + log);
    }
    return p;
}

// Compiles `p` the first time it is wanted; a failure is one error line (with the compiler's
// log) and the passes needing it are skipped from then on. Off the log's thread the line is
// kept in `errors` instead, for the caller to log.
bool Ready(Program& p, Log& log, std::vector<std::string>* errors = nullptr) {
    if (p.id) return true;
    if (p.tried) return false;
    p.tried = true;
    auto linked = Link(*p.header, p.vs, p.fs, p.name);
    if (!linked) {
        std::string line = "Renderer: " + linked.Error() + "; what needs it is not drawn";
        if (errors) errors->push_back(std::move(line));
        else log.Error("{}", line);
        return false;
    }
    p.id = linked.Value();
    return true;
}

void SetMatrix(Program& p, const char* n, const Matrix4& m) { glUniformMatrix4fv(p.Loc(n), 1, GL_FALSE, glm::value_ptr(m)); }
void SetColor(Program& p, const char* n, const Color& c) { glUniform4f(p.Loc(n), c.r, c.g, c.b, c.a); }
void SetRgb(Program& p, const char* n, const Color& c, float k = 1) { glUniform3f(p.Loc(n), c.r * k, c.g * k, c.b * k); }
Color Mul(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

struct GlRenderer::CasterPass {
    std::shared_ptr<RenderTexture> target;
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color background;
    Matrix4 viewProj{1};
    std::vector<DrawItem> casters;  // opaque meshes that cast shadows
};

GlRenderer::GlRenderer(Log& log, bool gles) : _log(log), _gles(gles), _impl(std::make_unique<Impl>()) {}

GlRenderer::~GlRenderer() {
    // The GL objects go on this thread, with the context back from a set-up still running.
    _pendingPasses.clear();
    (void)SetupStatus();
}

Result<std::unique_ptr<GlRenderer>> GlRenderer::Create(Log& log, const GlRendererOptions& options) {
    using R = Result<std::unique_ptr<GlRenderer>>;
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version) return R::Fail("no current GL context");
    const bool es = !gl::IsDesktop();
    const int v = gl::Version();
    if (es ? v < 30 : v < 33)
        return R::Fail(std::string(es ? "GL ES 3.0" : "OpenGL 3.3") + " or newer is needed; the context has " + version);
    std::unique_ptr<GlRenderer> r(new GlRenderer(log, es));
    r->_version = version;
    r->_impl->samples = options.samples > 1 ? options.samples : 0;
    Impl& im = *r->_impl;
    constexpr const char* kEsPrecision = "precision highp float;\nprecision highp int;\nprecision highp sampler2D;\n";
    im.header = es ? std::string("#version 300 es\n") + kEsPrecision : "#version 330 core\n";
    im.msTextures = options.multisampledTextures && (!es || v >= 31);
    im.gles = es;
    im.msHeader = es ? std::string("#version 310 es\n") + kEsPrecision + "precision highp sampler2DMS;\n" : im.header;
    const auto source = [&im](Program& p, const char* vs, std::string fs, const char* name, bool ms = false) {
        p.vs = vs;
        p.fs = std::move(fs);
        p.header = ms ? &im.msHeader : &im.header;
        p.name = name;
    };
    source(im.lit, glsl::kLitVertex, glsl::kLitFragment, "Lit");
    source(im.caster, glsl::kCasterVertex, glsl::kCasterFragment, "ShadowCaster");
    source(im.fog, glsl::kScreenVertex, std::string(glsl::kFogCommon) + glsl::kFogFragment, "Fog");
    source(im.copy, glsl::kScreenVertex, glsl::kCopyFragment, "Copy");
    source(im.fogMs, glsl::kScreenVertex, std::string(glsl::kFogCommon) + glsl::kResolveCommon + glsl::kFogMsFragment, "Fog", true);
    source(im.copyMs, glsl::kScreenVertex, std::string(glsl::kResolveCommon) + glsl::kCopyMsFragment, "Copy", true);
    source(im.ui, glsl::kUiVertex, glsl::kUiFragment, "UI");
    r->_fontFile = options.fontFile;  // opened on the first text: start-up stays quick
    if (!options.bindContext) {
        auto ready = r->Setup(options);
        for (const std::string& line : im.setupErrors) log.Error("{}", line);
        im.setupErrors.clear();
        if (!ready) return R::Fail(ready.Error());
        return R(std::move(r));
    }
    // The rest overlaps the scene's loading and the first frame's layout.
    r->_bindContext = options.bindContext;
    r->_bindContext(false);
    r->_setupThread = std::thread([self = r.get(), options] {
        self->_bindContext(true);
        self->_setupStatus = self->Setup(options);
        glFlush();
        self->_bindContext(false);
    });
    return R(std::move(r));
}

Status GlRenderer::SetupStatus() {
    if (_setupThread.joinable()) {
        _setupThread.join();
        _bindContext(true);
        for (const std::string& line : _impl->setupErrors) _log.Error("{}", line);
        _impl->setupErrors.clear();
        std::vector<CasterPass> pending = std::move(_pendingPasses);
        _pendingPasses.clear();
        if (_setupStatus)
            for (const CasterPass& pass : pending) DrawCasterPass(pass);
    }
    return _setupStatus;
}

namespace {

// Software GL (llvmpipe) makes the machine code of a program for the state of its first draw
// (target format, blending, texture formats and sampling): tens of milliseconds at start-up.
// One degenerate triangle off-screen per texture kind the UI uses (coverage for text and plain
// shapes, RGBA for sprites), into the kind of target the first frame draws into, moves that
// work here. Nothing is drawn.
void WarmUpUi(GlRenderer::Impl& im, bool inWindow) {
    GLuint target = 0, fbo = 0, rgba = 0;
    if (!inWindow) {
        glGenTextures(1, &target);
        glBindTexture(GL_TEXTURE_2D, target);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    const std::uint8_t px[4] = {255, 255, 255, 255};
    glGenTextures(1, &rgba);
    glBindTexture(GL_TEXTURE_2D, rgba);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    SetSampling(GL_LINEAR);
    glViewport(0, 0, 1, 1);
    SetUiBlendState();
    Program& p = im.ui;
    glUseProgram(p.id);
    glUniform2f(p.Loc("uScreen"), 1, 1);
    glUniform1i(p.Loc("uTex"), 0);
    // All three corners on one point left of the viewport: clipped, no pixel touched.
    const UiVertex v[3] = {{{-4, -4}, {0, 0}, Color::White()}, {{-4, -4}, {0, 0}, Color::White()},
                           {{-4, -4}, {0, 0}, Color::White()}};
    const std::uint32_t idx[3] = {0, 1, 2};
    glBindVertexArray(im.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, im.uiVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof v, v, GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, im.uiIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof idx, idx, GL_STREAM_DRAW);
    SetUiVertexLayout();
    for (GLuint tex : {im.white, rgba}) {
        glBindTexture(GL_TEXTURE_2D, tex);
        glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr);
    }
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteTextures(1, &rgba);
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (target) glDeleteTextures(1, &target);
}

// The first frame's scene passes, each once in the GL state of its first use and drawing
// nothing, like WarmUpUi: the scene targets at the frame's size (cleared, so their memory is
// touched here too), the shadow caster into a one-channel target like the shadow map, the lit
// pass opaque with the meshes' white texel and blended with the glyphs' one (3D text), a
// shadow map bound, and the fog pass from the scene target into the frame's target. A program
// that fails to compile is one error line; the frame then skips what needs it, as it would have.
void WarmUpScene(GlRenderer::Impl& im, Log& log, int w, int h, bool inWindow) {
    std::vector<std::string>* errors = &im.setupErrors;
    const int s = im.samples > 1 ? im.samples : 0;
    if (s > 1) im.EnsureTarget(im.msaa, w, h, s, true);
    if (s <= 1 || !im.msTextures) im.EnsureTarget(im.resolved, w, h, 0, true);
    if (!inWindow) im.EnsureTarget(im.output, w, h, 0, false);
    const Target& scene = s > 1 ? im.msaa : im.resolved;
    glBindFramebuffer(GL_FRAMEBUFFER, scene.fbo);
    glViewport(0, 0, w, h);
    glClearColor(0, 0, 0, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Three mesh vertices on one point: the triangle has no area.
    GLuint vao = 0, vbo = 0, ibo = 0;
    const float vertices[36] = {};
    const std::uint32_t idx[3] = {0, 1, 2};
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof vertices, vertices, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof idx, idx, GL_STATIC_DRAW);
    SetMeshVertexLayout();
    const Matrix4 identity(1);

    // A one-channel texture with the shadow map's format and sampling (see TargetFor).
    GLuint shadowTex = 0, shadowFbo = 0;
    glGenTextures(1, &shadowTex);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
    SetSampling(GL_LINEAR);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, shadowTex, 0);

    if (Ready(im.caster, log, errors)) {  // the state of DrawCasterPass
        glViewport(0, 0, 1, 1);
        glUseProgram(im.caster.id);
        SetMatrix(im.caster, "uViewProj", identity);
        SetMatrix(im.caster, "uModel", identity);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendEquation(GL_MIN);
        glDisable(GL_CULL_FACE);
        glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr);
        glBlendEquation(GL_FUNC_ADD);
        glDisable(GL_BLEND);
    }
    if (Ready(im.lit, log, errors)) {  // the state of DrawCamera's opaque and transparent draws
        Program& p = im.lit;
        glBindFramebuffer(GL_FRAMEBUFFER, scene.fbo);
        glViewport(0, 0, w, h);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glFrontFace(GL_CW);
        glCullFace(GL_BACK);
        glEnable(GL_CULL_FACE);
        glUseProgram(p.id);
        SetMatrix(p, "uViewProj", identity);
        SetMatrix(p, "uModel", identity);
        glUniform1i(p.Loc("uMainTex"), 0);
        glUniform1i(p.Loc("uShadowTex"), 1);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowTex);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, im.meshWhite);  // plain and textured meshes
        glDisable(GL_BLEND);
        glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr);
        glBindTexture(GL_TEXTURE_2D, im.white);  // 3D text, blended over the scene
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        glDepthMask(GL_FALSE);
        glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, 0);
        glActiveTexture(GL_TEXTURE0);
    }
    // The fog pass writes one pixel of the frame's target, which the frame clears first.
    const bool readMs = s > 1 && im.msTextures;
    Program& fog = readMs ? im.fogMs : im.fog;
    glBindFramebuffer(GL_FRAMEBUFFER, inWindow ? 0 : im.output.fbo);
    glViewport(0, 0, w, h);
    glClear(GL_COLOR_BUFFER_BIT);
    if (Ready(fog, log, errors)) {
        // What the frame's fog reads: the multisampled textures, or the resolved ones where
        // the scene went into renderbuffers.
        const Target& source = readMs ? im.msaa : im.resolved;
        const GLenum texTarget = source.TextureTarget();
        glViewport(0, 0, 1, 1);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glBindVertexArray(im.emptyVao);
        glUseProgram(fog.id);
        glUniform1i(fog.Loc("uSceneTex"), 0);
        glUniform1i(fog.Loc("uDepthTex"), 1);
        if (readMs) glUniform1i(fog.Loc("uSamples"), scene.samples);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(texTarget, source.depth);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(texTarget, source.color);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindTexture(texTarget, 0);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(texTarget, 0);
        glActiveTexture(GL_TEXTURE0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDeleteFramebuffers(1, &shadowFbo);
    glDeleteTextures(1, &shadowTex);
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ibo);
}

}  // namespace

Status GlRenderer::Setup(const GlRendererOptions& options) {
    Impl& im = *_impl;
    // The UI program now: a context that cannot compile it can draw nothing of ours. The
    // others wait for their first use, or for the warm-up of the first frame's passes.
    im.ui.tried = true;
    auto ui = Link(*im.ui.header, im.ui.vs, im.ui.fs, im.ui.name);
    if (!ui) return Status::Fail(ui.Error());
    im.ui.id = ui.Value();
    // Plain shapes sample a white texel in the glyph atlas's format (coverage, sampled as white
    // with that alpha) and with its sampler state: software GL makes machine code per shader,
    // texture format and sampler state, and text and shapes then share one.
    glGenTextures(1, &im.white);
    glBindTexture(GL_TEXTURE_2D, im.white);
    const std::uint8_t full = 255;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    UploadCoverage(1, 1, &full);
    SetSampling(GL_LINEAR);
    const std::uint8_t rgba[4] = {255, 255, 255, 255};
    glGenTextures(1, &im.meshWhite);
    glBindTexture(GL_TEXTURE_2D, im.meshWhite);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    SetSampling(GL_LINEAR, GL_REPEAT);
    glGenVertexArrays(1, &im.emptyVao);
    glGenVertexArrays(1, &im.uiVao);
    glGenBuffers(1, &im.uiVbo);
    glGenBuffers(1, &im.uiIbo);
    WarmUpUi(im, options.firstFrameInWindow);
    if (options.outputWidth > 0 && options.outputHeight > 0)
        WarmUpScene(im, _log, options.outputWidth, options.outputHeight, options.firstFrameInWindow);
    return {};
}

void GlRenderer::RenderCamera(Camera& camera, std::optional<ShaderKind> replacement) {
    if (replacement != ShaderKind::ShadowCaster) {
        if (!SetupStatus()) return;
        DrawCamera(&camera.GetScene(), camera, false);  // other replacements draw with the scene's own shaders
        return;
    }
    ++_stats.cameraRenders;
    if (!camera.targetTexture) return;  // nowhere to go
    ++camera.targetTexture->renderCount;
    CasterPass pass = TakeCasterPass(camera);
    // The set-up still has the context: this frame's first draw takes it back and draws the
    // pass before the cameras, as the scene stands now.
    if (SetupPending()) {
        _pendingPasses.push_back(std::move(pass));
        return;
    }
    if (!SetupStatus()) return;
    DrawCasterPass(pass);
}

GlRenderer::CasterPass GlRenderer::TakeCasterPass(Camera& camera) {
    CasterPass pass;
    pass.target = camera.targetTexture;
    pass.clearFlags = camera.clearFlags;
    pass.background = camera.backgroundColor;
    pass.viewProj = camera.ProjectionMatrix() * camera.WorldToCameraMatrix();
    for (DrawItem& d : CollectDraws(camera.GetScene(), camera))
        if (d.castShadows && d.mesh && !(d.material && d.material->transparent)) pass.casters.push_back(std::move(d));
    return pass;
}

// The depth seen from the light into a single channel: cleared to white, blended with MIN so
// the nearest caster wins without a depth buffer.
void GlRenderer::DrawCasterPass(const CasterPass& pass) {
    Impl& im = *_impl;
    glBindFramebuffer(GL_FRAMEBUFFER, im.TargetFor(pass.target).fbo);
    glViewport(0, 0, std::clamp(pass.target->Width(), 1, 8192), std::clamp(pass.target->Height(), 1, 8192));
    if (pass.clearFlags != CameraClearFlags::Nothing) {
        const Color bg = pass.background;
        glClearColor(bg.r, bg.g, bg.b, 1.0f);
        glDepthMask(GL_TRUE);
        glClear(pass.clearFlags == CameraClearFlags::SolidColor ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT
                                                                : GL_DEPTH_BUFFER_BIT);
    }
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    Program& p = im.caster;
    if (!Ready(p, _log)) {
        glEnable(GL_DEPTH_TEST);
        return;
    }
    glUseProgram(p.id);
    SetMatrix(p, "uViewProj", pass.viewProj);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendEquation(GL_MIN);
    glDisable(GL_CULL_FACE);
    for (const DrawItem& d : pass.casters) {
        GpuMesh* g = im.Upload(d.mesh, _log);
        if (!g) continue;
        SetMatrix(p, "uModel", d.model);
        glBindVertexArray(g->vao);
        glDrawElements(GL_TRIANGLES, g->count, GL_UNSIGNED_INT, nullptr);
    }
    glBlendEquation(GL_FUNC_ADD);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

void GlRenderer::DrawCamera(Scene* scene, Camera& camera, bool toScreen) {
    Impl& im = *_impl;
    ++_stats.cameraRenders;
    // Where this camera draws.
    int w = camera.PixelWidth(), h = camera.PixelHeight();
    bool resolve = false;  // multisampled renderbuffers, resolved into `resolved`
    bool readMs = false;   // multisampled textures, read by the screen pass itself
    if (camera.targetTexture) {
        ++camera.targetTexture->renderCount;
        glBindFramebuffer(GL_FRAMEBUFFER, im.TargetFor(camera.targetTexture).fbo);
        w = std::clamp(camera.targetTexture->Width(), 1, 8192);
        h = std::clamp(camera.targetTexture->Height(), 1, 8192);
    } else if (toScreen) {
        w = std::max(1, _outputWidth);
        h = std::max(1, _outputHeight);
        const int s = camera.allowMSAA && im.samples > 1 ? im.samples : 0;
        if (s > 1) im.EnsureTarget(im.msaa, w, h, s, true);
        if (s <= 1 || !im.msTextures) im.EnsureTarget(im.resolved, w, h, 0, true);
        glBindFramebuffer(GL_FRAMEBUFFER, s > 1 ? im.msaa.fbo : im.resolved.fbo);
        resolve = s > 1 && !im.msTextures;
        readMs = s > 1 && im.msTextures;
    } else {
        return;  // a camera asked to render without a target has nowhere to go
    }
    glViewport(0, 0, w, h);
    if (camera.clearFlags != CameraClearFlags::Nothing) {
        const Color bg = camera.backgroundColor;
        glClearColor(bg.r, bg.g, bg.b, bg.a);
        glDepthMask(GL_TRUE);
        glClear(camera.clearFlags == CameraClearFlags::SolidColor ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT
                                                                  : GL_DEPTH_BUFFER_BIT);
    }
    std::vector<DrawItem> items = CollectDraws(*scene, camera);
    const Matrix4 viewProj = camera.ProjectionMatrix() * camera.WorldToCameraMatrix();
    const Vector3 camPos = camera.GetTransform().Position();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Camera space flips z, so outward faces wind clockwise on screen.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);

    Program& p = im.lit;
    if (!Ready(p, _log)) items.clear();  // the scene cannot be shaded; its copy still goes out
    glUseProgram(p.id);
    SetMatrix(p, "uViewProj", viewProj);
    const Scene& sc = *scene;
    const Light* light = Light::Main(sc);
    const Vector3 dir = light ? light->GetTransform().Forward() : glm::normalize(Vector3(0.3f, -1, 0.4f));
    glUniform3f(p.Loc("uLightDir"), dir.x, dir.y, dir.z);
    const Color lc = light ? light->color : Color::White();
    SetRgb(p, "uLightColor", lc, light ? light->intensity : 1.0f);
    SetRgb(p, "uAmbientSky", light ? light->ambientSky : Color{0.6f, 0.65f, 0.75f, 1});
    SetRgb(p, "uAmbientGround", light ? light->ambientGround : Color{0.4f, 0.38f, 0.36f, 1});
    glUniform1i(p.Loc("uMainTex"), 0);
    glUniform1i(p.Loc("uShadowTex"), 1);
    const auto shadowTex = _globals.GetTexture("_ShadowTexture");
    const bool shadowsOn = _globals.IsKeywordEnabled("_ReceiveShadow") && shadowTex;
    GLuint shadowId = im.white;
    if (shadowsOn) {
        auto it = im.targets.find(shadowTex.get());
        if (it != im.targets.end() && it->second.owner.lock() == shadowTex) shadowId = it->second.color;
    }
    SetMatrix(p, "uWorldToShadow", _globals.GetMatrix("_WorldToShadow"));
    glUniform1f(p.Loc("uShadowIntensity"), _globals.GetFloat("_ShadowIntensity", 0.3f));
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowId);
    glActiveTexture(GL_TEXTURE0);

    // Opaque first, then transparent back to front.
    std::vector<DrawItem*> opaque, transparent;
    for (auto& d : items) {
        d.sortDistance = glm::length(Vector3(d.model[3]) - camPos);
        (d.material && d.material->transparent ? transparent : opaque).push_back(&d);
    }
    std::stable_sort(transparent.begin(), transparent.end(), [](const DrawItem* a, const DrawItem* b) {
        const int qa = (a->material ? a->material->renderQueue : 0), qb = (b->material ? b->material->renderQueue : 0);
        if (qa != qb) return qa < qb;
        const auto* ra = static_cast<const RenderComponent*>(a->source);
        const auto* rb = static_cast<const RenderComponent*>(b->source);
        const int oa = ra ? ra->sortingOrder : 0, ob = rb ? rb->sortingOrder : 0;
        if (oa != ob) return oa < ob;
        return a->sortDistance > b->sortDistance;
    });

    std::uint64_t calls = 0, tris = 0;
    auto draw = [&](DrawItem& d) {
        std::shared_ptr<Mesh> mesh = d.mesh;
        std::shared_ptr<Texture> tex = d.material ? d.material->texture : nullptr;
        if (d.text) {
            if (!Font()) return;
            // Glyph quads in the object's plane, y up, placed by the anchor.
            const TextMesh& t = *d.text;
            const float px = static_cast<float>(std::max(1, t.fontSize));
            const float scale = t.WorldPerPixel();
            const float width = _font->MeasureText(t.text, px);
            const int a = static_cast<int>(t.anchor);
            const float ox = (a % 3 == 0) ? 0 : (a % 3 == 1 ? -width / 2 : -width);
            const float oy = (a / 3 == 0) ? -px * 0.8f : (a / 3 == 1 ? -px * 0.3f : px * 0.2f);
            std::vector<Vector3> v, n;
            std::vector<Vector2> uv;
            std::vector<std::uint32_t> idx;
            // Twice at most: a glyph that grew or cleared the atlas moved the earlier ones.
            for (int attempt = 0; attempt < 2; ++attempt) {
                const std::uint64_t generation = _font->Generation();
                v.clear();
                n.clear();
                uv.clear();
                idx.clear();
                float pen = ox;
                for (char32_t cp : FontAtlas::DecodeUtf8(t.text)) {
                    const Glyph& g = _font->GetGlyph(cp, px);
                    if (g.x1 > g.x0) {
                        const auto b = static_cast<std::uint32_t>(v.size());
                        v.insert(v.end(), {Vector3(pen + g.x0, oy + g.y0, 0) * scale, Vector3(pen + g.x1, oy + g.y0, 0) * scale,
                                           Vector3(pen + g.x1, oy + g.y1, 0) * scale, Vector3(pen + g.x0, oy + g.y1, 0) * scale});
                        uv.insert(uv.end(), {g.uv0, {g.uv1.x, g.uv0.y}, g.uv1, {g.uv0.x, g.uv1.y}});
                        n.insert(n.end(), 4, Vector3(0, 0, -1));
                        idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
                    }
                    pen += g.advance;
                }
                if (_font->Generation() == generation) break;
            }
            mesh = std::make_shared<Mesh>("Text");
            mesh->SetVertices(std::move(v));
            mesh->SetNormals(std::move(n));
            mesh->SetUVs(std::move(uv));
            mesh->SetTriangles(std::move(idx));
            im.textScratch = mesh;  // keeps the upload alive until the next text draw
            tex = _font->AtlasTexture();
        }
        if (!mesh) return;
        GpuMesh* g = im.Upload(mesh, _log);
        if (!g) return;
        const Material fallback;
        const Material& m = d.material ? *d.material : fallback;
        SetMatrix(p, "uModel", d.model);
        SetColor(p, "uColor", Mul(m.color, d.tint));
        glUniform2f(p.Loc("uTiling"), m.tiling.x, m.tiling.y);
        glUniform1i(p.Loc("uLit"), m.shader == ShaderKind::Lit ? 1 : 0);
        glUniform1i(p.Loc("uReceiveShadow"), shadowsOn && d.receiveShadows ? 1 : 0);
        glBindTexture(GL_TEXTURE_2D, tex ? im.TextureId(tex) : im.meshWhite);
        if (m.transparent) {
            // Added light (glows, sparks) or blended over; destination alpha stays either way.
            if (m.additive) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        }
        if (d.doubleSided) glDisable(GL_CULL_FACE);
        else glEnable(GL_CULL_FACE);
        glBindVertexArray(g->vao);
        // An outlined text: the glyphs in the outline colour, shifted round a circle in the
        // text's plane, under the glyphs themselves.
        if (d.text && d.text->outlineWidth > 0 && d.text->outlineColor.a > 0) {
            constexpr int kSteps = 12;
            const float r = d.text->outlineWidth * d.text->WorldPerPixel();
            SetColor(p, "uColor", Mul(m.color, d.text->outlineColor));
            for (int i = 0; i < kSteps; ++i) {
                const float a = static_cast<float>(i) * 6.2831853f / kSteps;
                SetMatrix(p, "uModel", d.model * glm::translate(Matrix4(1), Vector3(std::cos(a) * r, std::sin(a) * r, 0)));
                glDrawElements(GL_TRIANGLES, g->count, GL_UNSIGNED_INT, nullptr);
            }
            calls += kSteps;
            tris += static_cast<std::uint64_t>(g->count / 3) * kSteps;
            SetMatrix(p, "uModel", d.model);
            SetColor(p, "uColor", Mul(m.color, d.tint));
        }
        glDrawElements(GL_TRIANGLES, g->count, GL_UNSIGNED_INT, nullptr);
        ++calls;
        tris += static_cast<std::uint64_t>(g->count / 3);
    };
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    for (DrawItem* d : opaque) draw(*d);
    glEnable(GL_BLEND);
    // Colour blends; destination alpha stays, so screenshots never come out see-through.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glDepthMask(GL_FALSE);
    for (DrawItem* d : transparent) draw(*d);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    _stats.drawCalls += calls;
    _stats.triangles += tris;

    if (!toScreen || camera.targetTexture) return;
    // Resolve the multisampled image (colour and depth), then the effects into the output; a
    // multisampled texture is read by the effect itself.
    if (resolve) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, im.msaa.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, im.resolved.fbo);
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    }
    const Target& source = readMs ? im.msaa : im.resolved;
    const GLenum texTarget = source.TextureTarget();
    glBindFramebuffer(GL_FRAMEBUFFER, im.frameFbo);
    glViewport(0, 0, w, h);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(im.emptyVao);
    const Material* fogMat = nullptr;
    for (const auto& e : camera.ImageEffects())
        if (e.material && e.material->shader == ShaderKind::Fog) fogMat = e.material.get();
    Program& fog = readMs ? im.fogMs : im.fog;
    Program& copy = readMs ? im.copyMs : im.copy;
    Program* pass = nullptr;
    if (fogMat && Ready(fog, _log)) {
        pass = &fog;
        glUseProgram(fog.id);
        glUniform1i(fog.Loc("uSceneTex"), 0);
        glUniform1i(fog.Loc("uDepthTex"), 1);
        SetColor(fog, "uFogColor", fogMat->GetColor("_Color"));
        glUniform1f(fog.Loc("uFogDistance"), fogMat->GetFloat("_ChangeDis", 50));
        glUniform1f(fog.Loc("uNear"), std::max(camera.nearClipPlane, 1e-4f));
        glUniform1f(fog.Loc("uFar"), std::max(camera.farClipPlane, camera.nearClipPlane + 1e-3f));
        glUniform1i(fog.Loc("uOrtho"), camera.orthographic ? 1 : 0);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(texTarget, source.depth);
        glActiveTexture(GL_TEXTURE0);
    } else if (Ready(copy, _log)) {
        pass = &copy;
        glUseProgram(copy.id);
        glUniform1i(copy.Loc("uSceneTex"), 0);
    } else {
        glEnable(GL_DEPTH_TEST);
        return;
    }
    if (readMs) glUniform1i(pass->Loc("uSamples"), source.samples);
    glBindTexture(texTarget, source.color);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    if (readMs) {
        glBindTexture(texTarget, 0);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(texTarget, 0);
        glActiveTexture(GL_TEXTURE0);
    }
    glEnable(GL_DEPTH_TEST);
}

void GlRenderer::RenderFrame(Scene& scene) {
    Impl& im = *_impl;
    // While the set-up still runs (the first frame), the UI is laid out first, its glyphs
    // rasterised on this thread meanwhile; the cameras cannot change it, unless their 3D text
    // grows or clears the glyph atlas, and then it is laid out again below.
    const bool uiFirst = SetupPending();
    FontAtlas* font = uiFirst ? Font() : nullptr;
    if (uiFirst) BuildUi(scene);
    const std::uint64_t generation = font ? font->Generation() : 0;
    if (!SetupStatus()) {
        _batch.EndFrame();  // nothing of ours can be drawn; the app has said why
        return;
    }
    im.Collect();
    _stats.drawCalls = 0;
    _stats.triangles = 0;
    const int w = std::max(1, _outputWidth), h = std::max(1, _outputHeight);
    im.frameInWindow = _drawIntoWindow;
    if (im.frameInWindow) {
        im.output.Release();  // not needed while the window is drawn into directly
        im.frameFbo = 0;
    } else {
        im.EnsureTarget(im.output, w, h, 0, false);
        im.frameFbo = im.output.fbo;
    }
    im.frameWidth = w;
    im.frameHeight = h;
    glBindFramebuffer(GL_FRAMEBUFFER, im.frameFbo);
    glViewport(0, 0, w, h);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    for (Camera* c : FrameCameras(scene)) DrawCamera(&scene, *c, true);
    if (uiFirst && font && font->Generation() != generation) _batch.Rewind({});
    if (!uiFirst || _batch.Empty()) BuildUi(scene);
    DrawUi();
    ++_stats.frames;
    _batch.EndFrame();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::DrawUi() {
    Impl& im = *_impl;
    if (_batch.Empty()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, im.frameFbo);
    glViewport(0, 0, im.frameWidth, im.frameHeight);
    SetUiBlendState();
    Program& p = im.ui;
    glUseProgram(p.id);
    glUniform2f(p.Loc("uScreen"), static_cast<float>(im.frameWidth), static_cast<float>(im.frameHeight));
    glUniform1i(p.Loc("uTex"), 0);
    glBindVertexArray(im.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, im.uiVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_batch.Vertices().size() * sizeof(UiVertex)),
                 _batch.Vertices().data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, im.uiIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(_batch.Indices().size() * sizeof(std::uint32_t)),
                 _batch.Indices().data(), GL_STREAM_DRAW);
    SetUiVertexLayout();
    for (const UiCommand& c : _batch.Commands()) {
        if (c.clip) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(static_cast<GLint>(c.clip->x), static_cast<GLint>(c.clip->y),
                      static_cast<GLsizei>(std::max(0.0f, c.clip->width)), static_cast<GLsizei>(std::max(0.0f, c.clip->height)));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        GLuint tex = im.TextureId(c.texture);
        if (c.renderTexture) {
            // A target no camera has drawn into yet shows its tint (white texture).
            auto it = im.targets.find(c.renderTexture.get());
            tex = it != im.targets.end() && it->second.owner.lock() == c.renderTexture ? it->second.color : im.white;
        }
        glBindTexture(GL_TEXTURE_2D, tex);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<std::size_t>(c.firstIndex) * sizeof(std::uint32_t)));
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void GlRenderer::Finish() {
    (void)SetupStatus();
    glFinish();
}

FontAtlas* GlRenderer::Font() {
    if (!_font && !_fontTried) {
        _fontTried = true;
        if (_fontFile.empty()) {
            _log.Error("Renderer: no font file; text is not drawn");
        } else if (auto font = FontAtlas::Open(_fontFile)) {
            _font = std::move(font.Value());
        } else {
            _log.Error("Renderer: {}; text is not drawn", font.Error());
        }
    }
    return _font.get();
}

void GlRenderer::PresentToDefault(int width, int height) {
    (void)SetupStatus();
    Impl& im = *_impl;
    if (im.frameInWindow || !im.output.fbo) return;  // already there
    glBindFramebuffer(GL_READ_FRAMEBUFFER, im.output.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Same size: a plain copy (drivers take a copy path, no filtering shader); else scaled.
    const bool same = width == im.output.width && height == im.output.height;
    glBlitFramebuffer(0, 0, im.output.width, im.output.height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                      same ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

std::vector<std::uint8_t> GlRenderer::ReadPixels(int& width, int& height) {
    (void)SetupStatus();
    Impl& im = *_impl;
    const bool window = im.frameInWindow;
    width = window ? im.frameWidth : im.output.width;
    height = window ? im.frameHeight : im.output.height;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    if (px.empty() || (!window && !im.output.fbo)) return {};
    glBindFramebuffer(GL_FRAMEBUFFER, window ? 0 : im.output.fbo);
    if (window) glReadBuffer(GL_BACK);  // before the swap: the frame is still in the back buffer
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // GL rows start at the bottom; images start at the top.
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> tmp(row);
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = px.data() + static_cast<std::size_t>(y) * row;
        std::uint8_t* b = px.data() + static_cast<std::size_t>(height - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    return px;
}

Status GlRenderer::SaveScreenshot(const std::filesystem::path& file) {
    int w = 0, h = 0;
    auto px = ReadPixels(w, h);
    if (px.empty()) return Status::Fail("cannot write " + file.string() + ": no frame has been rendered yet");
    // A missing folder is made. The PNG is encoded in memory and written with every call
    // checked: a full disk is an error, not a truncated picture and exit code 0.
    std::error_code ec;
    if (file.has_parent_path() && !std::filesystem::is_directory(file.parent_path(), ec)) {
        std::filesystem::create_directories(file.parent_path(), ec);
        if (ec) return Status::Fail("cannot write " + file.string() + ": its folder cannot be made: " + ec.message());
    }
    std::string png;
    const auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &png, w, h, 4, px.data(), w * 4) || png.empty())
        return Status::Fail("cannot write " + file.string() + ": the PNG could not be encoded");
    std::FILE* out = std::fopen(file.string().c_str(), "wb");
    if (!out) return Status::Fail("cannot write " + file.string() + ": " + std::strerror(errno));
    errno = 0;
    const bool written = std::fwrite(png.data(), 1, png.size(), out) == png.size() && std::fflush(out) == 0;
    const int writeError = errno;
    const bool closed = std::fclose(out) == 0;
    if (!written || !closed)
        return Status::Fail("cannot write " + file.string() + ": " + std::strerror(writeError != 0 ? writeError : (errno != 0 ? errno : EIO)));
    return {};
}

}  // namespace engine
