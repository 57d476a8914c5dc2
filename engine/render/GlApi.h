#pragma once
// GlApi: the GL entry points the renderer and the apps call, from the loader of the platform.
// On the desktop libepoxy resolves them for a GL 3.3 core or a GL ES 3 context. In the browser
// the context is WebGL 2 (GL ES 3.0 to the code), whose functions emscripten links directly:
// the ES 3.0 header plus the few constants of later versions the renderer names in branches a
// WebGL 2 context never takes (multisampled textures, asked for only from GL 3.2 / ES 3.1 on).

#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>

#ifndef GL_TEXTURE_2D_MULTISAMPLE
#define GL_TEXTURE_2D_MULTISAMPLE 0x9100
#endif

namespace engine::gl {
// WebGL 2 is GL ES 3.0, and it has no texture swizzle.
inline bool IsDesktop() { return false; }
inline int Version() { return 30; }
inline bool HasTextureSwizzle() { return false; }
// Multisampled texture storage is GL 3.2 / ES 3.1: the renderer asks for it only from those
// versions on, never of a WebGL 2 context (it renders into multisampled renderbuffers there).
inline void TexStorage2DMultisample(bool, GLsizei, GLenum, GLsizei, GLsizei) {}
}  // namespace engine::gl

#else
#include <epoxy/gl.h>

namespace engine::gl {
inline bool IsDesktop() { return epoxy_is_desktop_gl(); }
inline int Version() { return epoxy_gl_version(); }
// GL 3.3 and GL ES 3.0 both have it.
inline bool HasTextureSwizzle() { return true; }
// The bound GL_TEXTURE_2D_MULTISAMPLE texture's storage: immutable on GL ES 3.1.
inline void TexStorage2DMultisample(bool gles, GLsizei samples, GLenum format, GLsizei w, GLsizei h) {
    if (gles) glTexStorage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, samples, format, w, h, GL_TRUE);
    else glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, samples, format, w, h, GL_TRUE);
}
}  // namespace engine::gl

#endif
