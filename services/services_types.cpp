/*
 * Calls staticType() on the twelve services component types from one place, for the effect of the
 * calls, as their results are dropped. A new component needs both its header and its own line here
 * to be covered by registerServicesTypes().
 */
#include "services/services_types.h"

#include "services/consent_script.h"
#include "services/cs_banners.h"
#include "services/icon_ads.h"
#include "services/install_button_animation.h"
#include "services/cs_interestitials.h"
#include "services/cs_rewarded_interestitial.h"
#include "services/cs_rewarded_video.h"
#include "services/cs_google_play_review_manager.h"
#include "services/cs_open_ads.h"
#include "services/cs_utility.h"
#include "services/rate_us.h"
#include "services/rate_us_orientation_manager.h"

void registerServicesTypes() {
    CSUtility::staticType();
    CSOpenAds::staticType();
    CSBanners::staticType();
    IconAds::staticType();
    InstallButtonAnimation::staticType();
    CSInterestitials::staticType();
    CSRewardedVideo::staticType();
    CSRewardedInterestitial::staticType();
    CSGooglePlayReviewManager::staticType();
    ConsentScript::staticType();
    RateUs::staticType();
    RateUsOrientationManager::staticType();
}
