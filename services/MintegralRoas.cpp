#include "services/MintegralRoas.h"

// The attribution SDK it would start is not part of this build.
void MintegralRoas::on_first_frame() {}
