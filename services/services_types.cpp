#include "services/services_types.h"

#include "services/cs_utility.h"

void registerServicesTypes() { CSUtility::staticType(); }
