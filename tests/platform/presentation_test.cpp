#include "engine/platform/presentation/presentation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/world.h"
#include "engine/core/world_presenter.h"
#include "engine/platform/render/frame_captures.h"

// The presentation core on a backend and a renderer that only take notes: what it fits the world
// to, where pointer events land, how it steps the world for a frame and what it asks to be drawn,
// with no window and no GL.

namespace {

using engine::SafeAreaInsets;
using engine::platform::FrameCaptures;
using engine::platform::FrameDrawing;
using engine::platform::Key;
using engine::platform::KeyCommand;
using engine::platform::PointerRole;
using engine::platform::Presentation;
using engine::platform::PresentationOptions;
using engine::platform::Renderer;
using engine::platform::RendererSetup;
using engine::platform::SpriteCatalog;
using engine::platform::SpriteFrame;
using engine::platform::StepPolicy;
using engine::platform::SurfaceMetrics;
using engine::platform::Viewport;

class NoArt final : public SpriteCatalog {
public:
    const SpriteFrame* FindSprite(std::string_view) override { return nullptr; }
    const engine::platform::PartRig* FindRig(std::string_view) override { return nullptr; }
    const SpriteFrame& White() override { return white_; }
    const SpriteFrame& Disc() override { return white_; }

private:
    SpriteFrame white_;
};

// What the presentation asked the renderer to do, kept by the test after the renderer is gone.
struct RendererNotes {
    std::vector<std::string> calls;
    Viewport drawnInto;
    int clearedWidth = 0, clearedHeight = 0;
    int rendererCount = 0;
};

class NotingRenderer final : public Renderer {
public:
    explicit NotingRenderer(RendererNotes& notes) : notes_(notes) { ++notes_.rendererCount; }

    SpriteCatalog& Art() override { return art_; }
    void UploadBake(engine::platform::FontFace::Bake&) override { notes_.calls.push_back("upload"); }
    void StartEffects(bool) override { notes_.calls.push_back("start effects"); }
    bool PrepareEffects(std::string&) override {
        notes_.calls.push_back("prepare effects");
        return true;
    }
    void ClearSurface(int width, int height, float, float, float) override {
        notes_.calls.push_back("clear");
        notes_.clearedWidth = width;
        notes_.clearedHeight = height;
    }
    void Draw(const FrameDrawing&, const Viewport& viewport) override {
        notes_.calls.push_back("draw");
        notes_.drawnInto = viewport;
    }
    void ReadPixels(const Viewport& area, std::vector<std::uint8_t>& rgba) override {
        rgba.assign(static_cast<std::size_t>(area.width * area.height * 4), 7);
    }

private:
    RendererNotes& notes_;
    NoArt art_;
};

class FakeBackend final : public engine::platform::PlatformBackend {
public:
    std::unique_ptr<Renderer> MakeRenderer(RendererSetup setup, std::string& error) override {
        effectsNow = setup.effectsNow;
        if (!rendererError.empty()) {
            error = rendererError;
            return nullptr;
        }
        return std::make_unique<NotingRenderer>(notes);
    }
    SurfaceMetrics MeasureSurface() override { return surface; }
    double Seconds() override { return now; }
    bool KeepFrame(const std::string& name, Renderer& renderer, const Viewport& viewport) override {
        std::vector<std::uint8_t> pixels;
        renderer.ReadPixels(viewport, pixels);
        kept.push_back(name + " " + std::to_string(pixels.size()));
        return keepSucceeds;
    }
    std::unique_ptr<engine::AudioOutput> OpenAudio(const std::string&, engine::platform::GroupPitch, engine::Log&,
                                                   std::string& error) override {
        error = "no sound here";
        return nullptr;
    }

    SurfaceMetrics surface;
    double now = 100;
    std::string rendererError;
    bool effectsNow = false;
    bool keepSucceeds = true;
    std::vector<std::string> kept;
    RendererNotes notes;
};

class PresentationTest : public ::testing::Test {
protected:
    // A phone-shaped window of 540 × 960 points on a framebuffer of twice as many pixels.
    PresentationTest() { backend.surface = {1080, 1920, 540, 960, {}}; }

    Presentation& Make(PresentationOptions options = {}) {
        options.assetDirectory = "/nowhere";
        presentation = std::make_unique<Presentation>(world, backend, std::move(options));
        return *presentation;
    }
    std::span<const engine::Vector3> PressesOfNextFrame() {
        world.Input().BeginFrame();
        return world.Input().Presses();
    }

    engine::World world{{.logEcho = engine::Log::Echo::Silent}};
    FakeBackend backend;
    std::unique_ptr<Presentation> presentation;
};

TEST_F(PresentationTest, FitsTheWorldToTheSurfacesPortraitStripAndItsSafeArea) {
    struct Case {
        const char* shape;
        SurfaceMetrics surface;
        int screenWidth, screenHeight;
        SafeAreaInsets safeArea;
    };
    const Case cases[] = {
        {"phone with a notch and a home bar", {1170, 2532, 390, 844, {0, 141, 0, 102}}, 1170, 2532, {0, 141, 0, 102}},
        // The strip is 810 wide from x = 555: the notch reaches 45 pixels into it, the corner on the
        // right stays on the bar.
        {"phone held sideways", {1920, 1080, 960, 540, {600, 0, 100, 63}}, 810, 1080, {45, 0, 0, 63}},
        {"square desktop window", {1000, 1000, 1000, 1000, {}}, 750, 1000, {}},
    };
    Presentation& presentation = Make();
    for (const Case& c : cases) {
        backend.surface = c.surface;
        presentation.FitSurface();
        EXPECT_EQ(world.ScreenWidth(), c.screenWidth) << c.shape;
        EXPECT_EQ(world.ScreenHeight(), c.screenHeight) << c.shape;
        EXPECT_EQ(world.SafeArea(), c.safeArea) << c.shape;
        EXPECT_EQ(presentation.GetViewport().width, c.screenWidth) << c.shape;
    }
}

TEST_F(PresentationTest, ARecordedRoundKeepsTheScreenItWasPlayedOn) {
    PresentationOptions options;
    options.playback = [] { return std::optional<std::int64_t>(); };
    Presentation& presentation = Make(std::move(options));
    backend.surface = {1920, 1080, 1920, 1080, {0, 0, 0, 80}};
    presentation.FitSurface();
    EXPECT_EQ(world.ScreenWidth(), 1080);
    EXPECT_EQ(world.ScreenHeight(), 1920);
    EXPECT_EQ(world.SafeArea(), SafeAreaInsets{});
    // The picture still goes where the surface's strip is.
    EXPECT_EQ(presentation.GetViewport(), (Viewport{555, 0, 810, 1080}));
}

// A round every device plays alike holds the world's screen: the surface no longer resizes it,
// the screen is drawn fitted into the strip, and a press at a place of the picture lands at the
// same place of that screen on every surface.
TEST_F(PresentationTest, AHeldScreenStaysAsTheWorldSetItAndPressesLandAtTheSamePlaceOfItOnEverySurface) {
    struct Case {
        const char* shape;
        SurfaceMetrics surface;
        Viewport drawnIn;  // in framebuffer pixels
    };
    const Case cases[] = {
        // 1170 × 2080 in the middle of 1170 × 2532, bordered above and below.
        {"tall phone with a notch", {1170, 2532, 390, 844, {0, 141, 0, 102}}, {0, 226, 1170, 2080}},
        // 1152 × 2048 in the middle of 1536 × 2048, bordered left and right.
        {"tablet", {1536, 2048, 768, 1024, {}}, {192, 0, 1152, 2048}},
        {"the reference screen", {1080, 1920, 540, 960, {}}, {0, 0, 1080, 1920}},
    };
    Presentation& presentation = Make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        backend.surface = c.surface;
        presentation.FitSurface();
        presentation.HoldScreen(true);
        world.SetScreenSize(1080, 1920);
        world.SetSafeArea({});
        presentation.FitSurface();
        EXPECT_EQ(world.ScreenWidth(), 1080);
        EXPECT_EQ(world.ScreenHeight(), 1920);
        EXPECT_EQ(world.SafeArea(), SafeAreaInsets{});
        EXPECT_EQ(engine::platform::FitScreenInto(presentation.GetViewport(), 1080, 1920), c.drawnIn);
        // A quarter across and a quarter down the picture, in the window's points.
        const double toPoints = c.surface.pointerWidth / c.surface.framebufferWidth;
        const double pointX = (c.drawnIn.x + c.drawnIn.width * 0.25) * toPoints;
        const double pointY = (c.surface.framebufferHeight - c.drawnIn.y - c.drawnIn.height * 0.75) * toPoints;
        EXPECT_TRUE(presentation.Press(pointX, pointY, PointerRole::Other));
        std::span<const engine::Vector3> presses = PressesOfNextFrame();
        ASSERT_EQ(presses.size(), 1u);
        EXPECT_NEAR(presses[0].x, 270, 0.125f);
        EXPECT_NEAR(presses[0].y, 1440, 0.125f);
        // The border beside the picture is no part of it.
        if (c.drawnIn.x > 0) {
            EXPECT_FALSE(presentation.Press((c.drawnIn.x - 2) * toPoints, pointY, PointerRole::Other));
        }
        if (c.drawnIn.y > 0) {
            EXPECT_FALSE(presentation.Press(pointX, (c.surface.framebufferHeight - c.drawnIn.y + 2) * toPoints,
                                            PointerRole::Other));
        }
        EXPECT_TRUE(PressesOfNextFrame().empty());
        // Released, the world takes the surface's strip and safe area again at once.
        presentation.HoldScreen(false);
        EXPECT_EQ(world.ScreenWidth(), presentation.GetViewport().width);
        EXPECT_EQ(world.ScreenHeight(), presentation.GetViewport().height);
        EXPECT_EQ(world.SafeArea(), c.surface.insets);
    }
}

TEST_F(PresentationTest, PointerEventsLandInGamePixelsFromTheBottomLeftOfTheStrip) {
    Presentation& presentation = Make();
    presentation.FitSurface();
    // A point of the window is two framebuffer pixels, and the game's y runs up.
    EXPECT_TRUE(presentation.Press(135, 240, PointerRole::Other));
    std::span<const engine::Vector3> presses = PressesOfNextFrame();
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_FLOAT_EQ(presses[0].x, 270);
    EXPECT_FLOAT_EQ(presses[0].y, 1440);
    // Moving the pointer presses nothing.
    presentation.MovePointer(270, 480);
    EXPECT_TRUE(PressesOfNextFrame().empty());
    EXPECT_FLOAT_EQ(world.Input().Position().x, 540);
    EXPECT_FLOAT_EQ(world.Input().Position().y, 960);
}

TEST_F(PresentationTest, APressOnTheLetterboxMovesThePointerButPressesNothing) {
    backend.surface = {1920, 1080, 1920, 1080, {}};
    Presentation& presentation = Make();
    presentation.FitSurface();
    EXPECT_FALSE(presentation.Press(100, 540, PointerRole::Primary));
    EXPECT_TRUE(PressesOfNextFrame().empty());
    EXPECT_FLOAT_EQ(world.Input().Position().x, 100 - 555) << "beside the strip, still mapped";
    // Just inside the strip's left edge.
    EXPECT_TRUE(presentation.Press(556, 540, PointerRole::Primary));
    EXPECT_EQ(PressesOfNextFrame().size(), 1u);
}

TEST_F(PresentationTest, AFrameStepsTheWorldByTheBackendsClock) {
    Presentation& presentation = Make();
    backend.now = 100;
    ASSERT_TRUE(presentation.Step());
    EXPECT_DOUBLE_EQ(world.Time(), 1.0 / 60) << "the time before the first frame is not the game's";
    backend.now = 100.05;
    presentation.Step();
    EXPECT_NEAR(world.Time(), 1.0 / 60 + 0.05, 1e-6);
}

TEST_F(PresentationTest, FixedStepsRunTheirCountEachFrameWhateverTheClockSays) {
    PresentationOptions options;
    options.steps = {.pace = StepPolicy::Pace::FixedSteps, .stepsPerFrame = 3};
    Presentation& presentation = Make(std::move(options));
    for (double now : {1.0, 1.0, 50.0}) {
        backend.now = now;
        ASSERT_TRUE(presentation.Step());
    }
    EXPECT_EQ(world.GetClock().NowTicks(), 9 * engine::Clock::SecondsToTicks(1.0 / 60));
}

TEST_F(PresentationTest, ARecordedRoundEndsTheFrameLoopWhenItsFramesRunOut) {
    int framesLeft = 2;
    PresentationOptions options;
    options.playback = [&framesLeft]() -> std::optional<std::int64_t> {
        if (framesLeft == 0) return std::nullopt;
        --framesLeft;
        return engine::Clock::SecondsToTicks(1.0 / 30);
    };
    Presentation& presentation = Make(std::move(options));
    EXPECT_TRUE(presentation.Step());
    EXPECT_TRUE(presentation.Step());
    EXPECT_FALSE(presentation.Step());
    EXPECT_EQ(world.GetClock().NowTicks(), 2 * engine::Clock::SecondsToTicks(1.0 / 30));
    // The viewer's pause holds the record: its frames wait, the world stands and is not paused
    // (a paused world would take the record's frames and part from it), and it goes on after.
    framesLeft = 1;
    presentation.TogglePause();
    for (double now : {1.0, 2.0, 3.0}) {
        backend.now = now;
        EXPECT_TRUE(presentation.Step());
    }
    EXPECT_EQ(framesLeft, 1);
    EXPECT_FALSE(world.Paused());
    presentation.TogglePause();
    EXPECT_TRUE(presentation.Step());
    EXPECT_EQ(framesLeft, 0);
    EXPECT_EQ(world.GetClock().NowTicks(), 3 * engine::Clock::SecondsToTicks(1.0 / 30));
}

// A world the game asks to have shown, with a few frames of its own, that counts what it is told.
class CountingShownWorld final : public engine::ShownWorld {
public:
    engine::World& Shown() override { return world; }
    std::optional<std::int64_t> NextFrame() override {
        if (framesLeft == 0) return std::nullopt;
        --framesLeft;
        return engine::Clock::SecondsToTicks(1.0 / 30);
    }
    void Pressed() override { ++presses; }
    void Closed() override { ++closings; }

    engine::World world{{.screenWidth = 720, .screenHeight = 1280, .logEcho = engine::Log::Echo::Silent}};
    int framesLeft = 3;
    int presses = 0;
    int closings = 0;
};

TEST_F(PresentationTest, AShownWorldIsSteppedHeardAndPressedInPlaceOfTheGamesOwnUntilItsFramesRunOut) {
    Presentation& presentation = Make();
    presentation.FitSurface();
    EXPECT_EQ(world.Services().Provider<engine::WorldPresenter>(), &presentation) << "the world is not offered its presenter";
    engine::AudioOutput* const ownSound = &world.Audio();
    CountingShownWorld shown, other;
    ASSERT_TRUE(presentation.Show(shown));
    EXPECT_FALSE(presentation.Show(other)) << "two worlds shown at once";
    EXPECT_EQ(&shown.world.Audio(), ownSound) << "the shown world is not heard";

    ASSERT_TRUE(presentation.Step());
    EXPECT_EQ(shown.world.GetClock().NowTicks(), engine::Clock::SecondsToTicks(1.0 / 30));
    EXPECT_EQ(world.GetClock().FrameIndex(), 0u) << "the game's own world ran a frame";
    // The viewer's press and the key that presses a control are the shown world's, and the game's
    // world is neither pressed nor has its pointer moved.
    EXPECT_TRUE(presentation.Press(135, 240, PointerRole::Primary));
    presentation.MovePointer(10, 10);
    presentation.PressKey(Key::Space, false, false);
    ASSERT_TRUE(presentation.Step());
    EXPECT_EQ(shown.presses, 2);
    EXPECT_TRUE(PressesOfNextFrame().empty());
    EXPECT_FLOAT_EQ(world.Input().Position().x, 0);
    // The pause key holds the shown world's frames; neither world is paused.
    presentation.TogglePause();
    ASSERT_TRUE(presentation.Step());
    EXPECT_EQ(shown.framesLeft, 1);
    EXPECT_FALSE(world.Paused());
    EXPECT_FALSE(shown.world.Paused());
    presentation.TogglePause();
    // The mute is the player's, heard on the shown world too; a surface that changes leaves the
    // shown world on its own screen.
    presentation.ToggleMute();
    EXPECT_TRUE(shown.world.Audio().Muted());
    backend.surface = {1920, 1080, 960, 540, {}};
    presentation.FitSurface();
    EXPECT_EQ(shown.world.ScreenWidth(), 720);

    ASSERT_TRUE(presentation.Step());
    EXPECT_EQ(shown.closings, 0);
    // Its frames are over: the game's own world takes this frame, with its sound, still muted.
    ASSERT_TRUE(presentation.Step());
    EXPECT_EQ(shown.closings, 1);
    EXPECT_FALSE(presentation.Showing());
    EXPECT_EQ(&world.Audio(), ownSound);
    EXPECT_TRUE(world.Muted());
    EXPECT_EQ(world.GetClock().FrameIndex(), 1u);
    EXPECT_DOUBLE_EQ(world.Time(), 1.0 / 60) << "the time the world was away counted as its own";
    // One that goes away is withdrawn at once, untold, and the sound comes back.
    ASSERT_TRUE(presentation.Show(other)) << "another world cannot be shown after";
    presentation.Withdraw(other);
    EXPECT_FALSE(presentation.Showing());
    EXPECT_EQ(&world.Audio(), ownSound);
    EXPECT_EQ(other.closings, 0);
}

TEST_F(PresentationTest, RendersTheLetterboxOverTheWholeSurfaceAndTheFrameInTheStrip) {
    backend.surface = {1920, 1080, 960, 540, {}};
    Presentation& presentation = Make();
    presentation.FitSurface();
    presentation.Build();
    presentation.Render();
    EXPECT_TRUE(backend.notes.calls.empty()) << "nothing draws before there are graphics";

    std::string error;
    ASSERT_TRUE(presentation.MakeGraphics(error)) << error;
    EXPECT_TRUE(backend.effectsNow) << "the fringes are made with the renderer unless asked otherwise";
    presentation.Build();
    presentation.Render();
    EXPECT_EQ(backend.notes.calls, (std::vector<std::string>{"clear", "draw"}));
    EXPECT_EQ(backend.notes.clearedWidth, 1920);
    EXPECT_EQ(backend.notes.clearedHeight, 1080);
    EXPECT_EQ(backend.notes.drawnInto, (Viewport{555, 0, 810, 1080}));
}

TEST_F(PresentationTest, ARendererThatCannotStartIsReportedAndALostOneIsMadeAgain) {
    Presentation& presentation = Make();
    presentation.FitSurface();
    backend.rendererError = "a shader did not compile";
    std::string error;
    EXPECT_FALSE(presentation.MakeGraphics(error));
    EXPECT_EQ(error, "a shader did not compile");
    EXPECT_FALSE(presentation.HasGraphics());
    EXPECT_EQ(presentation.Catalog(), nullptr);

    backend.rendererError.clear();
    ASSERT_TRUE(presentation.MakeGraphics(error));
    presentation.DropGraphics();
    EXPECT_FALSE(presentation.HasGraphics());
    std::vector<std::uint8_t> pixels;
    EXPECT_FALSE(presentation.ReadFrame(pixels));
    ASSERT_TRUE(presentation.MakeGraphics(error));
    EXPECT_EQ(backend.notes.rendererCount, 2);
    EXPECT_TRUE(presentation.ReadFrame(pixels));
    EXPECT_EQ(pixels.size(), 1080u * 1920u * 4u);
}

TEST_F(PresentationTest, TheFramesTheGameAsksForGoToTheBackendFromTheRenderer) {
    FrameCaptures captures;
    PresentationOptions options;
    options.captures = &captures;
    options.effectsAfterFirstFrame = true;
    Presentation& presentation = Make(std::move(options));
    presentation.FitSurface();
    std::string error;
    ASSERT_TRUE(presentation.MakeGraphics(error));
    EXPECT_FALSE(backend.effectsNow);
    captures.Request("menu");
    captures.Request("round");
    backend.keepSucceeds = false;
    EXPECT_FALSE(presentation.KeepCaptures()) << "a frame that could not be kept is a failure";
    const std::string size = std::to_string(1080 * 1920 * 4);
    EXPECT_EQ(backend.kept, (std::vector<std::string>{"menu " + size, "round " + size}));
    EXPECT_TRUE(presentation.KeepCaptures()) << "nothing more was asked for";
}

TEST(KeyMapTest, EveryBackendsKeysDoTheSame) {
    using engine::platform::CommandOfKey;
    struct Case {
        Key key;
        bool shift, repeat;
        KeyCommand command;
    };
    const Case cases[] = {
        {Key::P, false, false, KeyCommand::TogglePause},
        {Key::Escape, true, false, KeyCommand::TogglePause},
        {Key::M, false, false, KeyCommand::ToggleMute},
        {Key::Space, false, false, KeyCommand::PressFocused},
        {Key::Enter, false, false, KeyCommand::PressFocused},
        {Key::Tab, false, false, KeyCommand::FocusNext},
        {Key::Tab, true, false, KeyCommand::FocusPrevious},
        {Key::Up, false, false, KeyCommand::FocusUp},
        {Key::Down, false, false, KeyCommand::FocusDown},
        {Key::Left, false, false, KeyCommand::FocusLeft},
        {Key::Right, false, false, KeyCommand::FocusRight},
        {Key::Other, false, false, KeyCommand::None},
        // Held down, Tab and the arrows walk on; the rest would toggle over and over.
        {Key::Tab, true, true, KeyCommand::FocusPrevious},
        {Key::Down, false, true, KeyCommand::FocusDown},
        {Key::P, false, true, KeyCommand::None},
        {Key::M, false, true, KeyCommand::None},
        {Key::Enter, false, true, KeyCommand::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommandOfKey(c.key, c.shift, c.repeat), c.command)
            << static_cast<int>(c.key) << (c.shift ? " with shift" : "") << (c.repeat ? " held" : "");
}

TEST_F(PresentationTest, AKeyIsTakenOnlyWhenItDoesSomething) {
    Presentation& presentation = Make();
    EXPECT_TRUE(presentation.PressKey(Key::Escape, false, false));
    EXPECT_TRUE(world.Paused());
    EXPECT_FALSE(presentation.PressKey(Key::P, false, true));
    EXPECT_TRUE(world.Paused()) << "a held key does not resume";
    EXPECT_TRUE(presentation.PressKey(Key::P, false, false));
    EXPECT_FALSE(world.Paused());
    EXPECT_FALSE(presentation.PressKey(Key::Other, false, false));
}

}  // namespace
