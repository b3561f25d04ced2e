// The simulated in-app review service of the store: request a review flow (a token or an error code),
// launch it with the token (success or an error code). Answers follow the "review" section of the
// services settings; a launch is noted in the service journal (in the window the store's form is a
// dialog the player closes).
// Depends on: service_dispatcher.h, services_settings.h, service_journal.h.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace sl {
class World;
}

namespace sl::sdk {

enum class ReviewErrorCode { NoError, PlayStoreNotFound, ErrorUnknown };
const char* reviewErrorName(ReviewErrorCode code);

struct ReviewInfo {
    int id = 0;
};

class ReviewManager {
public:
    void requestReviewFlow(World& world, std::function<void(std::shared_ptr<ReviewInfo>, ReviewErrorCode)> done);
    void launchReviewFlow(World& world, std::shared_ptr<ReviewInfo> info, std::function<void(ReviewErrorCode)> done);

    static int launches();
    static void reset();
};

}  // namespace sl::sdk
