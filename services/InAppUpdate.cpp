#include "services/InAppUpdate.h"
