#include "engine/platform/web/web_pictures.h"

#include <GLES2/gl2.h>
#include <emscripten.h>

#include <algorithm>
#include <charconv>
#include <string_view>
#include <vector>

#include "engine/core/world.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/folder.h"

// clang-format off
// The browser draws an SVG file into a bitmap and the bitmap goes into a texture. Pictures
// needed now (`now`) start at once; those loaded ahead wait in a queue and are drawn two at a
// time, so that frames keep coming. A picture may be drawn before there is a texture for it
// (chompstop_picture_draw_early, before the WebGL context exists); its request then only
// uploads. Alpha is premultiplied, as the renderer expects; WebGL 1 mipmaps powers of two only.
EM_JS(void, chompstop_pictures_setup, (), {
    if (Module.chompstopPictures) return;
    var pictures = Module.chompstopPictures = { queue: [], drawing: 0, pending: 0, early: {}, drawingEarly: 0 };
    pictures.draw = function(path) {
        var url = URL.createObjectURL(new Blob([FS.readFile(path)], { type: "image/svg+xml" }));
        var image = new Image();
        image.src = url;
        return image.decode().then(function() {
            return createImageBitmap(image, { premultiplyAlpha: "premultiply" });
        }).finally(function() { URL.revokeObjectURL(url); });
    };
    pictures.upload = function(texture, bitmap) {
        var gl = GLctx, width = bitmap.width, height = bitmap.height;
        var powerOfTwo = (width & (width - 1)) === 0 && (height & (height - 1)) === 0;
        gl.bindTexture(gl.TEXTURE_2D, GL.textures[texture]);
        gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, bitmap);
        if (powerOfTwo) gl.generateMipmap(gl.TEXTURE_2D);
        gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, powerOfTwo ? gl.LINEAR_MIPMAP_LINEAR : gl.LINEAR);
        bitmap.close();
    };
    pictures.start = function(request) {
        pictures.drawing++;
        pictures.draw(request.path).then(function(bitmap) {
            pictures.upload(request.texture, bitmap);
        }).catch(function(error) {
            console.warn("Picture " + request.path + " not drawn: " + error);
        }).then(function() {
            pictures.drawing--;
            pictures.pending--;
            pictures.next();
        });
    };
    // The browser draws SVG on the page's thread: one picture loaded ahead at a time, so that
    // frames keep coming between them.
    pictures.next = function() {
        while (pictures.drawing < 1 && pictures.queue.length) pictures.start(pictures.queue.shift());
    };
    // Pictures drawn early upload one a task of their own (a message the page posts to itself),
    // not all in the task of the frame that first asks for them: at 4x CPU the first frame's
    // pictures took 40 ms and more of uploads together.
    pictures.uploads = [];
    pictures.turns = new MessageChannel();
    pictures.turns.port1.onmessage = function() {
        var next = pictures.uploads.shift();
        pictures.upload(next.texture, next.bitmap);
        pictures.pending--;
        if (pictures.uploads.length) pictures.turns.port2.postMessage(0);
    };
    pictures.uploadSoon = function(texture, bitmap) {
        pictures.uploads.push({ texture: texture, bitmap: bitmap });
        if (pictures.uploads.length === 1) pictures.turns.port2.postMessage(0);
    };
});

// Each early picture is handed to the browser in a task of its own: reading its file and making
// its image took 30 to 40 ms for the menu's pictures together at 4x CPU, in the task of the frame
// built to find them.
EM_JS(void, chompstop_picture_draw_early, (const char* path), {
    var pictures = Module.chompstopPictures, name = UTF8ToString(path);
    if (pictures.early[name]) return;
    var early = pictures.early[name] = { bitmap: null };
    pictures.drawingEarly++;
    var resolve;
    early.done = new Promise(function(done) { resolve = done; });
    if (!pictures.earlyQueue) {
        pictures.earlyQueue = [];
        pictures.earlyTurns = new MessageChannel();
        pictures.earlyTurns.port1.onmessage = function() {
            var next = pictures.earlyQueue.shift();
            next();
            if (pictures.earlyQueue.length) pictures.earlyTurns.port2.postMessage(0);
        };
    }
    pictures.earlyQueue.push(function() {
        var drawing;
        try { drawing = pictures.draw(name); } catch (error) { drawing = Promise.reject(error); }
        drawing.then(function(bitmap) { early.bitmap = bitmap; }, function(error) {
            console.warn("Picture " + name + " not drawn: " + error);
        }).then(function() {
            pictures.drawingEarly--;
            resolve();
        });
    });
    if (pictures.earlyQueue.length === 1) pictures.earlyTurns.port2.postMessage(0);
});

EM_JS(void, chompstop_picture_request, (int texture, const char* path, int now), {
    var pictures = Module.chompstopPictures;
    var request = { texture: texture, path: UTF8ToString(path) };
    pictures.pending++;
    // Drawn early: only the upload is left, in a task of its own (or once the early drawing is
    // done); the frame that asked waits for it as for any picture still pending.
    var early = pictures.early[request.path];
    delete pictures.early[request.path];
    if (early && early.bitmap) {
        pictures.uploadSoon(texture, early.bitmap);
    } else if (early) {
        early.done.then(function() {
            if (early.bitmap) pictures.uploadSoon(texture, early.bitmap);
            else pictures.pending--;
        });
    } else if (now) {
        pictures.start(request);
    } else {
        pictures.queue.push(request);
        pictures.next();
    }
});

EM_JS(int, chompstop_pictures_pending, (int early), {
    var pictures = Module.chompstopPictures;
    return pictures ? (early ? pictures.drawingEarly : pictures.pending) : 0;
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

bool LoadPicture(const std::string& path, TextureStore& textures, TextureId& texture, int& width, int& height) {
    // The root element comes first; its attributes are within the first kilobyte.
    const std::optional<std::string> head = ReadFileStart(path, 1024);
    if (!head) return false;
    if (!ReadSize(*head, "width", width) || !ReadSize(*head, "height", height)) return false;
    // Transparent until the browser has drawn the picture into it.
    const unsigned char clear[4] = {0, 0, 0, 0};
    texture = textures.Make(1, 1, clear, Mipmaps::None);
    chompstop_picture_request(static_cast<int>(texture.value), path.c_str(), loadingAhead ? 0 : 1);
    return true;
}

// Stands in for the catalog to learn which pictures a drawing uses: it draws them early.
class EarlyPictures : public SpriteCatalog {
public:
    explicit EarlyPictures(std::string artDirectory) : artDirectory_(std::move(artDirectory)) {}
    const SpriteFrame* FindSprite(std::string_view name) override {
        const std::string path = ArtIndex::PicturePath(artDirectory_, name, ".svg");
        if (FileExists(path)) chompstop_picture_draw_early(path.c_str());
        // A stand-in frame: this drawing is thrown away, and the real one reports missing art.
        return &none_;
    }
    const PartRig* FindRig(std::string_view) override { return nullptr; }
    const SpriteFrame& White() override { return none_; }
    const SpriteFrame& Disc() override { return none_; }

private:
    std::string artDirectory_;
    SpriteFrame none_;
};

}  // namespace

ArtCatalog::PictureSource BrowserPictures() {
    chompstop_pictures_setup();
    return {".svg", LoadPicture};
}

bool PicturesPending() { return chompstop_pictures_pending(0) > 0; }

void DrawPicturesEarly(World& world, const std::string& artDirectory, InterfaceFonts fonts, const InterfaceMotions* motions,
                       std::vector<Flipbook> flipbooks) {
    chompstop_pictures_setup();
    EarlyPictures early(artDirectory);
    SceneDrawer drawer(early, fonts, motions, std::move(flipbooks));
    FrameDrawing drawing;
    drawer.Build(world, drawing);
}

bool EarlyPicturesPending() { return chompstop_pictures_pending(1) > 0; }

PictureFolder ListPictureFolder(const std::string& artDirectory, const std::string& folder) {
    PictureFolder listed;
    constexpr std::string_view extension = ".svg";
    for (FolderEntry& entry : FolderEntries(folder.empty() ? artDirectory : artDirectory + "/" + folder)) {
        std::string name = folder.empty() ? std::move(entry.name) : folder + "/" + entry.name;
        if (entry.isFolder) {
            listed.folders.push_back(std::move(name));
        } else if (name.size() > extension.size() && name.ends_with(extension)) {
            name.resize(name.size() - extension.size());
            listed.pictures.push_back(std::move(name));
        }
    }
    return listed;
}

void LoadPictureAhead(SpriteCatalog& catalog, const std::string& name) {
    loadingAhead = true;
    catalog.FindSprite(name);
    loadingAhead = false;
}

}  // namespace engine::platform
