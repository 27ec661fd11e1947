// The one place the stb implementations are compiled (their own code, built without our
// warning flags).
#define STB_TRUETYPE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "front/stb.h"
