// The simulated consent service of the ads SDK: a consent-information update, whether a form is
// available, loading and showing the form, and the consent status. Its answers follow the "consent"
// section of the services settings. Showing the form in a headless run answers it as the settings say
// (and notes it in the service journal); in the window it is a dialog the player answers.
// Depends on: service_dispatcher.h, services_settings.h.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace sl {
class World;
}

namespace sl::sdk {

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };

struct FormError {
    int code = 0;
    std::string message;
};

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
};

class ConsentInformation {
public:
    static void update(World& world, const ConsentRequestParameters& parameters,
                       std::function<void(std::optional<FormError>)> done);
    static bool isConsentFormAvailable();
    static ConsentStatus consentStatus();
    static void reset();
};

class ConsentForm : public std::enable_shared_from_this<ConsentForm> {
public:
    static void load(World& world, std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)> done);
    // Answers once the form is dismissed.
    void show(World& world, std::function<void(std::optional<FormError>)> dismissed);
    bool answeredAccept() const { return accepted_; }

private:
    bool accepted_ = false;
};

// How forms and prompts are answered: by the settings document (headless, the default) or by the player.
class ServiceDialogs {
public:
    static void setInteractive(bool interactive);
    static bool interactive();
};

}  // namespace sl::sdk
