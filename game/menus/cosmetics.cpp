#include "game/menus/cosmetics.h"

#include <set>

#include "game/scenes/data_object.h"
#include "game/scenes/scene_layout.h"

namespace game::cosmetics {
namespace {

constexpr const char* shippedFile = "cosmetics.json";

const Catalogue& Shipped() {
    static const Catalogue catalogue = Catalogue::Parse(shippedFile, SceneLayouts::EmbeddedText(shippedFile));
    return catalogue;
}

}  // namespace

Catalogue Catalogue::Parse(const std::string& fileName, std::string_view json) {
    DataObject file = DataObject::ParseFile(fileName, json);
    Catalogue catalogue;
    std::set<std::string, std::less<>> names;
    for (DataObject& row : file.List("skins")) {
        Skin& skin = catalogue.skins.emplace_back();
        skin.name = row.Text("name");
        if (skin.name.empty() || !names.insert(skin.name).second) row.Fail("name", "must be a name no other skin has");
        skin.burstColor = row.Colour("burstColor");
        const std::string unlock = row.Text("unlock");
        if (unlock != "level" && unlock != "card") row.Fail("unlock", "is \"level\" or \"card\", not \"" + unlock + "\"");
        skin.earnedByCard = unlock == "card";
        row.Finish();
        catalogue.skinNames.push_back(skin.name);
    }
    if (catalogue.skins.empty() || catalogue.skins.front().earnedByCard)
        file.Fail("skins", "must start with a skin that is open from the start (unlock \"level\")");
    catalogue.backgrounds = file.Texts("seas");
    if (catalogue.backgrounds.empty()) file.Fail("seas", "must name at least one sea");
    file.Finish();
    return catalogue;
}

const std::vector<Skin>& Skins() { return Shipped().skins; }

const std::vector<std::string>& SkinNames() { return Shipped().skinNames; }

std::vector<std::string> LevelSkinNames() {
    std::vector<std::string> names;
    for (const Skin& skin : Skins())
        if (!skin.earnedByCard) names.push_back(skin.name);
    return names;
}

const std::vector<std::string>& Backgrounds() { return Shipped().backgrounds; }

}  // namespace game::cosmetics
