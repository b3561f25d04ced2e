/*
 * Simulates a consent service: an update sets the consent status, a form is loaded, and showing it
 * records the player's answer. Status and form availability live in one process-wide state that
 * both classes use. Outcomes come from the services settings and go through ServiceDispatcher as
 * two functions, one that changes the state and one that tells the caller. With interactive
 * dialogs on, show() asks the player instead of taking the answer from the settings.
 */
#include "sdk/consent.h"

#include "engine/core/world.h"
#include "sdk/service_dialog.h"
#include "sdk/service_dispatcher.h"
#include "sdk/service_journal.h"
#include "sdk/services_settings.h"

namespace sl::sdk {

namespace {
struct ConsentState {
    ConsentStatus status = ConsentStatus::Unknown;
    bool formAvailable = false;
};
ConsentState& state() {
    static ConsentState s;
    return s;
}
// Kept apart from ConsentState, so ConsentInformation::reset() leaves it as it is.
bool g_interactive = false;

// No value means success. A failing call has code 1 and the configured message, or a general one
// when that is empty.
std::optional<FormError> errorOf(const CallSettings& call) {
    if (!call.fails) return std::nullopt;
    return FormError{1, call.message.empty() ? std::string("Internal error.") : call.message};
}
}  // namespace

void ServiceDialogs::setInteractive(bool interactive) { g_interactive = interactive; }
bool ServiceDialogs::interactive() { return g_interactive; }

void ConsentInformation::update(World& world, const ConsentRequestParameters&,
                                std::function<void(std::optional<FormError>)> done) {
    const auto& s = ServicesSettings::current().consent;
    // The outcome is fixed at the time of the call, and the functions below hold copies, so
    // settings changed meanwhile do not alter it.
    const std::optional<FormError> error = errorOf(s.update);
    ServiceDispatcher::of(world).schedule(
        s.update,
        [error, required = s.required, available = s.formAvailable] {
            // A failed update leaves the earlier status and form availability untouched.
            if (error) return;
            ConsentState& st = state();
            // An answer already given outlasts later updates; only reset() takes it back to
            // Unknown.
            if (st.status != ConsentStatus::Obtained)
                st.status = required ? ConsentStatus::Required : ConsentStatus::NotRequired;
            // Required consent implies a form: required true with formAvailable false still gives
            // true.
            st.formAvailable = available || required;
        },
        [done = std::move(done), error] {
            if (done) done(error);
        });
}

bool ConsentInformation::isConsentFormAvailable() { return state().formAvailable; }
ConsentStatus ConsentInformation::consentStatus() { return state().status; }
void ConsentInformation::reset() { state() = ConsentState{}; }

void ConsentForm::load(World& world, std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)> done) {
    const auto& s = ServicesSettings::current().consent;
    const std::optional<FormError> error = errorOf(s.load);
    ServiceDispatcher::of(world).schedule(s.load, nullptr, [done = std::move(done), error] {
        // The caller gets either a form or an error, never both.
        if (done) done(error ? nullptr : std::make_shared<ConsentForm>(), error);
    });
}

void ConsentForm::show(World& world, std::function<void(std::optional<FormError>)> dismissed) {
    const auto& s = ServicesSettings::current().consent;
    World* w = &world;
    // This needs a form already owned by a shared_ptr, as load() makes it; on any other,
    // shared_from_this throws.
    std::shared_ptr<ConsentForm> self = shared_from_this();  // the form lives until it is answered
    ServiceJournal::record(world.clock().realtime(), "consentForm shown");
    if (ServiceDialogs::interactive()) {
        ServiceDialog::open(world, "Your privacy",
                            "We and our partners use data to show ads. You can change your choice in settings.",
                            {"Consent", "Do not consent"},
                            [self, w, dismissed = std::move(dismissed)](int choice) {
                                // Choice 0 is the first button, "Consent".
                                self->accepted_ = choice == 0;
                                // Obtained means the question was answered, not that the player
                                // agreed: declining sets it too, and accepted_ holds the
                                // difference.
                                state().status = ConsentStatus::Obtained;
                                ServiceJournal::record(w->clock().realtime(),
                                                       self->accepted_ ? "consentForm accept" : "consentForm decline");
                                // The dismissal comes on the next frame, as the service's own would.
                                ServiceDispatcher::of(*w).schedule(0.0, CallbackThread::Main, nullptr,
                                                                   [dismissed] { if (dismissed) dismissed(std::nullopt); });
                            });
        return;
    }
    // Without a dialog the settings decide both whether showing fails and which answer is given.
    const std::optional<FormError> error = errorOf(s.show);
    const bool accept = s.accept;
    ServiceDispatcher::of(world).schedule(
        s.show,
        [self, w, error, accept] {
            // On failure neither accepted_ nor the status changes, and dismissed receives the
            // error.
            if (error) {
                ServiceJournal::record(w->clock().realtime(), "consentForm error");
                return;
            }
            self->accepted_ = accept;
            state().status = ConsentStatus::Obtained;
            ServiceJournal::record(w->clock().realtime(), accept ? "consentForm accept" : "consentForm decline");
        },
        [dismissed = std::move(dismissed), error] {
            if (dismissed) dismissed(error);
        });
}

}  // namespace sl::sdk
