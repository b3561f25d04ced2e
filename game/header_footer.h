// The header/footer bar of the menu and gameplay screens. It owns the stored totals of coins, experience
// points and kills: each setter stores its value and saves the store at once; callers add by setting the
// total plus the increment.
// Depends on: engine/ui/text.h, engine/core/component.h.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/text.h"

class HeaderFooter : public sl::Component {
    SL_COMPONENT(HeaderFooter, sl::Component)
public:
    sl::Ref<sl::Text> coinsText;
    sl::Ref<sl::Text> xpText;
    sl::ObjectRef settings;
    int totalCoins = 0;
    int totalXPs = 0;
    int totalKills = 0;

    static inline sl::Ref<HeaderFooter> Instance;

    int TotalCoins() const { return totalCoins; }
    void TotalCoins(int v);
    int TotalXps() const { return totalXPs; }
    void TotalXps(int v);
    int TotalKills() const { return totalKills; }
    void TotalKills(int v);

    void SettingsButtonClicked();

    // The stored totals for code that has no bar at hand (the level-end screens of a scene without one).
    static int storedCoins();
    static int storedXps();
    static int storedKills();

protected:
    void onEnabled() override;
};
