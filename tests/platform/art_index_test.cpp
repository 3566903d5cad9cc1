/*
 * Checks three lookups against small art folders built on disk: a name to its picture path, a
 * picture's pixel size to its design size and slice borders, and a folder-and-skin name to its
 * rig. Each test puts its files in place before it builds the index from the three paths, so the
 * results do not depend on when the index reads them. Misses matter as much as hits: an unknown
 * name, a short border list or an unreadable manifest each has its own expected outcome.
 */
#include "engine/platform/render/art_index.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/temporary_data_directory.h"

namespace {

using engine::platform::ArtIndex;
using engine::platform::SpriteFrame;
using engine::platform::TextureId;

// An art folder written by the test: files are created with their folders.
class ArtFolder {
public:
    // The three paths are only names until Write or Copy creates something there, so an untouched
    // folder hands the index paths that do not exist.
    std::string Art() const { return directory_.File("art"); }
    std::string Animation() const { return directory_.File("animation"); }
    std::string Slices() const { return directory_.File("interface_slices.json"); }
    void Write(const std::string& relativePath, const std::string& text) const {
        const std::filesystem::path path = directory_.File(relativePath);
        std::filesystem::create_directories(path.parent_path());
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // the caller goes on.
        std::ofstream(path) << text;
    }
    void Copy(const std::string& sourcePath, const std::string& relativePath) const {
        const std::filesystem::path path = directory_.File(relativePath);
        std::filesystem::create_directories(path.parent_path());
        // The source is relative to the source tree and the target to the temporary folder. This
        // overload throws when the target exists, so copy to each target once.
        std::filesystem::copy_file(std::string(CHOMPSTOP_SOURCE_DIR) + "/" + sourcePath, path);
    }

private:
    testing_support::TemporaryDataDirectory directory_;
};

TEST(ArtIndexTest, ANameIsItsPathUnderTheArtOrABareNameOneFolderDown) {
    ArtFolder folder;
    // Empty files will do, because this test compares paths and looks at no pixels.
    folder.Write("art/ui/button.png", "");
    folder.Write("art/backgrounds/Dawn.png", "");
    folder.Write("art/cards/Dawn.png", "");
    folder.Write("art/Top.png", "");
    const ArtIndex index(folder.Art(), folder.Animation(), folder.Slices());
    struct Case {
        const char* name;
        const char* path;
    };
    const Case cases[] = {
        {"ui/button", "/ui/button.png"},
        {"Top", "/Top.png"},
        // Folders are searched in alphabetical order, so a name always finds the same picture.
        {"Dawn", "/backgrounds/Dawn.png"},
        {"button", "/ui/button.png"},
        // A name the art does not hold stands for the file it would be.
        {"ui/missing", "/ui/missing.png"},
    };
    for (const Case& test : cases) EXPECT_EQ(index.PicturePath(test.name, ".png"), folder.Art() + test.path) << test.name;
    // Both Dawn pictures are .png, so asking for .svg matches neither and falls back to the path
    // directly under the art folder.
    EXPECT_EQ(index.PicturePath("Dawn", ".svg"), folder.Art() + "/Dawn.svg") << "the extension is part of the search";
}

TEST(ArtIndexTest, APictureMeasuresInReferencePixelsWithItsSliceBorders) {
    ArtFolder folder;
    folder.Write("art/shark/shark_parts.json", R"({"scale": 2})");
    // Borders are listed left, bottom, right, top. The second entry stops after two numbers on
    // purpose.
    folder.Write("interface_slices.json", R"({"borders": {"ui/button": [10, 20, 30, 40], "ui/broken": [1, 2]}})");
    const ArtIndex index(folder.Art(), folder.Animation(), folder.Slices());
    EXPECT_EQ(index.ArtScale(), 2);
    const SpriteFrame button = index.FrameOf("ui/button", 200, 100, TextureId{7});
    EXPECT_EQ(button.texture, TextureId{7});
    // At scale 2 the 200 by 100 picture measures 100 by 50, while the borders come back as
    // written, 10 to 40, not halved.
    EXPECT_EQ(button.designWidth, 100);
    EXPECT_EQ(button.designHeight, 50);
    EXPECT_EQ(button.borderLeft, 10);
    EXPECT_EQ(button.borderBottom, 20);
    EXPECT_EQ(button.borderRight, 30);
    EXPECT_EQ(button.borderTop, 40);
    EXPECT_FALSE(index.FrameOf("ui/broken", 8, 8, {}).IsSliced()) << "borders need all four sides";
    EXPECT_FALSE(index.FrameOf("ui/plain", 8, 8, {}).IsSliced());

    // Without a manifest or a slices file the pictures are at scale 1 and whole.
    ArtFolder bare;
    const ArtIndex plain(bare.Art(), bare.Animation(), bare.Slices());
    EXPECT_EQ(plain.FrameOf("ui/button", 200, 100, {}).designWidth, 200);
    EXPECT_FALSE(plain.FrameOf("ui/button", 200, 100, {}).IsSliced());
}

TEST(ArtIndexTest, AFigureIsFoundByItsRigAndSkinAndABrokenOneSaysWhy) {
    ArtFolder folder;
    folder.Copy("assets/art/shark_parts.json", "art/shark/shark_parts.json");
    folder.Copy("assets/animation/shark_motion.json", "animation/shark_motion.json");
    folder.Write("art/wreck/wreck_parts.json", "{ not json");
    ArtIndex index(folder.Art(), folder.Animation(), folder.Slices());
    const auto* gold = index.FindRig("shark/GoldShark");
    // Stops here on null, since the comparison below would also hold if both skins found nothing.
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(index.FindRig("shark/CyanShark"), gold) << "one rig serves every skin";
    EXPECT_EQ(index.FindRig("shark/NoSuchShark"), nullptr);
    EXPECT_EQ(index.FindRig("shark"), nullptr) << "a name without a skin is a picture";
    EXPECT_EQ(index.FindRig("ghost/Skin"), nullptr);
    // An unknown skin, a bare folder name and an unknown folder are plain misses that leave no
    // error. This must be checked before the wreck lookup, which sets one.
    EXPECT_TRUE(index.LastError().empty());
    EXPECT_EQ(index.FindRig("wreck/Rusty"), nullptr);
    EXPECT_FALSE(index.LastError().empty());
}

}  // namespace
