// screenshot_check: tells a drawn frame from a blank or broken one.
//
//   screenshot_check FILE.png [OTHER.png]
//
// A frame passes when it has the expected size in portrait, at least 200 distinct colours, no
// colour covering more than 60 % of it, and (given OTHER) differs from OTHER in at least 10 % of
// its pixels. Exits 1 with the reason otherwise.
#include <stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <unordered_map>

namespace {

// Owns the buffer stb_image allocated and frees it on each return path of main. stbi_image_free
// takes null, so a picture that failed to load needs no special case. Pass it by reference: a copy
// would hold the same pointer and free it again.
struct Picture {
    int width = 0, height = 0;
    unsigned char* pixels = nullptr;
    ~Picture() { stbi_image_free(pixels); }
};

bool Load(const char* path, Picture& picture) {
    int channels = 0;
    // The final 3 makes stb_image convert to three bytes per pixel whatever the file holds, which
    // the index * 3 steps in main rely on. channels only receives the file's own count.
    picture.pixels = stbi_load(path, &picture.width, &picture.height, &channels, 3);
    if (!picture.pixels) std::fprintf(stderr, "%s: not a readable PNG\n", path);
    return picture.pixels != nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: screenshot_check FILE.png [OTHER.png]\n");
        return 2;
    }
    Picture picture;
    if (!Load(argv[1], picture)) return 1;
    // A square frame is refused too. Passing this check also means count is above zero for the
    // divisions below.
    if (picture.width < 100 || picture.height <= picture.width) {
        std::fprintf(stderr, "%s: %d x %d is not a portrait frame\n", argv[1], picture.width, picture.height);
        return 1;
    }
    const long count = static_cast<long>(picture.width) * picture.height;
    std::unordered_map<unsigned, long> colours;
    for (long index = 0; index < count; ++index) {
        const unsigned char* pixel = picture.pixels + index * 3;
        // Packs the pixel as 0xRRGGBB, so red 255, green 128, blue 0 becomes 0xFF8000.
        ++colours[static_cast<unsigned>(pixel[0]) << 16 | static_cast<unsigned>(pixel[1]) << 8 | pixel[2]];
    }
    long commonest = 0;
    for (const auto& [colour, uses] : colours) commonest = uses > commonest ? uses : commonest;
    std::printf("%s: %d x %d, %zu colours, commonest covers %.1f %%\n", argv[1], picture.width, picture.height,
                colours.size(), 100.0 * static_cast<double>(commonest) / static_cast<double>(count));
    if (colours.size() < 200) {
        std::fprintf(stderr, "%s: only %zu colours: blank or barely drawn\n", argv[1], colours.size());
        return 1;
    }
    // The 60 % limit in whole numbers: of 1000 pixels, 600 of one colour pass and 601 fail.
    if (commonest * 10 > count * 6) {
        std::fprintf(stderr, "%s: one colour covers most of the frame\n", argv[1]);
        return 1;
    }
    if (argc == 3) {
        Picture other;
        if (!Load(argv[2], other)) return 1;
        // The loop below uses one offset for both buffers, so unequal sizes would read the wrong
        // pixel or past the end.
        if (other.width != picture.width || other.height != picture.height) {
            std::fprintf(stderr, "%s and %s differ in size\n", argv[1], argv[2]);
            return 1;
        }
        long differing = 0;
        // Walks byte offsets, one pixel every three bytes. A channel must be more than 24 apart to
        // count: 100 against 124 is the same, 100 against 125 differs.
        for (long index = 0; index < count * 3; index += 3)
            for (int channel = 0; channel < 3; ++channel)
                if (std::abs(picture.pixels[index + channel] - other.pixels[index + channel]) > 24) {
                    ++differing;
                    // Leaves the channel loop only, so a pixel counts once however many channels
                    // differ.
                    break;
                }
        std::printf("%s differs from %s in %.1f %% of its pixels\n", argv[1], argv[2],
                    100.0 * static_cast<double>(differing) / static_cast<double>(count));
        if (differing * 10 < count) {
            std::fprintf(stderr, "%s looks like %s: the game did not move on\n", argv[1], argv[2]);
            return 1;
        }
    }
    return 0;
}
