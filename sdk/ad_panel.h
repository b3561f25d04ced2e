// How the simulated ads look in the window: a shown full-screen ad is a test panel ("Test ad", its format
// and unit, a close button; a rewarded one counts down before it pays), a banner is a bar at its position
// and size. Both are drawn with our UI above the game and live across scene loads until the ad ends.
// Depends on: engine/core, engine/ui.
#pragma once

#include <functional>
#include <string>

#include "engine/core/component.h"

namespace sl {
class World;
class Text;
}

namespace sl::sdk {

class AdPanel : public Component {
    SL_COMPONENT(AdPanel, Component)
public:
    // `countdown` > 0: the close button pays only after that many seconds (shown on the panel).
    static AdPanel* open(World& world, const std::string& format, const std::string& unit, double countdown,
                         std::function<void(bool earned)> closed);
    static GameObject* openBar(World& world, const std::string& unit, float width, float height, int position);
    void closeNow();
    double remaining() const { return remaining_; }

protected:
    void onUpdate() override;

private:
    std::function<void(bool)> closed_;
    Ref<Text> countdownText_;
    double remaining_ = 0;
    bool rewarded_ = false;
    bool done_ = false;
};

}  // namespace sl::sdk
