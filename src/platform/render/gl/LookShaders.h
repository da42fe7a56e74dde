/*
 * Holds shader text for two passes: one draws depth from the sun, the other lights the meshes and
 * looks that depth up. Most lighting is worked out per vertex and interpolated, leaving the
 * fragment stage the shadow, the ground detail and the final encoding. The strings carry no
 * version line and call SkyColour and Fog without defining them, so that text and the chosen
 * defines must be placed in front before compiling. Both stages of a program need the same
 * defines, because these decide which varyings exist.
 */
#pragma once

// GLSL 3.30 of the lit levels above the plain look: the sun's light and shadows, a sky light,
// the ground's detail, all worked out in linear light and written out in sRGB. They share the
// atmosphere's text with the plain programs, so that fogged geometry still melts into the sky.
// Defines switch the finer work on: CASCADES (a second, farther shadow cascade), GROUND (the
// ground's kinds and their detail texture).
namespace qd::shaders {

// The attribute slots must match MeshAttribute. Vertex alpha picks the tint: below 0.5 the first
// instance colour, below 1.5 the second, otherwise white. The normal is multiplied by 1 / scale²
// before the model matrix, so an axis scaled by 2 ends up at 2 × 1/4 = 1/2, as a normal needs.
// Squaring a colour approximates the step to linear light, and the fragment shader's square root
// undoes it. On the ground, a slope value of 0.4 lies midway between 0.3 and 0.5 and gives half
// rock. Strong, saturated tints glow, which takes them out of the lit part.
inline constexpr const char* kShadedVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColour;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec4 iColour0;
layout(location = 9) in vec4 iColour1;
layout(location = 10) in vec4 iExtra;
uniform mat4 uViewProjection;
uniform vec3 uEye;
uniform mat4 uShadow0;
uniform mat4 uShadow1;
uniform float uNormalOffset;
uniform vec3 uSunTo;
uniform vec3 uSunLight;
uniform vec3 uSkyLight;
uniform vec3 uGroundLight;
uniform float uSpecular;
uniform float uGround;
uniform float uGrassy;
uniform float uShore;
// What the sun adds where it reaches, and what every pixel has: light worked out per corner,
// so that the fragment shader only looks up the shadow (and the ground's detail). Fill rate is
// what a software rasteriser runs short of. Both are already dimmed by the fog.
out vec3 vSunlit;
out vec3 vShade;
out vec3 vAdded;  // glow and fog, never shaded by the ground's detail
out vec3 vShadow0;
#ifdef CASCADES
out vec3 vShadow1;
#endif
#ifdef GROUND
out vec2 vGround;
out vec4 vKind;  // grass, earth, rock, sand
#endif
out float vAlpha;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vec3 n = normalize(mat3(model) * (aNormal * iExtra.xyz));
    bool tinted = aColour.a < 1.5;
    vec4 material = aColour.a < 0.5 ? iColour0 : (tinted ? iColour1 : vec4(1.0));
    vec3 albedo = aColour.rgb * material.rgb;
    vAlpha = material.a;
    float high = max(max(material.r, material.g), material.b);
    float low = min(min(material.r, material.g), material.b);
    float glow = tinted ? smoothstep(0.75, 1.0, high) * smoothstep(0.45, 0.8, high - low) : 0.0;
#ifdef GROUND
    if (uGround > 0.5) {
        // The ground's kind from its slope and height, each with a colour of its own drawn
        // from the map's.
        float steep = 1.0 - n.y;
        float rock = smoothstep(0.3, 0.5, steep);
        // The shore, on bare ground only: a green map's lowlands lie at its ponds' height too.
        float shore = (1.0 - smoothstep(uShore + 0.05, uShore + 0.6, world.y)) * (1.0 - rock) * (1.0 - uGrassy);
        float earth = smoothstep(0.06, 0.24, steep) * (1.0 - rock) * (1.0 - shore);
        float top = max(1.0 - rock - shore - earth, 0.0);
        float sand = shore + top * (1.0 - uGrassy);
        float grass = top * uGrassy;
        vec3 grey = vec3(dot(albedo, vec3(0.3, 0.5, 0.2)));
        vec3 rockColour = mix(grey, albedo, 0.4) * 0.85;
        vec3 earthColour = albedo * vec3(1.05, 0.8, 0.55) * 0.8;
        vec3 sandColour = mix(vec3(0.52, 0.44, 0.3), albedo, 0.35 * (1.0 - uGrassy) + 0.1);
        albedo = albedo * grass + earthColour * earth + rockColour * rock + sandColour * sand;
        // A coarse, untiled swell over the detail, so that its repeats never line up from afar.
        vec2 p = world.xz;
        float swell = sin(p.x * 0.071 + 2.0 * sin(p.y * 0.043)) * sin(p.y * 0.083 + 2.0 * sin(p.x * 0.037));
        vKind = vec4(grass, earth, rock, sand) * (1.3 + 0.35 * swell);
    } else {
        vKind = vec4(0.0);
    }
    vGround = world.xz;
#endif
    vec3 linear = albedo * albedo * (1.0 - glow);
    vec3 toPoint = world.xyz - uEye;
    float dist = length(toPoint);
    vec3 v = -toPoint / max(dist, 1e-4);
    float facing = max(dot(n, uSunTo), 0.0);
    float s = max(dot(n, normalize(uSunTo + v)), 0.0) * step(0.0, dot(n, uSunTo));
    float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8, s32 = s16 * s16;
    float shine = uGround > 0.5 ? 0.04 * s8 : uSpecular * s32;
    vec3 air = SkyColour(-v);
    float fog = Fog(dist);
    float clear = 1.0 - fog;
    vSunlit = (linear * facing + vec3(shine)) * uSunLight * clear;
    vShade = linear * mix(uGroundLight, uSkyLight, n.y * 0.5 + 0.5) * clear;
    vAdded = (albedo * albedo * 1.6 + vec3(0.0025)) * (glow * clear) + air * air * fog;
    // Pushed off the surface along its normal, so that a face never shadows itself.
    vec4 offset = vec4(world.xyz + n * uNormalOffset, 1.0);
    vShadow0 = (uShadow0 * offset).xyz;
#ifdef CASCADES
    vShadow1 = (uShadow1 * offset).xyz;
#endif
    gl_Position = uViewProjection * world;
}
)";

// With CASCADES both shadow pictures share one texture: the near one is centred at x = 0.25, the
// far one at 0.75, each half the width. The near one is left at 0.97 of its half-size, so
// filtering does not reach into its neighbour. At 0.9 of the last cascade the shadow is half
// faded. The explicit level avoids derivatives, which are undefined after the early return.
// Average detail of 0.5 with a kind weight of 1.3 gives 0.35 + 0.65 = 1, leaving brightness
// unchanged. Colour is written multiplied by alpha, so blending must expect premultiplied values.
inline constexpr const char* kShadedFragment = R"(
uniform float uTranslucent;
uniform float uGround;
uniform sampler2DShadow uShadowMap;
uniform sampler2D uDetail;
in vec3 vSunlit;
in vec3 vShade;
in vec3 vAdded;
in vec3 vShadow0;
#ifdef CASCADES
in vec3 vShadow1;
#endif
#ifdef GROUND
in vec2 vGround;
in vec4 vKind;
#endif
in float vAlpha;
out vec4 oColour;

// 1 in the sun, 0 in shadow; past the last cascade the shadows fade out instead of ending.
// Each lookup is filtered across four texels, a small PCF of its own.
float Sunlit() {
#ifdef CASCADES
    vec2 near = abs(vShadow0.xy - vec2(0.25, 0.5)) * vec2(4.0, 2.0);
    if (max(near.x, near.y) < 0.97) return textureLod(uShadowMap, vShadow0, 0.0);
    vec3 c = vShadow1;
    vec2 edge = abs(c.xy - vec2(0.75, 0.5)) * vec2(4.0, 2.0);
#else
    vec3 c = vShadow0;
    vec2 edge = abs(c.xy - vec2(0.5)) * 2.0;
#endif
    float far = max(edge.x, edge.y);
    if (far >= 1.0) return 1.0;
    return mix(textureLod(uShadowMap, c, 0.0), 1.0, smoothstep(0.8, 1.0, far));
}

void main() {
    vec3 colour = vSunlit * Sunlit() + vShade;
#ifdef GROUND
    // The fine detail: one lookup, mixed by the ground's kind, which the corners have already
    // varied at a coarser scale.
    if (uGround > 0.5) colour *= 0.35 + dot(texture(uDetail, vGround * 0.43), vKind);
#endif
    colour += vAdded;
    float alpha = uTranslucent > 0.5 ? clamp(vAlpha, 0.0, 1.0) : 1.0;
    oColour = vec4(sqrt(colour) * alpha, alpha);
}
)";

// The sun's depth pictures: nothing but depth.
inline constexpr const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
uniform mat4 uLight;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    gl_Position = uLight * (model * vec4(aPosition, 1.0));
}
)";

// The body is empty because depth is written from gl_Position without any shader output; the pass
// needs a depth attachment but no colour.
inline constexpr const char* kShadowFragment = R"(
void main() {}
)";

}  // namespace qd::shaders
