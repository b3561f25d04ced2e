// The HUD's vertical zoom slider. A drag on its touch strip moves the handle up and down its track; the
// handle's height over the track's height is the slider value, 0 at the bottom and 1 at the top (the
// value jumps to 1 when the handle reaches its top limit). Every drag raises onSliderValueChange, then
// OnSetZoomBG, then OnTutorialSliderDelegate when at the top, then OnUpdateXFactor with the zoom factor
// text ("1X" at 0 up to sliderXFactorValue "X" at the top), which the HUD shows.
// Pointer positions are taken as local points of the slider's own rect (this object's RectTransform).
// Depends on: touches_handler.h, engine/ui/rect_transform.h, engine/core (component, event).
//
// Document fields: "handleRT", "handleLeverRT" (RectTransforms), "sliderXFactorValue" (6).
// Methods by name: "updateSliderXFactorText".
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"

namespace sl {
class RectTransform;
struct PointerEvent;
}  // namespace sl

class SliderController : public sl::Component {
    SL_COMPONENT(SliderController, sl::Component)
public:
    static inline sl::Event<float> onSliderValueChange;
    static inline sl::Event<bool> OnSetZoomBG;
    static inline sl::Event<const std::string&> OnUpdateXFactor;
    static inline sl::Event<> OnTutorialSliderDelegate;

    sl::Ref<sl::RectTransform> handleRT;
    sl::Ref<sl::RectTransform> handleLeverRT;
    int sliderXFactorValue = 6;
    float maxYRect = 0.f;
    float sliderValue = 0.f;
    float prevPosY = 0.f;

    // The zoom factor text for a slider value: "1X" at 0 up to sliderXFactorValue "X" at 1.
    static std::string factorText(float value, int topFactor);
    void updateSliderXFactorText();

    // The drag handlers (the touch strip's events).
    void TouchesHandler_THonDragBegin(const sl::PointerEvent& e);
    void TouchesHandler_THonDrag(const sl::PointerEvent& e);

protected:
    void onEnabled() override;
    void onStarted() override;
    void onDisabled() override;

private:
    bool localHeight(const sl::PointerEvent& e, float& y) const;
    std::string factorText_;  // kept so a drag does not build a new string each time
};
