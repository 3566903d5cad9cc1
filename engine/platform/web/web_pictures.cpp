#include "engine/platform/web/web_pictures.h"

#include <GLES2/gl2.h>
#include <emscripten.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

// clang-format off
// The browser draws an SVG file into a texture: a queue of requests, at most two drawn at a
// time so that frames keep coming; `first` puts a request at the head of the queue. Alpha is
// premultiplied on upload, as the renderer expects; WebGL 1 mipmaps powers of two only.
EM_JS(void, chompstop_picture_request, (int texture, const char* path, int first), {
    var pictures = Module.chompstopPictures;
    if (!pictures) {
        pictures = Module.chompstopPictures = { queue: [], drawing: 0, pending: 0 };
        pictures.next = function() {
            while (pictures.drawing < 2 && pictures.queue.length) {
                var request = pictures.queue.shift();
                pictures.drawing++;
                var url = URL.createObjectURL(new Blob([FS.readFile(request.path)], { type: "image/svg+xml" }));
                var image = new Image();
                image.src = url;
                image.decode().then(function(request, image) {
                    var gl = GLctx, width = image.naturalWidth, height = image.naturalHeight;
                    var powerOfTwo = (width & (width - 1)) === 0 && (height & (height - 1)) === 0;
                    gl.bindTexture(gl.TEXTURE_2D, GL.textures[request.texture]);
                    gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, true);
                    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, image);
                    gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
                    if (powerOfTwo) gl.generateMipmap(gl.TEXTURE_2D);
                    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, powerOfTwo ? gl.LINEAR_MIPMAP_LINEAR : gl.LINEAR);
                }.bind(null, request, image), function(request, error) {
                    console.warn("Picture " + request.path + " not drawn: " + error);
                }.bind(null, request)).then(function(url) {
                    URL.revokeObjectURL(url);
                    pictures.drawing--;
                    pictures.pending--;
                    pictures.next();
                }.bind(null, url));
            }
        };
    }
    var request = { texture: texture, path: UTF8ToString(path) };
    if (first) pictures.queue.unshift(request); else pictures.queue.push(request);
    pictures.pending++;
    pictures.next();
});

EM_JS(int, chompstop_pictures_pending, (), {
    return Module.chompstopPictures ? Module.chompstopPictures.pending : 0;
});
// clang-format on

namespace engine::platform {

namespace {

// Loading ahead of time asks the catalog for pictures nothing has drawn yet: those requests go
// to the back of the queue.
bool loadingAhead = false;

// The value of `name="..."` in the first element of an SVG file (its <svg>), in pixels.
bool ReadSize(std::string_view svg, std::string_view name, int& value) {
    const std::size_t open = svg.find("<svg");
    if (open == std::string_view::npos) return false;
    const std::size_t end = svg.find('>', open);
    const std::string_view element = svg.substr(open, end == std::string_view::npos ? std::string_view::npos : end - open);
    const std::string key = " " + std::string(name) + "=\"";
    const std::size_t at = element.find(key);
    if (at == std::string_view::npos) return false;
    const char* first = element.data() + at + key.size();
    const char* last = element.data() + element.size();
    int number = 0;
    const auto [after, failure] = std::from_chars(first, last, number);
    // The art is drawn at whole pixel sizes (as the rasteriser for the desktop makes them).
    if (failure != std::errc() || after == last || *after != '"' || number < 1 || number > 8192) return false;
    value = number;
    return true;
}

bool LoadPicture(const std::string& path, int& texture, int& width, int& height) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // The root element comes first; its attributes are within the first kilobyte.
    std::string head(1024, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    if (!ReadSize(head, "width", width) || !ReadSize(head, "height", height)) return false;
    // Transparent until the browser has drawn the picture into it.
    const unsigned char clear[4] = {0, 0, 0, 0};
    texture = ArtCatalog::MakeTexture(1, 1, clear, false);
    chompstop_picture_request(texture, path.c_str(), loadingAhead ? 0 : 1);
    return true;
}

}  // namespace

ArtCatalog::PictureSource BrowserPictures() { return {".svg", LoadPicture}; }

bool PicturesPending() { return chompstop_pictures_pending() > 0; }

void LoadEveryPicture(ArtCatalog& catalog, const std::string& artDirectory) {
    std::vector<std::string> names;
    std::error_code failure;
    for (auto entry = std::filesystem::recursive_directory_iterator(artDirectory, failure);
         !failure && entry != std::filesystem::recursive_directory_iterator(); entry.increment(failure)) {
        if (entry->path().extension() != ".svg") continue;
        std::string name = entry->path().lexically_relative(artDirectory).replace_extension().generic_string();
        names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    loadingAhead = true;
    for (const std::string& name : names) catalog.FindSprite(name);
    loadingAhead = false;
}

}  // namespace engine::platform
