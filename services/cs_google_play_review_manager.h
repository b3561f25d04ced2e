// The store's in-app review flow: prepared at ads initialisation (loadData: a review client and a
// review-flow token) and launched on request (ShowRateUsDialog), at most once per run: the token is
// forgotten after a launch, successful or not. Answers of the review service are handed to the main
// thread and handled in the component's timed routines.
// Depends on: engine/core, sdk/review_service.h, cs_utility.h (the log).
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "sdk/review_service.h"

class CSGooglePlayReviewManager : public sl::Component {
    SL_COMPONENT(CSGooglePlayReviewManager, sl::Component)
public:
    static CSGooglePlayReviewManager* Instance();

    bool EnableInAppReview = false;

    void loadData();
    void ShowRateUsDialog();
    bool hasToken() const { return _playReviewInfo != nullptr; }

protected:
    void onCreated() override;

private:
    sl::Routine loadRoutine();
    sl::Routine launchRoutine();

    static inline sl::Ref<CSGooglePlayReviewManager> instance_;
    std::shared_ptr<sl::sdk::ReviewInfo> _playReviewInfo;
    std::shared_ptr<sl::sdk::ReviewManager> _reviewManager;
};
