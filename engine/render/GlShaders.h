#pragma once
// The renderer's own shaders, one source for desktop GL 3.3 core and GL ES 3.0: the header
// line (#version and precision) is put in front when they are compiled.

namespace engine::glsl {

// Lit: flat-shaded colour, directional light with hemisphere ambient, soft projected shadow.
inline constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform vec2 uTiling;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = mat3(transpose(inverse(uModel))) * aNormal;
    vUV = aUV * uTiling;
    vColor = aColor;
    gl_Position = uViewProj * w;
}
)";

inline constexpr const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform vec3 uLightDir;      // direction the light travels
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform int uLit;            // 0: unlit
uniform int uReceiveShadow;  // "_ReceiveShadow" on and this renderer receives
uniform sampler2D uShadowTex;
uniform mat4 uWorldToShadow;
uniform float uShadowIntensity;
out vec4 fragColor;

float ShadowAt(vec2 uv, float depth) {
    // GL ES has no clamp-to-border: outside the map is never in shadow.
    if (uv.x < 0.0 || uv.x > 1.0 || uv.y < 0.0 || uv.y > 1.0) return 0.0;
    return texture(uShadowTex, uv).r < depth - 0.008 ? 1.0 : 0.0;
}

void main() {
    vec4 base = uColor * texture(uMainTex, vUV) * vColor;
    vec3 col = base.rgb;
    if (uLit == 1) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        float ndl = max(dot(n, -uLightDir), 0.0);
        vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
        float lightAmount = 1.0;
        if (uReceiveShadow == 1) {
            vec4 p = uWorldToShadow * vec4(vWorld, 1.0);
            vec3 s = p.xyz / p.w * 0.5 + 0.5;
            if (s.z < 1.0) {
                // 4 x 4 percentage-closer taps for a soft edge.
                float texel = 1.0 / float(textureSize(uShadowTex, 0).x);
                float sum = 0.0;
                for (int y = 0; y < 4; ++y)
                    for (int x = 0; x < 4; ++x)
                        sum += ShadowAt(s.xy + (vec2(float(x), float(y)) - 1.5) * texel * 1.5, s.z);
                lightAmount = 1.0 - uShadowIntensity * sum / 16.0;
            }
        }
        col = base.rgb * (ambient + uLightColor * ndl * 0.75) * lightAmount;
    }
    fragColor = vec4(col, base.a);
}
)";

// ShadowCaster: the depth seen from the light, 0 near .. 1 far, into a single channel; the
// map is cleared to white and blended with MIN so the nearest caster wins without a depth buffer.
inline constexpr const char* kCasterVertex = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uViewProj;
out float vDepth;
void main() {
    gl_Position = uViewProj * uModel * vec4(aPos, 1.0);
    vDepth = gl_Position.z / gl_Position.w * 0.5 + 0.5;
}
)";

inline constexpr const char* kCasterFragment = R"(
in float vDepth;
out vec4 fragColor;
void main() { fragColor = vec4(vDepth, vDepth, vDepth, 1.0); }
)";

// Full-screen passes: a triangle covering the screen.
inline constexpr const char* kScreenVertex = R"(
out vec2 vUV;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUV = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Fog: blends towards "_Color" with the eye distance, fully fogged at "_ChangeDis" units.
// `Fogged` is shared by the pass over resolved textures and the one over multisampled ones.
inline constexpr const char* kFogCommon = R"(
uniform vec4 uFogColor;
uniform float uFogDistance;
uniform float uNear;
uniform float uFar;
uniform int uOrtho;
out vec4 fragColor;
vec4 Fogged(vec3 scene, float d) {
    float eye;
    if (uOrtho == 1) eye = uNear + d * (uFar - uNear);
    else eye = (2.0 * uNear * uFar) / (uFar + uNear - (d * 2.0 - 1.0) * (uFar - uNear));
    float f = clamp(eye / max(uFogDistance, 0.001), 0.0, 1.0);
    f = f * f * (3.0 - 2.0 * f);
    return vec4(mix(scene, uFogColor.rgb, f * uFogColor.a), 1.0);
}
)";

inline constexpr const char* kFogFragment = R"(
in vec2 vUV;
uniform sampler2D uSceneTex;
uniform sampler2D uDepthTex;
void main() { fragColor = Fogged(texture(uSceneTex, vUV).rgb, texture(uDepthTex, vUV).r); }
)";

inline constexpr const char* kCopyFragment = R"(
in vec2 vUV;
uniform sampler2D uSceneTex;
out vec4 fragColor;
void main() { fragColor = vec4(texture(uSceneTex, vUV).rgb, 1.0); }
)";

// The same two passes straight from the multisampled scene: the samples' average, rounded to
// the 8 bits a resolved colour target would keep, and the depth of the first sample (what a
// depth resolve keeps). Saves the resolve's copies, and software GL's compiling of them.
inline constexpr const char* kResolveCommon = R"(
uniform sampler2DMS uSceneTex;
uniform int uSamples;
vec3 ResolvedColor(ivec2 p) {
    vec4 sum = vec4(0.0);
    for (int i = 0; i < uSamples; ++i) sum += texelFetch(uSceneTex, p, i);
    return floor(sum.rgb * (255.0 / float(uSamples)) + 0.5) / 255.0;
}
)";

inline constexpr const char* kFogMsFragment = R"(
uniform sampler2DMS uDepthTex;
void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    fragColor = Fogged(ResolvedColor(p), texelFetch(uDepthTex, p, 0).r);
}
)";

inline constexpr const char* kCopyMsFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(ResolvedColor(ivec2(gl_FragCoord.xy)), 1.0); }
)";

// The UI batch: pixel positions, bottom-left origin.
inline constexpr const char* kUiVertex = R"(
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

inline constexpr const char* kUiFragment = R"(
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTex, vUV); }
)";

}  // namespace engine::glsl
