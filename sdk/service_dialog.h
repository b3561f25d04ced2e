// A service's own dialog drawn with our UI (the consent form, the store's review form): a dimmed
// screen, a panel with a title, a text and one or two buttons, above every canvas. Pressing a button runs
// the answer once, with the button's index, and closes the dialog.
// Depends on: engine/core (component, world), engine/ui.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace sl {
class World;
}

namespace sl::sdk {

class ServiceDialog : public Component {
    SL_COMPONENT(ServiceDialog, Component)
public:
    static ServiceDialog* open(World& world, const std::string& title, const std::string& body,
                               const std::vector<std::string>& buttons, std::function<void(int)> answer);
    // Answers as a press of button `index` would.
    void choose(int index);

private:
    std::function<void(int)> answer_;
    bool answered_ = false;
};

}  // namespace sl::sdk
