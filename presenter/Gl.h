#pragma once
// OpenGL ES 3.0 entry points. Only the ES 3.0 core API is used, so the same renderer runs on phones, on a
// desktop GLES driver and on Mesa's software rasteriser without a display.

#include <GLES3/gl3.h>
