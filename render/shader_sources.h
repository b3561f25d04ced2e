// The renderer's shader bodies, written once for GLSL 330 core and GLSL ES 300 (ShaderProgram adds the
// version line and precisions). Attribute locations are fixed here and in the passes that feed them.
#pragma once

namespace sl::shaders {

// Prepended to a lit vertex body: light(world, normal, lit) fills the lighting outputs.
extern const char* const kLitVertexCommon;
// Prepended to a lit fragment body: shade(albedo, emission) gives the lit, shadowed, fogged colour; the
// defines SL_SHADOWED, SL_POINT_LIGHTS and SL_FOGGED before it keep those parts (see lit_program_set.h).
extern const char* const kLitFragmentCommon;
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kShadowMeshVertex;
extern const char* const kDepthFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kLineVertex;
extern const char* const kLineFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
extern const char* const kOverlayVertex;
extern const char* const kOverlayFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;

}  // namespace sl::shaders
