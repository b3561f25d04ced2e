// The game's privacy notice: the first child of this component's object, shown at every start of its
// scene until the player answers it once. Either answer stores "ConsentAccepted" 1 and hides the notice
// for good (the answer itself is not used elsewhere). Without a first child there is nothing to show and
// the step is skipped.
// Depends on: engine/core, sdk/address_book.h.
#pragma once

#include <string>

#include "engine/core/component.h"

class ConsentScript : public sl::Component {
    SL_COMPONENT(ConsentScript, sl::Component)
public:
    static constexpr const char* kConsentAccepted = "ConsentAccepted";

    std::string PrivacyPolicyLink;
    // Used when PrivacyPolicyLink is empty; empty here means the maker's address of the address book.
    std::string TempPrivacyPolicyLink;
    std::string TermConditionsLink;
    sl::ObjectRef dilog;

    void openPrivacyPolicy();
    void openTermPolicy();
    void Yes();
    void No();

protected:
    void onStarted() override;

private:
    void answer();
};
