/*
 * Decides at start, from a stored preference, whether the privacy notice is shown, and settles the
 * links it opens. onStarted finds the panel and fills empty links; the two open methods hand those
 * links to the address book. Both answers run through answer(), which writes the preference that
 * onStarted reads at the next start.
 */
#include "services/consent_script.h"

#include "engine/core/game_object.h"
#include "engine/core/preferences.h"
#include "engine/core/transform.h"
#include "sdk/address_book.h"

SL_DEFINE_COMPONENT(ConsentScript, sl::Component) {
    t.field("PrivacyPolicyLink", &ConsentScript::PrivacyPolicyLink);
    t.field("TempPrivacyPolicyLink", &ConsentScript::TempPrivacyPolicyLink);
    t.field("TermConditionsLink", &ConsentScript::TermConditionsLink);
    t.method("openPrivacyPolicy", &ConsentScript::openPrivacyPolicy);
    t.method("openTermPolicy", &ConsentScript::openTermPolicy);
    t.method("Yes", &ConsentScript::Yes);
    t.method("No", &ConsentScript::No);
}

void ConsentScript::onStarted() {
    sl::Transform& t = transform();
    sl::Transform* first = t.child(0);
    dilog = first ? sl::ObjectRef(&first->gameObject()) : sl::ObjectRef();
    sl::GameObject* panel = dilog.get();
    if (!panel) return;  // nothing to show
    if (sl::Preferences::store().getInt(kConsentAccepted, 0) == 0) {
        // Settled before the next line, which falls back on it: with both links empty,
        // PrivacyPolicyLink ends up as the address book's policy. A link that is already set is
        // kept.
        if (TempPrivacyPolicyLink.empty()) TempPrivacyPolicyLink = sl::AddressBook::get().privacyPolicy;
        if (PrivacyPolicyLink.empty()) PrivacyPolicyLink = TempPrivacyPolicyLink;
        if (TermConditionsLink.empty()) TermConditionsLink = sl::AddressBook::get().termsAndConditions;
        panel->setActive(true);
    } else {
        panel->setActive(false);
    }
}

void ConsentScript::openPrivacyPolicy() { sl::AddressBook::open(PrivacyPolicyLink, "privacy policy"); }
void ConsentScript::openTermPolicy() { sl::AddressBook::open(TermConditionsLink, "terms and conditions"); }

void ConsentScript::answer() {
    sl::Preferences::store().setInt(kConsentAccepted, 1);
    // The answer is stored even when the panel reference is empty.
    if (sl::GameObject* panel = dilog.get()) panel->setActive(false);
}

// Both answers end the notice the same way.
void ConsentScript::Yes() { answer(); }
void ConsentScript::No() { answer(); }
