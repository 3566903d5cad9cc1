#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "engine/ui/label.h"
#include "game/scenes/round_template_data.h"

namespace engine {
class World;
}

namespace game {

// A layout file that cannot be read, or a name the wiring asks for that the file does not hold.
// Both are faults of the build, found by the scene tests: the message names the file and the
// element so that the fix is one look away.
class LayoutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One interface element as a layout file describes it. Sizes and positions are reference pixels
// of the 1080 × 1920 design; anchors are fractions of the parent's rectangle.
struct LayoutElement {
    struct Grid {
        engine::Vector2 cell{100, 100};
        engine::Vector2 spacing{0, 0};
        int columns = 1;
        bool centred = false;
    };

    std::string name;
    // Empty: the root the layout is built under (the scene's canvas).
    std::string parent;
    engine::Vector2 anchorMin{0.5f, 0.5f};
    engine::Vector2 anchorMax{0.5f, 0.5f};
    engine::Vector2 pivot{0.5f, 0.5f};
    engine::Vector2 position{};
    engine::Vector2 size{100, 100};
    // Reaches under notches and rounded corners to the screen's edges (backdrops and curtains).
    bool coversScreen = false;
    bool active = true;

    // An image: a picture, or a plain colour when the picture is empty.
    bool image = false;
    std::string picture;
    engine::Color tint = engine::Color::White();

    // A label on the element itself.
    std::optional<std::string> text;
    // A pressable element; its caption (if any) is a child label named "Caption".
    bool button = false;
    std::optional<std::string> caption;
    // The look of the text or of the caption.
    float fontSize = 60;
    std::optional<engine::Color> textColor;
    engine::TextAlignment alignment = engine::TextAlignment::Center;
    // A label set in rows of equal height (engine::Label::rows); 0 for none.
    int rows = 0;
    float outlineWidth = 0;
    std::optional<engine::Color> outlineColor;

    std::optional<Grid> grid;
    bool mask = false;
};

// The objects one build of a layout made, by element name.
class LayoutObjects {
public:
    LayoutObjects() = default;
    explicit LayoutObjects(std::string fileName) : fileName_(std::move(fileName)) {}

    void Add(const std::string& name, engine::SceneObject& object) { objects_.emplace_back(name, &object); }
    bool Has(std::string_view name) const;
    // The object built for the element; a name the layout does not hold is a LayoutError.
    engine::SceneObject& Object(std::string_view name) const;
    // A component of that object that the layout gave it (label, image, button, ...).
    template <class T>
    T& Get(std::string_view name) const {
        engine::SceneObject& object = Object(name);
        if (T* component = object.GetComponent<T>()) return *component;
        throw LayoutError(fileName_ + ": element \"" + std::string(name) + "\" lacks a component the scene expects");
    }
    // The label of a button's caption.
    engine::Label& Caption(std::string_view name) const;
    const std::string& FileName() const { return fileName_; }

private:
    std::string fileName_;
    std::vector<std::pair<std::string, engine::SceneObject*>> objects_;
};

// A scene's interface as data: its elements in drawing order, and prototypes (groups of elements
// that the wiring builds once per entry of a list, such as the panels of a selection grid).
//
// A file is {"elements": [...], "prototypes": {"Name": [...]}, "tables": {"name": [rows]},
// "styles": {"Name": {keys}}, "numbers": {"name": number}}; an element is {"name", "parent" (an earlier element), "style",
// "anchor" | "anchorMin"/"anchorMax" | "stretch", "pivot", "position", "size", "coversScreen",
// "active", "picture", "fill", "tint", "text", "button", "caption", "fontSize", "color", "align",
// "rows", "outline": {"width", "color"}, "grid": {"cell", "spacing", "columns", "centred"}, "mask"}.
// A style is a named set of element keys that an element takes by naming it, its own keys winning;
// the styles of styles.json serve every file. Unknown keys are errors.
class SceneLayout {
public:
    // Reads a layout file's text; anything unknown or malformed is a LayoutError naming the file.
    static SceneLayout Parse(std::string fileName, std::string_view json);

    const std::string& FileName() const { return fileName_; }
    const std::vector<LayoutElement>& Elements() const { return elements_; }
    const LayoutElement& Element(std::string_view name) const;
    // A table of rows of texts ("tables" in the file), such as the card kinds with their captions.
    using Row = std::map<std::string, std::string, std::less<>>;
    const std::vector<Row>& Table(std::string_view name) const;
    // A named number of the scene's wiring ("numbers" in the file), such as a rate or a speed.
    float Number(std::string_view name) const;

    // Builds every element, parents before children, the top-level ones under `root`.
    LayoutObjects Build(engine::World& world, engine::SceneObject& root) const;
    // Builds one copy of a prototype under `parent`; its first element is the copy's root and is
    // named `name`, the others keep their names.
    LayoutObjects BuildPrototype(std::string_view prototype, engine::World& world, engine::SceneObject* parent,
                                 std::string name) const;
    // Builds one element as a template (outside every scene), with its prototype's children.
    LayoutObjects BuildPrototypeTemplate(std::string_view prototype, engine::World& world, std::string name) const;

private:
    LayoutObjects BuildElements(const std::vector<LayoutElement>& elements, engine::World& world,
                                engine::SceneObject* root, const std::string* rootName, bool asTemplate) const;

    std::string fileName_;
    std::vector<LayoutElement> elements_;
    std::map<std::string, std::vector<LayoutElement>, std::less<>> prototypes_;
    std::map<std::string, std::vector<Row>, std::less<>> tables_;
    std::map<std::string, float, std::less<>> numbers_;
};

// The text of a file compiled into the build by its name ("menu.json"); empty for an unknown name.
std::string_view EmbeddedFileText(std::string_view fileName);

// One file compiled into the build, read the first time it is asked for: a page's first frame needs
// only the menu's, and a world that plays a record back never builds the menu at all. Reading is
// the same parse whenever it happens, so what a scene builds from it does not depend on when.
// A world's own thread asks for it (the copy is not guarded against two threads at once).
template <class Data>
class EmbeddedFile {
public:
    explicit EmbeddedFile(std::string fileName) : fileName_(std::move(fileName)) {}
    // Another text of the file in its place (tests that change one file).
    EmbeddedFile& operator=(Data data) {
        data_ = std::move(data);
        return *this;
    }

    const Data& Get() const {
        if (!data_) data_ = Data::Parse(fileName_, EmbeddedFileText(fileName_));
        return *data_;
    }
    bool IsRead() const { return data_.has_value(); }
    const std::string& FileName() const { return fileName_; }

private:
    std::string fileName_;
    mutable std::optional<Data> data_;
};

// The layouts compiled into the build from game/scenes/layout/, and the looks of the round's
// templates beside them, each read when a scene first needs it.
struct SceneLayouts {
    EmbeddedFile<SceneLayout> menu{"menu.json"};
    EmbeddedFile<SceneLayout> round{"round.json"};
    EmbeddedFile<SceneLayout> postRound{"post_round.json"};
    EmbeddedFile<SceneLayout> cards{"cards.json"};
    // The built-in advert service's screen.
    EmbeddedFile<SceneLayout> advert{"advert.json"};
    EmbeddedFile<RoundTemplateData> roundTemplates{"round_templates.json"};

    // Nothing read yet.
    static SceneLayouts Embedded() { return {}; }
    // The text of an embedded file by its name ("menu.json"); empty for an unknown name.
    static std::string_view EmbeddedText(std::string_view fileName) { return EmbeddedFileText(fileName); }
    // Reads the next file not read yet, the round's first; false once every one is read. For a
    // start that reads them between frames rather than in the round's first.
    bool ReadNext() const;
};

}  // namespace game
