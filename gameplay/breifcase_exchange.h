// The courier's stop: at the exchange point (a waypoint event of its path bound to
// StopForBriefcaseExchanging) the courier halts and idles for talkingTime seconds, the briefcase changes
// hands (its model's active state flips), and 2 s later the courier walks on, with or without it. Any
// character's alert abandons the exchange where it stands and sends the courier on at once.
// Document fields: "briefCase" (the case model in the courier's hand), "talkingTime" (10).
// By-name method: StopForBriefcaseExchanging.
// Depends on: engine/core, engine/motion (PathMover), characters (CharacterBehaviour).
#pragma once

#include "engine/core/component.h"

class CharacterBehaviour;

class BreifcaseExchange : public sl::Component {
    SL_COMPONENT(BreifcaseExchange, sl::Component)
public:
    sl::ObjectRef briefCase;
    int talkingTime = 10;

    void StopForBriefcaseExchanging();
    void CharacterBehaviour_OnCharacterAlert(sl::GameObject* character);

protected:
    void onEnabled() override;
    void onStarted() override;
    void onDisabled() override;

private:
    sl::Routine ResumeWalk();
    bool carriesCase() const;
    void resumePath();

    sl::Ref<CharacterBehaviour> _characterBehav;
};
