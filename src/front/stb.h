// The stb libraries the front end uses: font rasterising and PNG writing. Their code is
// compiled once, in stb.cpp.
#pragma once

#include <stb/stb_image_write.h>
#include <stb/stb_truetype.h>
