#include "services/KestrelAdsManager.h"
