// The desktop links Debian's libstb, which holds the implementations of the
// stb headers already compiled. The browser build has no such library, so
// the implementations the game uses (PNG writing, TrueType baking) are
// compiled here, for that build only.
#if defined(__EMSCRIPTEN__)
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#endif
