#include "services/MaxMediation.h"
