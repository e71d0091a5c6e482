#include "frontend/VehicleProperty.h"

// The price is scene data; the menu reads it (Main_Menu's price label and purchase rule).
