// The stb functions the renderer calls, compiled from Debian's libstb-dev headers: the native
// builds link Debian's libstb, which has no WebAssembly form. The page has the browser draw its
// pictures, so stb_image is left out (CHOMPSTOP_ART_WITHOUT_PNG).
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
