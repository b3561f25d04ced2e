// What one frame shows, as plain data: the engine fills a RenderFrame each frame and the renderer draws it.
// Depends on: glm only (no SDL, no GL), so headless runs and tests can build frames without a renderer.
//
// Conventions: the world is left-handed with Y up, +Z forward and +X to the right (a camera at the origin
// with identity rotation looks down +Z). Rotations are quaternions; colours are RGBA in 0..1.
// UI items are in screen pixels of the drawable, origin at the top-left corner, Y growing downwards (the
// same space as pointer positions). Viewport rectangles are normalised, origin at the bottom-left.
//
// Reuse: keep one RenderFrame alive and call clear() at the start of each frame. clear() empties the per-frame
// lists but keeps their capacity (and the image-name table), so a frame like the last one allocates nothing.
// Variable-length data (line points, text strings) lives in shared pools addressed by offset and count for
// the same reason.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render_model/model_mesh.h"

namespace sl {

class MeshLibrary;

// ---- cameras -------------------------------------------------------------------------------------------

enum class CameraClear : uint8_t {
    Sky,         // colour cleared to the sky gradient, depth cleared
    SolidColor,  // colour cleared to the camera's background colour, depth cleared
    DepthOnly,   // colour kept (draws over lower cameras), depth cleared
    Nothing,     // neither cleared
};

struct ViewportRect {
    float x = 0.0f, y = 0.0f, width = 1.0f, height = 1.0f;  // fractions of the screen, origin bottom-left
};

struct CameraView {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float verticalFovDegrees = 60.0f;
    float nearPlane = 0.3f;
    float farPlane = 1000.0f;
    float depth = 0.0f;  // cameras draw in increasing depth; equal depths keep their list order
    CameraClear clear = CameraClear::Sky;
    glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    uint32_t cullingMask = 0xFFFFFFFFu;  // bit n set: objects on layer n are drawn
    ViewportRect viewport;
};

// ---- meshes and light ----------------------------------------------------------------------------------

// Built-in shapes, all centred on the origin in their local space:
// Cube 1x1x1; Sphere diameter 1; Capsule height 2 and diameter 1 along Y; Cylinder height 2 and diameter 1
// along Y; Plane 10x10 in XZ facing +Y; Quad 1x1 in XY facing -Z (towards a default camera in front of it).
enum class PrimitiveKind : uint8_t { Cube, Sphere, Capsule, Cylinder, Plane, Quad, Mesh };
constexpr int kPrimitiveKindCount = 7;

struct MeshInstance {
    glm::mat4 world{1.0f};
    glm::vec4 color{1.0f};  // alpha below 1 draws blended after the opaque instances
    PrimitiveKind primitive = PrimitiveKind::Cube;
    uint32_t meshId = 0;  // for PrimitiveKind::Mesh: an id from the frame's MeshLibrary
    uint8_t layer = 0;    // 0..31, tested against each camera's culling mask
    bool lit = true;      // false: flat colour, no light (fog still applies)
};

struct DirectionalLight {
    glm::vec3 direction{0.3f, -1.0f, 0.4f};  // the direction the light travels (from the light into the scene)
    glm::vec3 color{1.0f, 0.96f, 0.9f};
    float intensity = 1.0f;
    bool enabled = true;
};

struct SkyGradient {
    glm::vec3 top{0.25f, 0.45f, 0.80f};
    glm::vec3 horizon{0.75f, 0.82f, 0.90f};
    glm::vec3 bottom{0.35f, 0.33f, 0.30f};
    // The sun or the moon, drawn where the directional light comes from: its colour and its angular radius
    // in degrees (0: none). Its glow around it takes the same colour.
    glm::vec3 disc{1.0f, 0.95f, 0.85f};
    float discDegrees = 0.0f;
};

// A light that shines on the meshes around it (a street lamp, a lit window, a muzzle flash), fading to
// nothing at its range. The renderer lights each view with the few nearest the place looked at.
struct PointLightView {
    glm::vec3 position{0.0f};
    glm::vec3 color{1.0f};  // colour times intensity
    float range = 10.0f;
    uint8_t layer = 0;
};

struct Fog {
    bool enabled = false;
    glm::vec3 color{0.7f, 0.75f, 0.8f};
    float start = 50.0f;  // distance from the camera where fog begins
    float end = 400.0f;   // distance where it is full
};

// ---- effects -------------------------------------------------------------------------------------------

// A polyline drawn as a ribbon that faces the camera. Its points live in RenderFrame::linePoints.
struct LineStrip {
    uint32_t firstPoint = 0;
    uint32_t pointCount = 0;
    float startWidth = 0.05f;  // world units, interpolated along the points
    float endWidth = 0.05f;
    glm::vec4 startColor{1.0f, 0.0f, 0.0f, 1.0f};
    glm::vec4 endColor{1.0f, 0.0f, 0.0f, 1.0f};
    uint8_t layer = 0;
};

// A camera-facing round sprite.
struct Particle {
    glm::vec3 position{0.0f};
    float size = 0.1f;  // world units across
    glm::vec4 color{1.0f};
    uint8_t layer = 0;
};

// One active screen-edge damage mark.
struct DamageMark {
    float angleRadians = 0.0f;  // direction on screen: 0 = top edge, positive turns clockwise (pi/2 = right)
    float alpha = 1.0f;
    glm::vec4 color{0.8f, 0.0f, 0.0f, 1.0f};
    float arcRadians = 0.9f;  // how wide the mark is around its direction
};

// ---- UI ------------------------------------------------------------------------------------------------

struct PixelRect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;  // origin top-left, Y down, pixels
};

using ImageId = uint16_t;  // 0 = no image; ids come from RenderFrame::imageId()

enum class UiShape : uint8_t {
    Solid,        // the rect filled with its colour
    Image,        // the image `image` tinted by the colour
    Circle,       // a filled circle (ellipse) inscribed in the rect
    Ring,         // a ring inscribed in the rect; shapeParam = thickness as a fraction of the radius
    RoundedRect,  // shapeParam = corner radius in pixels
};

enum class FillMethod : uint8_t {
    None,        // fully drawn
    Horizontal,  // fillOrigin 0: grows from the left edge, 1: from the right
    Vertical,    // fillOrigin 0: grows from the bottom edge, 1: from the top
    Radial,      // clockwise from the top; fillOrigin 1: counter-clockwise
};

struct UiRect {
    PixelRect rect;
    glm::vec4 color{1.0f};
    UiShape shape = UiShape::Solid;
    ImageId image = 0;
    float shapeParam = 0.0f;
    FillMethod fill = FillMethod::None;
    float fillAmount = 1.0f;  // 0..1
    uint8_t fillOrigin = 0;
};

enum class TextAlignH : uint8_t { Left, Center, Right };
enum class TextAlignV : uint8_t { Top, Middle, Bottom };

// A string in RenderFrame::textPool (UTF-8), laid out inside its rect.
struct UiText {
    PixelRect rect;
    glm::vec4 color{1.0f};
    float pixelSize = 24.0f;  // line height of the font in pixels
    TextAlignH alignH = TextAlignH::Left;
    TextAlignV alignV = TextAlignV::Top;
    bool wrap = false;  // break lines at spaces to fit the rect's width
    uint32_t textOffset = 0;
    uint32_t textLength = 0;
};

enum class UiItemKind : uint8_t { Rect, Text };

// The UI draws in this order; each entry points into uiRects or uiTexts.
struct UiItemRef {
    UiItemKind kind = UiItemKind::Rect;
    uint32_t index = 0;
};

// The sniper scope seen through the glass: everything outside a circle around the centre is dark, with a thin
// reticle across the view. Drawn over the 3D view and under the UI.
struct ScopeOverlay {
    bool enabled = false;
    float radiusFraction = 0.46f;  // the clear circle's radius as a fraction of the screen height
    glm::vec4 maskColor{0.0f, 0.0f, 0.0f, 1.0f};
    glm::vec4 reticleColor{0.0f, 0.0f, 0.0f, 0.9f};
    float reticleWidthPixels = 2.0f;
};

// ---- the frame -----------------------------------------------------------------------------------------

class RenderFrame {
public:
    std::vector<CameraView> cameras;
    std::vector<MeshInstance> meshes;
    std::vector<ModelDraw> models;             // loaded models' meshes (see model_mesh.h)
    std::vector<glm::mat4> jointMatrices;      // the skinned models' joints, addressed by offset and count
    std::vector<LineStrip> lines;
    std::vector<glm::vec3> linePoints;
    std::vector<Particle> particles;
    std::vector<PointLightView> pointLights;
    std::vector<DamageMark> damageMarks;
    std::vector<UiRect> uiRects;
    std::vector<UiText> uiTexts;
    std::vector<UiItemRef> uiOrder;
    std::string textPool;

    DirectionalLight light;
    glm::vec3 ambient{0.35f, 0.35f, 0.38f};
    SkyGradient sky;
    Fog fog;
    ScopeOverlay scope;

    // Meshes for PrimitiveKind::Mesh instances; may be null when the frame uses built-in shapes only.
    const MeshLibrary* meshLibrary = nullptr;

    // Empties the per-frame lists, keeping their capacity, the image names and the mesh library pointer.
    // The light, sky, fog, ambient and scope keep their values too: whoever fills the frame sets them.
    void clear();

    // Adds a line through `points`; returns its index in `lines`.
    uint32_t addLine(const glm::vec3* points, uint32_t count, const LineStrip& style);
    void addUiRect(const UiRect& rect);
    // Copies `text` into the pool; the style's offset and length are filled in.
    void addUiText(std::string_view text, const UiText& style);
    std::string_view textOf(const UiText& text) const { return {textPool.data() + text.textOffset, text.textLength}; }

    // A stable small id for an image name (the renderer resolves names to textures). The table survives clear().
    ImageId imageId(std::string_view name);
    // The name of an id; empty for 0 or an unknown id.
    std::string_view imageName(ImageId id) const;
    const std::vector<std::string>& imageNames() const { return imageNames_; }

private:
    std::vector<std::string> imageNames_;  // id n is imageNames_[n - 1]
};

}  // namespace sl
