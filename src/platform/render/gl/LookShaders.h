#pragma once

// GLSL 3.30 of the lit levels above the plain look: the sun's light and shadows, a sky light,
// the ground's detail, all worked out in linear light and written out in sRGB. They share the
// atmosphere's text with the plain programs, so that fogged geometry still melts into the sky.
// Defines switch the finer work on: CASCADES (a second, farther shadow cascade), SOFT (four
// filtered lookups instead of one), GROUND (the ground's detail texture).
namespace qd::shaders {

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
out vec3 vWorld;
out vec3 vNormal;
out vec3 vAlbedo;  // linear
out vec3 vGlow;    // linear light of its own
out vec4 vFog;     // linear colour of the air, and how much of it
out vec3 vShadow0;
#ifdef CASCADES
out vec3 vShadow1;
#endif
out float vAlpha;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vec3 n = normalize(mat3(model) * (aNormal * iExtra.xyz));
    vNormal = n;
    bool tinted = aColour.a < 1.5;
    vec4 material = aColour.a < 0.5 ? iColour0 : (tinted ? iColour1 : vec4(1.0));
    vec3 albedo = aColour.rgb * material.rgb;
    vAlpha = material.a;
    float high = max(max(material.r, material.g), material.b);
    float low = min(min(material.r, material.g), material.b);
    float glow = tinted ? smoothstep(0.75, 1.0, high) * smoothstep(0.45, 0.8, high - low) : 0.0;
    vec3 linear = albedo * albedo;
    vAlbedo = linear * (1.0 - glow);
    vGlow = (linear * 1.6 + vec3(0.0025)) * glow;
    vec3 toPoint = world.xyz - uEye;
    float dist = length(toPoint);
    vec3 air = SkyColour(toPoint / max(dist, 1e-4));
    vFog = vec4(air * air, Fog(dist));
    // Pushed off the surface along its normal, so that a face never shadows itself.
    vec4 offset = vec4(world.xyz + n * uNormalOffset, 1.0);
    vShadow0 = (uShadow0 * offset).xyz;
#ifdef CASCADES
    vShadow1 = (uShadow1 * offset).xyz;
#endif
    gl_Position = uViewProjection * world;
}
)";

inline constexpr const char* kShadedFragment = R"(
uniform vec3 uEye;
uniform vec3 uSunTo;
uniform vec3 uSunLight;
uniform vec3 uSkyLight;
uniform vec3 uGroundLight;
uniform float uSpecular;
uniform float uTranslucent;
uniform float uGround;
uniform float uGrassy;
uniform float uShore;
uniform vec2 uShadowTexel;
uniform sampler2DShadow uShadowMap;
uniform sampler2D uDetail;
in vec3 vWorld;
in vec3 vNormal;
in vec3 vAlbedo;
in vec3 vGlow;
in vec4 vFog;
in vec3 vShadow0;
#ifdef CASCADES
in vec3 vShadow1;
#endif
in float vAlpha;
out vec4 oColour;

float Lookup(vec3 c) {
#ifdef SOFT
    vec2 d = uShadowTexel * 0.75;
    return 0.25 * (texture(uShadowMap, vec3(c.xy + vec2(-d.x, -d.y), c.z)) +
                   texture(uShadowMap, vec3(c.xy + vec2(d.x, -d.y), c.z)) +
                   texture(uShadowMap, vec3(c.xy + vec2(-d.x, d.y), c.z)) +
                   texture(uShadowMap, vec3(c.xy + vec2(d.x, d.y), c.z)));
#else
    return texture(uShadowMap, c);
#endif
}

// 1 in the sun, 0 in shadow; past the last cascade the shadows fade out instead of ending.
float Sunlit() {
#ifdef CASCADES
    vec2 near = abs(vShadow0.xy - vec2(0.25, 0.5)) * vec2(4.0, 2.0);
    if (max(near.x, near.y) < 0.94 && vShadow0.z < 1.0) return Lookup(vShadow0);
    vec3 c = vShadow1;
    vec2 edge = abs(c.xy - vec2(0.75, 0.5)) * vec2(4.0, 2.0);
#else
    vec3 c = vShadow0;
    vec2 edge = abs(c.xy - vec2(0.5)) * 2.0;
#endif
    float far = max(edge.x, edge.y);
    if (far >= 1.0 || c.z >= 1.0) return 1.0;
    return mix(Lookup(c), 1.0, smoothstep(0.8, 1.0, far));
}

#ifdef GROUND
// The ground's kind from its slope and height, shaded by its detail at two scales: a fine one
// that holds up under a drone at a metre, and a turned, coarse one that breaks the fine one's
// repeats from afar.
vec3 Ground(vec3 base, vec3 n) {
    vec2 p = vWorld.xz;
    vec4 fine = texture(uDetail, p * 0.43);
    vec4 coarse = texture(uDetail, mat2(0.8, -0.6, 0.6, 0.8) * p * 0.061);
    vec4 d = fine * 0.55 + coarse * 0.45;
    float steep = 1.0 - n.y;
    float rock = smoothstep(0.3, 0.5, steep);
    // The shore, on bare ground only: a green map's lowlands lie at its ponds' height too.
    float shore = (1.0 - smoothstep(uShore + 0.05, uShore + 0.6, vWorld.y)) * (1.0 - rock) * (1.0 - uGrassy);
    float earth = smoothstep(0.06, 0.24, steep) * (1.0 - rock) * (1.0 - shore);
    float top = max(1.0 - rock - shore - earth, 0.0);
    // On a map of bare ground the flat tops are sand too.
    float sand = shore + top * (1.0 - uGrassy);
    float grass = top * uGrassy;
    vec3 grey = vec3(dot(base, vec3(0.3, 0.5, 0.2)));
    vec3 rockColour = mix(grey, base, 0.4) * 0.85;
    vec3 earthColour = base * vec3(1.05, 0.8, 0.55) * 0.8;
    vec3 sandColour = mix(vec3(0.52, 0.44, 0.3), base, 0.35 * (1.0 - uGrassy) + 0.1);
    vec3 colour = base * grass + earthColour * earth + rockColour * rock + sandColour * sand;
    float detail = dot(d, vec4(grass, earth, rock, sand));
    return colour * (0.35 + 1.3 * detail);
}
#endif

void main() {
    vec3 n = normalize(vNormal);
    vec3 albedo = vAlbedo;
#ifdef GROUND
    if (uGround > 0.5) albedo = Ground(albedo, n);
#endif
    float facing = dot(n, uSunTo);
    float sun = facing > 0.0 ? Sunlit() : 0.0;
    vec3 v = normalize(uEye - vWorld);
    float s = max(dot(n, normalize(uSunTo + v)), 0.0);
    float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8, s32 = s16 * s16;
    vec3 sky = mix(uGroundLight, uSkyLight, n.y * 0.5 + 0.5);
    vec3 colour = albedo * (uSunLight * (max(facing, 0.0) * sun) + sky) + uSunLight * (s32 * uSpecular * sun) + vGlow;
    colour = mix(colour, vFog.rgb, vFog.a);
    float alpha = uTranslucent > 0.5 ? clamp(vAlpha, 0.0, 1.0) : 1.0;
    oColour = vec4(sqrt(max(colour, vec3(0.0))) * alpha, alpha);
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

inline constexpr const char* kShadowFragment = R"(
void main() {}
)";

}  // namespace qd::shaders
