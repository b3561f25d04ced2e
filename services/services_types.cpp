#include "services/services_types.h"

#include "services/cs_utility.h"
#include "services/rate_us.h"

void registerServicesTypes() {
    CSUtility::staticType();
    RateUs::staticType();
}
