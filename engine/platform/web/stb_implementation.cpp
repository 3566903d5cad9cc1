// The stb functions the renderer calls, compiled from Debian's libstb-dev headers: the native
// builds link Debian's libstb, which has no WebAssembly form. Pictures are PNG only.
#define STBI_ONLY_PNG
#define STBI_NO_STDIO_WRITE
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
