#include "engine/platform/gles2/gles2_renderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace engine::platform {

namespace {

// Positions are in screen units with y upwards: on a screen 800 wide, x = 600 gives 600 / 800 * 2
// - 1 = 0.5 in clip space. The vertex colour arrives unmultiplied and is multiplied by its alpha
// here, to match the premultiplied pictures and the GL_ONE blend factor.
constexpr const char* vertexSource = R"(
attribute vec2 position;
attribute vec2 texcoord;
attribute vec4 color;
uniform vec2 screen;
varying vec2 uv;
varying vec4 tint;
void main() {
    uv = texcoord;
    tint = vec4(color.rgb * color.a, color.a);
    gl_Position = vec4(position / screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* fragmentSource = R"(
precision mediump float;
uniform sampler2D picture;
varying vec2 uv;
varying vec4 tint;
void main() { gl_FragColor = texture2D(picture, uv) * tint; }
)";

// The field texture is drawn with its own rows upright, so its coordinates run bottom up.
constexpr const char* aberrationSource = R"(
precision mediump float;
uniform sampler2D picture;
uniform float amount;
varying vec2 uv;
void main() {
    vec2 field = vec2(uv.x, 1.0 - uv.y);
    vec2 offset = (field - 0.5) * amount;
    float red = texture2D(picture, field).r;
    float green = texture2D(picture, field - offset * 0.5).g;
    float blue = texture2D(picture, field - offset).b;
    gl_FragColor = vec4(red, green, blue, 1.0);
}
)";

GLuint CompileShader(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// Compiles and links without asking how it went: in a browser every such question waits for the
// GPU side to finish all the work before it, so the program is asked once, linked.
GLuint StartProgram(const char* fragment) {
    const GLuint program = glCreateProgram();
    const GLuint vertexShader = CompileShader(GL_VERTEX_SHADER, vertexSource);
    const GLuint fragmentShader = CompileShader(GL_FRAGMENT_SHADER, fragment);
    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
    // Attribute slots take effect only at the next link, so they are bound before it.
    // UploadVertices relies on slots 0 to 2 whichever program is in use.
    glBindAttribLocation(program, 0, "position");
    glBindAttribLocation(program, 1, "texcoord");
    glBindAttribLocation(program, 2, "color");
    glLinkProgram(program);
    // Freed with the program, which keeps them attached (and their logs readable) until then.
    glDeleteShader(vertexShader);
    glDeleteShader(fragmentShader);
    return program;
}

// Whether the program linked; if not, `error` tells why (the compiler's log of the shader that
// failed, or the linker's), unless it holds an earlier failure already.
bool FinishProgram(GLuint program, std::string& error) {
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        if (!error.empty()) return false;
        GLuint shaders[2] = {};
        GLsizei count = 0;
        glGetAttachedShaders(program, 2, &count, shaders);
        char log[1024] = {};
        // A shader that failed to compile also fails the link, so its log comes first; the
        // linker's log is used only when no shader is at fault.
        for (GLsizei index = 0; index < count; ++index) {
            GLint compiled = 0;
            glGetShaderiv(shaders[index], GL_COMPILE_STATUS, &compiled);
            if (compiled) continue;
            glGetShaderInfoLog(shaders[index], sizeof log, nullptr, log);
            error = std::string("shader does not compile: ") + log;
            return false;
        }
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        error = std::string("shader program does not link: ") + log;
        return false;
    }
    // Uniforms are set on the program in use, hence the switch, and it stays in use afterwards.
    // Sampler 0 means texture unit 0, where DrawList and WarmUp bind their textures.
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "picture"), 0);
    return true;
}

}  // namespace

std::unique_ptr<Gles2Renderer> Gles2Renderer::Make(RendererSetup setup, const ArtCatalog::PictureSource* pictures,
                                                   std::string& error) {
    auto renderer = std::make_unique<Gles2Renderer>();
    if (setup.effectsNow) renderer->PrepareAberration();
    if (!renderer->Ready()) {
        error = renderer->Error();
        return nullptr;
    }
    renderer->art_ = std::make_unique<ArtCatalog>(std::move(setup.art), renderer->textures_);
    if (pictures) renderer->art_->SetPictureSource(*pictures);
    renderer->WarmUp(renderer->art_->White().texture);
    return renderer;
}

Gles2Renderer::Gles2Renderer() {
    program_ = StartProgram(fragmentSource);
    FinishProgram(program_, error_);
    screenUniform_ = glGetUniformLocation(program_, "screen");
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    buffer_ = buffer;
}

Gles2Renderer::~Gles2Renderer() {
    art_.reset();
    const GLuint buffer = buffer_, framebuffer = targetFramebuffer_, texture = targetTexture_;
    glDeleteBuffers(1, &buffer);
    if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
    if (texture) glDeleteTextures(1, &texture);
    glDeleteProgram(program_);
    if (aberrationProgram_) glDeleteProgram(aberrationProgram_);
}

void Gles2Renderer::StartAberration(bool pollLink) {
    if (!aberrationProgram_) aberrationProgram_ = StartProgram(aberrationSource);
    pollAberrationLink_ = pollAberrationLink_ || pollLink;
}

bool Gles2Renderer::AberrationUsable() {
    if (!aberrationChecked_ && pollAberrationLink_) {
        // KHR_parallel_shader_compile's question, answered without waiting for the GPU side.
        constexpr GLenum completionStatus = 0x91B1;
        GLint complete = 0;
        glGetProgramiv(aberrationProgram_, completionStatus, &complete);
        if (!complete) return false;
    }
    return PrepareAberration();
}

// The link result is asked for once and remembered, success or failure, so later frames with
// fringes do not wait again. A failure's text goes into error_ only when that is still empty.
bool Gles2Renderer::PrepareAberration() {
    StartAberration();
    if (aberrationChecked_) return aberrationReady_;
    aberrationChecked_ = true;
    std::string error;
    aberrationReady_ = FinishProgram(aberrationProgram_, error);
    if (!aberrationReady_ && error_.empty()) error_ = "colour fringes: " + error;
    amountUniform_ = glGetUniformLocation(aberrationProgram_, "amount");
    aberrationScreenUniform_ = glGetUniformLocation(aberrationProgram_, "screen");
    return aberrationReady_;
}

bool Gles2Renderer::PrepareEffects(std::string& error) {
    if (PrepareAberration()) return true;
    error = error_;
    return false;
}

void Gles2Renderer::UploadBake(FontFace::Bake& bake) {
    if (bake.alpha.empty() || bake.texture) return;
    // Each coverage byte becomes a luminance-alpha pair (one 16-bit word, the byte twice), on raw
    // pointers: with the size-optimised web build, a loop over the vectors' own accessors took
    // 3 ms for the menu's two sizes, on the first frame's path.
    const std::size_t count = bake.alpha.size();
    const std::unique_ptr<std::uint16_t[]> pairs(new std::uint16_t[count]);
    const std::uint8_t* coverage = bake.alpha.data();
    std::uint16_t* pair = pairs.get();
    // Multiplying by 0x0101 copies the byte into both halves: coverage 0x80 becomes 0x8080.
    // Luminance then equals alpha, which is white premultiplied by its coverage, and the machine's
    // byte order makes no difference.
    for (std::size_t index = 0; index < count; ++index) pair[index] = static_cast<std::uint16_t>(coverage[index] * 0x0101u);
    bake.texture = textures_.Make(bake.width, bake.height, reinterpret_cast<const unsigned char*>(pair), Mipmaps::Build,
                                  PixelFormat::LuminanceAlpha);
}

// Sets the same program, blend function and vertex layout that DrawList uses. The viewport and
// screen uniform are left at 1 × 1; Draw and DrawList set their own before drawing.
void Gles2Renderer::WarmUp(TextureId texture) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, 1, 1);
    glUseProgram(program_);
    glUniform2f(screenUniform_, 1, 1);
    // Tinted to nothing: with premultiplied blending the pixel stays as it was.
    static const DrawVertex corner[3] = {{0, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 1, 0, 0, 0, 0, 0}, {0, 1, 0, 1, 0, 0, 0, 0}};
    UploadVertices(corner, 3);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture.value);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

void Gles2Renderer::ClearSurface(int width, int height, float red, float green, float blue) {
    glViewport(0, 0, width, height);
    glClearColor(red, green, blue, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

// Generates the framebuffer and texture names once and reallocates the storage only when the size
// changes. Reallocating leaves framebuffer 0 bound, so Draw binds the target itself afterwards.
void Gles2Renderer::EnsureTarget(int width, int height) {
    if (targetFramebuffer_ && width == targetWidth_ && height == targetHeight_) return;
    if (!targetFramebuffer_) {
        GLuint framebuffer = 0, texture = 0;
        glGenFramebuffers(1, &framebuffer);
        glGenTextures(1, &texture);
        targetFramebuffer_ = framebuffer;
        targetTexture_ = texture;
    }
    glBindTexture(GL_TEXTURE_2D, targetTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps, and without them the texture would be
    // incomplete. ES 2 also demands clamped edges for sizes that are not powers of two.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindFramebuffer(GL_FRAMEBUFFER, targetFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, targetTexture_, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    targetWidth_ = width;
    targetHeight_ = height;
}

// The attribute pointers remember the buffer bound when they are set, so the bind comes first.
// Colour bytes are normalised: 255 reaches the shader as 1.0.
void Gles2Renderer::UploadVertices(const DrawVertex* vertices, std::size_t count) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(DrawVertex)), vertices, GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(DrawVertex), reinterpret_cast<void*>(offsetof(DrawVertex, x)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(DrawVertex), reinterpret_cast<void*>(offsetof(DrawVertex, u)));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(DrawVertex), reinterpret_cast<void*>(offsetof(DrawVertex, r)));
}

// The caller has already set the viewport and blending; x, y, width and height serve only the
// clips, because the shader scales the vertices through the screen uniform. Batches are drawn in
// list order, so later ones blend over earlier ones.
void Gles2Renderer::DrawList(const engine::platform::DrawList& list, int x, int y, int width, int height, int screenWidth,
                            int screenHeight) {
    if (list.Empty()) return;
    glUseProgram(program_);
    glUniform2f(screenUniform_, static_cast<float>(screenWidth), static_cast<float>(screenHeight));
    UploadVertices(list.Vertices().data(), list.Vertices().size());
    glActiveTexture(GL_TEXTURE0);
    // Clips come in the list's screen units, but the scissor works in framebuffer pixels. With a
    // screen 800 wide shown 400 wide the factor is 0.5, so a clip at x = 100 becomes 50 before
    // ScissorOf places it in the viewport. The lower bound of 1 avoids dividing by zero.
    const float scaleX = static_cast<float>(width) / static_cast<float>(std::max(screenWidth, 1));
    const float scaleY = static_cast<float>(height) / static_cast<float>(std::max(screenHeight, 1));
    bool scissoring = false;
    for (const DrawBatch& batch : list.Batches()) {
        if (batch.clip) {
            const DrawClip& clip = *batch.clip;
            const DrawClip scaled{clip.x * scaleX, clip.y * scaleY, clip.width * scaleX, clip.height * scaleY};
            const ScissorBox box = ScissorOf(scaled, x, y, width, height);
            glScissor(box.x, box.y, box.width, box.height);
            if (!scissoring) glEnable(GL_SCISSOR_TEST);
        } else if (scissoring) {
            glDisable(GL_SCISSOR_TEST);
        }
        scissoring = batch.clip.has_value();
        glBindTexture(GL_TEXTURE_2D, batch.texture.value);
        glDrawArrays(GL_TRIANGLES, batch.firstVertex, batch.vertexCount);
    }
    // The scissor also cuts clears, so it is never left on.
    if (scissoring) glDisable(GL_SCISSOR_TEST);
}

void Gles2Renderer::Draw(const FrameDrawing& frame, const Viewport& viewport) {
    // The frame's own screen, fitted into the viewport when it is another size.
    const int screenWidth = frame.screenWidth > 0 ? frame.screenWidth : viewport.width;
    const int screenHeight = frame.screenHeight > 0 ? frame.screenHeight : viewport.height;
    const Viewport fitted = FitScreenInto(viewport, screenWidth, screenHeight);
    const int x = fitted.x, y = fitted.y, width = fitted.width, height = fitted.height;
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const Color& background = frame.background;
    if (frame.aberration > 0 && AberrationUsable()) {
        EnsureTarget(width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, targetFramebuffer_);
        glViewport(0, 0, width, height);
        glClearColor(background.r, background.g, background.b, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawList(frame.field, 0, 0, width, height, screenWidth, screenHeight);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(x, y, width, height);
        glUseProgram(aberrationProgram_);
        glUniform2f(aberrationScreenUniform_, 1, 1);
        glUniform1f(amountUniform_, frame.aberration * 0.06f);
        // One full-screen quad, through the same vertex layout.
        static const DrawVertex quad[6] = {{0, 0, 0, 1, 255, 255, 255, 255}, {1, 0, 1, 1, 255, 255, 255, 255},
                                           {1, 1, 1, 0, 255, 255, 255, 255}, {0, 0, 0, 1, 255, 255, 255, 255},
                                           {1, 1, 1, 0, 255, 255, 255, 255}, {0, 1, 0, 0, 255, 255, 255, 255}};
        UploadVertices(quad, 6);
        glBindTexture(GL_TEXTURE_2D, targetTexture_);
        glDisable(GL_BLEND);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        glEnable(GL_BLEND);
    } else {
        glViewport(x, y, width, height);
        glClearColor(background.r, background.g, background.b, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawList(frame.field, x, y, width, height, screenWidth, screenHeight);
    }
    DrawList(frame.interface, x, y, width, height, screenWidth, screenHeight);
}

void Gles2Renderer::ReadPixels(const Viewport& area, std::vector<std::uint8_t>& rgba) {
    const int width = area.width, height = area.height;
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    rgba.resize(row * static_cast<std::size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(area.x, area.y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL reads bottom up; pictures are stored top down.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(top)),
                         rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(top + 1)),
                         rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(bottom)));
    for (std::size_t index = 3; index < rgba.size(); index += 4) rgba[index] = 255;
}

}  // namespace engine::platform
