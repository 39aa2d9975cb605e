// The built-in GLSL ES 1.00 sources. Each text is complete after GLProgram's prefix (precision
// lines, the "CC_" header and any defines); the lit sources read the light-count defines.
//
// Sections: [2D] [3D]
#include "renderer/shaders/BuiltinShaders.h"

#include <string>

namespace engine {
namespace shaders {

// ---- [2D] ---------------------------------------------------------------------------------------

const char* const kPositionTextureColorVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;

varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;

void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

// Applies the projection alone, so a_position must already hold the model-view transform. Its
// varyings are the same as those of kPositionTextureColorVert, so the two can be swapped in front
// of the same fragment text.
const char* const kPositionTextureColorNoMVPVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;

varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;

void main()
{
    gl_Position = CC_PMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

// Writes no v_texCoord, so it links with kPositionColorFrag but not with a fragment text that
// samples by that coordinate.
const char* const kPositionColorVert = R"(
attribute vec4 a_position;
attribute vec4 a_color;

varying lowp vec4 v_fragmentColor;

void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    v_fragmentColor = a_color;
}
)";

// The first texture coordinate carries the point size in pixels: a vertex with a_texCoord.x of 8
// is drawn 8 pixels wide, within the range the GPU supports. The second coordinate is not read,
// and no coordinate reaches the fragment stage.
const char* const kPositionColorTexAsPointSizeVert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;

varying lowp vec4 v_fragmentColor;

void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    gl_PointSize = a_texCoord.x;
    v_fragmentColor = a_color;
}
)";

// Passes no colour on, so it suits fragment texts that read only v_texCoord: kPositionTextureFrag,
// or kPositionTextureUColorFrag where a tint is needed.
const char* const kPositionTextureVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;

varying mediump vec2 v_texCoord;

void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
}
)";

// Colour and point size are uniforms, the same for the whole draw, so the mesh needs positions
// only. Writing the colour to v_fragmentColor lets kPositionColorFrag serve here too. gl_PointSize
// has an effect only when points are drawn.
const char* const kPositionUColorVert = R"(
attribute vec4 a_position;

uniform vec4 u_color;
uniform float u_pointSize;

varying lowp vec4 v_fragmentColor;

void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    gl_PointSize = u_pointSize;
    v_fragmentColor = u_color;
}
)";

// Premultiplies the colour: (1.0, 0.5, 0.0, 0.5) leaves as (0.5, 0.25, 0.0, 0.5), so blending
// should take the source with GL_ONE. The attribute is a_texcoord with a small c, unlike
// a_texCoord in the other texts, and GL looks names up by case. The varyings match
// kPositionLengthTextureColorFrag.
const char* const kPositionLengthTextureColorVert = R"(
attribute mediump vec4 a_position;
attribute mediump vec2 a_texcoord;
attribute mediump vec4 a_color;

varying mediump vec4 v_color;
varying mediump vec2 v_texcoord;

void main()
{
    v_color = vec4(a_color.rgb * a_color.a, a_color.a);
    v_texcoord = a_texcoord;
    gl_Position = CC_MVPMatrix * a_position;
}
)";

// Writes the interpolated colour as it is, without multiplying alpha into it, so the blend
// function has to fit the form of the vertex colours.
const char* const kPositionColorFrag = R"(
varying lowp vec4 v_fragmentColor;

void main()
{
    gl_FragColor = v_fragmentColor;
}
)";

// Reads no colour varying, so vertex colour and opacity have no effect on the result.
const char* const kPositionTextureFrag = R"(
varying mediump vec2 v_texCoord;

void main()
{
    gl_FragColor = texture2D(CC_Texture0, v_texCoord);
}
)";

// Takes only alpha from the texture, as an alpha-only texture samples its rgb as 0. A colour alpha
// of 0.5 over a texel alpha of 0.5 gives 0.25, while rgb stays unscaled: the result is not
// premultiplied.
const char* const kPositionTextureA8ColorFrag = R"(
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;

void main()
{
    gl_FragColor = vec4(v_fragmentColor.rgb, v_fragmentColor.a * texture2D(CC_Texture0, v_texCoord).a);
}
)";

// Multiplies all four components. With a premultiplied texture the vertex colour must be
// premultiplied as well: half-opaque white has to come in as (0.5, 0.5, 0.5, 0.5), or the rgb
// stays too bright for its alpha.
const char* const kPositionTextureColorFrag = R"(
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;

void main()
{
    gl_FragColor = v_fragmentColor * texture2D(CC_Texture0, v_texCoord);
}
)";

const char* const kPositionTextureColorAlphaTestFrag = R"(
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;

uniform float CC_alpha_value;

void main()
{
    vec4 texColor = texture2D(CC_Texture0, v_texCoord);
    // Fragments at or below the threshold are dropped, so they write neither colour nor depth
    // nor stencil.
    if (texColor.a <= CC_alpha_value)
        discard;
    gl_FragColor = texColor * v_fragmentColor;
}
)";

// The tint is a uniform, so it is constant over a draw and changing it needs no new vertex data.
// It multiplies alpha too.
const char* const kPositionTextureUColorFrag = R"(
uniform vec4 u_color;

varying mediump vec2 v_texCoord;

void main()
{
    gl_FragColor = texture2D(CC_Texture0, v_texCoord) * u_color;
}
)";

// Expects the premultiplied v_color of kPositionLengthTextureColorVert. The coordinate (0.6, 0.8)
// has length 1 and is still drawn, while (0.8, 0.8), with a length of about 1.13, becomes zero.
// Zero leaves the target unchanged under premultiplied blending, but the fragment is not
// discarded, so it still writes depth and stencil where those are enabled. The edge is a hard step
// with no smoothing.
const char* const kPositionLengthTextureColorFrag = R"(
varying mediump vec4 v_color;
varying mediump vec2 v_texcoord;

void main()
{
    // Zero outside the unit circle of the coordinate: round caps and discs.
    gl_FragColor = v_color * step(0.0, 1.0 - length(v_texcoord));
}
)";

// The weights add up to 1, so white stays white, and pure green becomes a gray of 0.7152. The tint
// is applied first and therefore influences the gray; alpha passes through unchanged.
const char* const kPositionGrayScaleFrag = R"(
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;

void main()
{
    vec4 c = v_fragmentColor * texture2D(CC_Texture0, v_texCoord);
    float gray = dot(c.rgb, vec3(0.2126, 0.7152, 0.0722));
    gl_FragColor = vec4(gray, gray, gray, c.a);
}
)";

// The texture's alpha is a distance, with the glyph's edge at 0.5. Opacity rises from 0 at 0.46 to
// 1 at 0.54 and is one half at 0.5 itself. The band is fixed in distance units, so it covers more
// screen pixels the more the glyph is enlarged.
const char* const kLabelDistanceFieldNormalFrag = R"(
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;

uniform vec4 u_textColor;

void main()
{
    float dist = texture2D(CC_Texture0, v_texCoord).a;
    float width = 0.04;
    float alpha = smoothstep(0.5 - width, 0.5 + width, dist) * u_textColor.a;
    gl_FragColor = v_fragmentColor * vec4(u_textColor.rgb, alpha);
}
)";

// The same edge as in kLabelDistanceFieldNormalFrag, but the colour comes from the vertices alone,
// so letters of one draw can differ. There is no u_textColor here to set.
const char* const kLabelDistanceFieldVertexColorFrag = R"(
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;

void main()
{
    float dist = texture2D(CC_Texture0, v_texCoord).a;
    float width = 0.04;
    float alpha = smoothstep(0.5 - width, 0.5 + width, dist) * v_fragmentColor.a;
    gl_FragColor = vec4(v_fragmentColor.rgb, alpha);
}
)";

// Two ramps over one distance: alpha marks the glyph and mu the glow around it. The square root
// widens the glow, which starts above a distance of 0.25. At 0.36 the root is 0.6, so mu is about
// 0.1 and alpha 0: a faint u_effectColor. From 0.54 on alpha is 1 and u_textColor covers it.
// Taking the maximum keeps the glow from adding to the glyph's own opacity.
const char* const kLabelDistanceFieldGlowFrag = R"(
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;

uniform vec4 u_effectColor;
uniform vec4 u_textColor;

void main()
{
    float dist = texture2D(CC_Texture0, v_texCoord).a;
    float width = 0.04;
    float alpha = smoothstep(0.5 - width, 0.5 + width, dist);
    float mu = smoothstep(0.5, 1.0, sqrt(dist));
    vec4 color = u_effectColor * (1.0 - alpha) + u_textColor * alpha;
    gl_FragColor = v_fragmentColor * vec4(color.rgb, max(alpha, mu) * color.a);
}
)";

// The glyph's coverage is read from alpha and the texture's rgb is ignored. Text alpha, vertex
// alpha and coverage multiply: 0.5 for each gives 0.125.
const char* const kLabelNormalFrag = R"(
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;

uniform vec4 u_textColor;

void main()
{
    gl_FragColor = v_fragmentColor * vec4(u_textColor.rgb, u_textColor.a * texture2D(CC_Texture0, v_texCoord).a);
}
)";

// Font coverage mixes the two colours, and the larger of both coverages sets the opacity. With
// font 0.25 and outline 1.0 the colour is a quarter text and three quarters effect at full
// coverage, so no gap shows between letter and outline. Fragments with neither are discarded and
// leave depth and stencil alone.
const char* const kLabelOutlineFrag = R"(
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;

uniform vec4 u_effectColor;
uniform vec4 u_textColor;

void main()
{
    // The glyph texture keeps the font in alpha and the outline in red.
    vec4 texel = texture2D(CC_Texture0, v_texCoord);
    float fontAlpha = texel.a;
    float outlineAlpha = texel.r;
    if ((fontAlpha + outlineAlpha) > 0.0) {
        vec4 color = u_textColor * fontAlpha + u_effectColor * (1.0 - fontAlpha);
        gl_FragColor = v_fragmentColor * vec4(color.rgb, max(fontAlpha, outlineAlpha) * color.a);
    } else {
        discard;
    }
}
)";

// ---- [3D] ---------------------------------------------------------------------------------------

// Skinning with 60 joints of three vec4 rows each. The first weight always counts; each further
// weight counts only while the ones before it did and it is above 0.
const std::string kShaderSkinningChunk = R"(
const int SKINNING_JOINT_COUNT = 60;
uniform vec4 u_matrixPalette[SKINNING_JOINT_COUNT * 3];

attribute vec4 a_blendWeight;
attribute vec4 a_blendIndex;

vec4 skinRow1;
vec4 skinRow2;
vec4 skinRow3;

void computeSkinRows()
{
    float blendWeight = a_blendWeight[0];
    int matrixIndex = int(a_blendIndex[0]) * 3;
    skinRow1 = u_matrixPalette[matrixIndex] * blendWeight;
    skinRow2 = u_matrixPalette[matrixIndex + 1] * blendWeight;
    skinRow3 = u_matrixPalette[matrixIndex + 2] * blendWeight;

    blendWeight = a_blendWeight[1];
    if (blendWeight > 0.0) {
        matrixIndex = int(a_blendIndex[1]) * 3;
        skinRow1 += u_matrixPalette[matrixIndex] * blendWeight;
        skinRow2 += u_matrixPalette[matrixIndex + 1] * blendWeight;
        skinRow3 += u_matrixPalette[matrixIndex + 2] * blendWeight;

        blendWeight = a_blendWeight[2];
        if (blendWeight > 0.0) {
            matrixIndex = int(a_blendIndex[2]) * 3;
            skinRow1 += u_matrixPalette[matrixIndex] * blendWeight;
            skinRow2 += u_matrixPalette[matrixIndex + 1] * blendWeight;
            skinRow3 += u_matrixPalette[matrixIndex + 2] * blendWeight;

            blendWeight = a_blendWeight[3];
            if (blendWeight > 0.0) {
                matrixIndex = int(a_blendIndex[3]) * 3;
                skinRow1 += u_matrixPalette[matrixIndex] * blendWeight;
                skinRow2 += u_matrixPalette[matrixIndex + 1] * blendWeight;
                skinRow3 += u_matrixPalette[matrixIndex + 2] * blendWeight;
            }
        }
    }
}

vec4 skinPoint(vec3 p)
{
    vec4 position = vec4(p, 1.0);
    return vec4(dot(position, skinRow1), dot(position, skinRow2), dot(position, skinRow3), 1.0);
}

vec3 skinVector(vec3 v)
{
    vec4 direction = vec4(v, 0.0);
    return vec3(dot(direction, skinRow1), dot(direction, skinRow2), dot(direction, skinRow3));
}
)";

// Light arrays and varyings of the lit vertex stages. Every array exists only when its count is
// above 0; with normal mapping the light vectors travel in the surface's tangent frame.
const std::string kShaderLitVertexChunk = R"(
#define ANY_LIGHT ((MAX_DIRECTIONAL_LIGHT_NUM > 0) || (MAX_POINT_LIGHT_NUM > 0) || (MAX_SPOT_LIGHT_NUM > 0))

#ifdef USE_NORMAL_MAPPING
#if (MAX_DIRECTIONAL_LIGHT_NUM > 0)
uniform vec3 u_DirLightSourceDirection[MAX_DIRECTIONAL_LIGHT_NUM];
varying vec3 v_dirLightDirection[MAX_DIRECTIONAL_LIGHT_NUM];
#endif
#endif
#if (MAX_POINT_LIGHT_NUM > 0)
uniform vec3 u_PointLightSourcePosition[MAX_POINT_LIGHT_NUM];
varying vec3 v_vertexToPointLightDirection[MAX_POINT_LIGHT_NUM];
#endif
#if (MAX_SPOT_LIGHT_NUM > 0)
uniform vec3 u_SpotLightSourcePosition[MAX_SPOT_LIGHT_NUM];
varying vec3 v_vertexToSpotLightDirection[MAX_SPOT_LIGHT_NUM];
#ifdef USE_NORMAL_MAPPING
uniform vec3 u_SpotLightSourceDirection[MAX_SPOT_LIGHT_NUM];
varying vec3 v_spotLightDirection[MAX_SPOT_LIGHT_NUM];
#endif
#endif
#ifndef USE_NORMAL_MAPPING
#if ANY_LIGHT
varying vec3 v_normal;
#endif
#endif

attribute vec2 a_texCoord;
varying vec2 TextureCoordOut;

void computeLightVaryings(vec4 ePosition, vec3 normal, vec3 tangent, vec3 binormal)
{
#ifdef USE_NORMAL_MAPPING
#if ANY_LIGHT
    vec3 eTangent = normalize(CC_NormalMatrix * tangent);
    vec3 eBinormal = normalize(CC_NormalMatrix * binormal);
    vec3 eNormal = normalize(CC_NormalMatrix * normal);
#endif
#if (MAX_DIRECTIONAL_LIGHT_NUM > 0)
    for (int i = 0; i < MAX_DIRECTIONAL_LIGHT_NUM; ++i) {
        vec3 d = u_DirLightSourceDirection[i];
        v_dirLightDirection[i] = vec3(dot(eTangent, d), dot(eBinormal, d), dot(eNormal, d));
    }
#endif
#if (MAX_POINT_LIGHT_NUM > 0)
    for (int i = 0; i < MAX_POINT_LIGHT_NUM; ++i) {
        vec3 d = u_PointLightSourcePosition[i] - ePosition.xyz;
        v_vertexToPointLightDirection[i] = vec3(dot(eTangent, d), dot(eBinormal, d), dot(eNormal, d));
    }
#endif
#if (MAX_SPOT_LIGHT_NUM > 0)
    for (int i = 0; i < MAX_SPOT_LIGHT_NUM; ++i) {
        vec3 d = u_SpotLightSourcePosition[i] - ePosition.xyz;
        v_vertexToSpotLightDirection[i] = vec3(dot(eTangent, d), dot(eBinormal, d), dot(eNormal, d));
        vec3 s = u_SpotLightSourceDirection[i];
        v_spotLightDirection[i] = vec3(dot(eTangent, s), dot(eBinormal, s), dot(eNormal, s));
    }
#endif
#else
#if (MAX_POINT_LIGHT_NUM > 0)
    for (int i = 0; i < MAX_POINT_LIGHT_NUM; ++i)
        v_vertexToPointLightDirection[i] = u_PointLightSourcePosition[i] - ePosition.xyz;
#endif
#if (MAX_SPOT_LIGHT_NUM > 0)
    for (int i = 0; i < MAX_SPOT_LIGHT_NUM; ++i)
        v_vertexToSpotLightDirection[i] = u_SpotLightSourcePosition[i] - ePosition.xyz;
#endif
#if ANY_LIGHT
    v_normal = CC_NormalMatrix * normal;
#endif
#endif
}
)";

// Flips the vertical texture coordinate, so 0.25 in the mesh samples at 0.75. The coordinate
// leaves as TextureCoordOut, the name the 3D fragment texts read; the 2D ones read v_texCoord and
// would not link with this stage.
const char* const k3DPositionTextureVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;

varying vec2 TextureCoordOut;

void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    TextureCoordOut = vec2(a_texCoord.x, 1.0 - a_texCoord.y);
}
)";

// Has to stay below kShaderSkinningChunk: strings at namespace scope are built in the order of
// their definitions, and an earlier place would append to a string not yet constructed. In the
// shader, computeSkinRows must run before skinPoint, which reads the rows it fills. a_position is
// a vec3 because skinPoint supplies the w of 1.
const std::string s3DSkinPositionTextureVert = kShaderSkinningChunk + R"(
attribute vec3 a_position;
attribute vec2 a_texCoord;

varying vec2 TextureCoordOut;

void main()
{
    computeSkinRows();
    gl_Position = CC_MVPMatrix * skinPoint(a_position);
    TextureCoordOut = vec2(a_texCoord.x, 1.0 - a_texCoord.y);
}
)";
// Borrows the characters of the constant string above, which lives until the program ends. Unlike
// the pointers to plain literals, this one is set during dynamic initialisation, so static
// initialisers of another source file may still find it null.
const char* const k3DSkinPositionTextureVert = s3DSkinPositionTextureVert.c_str();

// The chunk comes first because it declares a_texCoord, TextureCoordOut and computeLightVaryings.
// The position is taken to eye space once, for both lighting and projection, so light positions
// and directions must be given in eye space. The zero tangent and binormal only fill the
// parameters, which the chunk does not read without normal mapping. Light counts and
// USE_NORMAL_MAPPING must be the same for both stages, or the varyings no longer match at link
// time.
const std::string s3DPositionNormalTextureVert = kShaderLitVertexChunk + R"(
attribute vec4 a_position;
attribute vec3 a_normal;
#ifdef USE_NORMAL_MAPPING
attribute vec3 a_tangent;
attribute vec3 a_binormal;
#endif

void main()
{
    vec4 ePosition = CC_MVMatrix * a_position;
#ifdef USE_NORMAL_MAPPING
    computeLightVaryings(ePosition, a_normal, a_tangent, a_binormal);
#else
    computeLightVaryings(ePosition, a_normal, vec3(0.0), vec3(0.0));
#endif
    TextureCoordOut = vec2(a_texCoord.x, 1.0 - a_texCoord.y);
    gl_Position = CC_PMatrix * ePosition;
}
)";
const char* const k3DPositionNormalTextureVert = s3DPositionNormalTextureVert.c_str();

// Skins in model space first, then continues like the unskinned text. Normals, tangents and
// binormals go through skinVector, whose w of 0 keeps joint translations out of them. Their length
// after blending does not matter, as they are normalized later, but positions depend on it:
// weights that add up to 0.5 pull a vertex halfway to the origin. The palette alone takes 60 x 3 =
// 180 vec4 uniforms, and the light arrays come on top.
const std::string s3DSkinPositionNormalTextureVert = kShaderSkinningChunk + kShaderLitVertexChunk + R"(
attribute vec3 a_position;
attribute vec3 a_normal;
#ifdef USE_NORMAL_MAPPING
attribute vec3 a_tangent;
attribute vec3 a_binormal;
#endif

void main()
{
    computeSkinRows();
    vec4 ePosition = CC_MVMatrix * skinPoint(a_position);
#ifdef USE_NORMAL_MAPPING
    computeLightVaryings(ePosition, skinVector(a_normal), skinVector(a_tangent), skinVector(a_binormal));
#else
    computeLightVaryings(ePosition, skinVector(a_normal), vec3(0.0), vec3(0.0));
#endif
    TextureCoordOut = vec2(a_texCoord.x, 1.0 - a_texCoord.y);
    gl_Position = CC_PMatrix * ePosition;
}
)";
// Bound to the string above in the same way as k3DSkinPositionTextureVert, so the definition must
// stay after it.
const char* const k3DSkinPositionNormalTextureVert = s3DSkinPositionNormalTextureVert.c_str();

// Applies the projection alone, so particle vertices must already be in view space. A fragment
// stage may leave a varying unread, which lets the textured and the plain colour particle texts
// share this stage.
const char* const k3DParticleVert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;

varying vec2 TextureCoordOut;
varying vec4 ColorOut;

void main()
{
    ColorOut = a_color;
    TextureCoordOut = vec2(a_texCoord.x, 1.0 - a_texCoord.y);
    gl_Position = CC_PMatrix * a_position;
}
)";

// The xy of a_position are used directly as clip coordinates, so a square from -1 to 1 fills the
// viewport whatever the camera does; the camera only turns the lookup direction. With w of 1, a
// translation in u_cameraRot would shift that direction, so the matrix should hold a rotation
// only. Over a depth buffer cleared to 1 the fragments pass GL_LEQUAL but not GL_LESS.
const char* const k3DSkyboxVert = R"(
attribute vec3 a_position;

uniform mat4 u_cameraRot;

varying vec3 v_reflect;

void main()
{
    v_reflect = (u_cameraRot * vec4(a_position, 1.0)).xyz;
    // Depth 1: the box lies behind everything else.
    gl_Position = vec4(a_position.xy, 1.0, 1.0);
}
)";

// The normal is passed on untransformed, so k3DTerrainFrag compares it with u_lightDir in the
// terrain's own space. The coordinate is not flipped here, unlike in the mesh texts.
const char* const k3DTerrainVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec3 a_normal;

varying vec2 v_texCoord;
varying vec3 v_normal;

void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
    v_normal = a_normal;
}
)";

// Positions are already clip coordinates and no matrix is applied. The uniform replaces z, and w
// is forced to 1, so the value is a normalized device depth: with the default depth range 1.0 is
// stored as 1.0, 0.0 as 0.5 and -1.0 as 0.0.
const char* const kCameraClearVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec3 a_color;

uniform float depth;

varying vec2 v_texCoord;
varying vec3 v_color;

void main()
{
    gl_Position = a_position;
    gl_Position.z = depth;
    gl_Position.w = 1.0;
    v_texCoord = a_texCoord;
    v_color = a_color;
}
)";

// Reads no varying at all, so it links with any of the vertex stages, skinned or not.
const char* const k3DColorFrag = R"(
uniform vec4 u_color;

void main()
{
    gl_FragColor = u_color;
}
)";

// Unlit: texture times tint. The vertical flip has already been done by the vertex stage and must
// not be repeated here.
const char* const k3DColorTextureFrag = R"(
varying vec2 TextureCoordOut;

uniform vec4 u_color;

void main()
{
    gl_FragColor = texture2D(CC_Texture0, TextureCoordOut) * u_color;
}
)";

// Light colours and parameters of the lit fragment stages, and the lighting sum itself.
const std::string kShaderLitFragmentChunk = R"(
#define ANY_LIGHT ((MAX_DIRECTIONAL_LIGHT_NUM > 0) || (MAX_POINT_LIGHT_NUM > 0) || (MAX_SPOT_LIGHT_NUM > 0))

#if (MAX_DIRECTIONAL_LIGHT_NUM > 0)
uniform vec3 u_DirLightSourceColor[MAX_DIRECTIONAL_LIGHT_NUM];
#ifdef USE_NORMAL_MAPPING
varying vec3 v_dirLightDirection[MAX_DIRECTIONAL_LIGHT_NUM];
#else
uniform vec3 u_DirLightSourceDirection[MAX_DIRECTIONAL_LIGHT_NUM];
#endif
#endif
#if (MAX_POINT_LIGHT_NUM > 0)
uniform vec3 u_PointLightSourceColor[MAX_POINT_LIGHT_NUM];
uniform float u_PointLightSourceRangeInverse[MAX_POINT_LIGHT_NUM];
varying vec3 v_vertexToPointLightDirection[MAX_POINT_LIGHT_NUM];
#endif
#if (MAX_SPOT_LIGHT_NUM > 0)
uniform vec3 u_SpotLightSourceColor[MAX_SPOT_LIGHT_NUM];
uniform float u_SpotLightSourceInnerAngleCos[MAX_SPOT_LIGHT_NUM];
uniform float u_SpotLightSourceOuterAngleCos[MAX_SPOT_LIGHT_NUM];
uniform float u_SpotLightSourceRangeInverse[MAX_SPOT_LIGHT_NUM];
varying vec3 v_vertexToSpotLightDirection[MAX_SPOT_LIGHT_NUM];
#ifdef USE_NORMAL_MAPPING
varying vec3 v_spotLightDirection[MAX_SPOT_LIGHT_NUM];
#else
uniform vec3 u_SpotLightSourceDirection[MAX_SPOT_LIGHT_NUM];
#endif
#endif
uniform vec3 u_AmbientLightSourceColor;

#ifdef USE_NORMAL_MAPPING
uniform sampler2D u_normalTex;
#else
#if ANY_LIGHT
varying vec3 v_normal;
#endif
#endif

varying vec2 TextureCoordOut;

vec3 computeLighting(vec3 normalVector, vec3 lightDirection, vec3 lightColor, float attenuation)
{
    return lightColor * max(dot(normalVector, lightDirection), 0.0) * attenuation;
}

vec4 computeLightingSum()
{
    vec4 combinedColor = vec4(u_AmbientLightSourceColor, 1.0);
#if ANY_LIGHT
#ifdef USE_NORMAL_MAPPING
    vec3 normal = normalize(2.0 * texture2D(u_normalTex, TextureCoordOut).xyz - 1.0);
#else
    vec3 normal = normalize(v_normal);
#endif
#endif

#if (MAX_DIRECTIONAL_LIGHT_NUM > 0)
    for (int i = 0; i < MAX_DIRECTIONAL_LIGHT_NUM; ++i) {
#ifdef USE_NORMAL_MAPPING
        vec3 lightDirection = normalize(v_dirLightDirection[i] * 2.0);
#else
        vec3 lightDirection = normalize(u_DirLightSourceDirection[i] * 2.0);
#endif
        combinedColor.xyz += computeLighting(normal, -lightDirection, u_DirLightSourceColor[i], 1.0);
    }
#endif

#if (MAX_POINT_LIGHT_NUM > 0)
    for (int i = 0; i < MAX_POINT_LIGHT_NUM; ++i) {
        vec3 ldir = v_vertexToPointLightDirection[i] * u_PointLightSourceRangeInverse[i];
        float attenuation = clamp(1.0 - dot(ldir, ldir), 0.0, 1.0);
        combinedColor.xyz += computeLighting(normal, normalize(v_vertexToPointLightDirection[i]),
                                             u_PointLightSourceColor[i], attenuation);
    }
#endif

#if (MAX_SPOT_LIGHT_NUM > 0)
    for (int i = 0; i < MAX_SPOT_LIGHT_NUM; ++i) {
        vec3 ldir = v_vertexToSpotLightDirection[i] * u_SpotLightSourceRangeInverse[i];
        float attenuation = clamp(1.0 - dot(ldir, ldir), 0.0, 1.0);
        vec3 vertexToSpotLightDirection = normalize(v_vertexToSpotLightDirection[i]);
#ifdef USE_NORMAL_MAPPING
        vec3 spotLightDirection = normalize(v_spotLightDirection[i] * 2.0);
#else
        vec3 spotLightDirection = normalize(u_SpotLightSourceDirection[i] * 2.0);
#endif
        float spotCurrentAngleCos = dot(spotLightDirection, -vertexToSpotLightDirection);
        attenuation = clamp(attenuation * smoothstep(u_SpotLightSourceOuterAngleCos[i],
                                                     u_SpotLightSourceInnerAngleCos[i], spotCurrentAngleCos),
                            0.0, 1.0);
        combinedColor.xyz += computeLighting(normal, vertexToSpotLightDirection, u_SpotLightSourceColor[i],
                                             attenuation);
    }
#endif
    return combinedColor;
}
)";

// Lighting scales the rgb only: the sum starts with alpha 1 and adds to xyz, so the alpha of
// u_color is kept. An ambient of 0.2 plus a directional share of 0.5 multiplies the colour by 0.7.
// The ambient light is part of computeLightingSum, so with all three light counts at 0 it has no
// effect and u_color is shown in full. Directional lights are given by the way the light travels,
// hence their negation in the chunk; point and spot vectors already run from the surface to the
// light.
const std::string s3DColorNormalFrag = kShaderLitFragmentChunk + R"(
uniform vec4 u_color;

void main()
{
#if ANY_LIGHT
    gl_FragColor = u_color * computeLightingSum();
#else
    gl_FragColor = u_color;
#endif
}
)";
const char* const k3DColorNormalFrag = s3DColorNormalFrag.c_str();

// The lighting of s3DColorNormalFrag with a texture. A point light fades with the squared distance
// over its range: for range 10 the inverse is 0.1, so distance 5 gives 1 - 0.25 = 0.75, and 10 or
// more gives 0. A spot light is further scaled between its two angles; the outer cosine must be
// below the inner one, as smoothstep is undefined otherwise. With normal mapping, a texel of (0.5,
// 0.5, 1.0) decodes to (0, 0, 1), the unbent surface normal.
const std::string s3DColorNormalTextureFrag = kShaderLitFragmentChunk + R"(
uniform vec4 u_color;

void main()
{
#if ANY_LIGHT
    gl_FragColor = texture2D(CC_Texture0, TextureCoordOut) * u_color * computeLightingSum();
#else
    gl_FragColor = texture2D(CC_Texture0, TextureCoordOut) * u_color;
#endif
}
)";
// Needs the finished string above, so the two definitions keep this order.
const char* const k3DColorNormalTextureFrag = s3DColorNormalTextureFrag.c_str();

// ColorOut varies per particle, while u_color scales the whole draw. The three factors multiply in
// alpha too: 0.5 for each gives 0.125.
const char* const k3DParticleTextureFrag = R"(
varying vec2 TextureCoordOut;
varying vec4 ColorOut;

uniform vec4 u_color;

void main()
{
    gl_FragColor = texture2D(CC_Texture0, TextureCoordOut) * ColorOut * u_color;
}
)";

// For particles without a texture: nothing is sampled, so no texture has to be bound, and each
// quad is filled with its interpolated colour.
const char* const k3DParticleColorFrag = R"(
varying vec4 ColorOut;

uniform vec4 u_color;

void main()
{
    gl_FragColor = ColorOut * u_color;
}
)";

// A cube map lookup uses only the direction of its coordinate, so the interpolated v_reflect needs
// no normalizing.
const char* const k3DSkyboxFrag = R"(
uniform samplerCube u_Env;
uniform vec4 u_color;

varying vec3 v_reflect;

void main()
{
    gl_FragColor = textureCube(u_Env, v_reflect) * u_color;
}
)";

// Without an alpha map u_texture0 alone covers the terrain, at the plain coordinate. With one, its
// r, g and b weigh the first three textures and 1 - a the fourth, so an alpha of 1 leaves the
// fourth out; (0.5, 0.5, 0.0, 1.0) is an even mix of the first two. The weights are not
// normalized, so they should add up to 1 to keep the brightness. A detail size of 20 tiles a
// texture 20 times over a coordinate range of 1, which needs repeat wrapping. Only this branch
// forces alpha to 1.
const char* const k3DTerrainFrag = R"(
uniform vec3 u_color;
varying vec2 v_texCoord;
varying vec3 v_normal;

uniform int u_has_alpha;
uniform int u_has_light_map;
uniform sampler2D u_alphaMap;
uniform sampler2D u_texture0;
uniform sampler2D u_texture1;
uniform sampler2D u_texture2;
uniform sampler2D u_texture3;
uniform sampler2D u_lightMap;
uniform float u_detailSize[4];
uniform vec3 u_lightDir;

void main()
{
    vec4 lightColor;
    if (u_has_light_map <= 0)
        lightColor = vec4(1.0, 1.0, 1.0, 1.0);
    else
        lightColor = texture2D(u_lightMap, v_texCoord);
    float lightFactor = dot(-u_lightDir, v_normal);

    if (u_has_alpha <= 0) {
        gl_FragColor = texture2D(u_texture0, v_texCoord) * lightColor * lightFactor;
    } else {
        vec4 blendFactor = texture2D(u_alphaMap, v_texCoord);
        vec4 color = texture2D(u_texture0, v_texCoord * u_detailSize[0]) * blendFactor.r
                   + texture2D(u_texture1, v_texCoord * u_detailSize[1]) * blendFactor.g
                   + texture2D(u_texture2, v_texCoord * u_detailSize[2]) * blendFactor.b
                   + texture2D(u_texture3, v_texCoord * u_detailSize[3]) * (1.0 - blendFactor.a);
        gl_FragColor = vec4(color.rgb * lightColor.rgb * lightFactor, 1.0);
    }
}
)";

// The colour comes from the vertices, so the corners of the quad may differ and blend into a
// gradient. Alpha is fixed at 1, so with ordinary alpha blending the old content is fully covered.
const char* const kCameraClearFrag = R"(
varying vec2 v_texCoord;
varying vec3 v_color;

void main()
{
    gl_FragColor = vec4(v_color, 1.0);
}
)";

} // namespace shaders
} // namespace engine
