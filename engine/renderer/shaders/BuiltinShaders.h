// The GLSL ES 1.00 sources of the built-in programs. GLProgram puts its precision lines and the
// "CC_" built-in uniform header in front of each; the lit 3D sources also expect the light-count
// defines (MAX_DIRECTIONAL_LIGHT_NUM, MAX_POINT_LIGHT_NUM, MAX_SPOT_LIGHT_NUM) and optionally
// USE_NORMAL_MAPPING, which the program cache prepends. Some texts are composed from shared parts
// while this file is initialised: read them at run time, not from other static initialisers.
#pragma once

namespace engine {
namespace shaders {

// Vertex stages.
extern const char* const kPositionTextureColorVert;      // MVP x position; colour and texture coordinate
extern const char* const kPositionTextureColorNoMVPVert; // P x position
extern const char* const kPositionColorVert;
extern const char* const kPositionColorTexAsPointSizeVert;
extern const char* const kPositionTextureVert;
extern const char* const kPositionUColorVert;
extern const char* const kPositionLengthTextureColorVert;
extern const char* const k3DPositionTextureVert;
extern const char* const k3DSkinPositionTextureVert;
extern const char* const k3DPositionNormalTextureVert; // lit; normal mapping with USE_NORMAL_MAPPING
extern const char* const k3DSkinPositionNormalTextureVert;
extern const char* const k3DParticleVert;
extern const char* const k3DSkyboxVert;
extern const char* const k3DTerrainVert;
extern const char* const kCameraClearVert;

// Fragment stages.
extern const char* const kPositionColorFrag;
extern const char* const kPositionTextureFrag;
extern const char* const kPositionTextureA8ColorFrag;
extern const char* const kPositionTextureColorFrag;
extern const char* const kPositionTextureColorAlphaTestFrag;
extern const char* const kPositionTextureUColorFrag;
extern const char* const kPositionLengthTextureColorFrag;
extern const char* const kPositionGrayScaleFrag;
extern const char* const kLabelDistanceFieldNormalFrag;
// The distance-field label in the vertex colour alone (the text colour already multiplied in).
extern const char* const kLabelDistanceFieldVertexColorFrag;
extern const char* const kLabelDistanceFieldGlowFrag;
extern const char* const kLabelNormalFrag;
extern const char* const kLabelOutlineFrag;
extern const char* const k3DColorFrag;
extern const char* const k3DColorTextureFrag;
extern const char* const k3DColorNormalFrag;        // lit
extern const char* const k3DColorNormalTextureFrag; // lit, textured; normal map with USE_NORMAL_MAPPING
extern const char* const k3DParticleTextureFrag;
extern const char* const k3DParticleColorFrag;
extern const char* const k3DSkyboxFrag;
extern const char* const k3DTerrainFrag;
extern const char* const kCameraClearFrag;

} // namespace shaders
} // namespace engine
