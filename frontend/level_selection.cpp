/*
 * Fills in the level screen and decides what a press on a card or on play leads to. Enabling the
 * screen picks the newest level that can be opened, selects it as if its card had been pressed,
 * then sets the locks and the highlight. A selection writes SessionManager::currentLevelNumber,
 * which the play button's weapon check reads later. Cards are found by position: the index of a
 * child under levelsContent is the level's index, counted from 0.
 */
#include "frontend/level_selection.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/motion/animation.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "frontend/level_progress.h"
#include "frontend/live_menu.h"
#include "game/economy_manager.h"
#include "game/level_documents.h"
#include "game/session_manager.h"
#include "game/sound_manager.h"
#include "sdk/address_book.h"

SL_DEFINE_COMPONENT(LevelSelection, sl::Component) {
    t.field("levelsContent", &LevelSelection::levelsContent);
    t.field("levelsInfo", &LevelSelection::levelsInfo);
    t.field("recommendedWeapon", &LevelSelection::recommendedWeapon);
    t.field("levelLocked", &LevelSelection::levelLocked);
    t.field("recommendedGun", &LevelSelection::recommendedGun);
    t.field("playButton", &LevelSelection::playButton);
    t.field("xpText", &LevelSelection::xpText);
    t.field("coinsText", &LevelSelection::coinsText);
    t.field("levelNumberText", &LevelSelection::levelNumberText);
    t.field("objectiveText", &LevelSelection::objectiveText);
    t.method("LevelClicked", &LevelSelection::LevelClicked);
    t.method("buttonClick", &LevelSelection::buttonClick);
    t.method("PlayClicked", &LevelSelection::PlayClicked);
    t.method("LevelLockedOkClicked", &LevelSelection::LevelLockedOkClicked);
    t.method("Open_icon1", &LevelSelection::Open_icon1);
    t.method("Open_icon2", &LevelSelection::Open_icon2);
}

namespace {

void setActive(sl::GameObject* object, bool active) {
    if (object) object->setActive(active);
}

// Gives null for a missing parent, a negative index or a missing child, so calls can be nested
// without checks in between. The sign is tested before the cast, since -1 as a size_t would become
// a huge index.
sl::GameObject* childOf(sl::GameObject* parent, int index) {
    if (!parent || index < 0) return nullptr;
    sl::Transform* child = parent->transform().child(static_cast<size_t>(index));
    return child ? &child->gameObject() : nullptr;
}

// The card's highlight (child 0), shown and animated.
void highlight(sl::GameObject* card) {
    sl::GameObject* glow = childOf(card, 0);
    if (!glow) return;
    glow->setActive(true);
    if (auto* animation = glow->getComponent<sl::Animation>()) animation->play();
}

}  // namespace

void LevelSelection::onEnabled() {
    if (Live_menu* live = Live_menu::live_Menu.get()) setActive(live->Fadein_obj.get(), false);
    // Set before LevelClicked, which replays the highlight of the card stored here. With the
    // initial -1, childOf would find no card and nothing would light up.
    lastUnlockedLevel = newestPlayable();
    LevelClicked(lastUnlockedLevel);
    UnlockLevels();
}

int LevelSelection::newestPlayable() const {
    const int unlocked = LevelProgress::levelsUnlocked();
    const int playable = LevelDocuments::lastPlayableUpTo(world(), unlocked);
    return playable < 0 ? unlocked : playable;
}

void LevelSelection::UnlockLevels() {
    const int unlocked = LevelProgress::levelsUnlocked();
    const int newest = newestPlayable();
    for (int i = 0; i < SessionManager::totalLevels; ++i) {
        sl::GameObject* card = childOf(levelsContent.get(), i);
        // Tested before the unlocked range, so that a placeholder keeps its lock even when the
        // player's progress has already reached it.
        if (LevelDocuments::isPlaceholder(world(), i)) {
            // The lock stays, saying why the card does not open.
            sl::GameObject* lock = childOf(card, 1);
            setActive(lock, true);
            if (sl::Transform* label = lock ? lock->transform().find("Label") : nullptr)
                if (auto* text = label->gameObject().getComponent<sl::Text>()) text->text = "COMING SOON";
            continue;
        }
        // The bound is inclusive: with 2 unlocked, cards 0, 1 and 2 lose their locks. Later cards
        // are left as they are, so their locks must already be showing in the scene.
        if (i > unlocked) continue;
        setActive(childOf(card, 1), false);
        if (i == newest) highlight(card);
    }
}

void LevelSelection::KeepAnimatingLastUnlockedLevel() { highlight(childOf(levelsContent.get(), lastUnlockedLevel)); }

void LevelSelection::HideRecommendedGuns() {
    sl::GameObject* guns = recommendedWeapon.get();
    if (!guns) return;
    for (sl::Transform* child : guns->transform().children()) child->gameObject().setActive(false);
}

void LevelSelection::LevelClicked(int index) {
    if (index < 0 || index >= SessionManager::totalLevels) return;  // no such card
    // This comes before the lock test, so a placeholder past the player's progress does not bring
    // up the locked popup either.
    if (LevelDocuments::isPlaceholder(world(), index)) return;       // coming soon: nothing to open
    if (LevelProgress::levelsUnlocked() < index) {
        setActive(levelLocked.get(), true);
        return;
    }
    SoundManager::PlayFX(SoundManager::FX::ButtonClick);
    // Replays the highlight of the newest playable card, not of the card just chosen.
    KeepAnimatingLastUnlockedLevel();
    HideRecommendedGuns();
    if (sl::Text* t = xpText.get()) t->text = std::to_string(EconomyManager::xp(index));
    if (sl::Text* t = coinsText.get()) t->text = std::to_string(EconomyManager::coins(index));
    if (sl::Text* t = levelNumberText.get()) t->text = "MISSION " + std::to_string(index + 1);
    if (sl::Text* t = objectiveText.get()) t->text = EconomyManager::objectiveText(index);
    // Recommended weapons count from 1 and the children from 0, so weapon 3 shows child 2. A value
    // of 0 becomes -1, for which childOf finds nothing. All the children were hidden above, so one
    // at most is showing.
    setActive(childOf(recommendedWeapon.get(), EconomyManager::recommendedWeapon(index) - 1), true);
    setActive(levelsInfo.get(), true);
    SessionManager::currentLevelNumber = index;
    if (sl::Button* play = playButton.get()) play->interactable = true;
}

void LevelSelection::raise(int index) {
    if (onLSbuttonclick.hasSubscribers()) onLSbuttonclick.raise(index);
}

// Only play (0) can be held back here. Store (1) first closes the weapon popup, and other indices
// are passed on unchanged.
void LevelSelection::buttonClick(int index) {
    if (index == 1) {
        setActive(recommendedGun.get(), false);
        raise(1);
        return;
    }
    if (index == 0) {
        // Both numbers count from 1. Weapon 2 equipped with 3 recommended opens the popup and
        // raises nothing; an equal or higher number goes on to raise(0).
        if (SessionManager::currentSelectedGunIndex < EconomyManager::recommendedWeapon(SessionManager::currentLevelNumber)) {
            SoundManager::PlayFX(SoundManager::FX::ButtonClick);
            setActive(recommendedGun.get(), true);
            return;
        }
        raise(0);
        return;
    }
    raise(index);
}

// Raises play without the weapon comparison made in buttonClick(0), so the player can go on with a
// weaker weapon.
void LevelSelection::PlayClicked() { raise(0); }

void LevelSelection::LevelLockedOkClicked() {
    SoundManager::PlayFX(SoundManager::FX::ButtonClick);
    setActive(levelLocked.get(), false);
}

void LevelSelection::Open_icon1() { sl::AddressBook::openPromotedGame(0); }
void LevelSelection::Open_icon2() { sl::AddressBook::openPromotedGame(1); }
