#include "game/scenes/scene_layout.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "embedded_layouts.h"
#include "engine/core/world.h"
#include "engine/platform/json_text.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "game/scenes/ui_factory.h"

namespace game {
namespace {

using Json = nlohmann::json;

// Reads one element's fields; every key must be known, so that a misspelt key fails the build's
// tests instead of silently leaving a default.
class ElementReader {
public:
    // Keeps references to both arguments, so a reader must not outlive them. ReadElements makes a
    // new one for each entry, which also starts it with no used keys.
    ElementReader(const std::string& fileName, const Json& json) : fileName_(fileName), json_(json) {}

    LayoutElement Read() {
        if (!json_.is_object()) Fail("an element is not an object");
        LayoutElement element;
        element.name = String("name", true);
        where_ = "element \"" + element.name + "\"";
        return ReadFields(element);
    }

    // A named style: the keys of an element, less its name and parent, checked as strictly.
    void ReadStyle(const std::string& name) {
        where_ = "style \"" + name + "\"";
        if (!json_.is_object()) Fail("a style is not an object");
        for (const char* key : {"name", "parent", "style"})
            if (json_.contains(key)) Fail(std::string("\"") + key + "\" belongs to an element, not to a style");
        LayoutElement element;
        ReadFields(element);
    }

private:
    LayoutElement ReadFields(LayoutElement& element) {
        element.parent = String("parent", false);
        if (Has("anchor")) element.anchorMin = element.anchorMax = Pair("anchor");
        if (Has("anchorMin")) element.anchorMin = Pair("anchorMin");
        if (Has("anchorMax")) element.anchorMax = Pair("anchorMax");
        if (Has("stretch") && Bool("stretch")) {
            element.anchorMin = {0, 0};
            element.anchorMax = {1, 1};
            element.size = {0, 0};
        }
        if (Has("pivot")) element.pivot = Pair("pivot");
        if (Has("position")) element.position = Pair("position");
        if (Has("size")) element.size = Pair("size");
        if (Has("coversScreen")) element.coversScreen = Bool("coversScreen");
        if (Has("active")) element.active = Bool("active");
        if (Has("picture")) {
            element.image = true;
            element.picture = String("picture", true);
        }
        if (Has("fill")) {
            element.image = true;
            element.tint = Colour("fill");
        }
        if (Has("tint")) element.tint = Colour("tint");
        if (Has("text")) element.text = String("text", false);
        if (Has("button")) element.button = Bool("button");
        if (Has("caption")) element.caption = String("caption", false);
        if (Has("fontSize")) element.fontSize = Number("fontSize");
        if (Has("color")) element.textColor = Colour("color");
        if (Has("align")) element.alignment = Alignment("align");
        if (Has("rows")) {
            const float rows = Number("rows");
            if (rows < 1 || rows > 100 || rows != static_cast<float>(static_cast<int>(rows)))
                Fail("\"rows\" must be a whole number from 1 to 100");
            element.rows = static_cast<int>(rows);
        }
        if (Has("outline")) {
            const Json& outline = json_.at("outline");
            if (!outline.is_object() || !outline.contains("width"))
                Fail("\"outline\" needs {\"width\": reference pixels, \"color\": a colour}");
            used_.insert("outline");
            element.outlineWidth = outline.at("width").is_number() ? outline.at("width").get<float>() : -1;
            if (element.outlineWidth < 0) Fail("\"outline.width\" must be a number of at least 0");
            if (outline.contains("color")) element.outlineColor = ColourOf(outline.at("color"), "outline.color");
        }
        if (Has("grid")) element.grid = GridOf(json_.at("grid"));
        if (Has("mask")) element.mask = Bool("mask");
        for (const auto& [key, value] : json_.items())
            if (!used_.contains(key)) Fail("unknown key \"" + key + "\"");
        if (element.caption && !element.button) Fail("a caption belongs to a button");
        return element;
    }

    // Never returns, which lets the readers below end in it without a return value.
    [[noreturn]] void Fail(const std::string& why) const { throw LayoutError(fileName_ + ": " + where_ + ": " + why); }

    // Marks the key as used as well as testing for it. A key whose value is null counts as
    // present, so it fails the type check of its reader instead of falling back to the default.
    bool Has(const char* key) {
        if (!json_.contains(key)) return false;
        used_.insert(key);
        return true;
    }
    // Asks Has itself, so unlike Bool, Number, Pair and Colour it can be called for a key that may
    // be absent. `required` demands the key, not a text with characters in it: an empty "picture"
    // passes and means a plain colour.
    std::string String(const char* key, bool required) {
        if (!Has(key)) {
            if (required) Fail(std::string("needs \"") + key + "\"");
            return {};
        }
        const Json& value = json_.at(key);
        if (!value.is_string()) Fail(std::string("\"") + key + "\" must be a string");
        return value.get<std::string>();
    }
    // Call it only after Has: for an absent key, at() throws the JSON library's own exception, not
    // a LayoutError. The same goes for Number, Pair and Colour.
    bool Bool(const char* key) {
        const Json& value = json_.at(key);
        if (!value.is_boolean()) Fail(std::string("\"") + key + "\" must be true or false");
        return value.get<bool>();
    }
    float Number(const char* key) {
        const Json& value = json_.at(key);
        if (!value.is_number()) Fail(std::string("\"") + key + "\" must be a number");
        return value.get<float>();
    }
    // Takes the value and its label apart from json_, so that nested fields can share it and be
    // named in full, as in "grid.cell".
    engine::Vector2 PairOf(const Json& value, const std::string& key) const {
        if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number())
            Fail("\"" + key + "\" must be two numbers");
        return {value[0].get<float>(), value[1].get<float>()};
    }
    engine::Vector2 Pair(const char* key) { return PairOf(json_.at(key), key); }
    engine::TextAlignment Alignment(const char* key) {
        const std::string value = String(key, true);
        if (value == "left") return engine::TextAlignment::Left;
        if (value == "center") return engine::TextAlignment::Center;
        if (value == "right") return engine::TextAlignment::Right;
        Fail("\"align\" is left, center or right, not \"" + value + "\"");
    }
    engine::Color Colour(const char* key) { return ColourOf(json_.at(key), key); }
    engine::Color ColourOf(const Json& value, const std::string& key) const {
        if (!value.is_string()) Fail("\"" + key + "\" must be a colour name or #rrggbb[aa]");
        const std::string text = value.get<std::string>();
        if (std::optional<engine::Color> colour = scene_ui::NamedColour(text)) return *colour;
        Fail("\"" + key + "\" is not a colour: \"" + text + "\"");
    }
    // used_ covers only the element's own keys, so the grid refuses unknown ones through its last
    // branch. Fields left out keep the defaults of Grid.
    LayoutElement::Grid GridOf(const Json& value) const {
        if (!value.is_object()) Fail("\"grid\" must be an object");
        LayoutElement::Grid grid;
        for (const auto& [key, entry] : value.items()) {
            if (key == "cell") {
                grid.cell = PairOf(entry, "grid.cell");
            } else if (key == "spacing") {
                grid.spacing = PairOf(entry, "grid.spacing");
            } else if (key == "columns") {
                // A number written as 2.0 is refused too, as JSON reads it as a floating-point
                // value; 0 and negative counts fail the second test.
                if (!entry.is_number_integer() || entry.get<int>() < 1) Fail("\"grid.columns\" must be a whole number of at least 1");
                grid.columns = entry.get<int>();
            } else if (key == "centred") {
                if (!entry.is_boolean()) Fail("\"grid.centred\" must be true or false");
                grid.centred = entry.get<bool>();
            } else {
                Fail("unknown key \"grid." + key + "\"");
            }
        }
        return grid;
    }

    const std::string& fileName_;
    const Json& json_;
    // Stands in the messages until the name has been read.
    std::string where_ = "an element";
    std::set<std::string> used_;
};

using Styles = std::map<std::string, Json, std::less<>>;

// The named styles of a file ("styles": {"Name": {keys of an element}}), each checked on its own so
// that a fault in a style is reported once, under the style's name.
Styles ReadStyles(const std::string& fileName, const Json& value) {
    if (!value.is_object()) throw LayoutError(fileName + ": \"styles\" must map names to sets of element keys");
    Styles styles;
    for (const auto& [name, style] : value.items()) {
        ElementReader(fileName, style).ReadStyle(name);
        styles.emplace(name, style);
    }
    return styles;
}

// The styles every layout may use (styles.json), then the file's own; a name is given once.
Styles StylesFor(const std::string& fileName, const Json& file) {
    const std::string sharedName = "styles.json";
    Json shared;
    try {
        shared = engine::platform::ParseJson(SceneLayouts::EmbeddedText(sharedName), true);
    } catch (const Json::parse_error& error) {
        throw LayoutError(sharedName + ": not JSON: " + error.what());
    }
    if (!shared.is_object() || !shared.contains("styles") || shared.size() != 1)
        throw LayoutError(sharedName + ": the file must hold {\"styles\": {...}} and nothing else");
    Styles styles = ReadStyles(sharedName, shared.at("styles"));
    if (file.contains("styles"))
        for (auto& [name, style] : ReadStyles(fileName, file.at("styles")))
            if (!styles.emplace(name, std::move(style)).second)
                throw LayoutError(fileName + ": style \"" + name + "\" is already one of " + sharedName);
    return styles;
}

// An element with its style's keys under its own: a key the element gives itself wins.
Json WithStyle(const std::string& fileName, const Json& entry, const Styles& styles) {
    if (!entry.is_object() || !entry.contains("style")) return entry;
    const Json& named = entry.at("style");
    const std::string element = entry.contains("name") && entry.at("name").is_string() ? entry.at("name").get<std::string>() : "";
    if (!named.is_string()) throw LayoutError(fileName + ": element \"" + element + "\": \"style\" must be a style's name");
    const auto style = styles.find(named.get<std::string>());
    if (style == styles.end())
        throw LayoutError(fileName + ": element \"" + element + "\": there is no style \"" + named.get<std::string>() +
                          "\" under \"styles\"");
    Json merged = style->second;
    for (const auto& [key, value] : entry.items())
        if (key != "style") merged[key] = value;
    return merged;
}

std::vector<LayoutElement> ReadElements(const std::string& fileName, const Json& list, const std::string& where,
                                        const Styles& styles) {
    if (!list.is_array()) throw LayoutError(fileName + ": " + where + " must be a list of elements");
    std::vector<LayoutElement> elements;
    std::set<std::string, std::less<>> names;
    for (const Json& entry : list) {
        LayoutElement element = ElementReader(fileName, WithStyle(fileName, entry, styles)).Read();
        if (!element.parent.empty() && !names.contains(element.parent))
            throw LayoutError(fileName + ": element \"" + element.name + "\" names the parent \"" + element.parent +
                              "\", which is not an element before it");
        if (!names.insert(element.name).second)
            throw LayoutError(fileName + ": element \"" + element.name + "\" is there twice");
        elements.push_back(std::move(element));
    }
    return elements;
}

engine::SceneObject& BuildOne(const LayoutElement& element, engine::World& world, engine::SceneObject* parent,
                              std::string name, bool asTemplate) {
    const scene_ui::Placement placement{element.anchorMin, element.anchorMax, element.position, element.size};
    engine::SceneObject* object = nullptr;
    if (element.button) {
        const float captionSize = element.caption ? element.fontSize : 64;
        object = &scene_ui::PressButton(world, parent, std::move(name), placement, element.picture,
                                        element.caption.value_or(""), captionSize)
                      .Object();
        if (engine::Image* face = object->GetComponent<engine::Image>()) {
            face->color = element.tint;
            // A bare button (no picture, no colour of its own) is a press area over what is drawn.
            if (!element.image) face->color = engine::Color::Clear();
        }
    } else if (asTemplate) {
        object = &world.CreateTemplate(std::move(name));
        auto& rect = object->AddComponent<engine::RectTransform>();
        rect.anchorMin = placement.anchorMin;
        rect.anchorMax = placement.anchorMax;
        rect.anchoredPosition = placement.position;
        rect.sizeDelta = placement.size;
    } else {
        object = &scene_ui::Rect(world, parent, std::move(name), placement);
    }
    auto* rect = object->GetComponent<engine::RectTransform>();
    rect->pivot = element.pivot;
    rect->coversScreen = element.coversScreen;
    if (element.image && !object->GetComponent<engine::Image>()) {
        auto& image = object->AddComponent<engine::Image>();
        image.sprite = element.picture;
        image.color = element.tint;
    }
    auto styleLabel = [&element](engine::Label& label) {
        label.fontSize = element.fontSize;
        if (element.textColor) label.color = *element.textColor;
        label.alignment = element.alignment;
        label.rows = element.rows;
        label.outlineWidth = element.outlineWidth;
        if (element.outlineColor) label.outlineColor = *element.outlineColor;
    };
    if (element.text) {
        auto& label = object->AddComponent<engine::Label>();
        label.text = *element.text;
        label.color = scene_ui::PaletteColour("cream");
        styleLabel(label);
    }
    if (element.button && element.caption) {
        for (engine::SceneObject* child : object->Children())
            if (auto* caption = child->GetComponent<engine::Label>(); caption && child->Name() == "Caption") styleLabel(*caption);
    }
    if (element.grid) {
        auto& grid = object->AddComponent<engine::GridLayout>();
        grid.cellSize = element.grid->cell;
        grid.spacing = element.grid->spacing;
        grid.columns = element.grid->columns;
        grid.centred = element.grid->centred;
    }
    if (element.mask) object->AddComponent<engine::RectMask>();
    if (!element.active) object->SetActive(false);
    return *object;
}

}  // namespace

bool LayoutObjects::Has(std::string_view name) const {
    return std::any_of(objects_.begin(), objects_.end(), [name](const auto& entry) { return entry.first == name; });
}

// Searches by the name in the layout, which for the root of a prototype's copy differs from the
// name of the object itself.
engine::SceneObject& LayoutObjects::Object(std::string_view name) const {
    for (const auto& [known, object] : objects_)
        if (known == name) return *object;
    throw LayoutError(fileName_ + ": the scene needs an element \"" + std::string(name) + "\", which the file does not hold");
}

// Looks at direct children only. It throws both for an unknown element, through Object, and for an
// element without a caption.
engine::Label& LayoutObjects::Caption(std::string_view name) const {
    for (engine::SceneObject* child : Object(name).Children())
        if (auto* label = child->GetComponent<engine::Label>(); label && child->Name() == "Caption") return *label;
    throw LayoutError(fileName_ + ": element \"" + std::string(name) + "\" has no caption");
}

SceneLayout SceneLayout::Parse(std::string fileName, std::string_view text) {
    SceneLayout layout;
    layout.fileName_ = fileName;
    Json json;
    try {
        json = engine::platform::ParseJson(text, true);
    } catch (const Json::parse_error& error) {
        throw LayoutError(fileName + ": not JSON: " + error.what());
    }
    if (!json.is_object()) throw LayoutError(fileName + ": the file must hold an object");
    // The styles come first, whatever the order of the file's keys: the elements name them.
    const Styles styles = StylesFor(fileName, json);
    for (const auto& [key, value] : json.items()) {
        if (key == "elements") {
            layout.elements_ = ReadElements(fileName, value, "\"elements\"", styles);
        } else if (key == "prototypes") {
            if (!value.is_object()) throw LayoutError(fileName + ": \"prototypes\" must map names to element lists");
            for (const auto& [name, list] : value.items()) {
                std::vector<LayoutElement> elements = ReadElements(fileName, list, "prototype \"" + name + "\"", styles);
                if (elements.empty() || !elements.front().parent.empty())
                    throw LayoutError(fileName + ": prototype \"" + name + "\" must start with its root element");
                for (std::size_t index = 1; index < elements.size(); ++index)
                    if (elements[index].parent.empty())
                        throw LayoutError(fileName + ": prototype \"" + name + "\": element \"" + elements[index].name +
                                          "\" needs a parent inside the prototype");
                layout.prototypes_.emplace(name, std::move(elements));
            }
        } else if (key == "tables") {
            if (!value.is_object()) throw LayoutError(fileName + ": \"tables\" must map names to lists of rows");
            for (const auto& [name, rows] : value.items()) {
                if (!rows.is_array()) throw LayoutError(fileName + ": table \"" + name + "\" must be a list of rows");
                std::vector<Row>& table = layout.tables_[name];
                for (const Json& row : rows) {
                    if (!row.is_object()) throw LayoutError(fileName + ": table \"" + name + "\": a row is not an object");
                    Row& read = table.emplace_back();
                    for (const auto& [column, cell] : row.items()) {
                        if (!cell.is_string())
                            throw LayoutError(fileName + ": table \"" + name + "\": \"" + column + "\" must be a text");
                        read.emplace(column, cell.get<std::string>());
                    }
                }
            }
        } else if (key == "numbers") {
            if (!value.is_object()) throw LayoutError(fileName + ": \"numbers\" must map names to numbers");
            for (const auto& [name, number] : value.items()) {
                if (!number.is_number()) throw LayoutError(fileName + ": number \"" + name + "\" must be a number");
                layout.numbers_.emplace(name, number.get<float>());
            }
        } else if (key != "comment" && key != "styles") {
            throw LayoutError(fileName + ": unknown key \"" + key + "\"");
        }
    }
    return layout;
}

// Searches the top-level list only, not the prototypes. The reference belongs to the layout and
// must not be used after it is gone.
const LayoutElement& SceneLayout::Element(std::string_view name) const {
    for (const LayoutElement& element : elements_)
        if (element.name == name) return element;
    throw LayoutError(fileName_ + ": the scene needs an element \"" + std::string(name) + "\", which the file does not hold");
}

const std::vector<SceneLayout::Row>& SceneLayout::Table(std::string_view name) const {
    if (auto found = tables_.find(name); found != tables_.end()) return found->second;
    throw LayoutError(fileName_ + ": the scene needs a table \"" + std::string(name) + "\" under \"tables\"");
}

float SceneLayout::Number(std::string_view name) const {
    if (auto found = numbers_.find(name); found != numbers_.end()) return found->second;
    throw LayoutError(fileName_ + ": the scene needs a number \"" + std::string(name) + "\" under \"numbers\"");
}

// The shared walk behind the three public builds. `rootName` is null for a whole scene, where the
// first element is not special; for a prototype it renames the first element, and only that one
// can become a template.
LayoutObjects SceneLayout::BuildElements(const std::vector<LayoutElement>& elements, engine::World& world,
                                         engine::SceneObject* root, const std::string* rootName, bool asTemplate) const {
    LayoutObjects built(fileName_);
    for (std::size_t index = 0; index < elements.size(); ++index) {
        const LayoutElement& element = elements[index];
        // Elements without a parent hang under `root`, which is null for a template. The others
        // find theirs in `built`, where it already is because parents come first in the list.
        engine::SceneObject* parent = element.parent.empty() ? root : &built.Object(element.parent);
        const bool first = index == 0 && rootName;
        engine::SceneObject& object = BuildOne(element, world, parent, first ? *rootName : element.name, first && asTemplate);
        // Filed under the layout's name, not the object's: a copy of a prototype with the root
        // "Panel", built as "Panel 3", is still found as "Panel".
        built.Add(element.name, object);
    }
    return built;
}

LayoutObjects SceneLayout::Build(engine::World& world, engine::SceneObject& root) const {
    return BuildElements(elements_, world, &root, nullptr, false);
}

LayoutObjects SceneLayout::BuildPrototype(std::string_view prototype, engine::World& world, engine::SceneObject* parent,
                                          std::string name) const {
    auto found = prototypes_.find(prototype);
    if (found == prototypes_.end())
        throw LayoutError(fileName_ + ": the scene needs a prototype \"" + std::string(prototype) + "\", which the file does not hold");
    return BuildElements(found->second, world, parent, &name, false);
}

// Only the root is made as a template and barred from being a button; the elements under it are
// built in the ordinary way and may be buttons.
LayoutObjects SceneLayout::BuildPrototypeTemplate(std::string_view prototype, engine::World& world, std::string name) const {
    auto found = prototypes_.find(prototype);
    if (found == prototypes_.end())
        throw LayoutError(fileName_ + ": the scene needs a prototype \"" + std::string(prototype) + "\", which the file does not hold");
    // A template's root is made outside every scene; the button helper makes scene objects.
    if (found->second.front().button)
        throw LayoutError(fileName_ + ": prototype \"" + std::string(prototype) + "\" is made as a template, so its root cannot be a button");
    return BuildElements(found->second, world, nullptr, &name, true);
}

std::string_view EmbeddedFileText(std::string_view fileName) {
    if (fileName == "menu.json") return embedded::menuLayout;
    if (fileName == "round.json") return embedded::roundLayout;
    if (fileName == "post_round.json") return embedded::postRoundLayout;
    if (fileName == "cards.json") return embedded::cardsLayout;
    if (fileName == "advert.json") return embedded::advertLayout;
    if (fileName == "styles.json") return embedded::layoutStyles;
    if (fileName == "palette.json") return embedded::palette;
    if (fileName == "cosmetics.json") return embedded::cosmetics;
    if (fileName == "round_templates.json") return embedded::roundTemplateData;
    return {};
}

bool SceneLayouts::ReadNext() const {
    auto readIfUnread = [](const auto& file) {
        if (file.IsRead()) return false;
        file.Get();
        return true;
    };
    // In the order a player meets them after the menu.
    return readIfUnread(round) || readIfUnread(cards) || readIfUnread(roundTemplates) || readIfUnread(postRound) ||
           readIfUnread(menu) || readIfUnread(advert);
}

}  // namespace game
