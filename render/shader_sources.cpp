// Shader bodies. Shared by desktop GL 3.3 core and GLES 3.0: only features of both are used (layout
// locations on inputs and outputs, instanced attributes, gl_VertexID, fwidth, flat varyings).
#include "render/shader_sources.h"

namespace sl::shaders {

// ---- lit and unlit instanced meshes ---------------------------------------------------------------------

// The sun and the ambient light are worked out per vertex (exact for flat faces, close enough on round
// shapes), so a software rasteriser shades each pixel with only the shadow look-up, the lamps near by and
// the fog. The world position and normal go on to the pixels for those.
const char* const kLitVertexCommon = R"(
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uGroundAmbient;
uniform mat4 uShadowMatrix;
uniform float uShadowNormalOffset;
out vec3 vWorld;
out vec3 vNormal;
out vec3 vAmbientLight;
out vec3 vSunLight;
out vec3 vShadowCoord;
// Sets every lighting output for a vertex at `world` with the unit normal `n`; unlit vertices take their
// colour as it is.
void light(vec3 world, vec3 n, bool lit) {
    vWorld = world;
    vNormal = lit ? n : vec3(0.0);
    // Hemisphere light: the sky's colour from above, the ground's bounce from below.
    vAmbientLight = lit ? mix(uGroundAmbient, uAmbient, 0.5 + 0.5 * n.y) : vec3(1.0);
    vSunLight = lit ? uLightColor * max(dot(n, uToLight), 0.0) : vec3(0.0);
    vShadowCoord = (uShadowMatrix * vec4(world + n * uShadowNormalOffset, 1.0)).xyz;
}
)";

// Inputs match the outputs of kLitVertexCommon by name. Points outside the shadow map count as
// sunlit, and pixels that get no sun skip the look-up. A lamp's falloff is squared: with range 10
// and distance 5 it is 0.5, so a surface facing the lamp gets a quarter of its colour. One turned
// away still gets 0.3 of the falloff. A zero normal marks an unlit surface and ends the lamp loop.
// Fog comes last, over emission too: with start 50 and end 150, a distance of 100 mixes in half
// the fog colour.
const char* const kLitFragmentCommon = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec3 vAmbientLight;
in vec3 vSunLight;
in vec3 vShadowCoord;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec3 uFog;  // start, 1 / (end - start), enabled
uniform int uShadowed;
uniform highp sampler2DShadow uShadowMap;
uniform int uPointCount;
uniform vec4 uPointPosition[8];  // xyz, 1 / range
uniform vec3 uPointColor[8];
float sunVisibility() {
    if (uShadowed == 0) return 1.0;
    vec3 c = vShadowCoord;
    if (c.x <= 0.0 || c.y <= 0.0 || c.x >= 1.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
    return texture(uShadowMap, c);  // linear filtering compares four texels: soft-edged shadows
}
// The light falling on this pixel, times its surface colour, fogged by its distance. A variant built
// without SL_SHADOWED, SL_POINT_LIGHTS or SL_FOGGED leaves that part out (see lit_program_set.h).
vec3 shade(vec3 albedo, vec3 emission) {
    vec3 light = vAmbientLight;
#ifdef SL_SHADOWED
    if (dot(vSunLight, vSunLight) > 0.0) light += vSunLight * sunVisibility();
#else
    light += vSunLight;
#endif
#ifdef SL_POINT_LIGHTS
    for (int i = 0; i < 8; ++i) {
        if (i >= uPointCount || dot(vNormal, vNormal) == 0.0) break;
        vec3 d = uPointPosition[i].xyz - vWorld;
        float distance = length(d);
        float falloff = clamp(1.0 - distance * uPointPosition[i].w, 0.0, 1.0);
        float facing = 0.3 + 0.7 * max(dot(vNormal, d) / max(distance, 1e-3), 0.0);
        light += uPointColor[i] * (falloff * falloff * facing);
    }
#endif
    vec3 color = albedo * light + emission;
#ifdef SL_FOGGED
    float fog = uFog.z * clamp((length(vWorld - uCameraPosition) - uFog.x) * uFog.y, 0.0, 1.0);
    color = mix(color, uFogColor, fog);
#endif
    return color;
}
)";

// Calls light(), so the text of kLitVertexCommon must stand before this body. The matrix arrives
// as four columns in locations 2 to 5. Dividing the normal by the squared column lengths before
// multiplying by the model undoes the scale twice and applies it once, which leaves the inverse
// scale: with X scaled by 2, a normal along (1, 1, 0) becomes (0.5, 1, 0) before normalizing, as
// the stretched slope needs. The 1e-12 floor keeps the division finite for a flattened axis. aLit
// is a flag held in a float, hence the test against 0.5.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColor;
layout(location = 7) in float aLit;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // For rotation times scale (no shear) the normal matrix is the model's 3x3 over the squared scales.
    mat3 m = mat3(model);
    vec3 scale2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
    vec3 n = normalize(m * (aNormal / max(scale2, vec3(1e-12))));
    light(world.xyz, n, aLit > 0.5);
    vColor = aColor;
    gl_Position = uViewProjection * world;
}
)";

// Needs kLitFragmentCommon before it for shade(). Unlit vertices arrive with ambient 1 and no sun,
// so their colour passes through, though fog still applies to them. Alpha is handed on unchanged.
const char* const kMeshFragment = R"(
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = vec4(shade(vColor.rgb, vec3(0.0)), vColor.a);
}
)";

// ---- depth only, for the sun's shadow map ---------------------------------------------------------------

const char* const kShadowMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
uniform mat4 uViewProjection;
void main() {
    gl_Position = uViewProjection * (mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0));
}
)";

// Depth is written without any help from the shader, so main stays empty and there is no colour
// output. The body still has to exist, because ShaderProgram::build compiles and links both
// stages.
const char* const kDepthFragment = R"(
void main() {}
)";

// ---- sky gradient: one full-screen triangle -----------------------------------------------------------

// Drawn after the opaque meshes at the far plane, so only the pixels they left uncovered are shaded. The
// homogeneous far-plane point varies linearly across the screen, so the vertex shader can hand it over.
const char* const kSkyVertex = R"(
uniform mat4 uInverseViewProjection;  // of the camera's rotation only
out vec3 vDirection;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 far = uInverseViewProjection * vec4(p, 1.0, 1.0);
    vDirection = far.xyz * sign(far.w);
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Both gradients meet at uHorizon when y is 0, so no seam shows. The square root makes the colour
// change fastest near the horizon: at y = 0.25 it is already halfway to uTop. Haze is strongest at
// y = 0 and gone at 0.3 above or below. uToLight must have unit length for `c` to be a cosine.
// With uDiscCos at 0.99 the disc's edge blends between 0.9892 and 0.9908. The glow begins at a
// cosine of 0.9 and adds a quarter of uDisc at the centre, but only a sixteenth at 0.95.
const char* const kSkyFragment = R"(
in vec3 vDirection;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform vec3 uToLight;
uniform vec3 uDisc;
uniform float uDiscCos;  // cosine of the disc's angular radius; above 1: no disc
uniform vec4 uHaze;      // the fog's colour, and how much of it lies on the horizon
layout(location = 0) out vec4 fragColor;
void main() {
    vec3 d = normalize(vDirection);
    float y = d.y;
    vec3 color = y >= 0.0 ? mix(uHorizon, uTop, sqrt(y)) : mix(uHorizon, uBottom, sqrt(-y));
    color = mix(color, uHaze.rgb, uHaze.a * (1.0 - smoothstep(0.0, 0.3, abs(y))));
    if (uDiscCos <= 1.0) {
        float c = dot(d, uToLight);
        float edge = (1.0 - uDiscCos) * 0.08;
        color = mix(color, uDisc, smoothstep(uDiscCos - edge, uDiscCos + edge, c));
        // A glow around the disc, wider than it.
        float glow = max((c - 0.9) / 0.1, 0.0);
        color += uDisc * (glow * glow * 0.25);
    }
    fragColor = vec4(color, 1.0);
}
)";

// ---- line ribbons (built on the CPU facing the camera) ------------------------------------------------

const char* const kLineVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec4 vColor;
void main() {
    vWorld = aPosition;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// The distance is measured per pixel because a ribbon can be long: if both ends lie 100 units away
// and the middle passes close to the camera, a distance interpolated from the ends would fog the
// middle as if it were far off. Fog changes the colour only, so the line keeps its own opacity.
const char* const kLineFragment = R"(
in vec3 vWorld;
in vec4 vColor;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec3 uFog;
layout(location = 0) out vec4 fragColor;
void main() {
    float distance = length(vWorld - uCameraPosition);
    float fog = uFog.z * clamp((distance - uFog.x) * uFog.y, 0.0, 1.0);
    fragColor = vec4(mix(vColor.rgb, uFogColor, fog), vColor.a);
}
)";

// ---- particles: instanced camera-facing quads ----------------------------------------------------------

const char* const kParticleVertex = R"(
layout(location = 0) in vec4 aCentreSize;
layout(location = 1) in vec4 aColor;
uniform mat4 uView;
uniform mat4 uProjection;
out vec2 vCorner;
out vec4 vColor;
out float vDistance;
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1)) * 2.0 - 1.0;
    vec4 view = uView * vec4(aCentreSize.xyz, 1.0);
    view.xy += corner * (0.5 * aCentreSize.w);
    vCorner = corner;
    vColor = aColor;
    vDistance = length(view.xyz);
    gl_Position = uProjection * view;
}
)";

// `r` is 0 at the quad's centre, 1 at the middle of each side and about 1.41 at the corners, so
// fading to nothing at 1 turns the square into a soft disc. Alpha is full up to 0.55 and half at
// 0.775. The discard drops the invisible corners before they reach blending. vDistance was
// measured in view space, where the camera is the origin, so no camera position is needed.
const char* const kParticleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
in float vDistance;
uniform vec3 uFogColor;
uniform vec3 uFog;
layout(location = 0) out vec4 fragColor;
void main() {
    float r = length(vCorner);
    float alpha = vColor.a * (1.0 - smoothstep(0.55, 1.0, r));
    if (alpha <= 0.003) discard;
    float fog = uFog.z * clamp((vDistance - uFog.x) * uFog.y, 0.0, 1.0);
    fragColor = vec4(mix(vColor.rgb, uFogColor, fog), alpha);
}
)";

// ---- screen overlays -----------------------------------------------------------------------------------

// Flat-coloured triangles in pixels: the scope's mask, rim and reticle and the damage marks are built as
// geometry with their shading in the vertex colours, which a software rasteriser fills far faster than a
// per-pixel full-screen effect.
const char* const kOverlayVertex = R"(
layout(location = 0) in vec2 aPosition;  // pixels, origin top-left
layout(location = 1) in vec4 aColor;
uniform vec2 uScreen;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// The interpolated colour goes out as it is, which is what draws the ramps between vertices. Its
// RGB is not multiplied by alpha, matching the GL_SRC_ALPHA factor in blendOn().
const char* const kOverlayFragment = R"(
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

// ---- UI: rects, shapes, images, fills and glyphs in one vertex stream ----------------------------------

const char* const kUiVertex = R"(
layout(location = 0) in vec2 aPosition;  // pixels, origin top-left
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec2 aLocal;     // 0..1 across the item's rect, Y down
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aParams;    // mode, fill method, fill amount, shape parameter
layout(location = 5) in vec4 aExtra;     // fill origin, rect width, rect height, unused
uniform vec2 uScreen;
out vec2 vUv;
out vec2 vLocal;
out vec4 vColor;
flat out vec4 vParams;
flat out vec4 vExtra;
void main() {
    vUv = aUv;
    vLocal = aLocal;
    vColor = aColor;
    vParams = aParams;
    vExtra = aExtra;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

const char* const kUiFragment = R"(
in vec2 vUv;
in vec2 vLocal;
in vec4 vColor;
flat in vec4 vParams;
flat in vec4 vExtra;
uniform sampler2D uFont;
uniform sampler2D uImage;
layout(location = 0) out vec4 fragColor;
const float TWO_PI = 6.2831853;
bool filled(vec2 local) {
    int method = int(vParams.y + 0.5);
    float amount = vParams.z;
    bool fromEnd = vExtra.x > 0.5;
    if (method == 1) return fromEnd ? local.x >= 1.0 - amount : local.x <= amount;
    if (method == 2) return fromEnd ? local.y <= amount : 1.0 - local.y <= amount;
    if (method == 3) {
        vec2 v = local - 0.5;
        float a = atan(v.x, -v.y);
        if (a < 0.0) a += TWO_PI;
        if (fromEnd) a = TWO_PI - a;
        return a <= amount * TWO_PI;
    }
    return true;
}
void main() {
    int mode = int(vParams.x + 0.5);
    vec4 color = vColor;
    if (mode == 1) {
        color.a *= texture(uFont, vUv).r;
    } else {
        if (!filled(vLocal)) discard;
        if (mode == 2) {
            color *= texture(uImage, vUv);
        } else if (mode == 3 || mode == 4) {
            float r = length((vLocal - 0.5) * 2.0);
            float aa = max(fwidth(r), 1e-4);
            float coverage = 1.0 - smoothstep(1.0 - aa, 1.0, r);
            if (mode == 4) {
                float inner = 1.0 - clamp(vParams.w, 0.0, 1.0);
                coverage *= smoothstep(inner - aa, inner, r);
            }
            color.a *= coverage;
        } else if (mode == 5) {
            vec2 size = vExtra.yz;
            float radius = min(vParams.w, 0.5 * min(size.x, size.y));
            vec2 q = abs((vLocal - 0.5) * size) - (0.5 * size - vec2(radius));
            float d = length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - radius;
            color.a *= 1.0 - smoothstep(-0.5, 0.5, d);
        }
    }
    if (color.a <= 0.002) discard;
    fragColor = color;
}
)";

}  // namespace sl::shaders
