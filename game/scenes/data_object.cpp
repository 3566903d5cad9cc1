#include "game/scenes/data_object.h"

#include <memory>
#include <utility>

#include "engine/platform/json_text.h"
#include "game/scenes/scene_layout.h"
#include "game/scenes/ui_factory.h"

namespace game {

DataObject DataObject::ParseFile(const std::string& fileName, std::string_view text) {
    auto file = std::make_shared<nlohmann::json>();
    try {
        *file = engine::platform::ParseJson(text, true);
    } catch (const nlohmann::json::parse_error& error) {
        throw LayoutError(fileName + ": not JSON: " + error.what());
    }
    if (!file->is_object()) throw LayoutError(fileName + ": the file must hold an object");
    DataObject top(fileName, "", *file);
    top.file_ = std::move(file);
    if (top.Has("comment")) top.used_.insert("comment");
    return top;
}

DataObject::DataObject(std::string fileName, std::string path, const nlohmann::json& json)
    : fileName_(std::move(fileName)), path_(std::move(path)), json_(&json) {
    if (!json_->is_object()) throw LayoutError(fileName_ + ": " + (path_.empty() ? "the file" : path_) + " must be an object");
}

void DataObject::Finish() const {
    for (const auto& [key, value] : json_->items())
        if (!used_.contains(key)) throw LayoutError(fileName_ + ": unknown key " + PathOf(key));
}

void DataObject::Fail(const std::string& key, const std::string& why) const {
    throw LayoutError(fileName_ + ": " + PathOf(key) + " " + why);
}

const nlohmann::json& DataObject::Value(const char* key) {
    if (!json_->contains(key)) Fail(key, "is missing");
    used_.insert(key);
    return json_->at(key);
}

std::vector<std::string> DataObject::Keys() const {
    std::vector<std::string> keys;
    for (const auto& [key, value] : json_->items()) keys.push_back(key);
    return keys;
}

std::string DataObject::Text(const char* key) {
    const nlohmann::json& value = Value(key);
    if (!value.is_string()) Fail(key, "must be a text");
    return value.get<std::string>();
}

float DataObject::Number(const char* key) {
    const nlohmann::json& value = Value(key);
    if (!value.is_number()) Fail(key, "must be a number");
    return value.get<float>();
}

int DataObject::WholeNumber(const char* key) {
    const nlohmann::json& value = Value(key);
    if (!value.is_number_integer()) Fail(key, "must be a whole number");
    return value.get<int>();
}

engine::Vector2 DataObject::Pair(const char* key) {
    const nlohmann::json& value = Value(key);
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number())
        Fail(key, "must be two numbers");
    return {value[0].get<float>(), value[1].get<float>()};
}

engine::Vector3 DataObject::Triple(const char* key) {
    const nlohmann::json& value = Value(key);
    if (!value.is_array() || value.size() != 3 || !value[0].is_number() || !value[1].is_number() || !value[2].is_number())
        Fail(key, "must be three numbers");
    return {value[0].get<float>(), value[1].get<float>(), value[2].get<float>()};
}

engine::Color DataObject::Colour(const char* key) {
    const nlohmann::json& value = Value(key);
    if (!value.is_string()) Fail(key, "must be a colour name or #rrggbb[aa]");
    const std::string text = value.get<std::string>();
    if (std::optional<engine::Color> colour = scene_ui::NamedColour(text)) return *colour;
    Fail(key, "is not a colour: \"" + text + "\"");
}

DataObject DataObject::Object(const char* key) {
    const nlohmann::json& value = Value(key);
    if (!value.is_object()) Fail(key, "must be an object");
    DataObject inner(fileName_, PathOf(key), value);
    inner.file_ = file_;
    return inner;
}

std::vector<DataObject> DataObject::List(const char* key) {
    const nlohmann::json& value = Value(key);
    if (!value.is_array()) Fail(key, "must be a list");
    std::vector<DataObject> entries;
    for (std::size_t index = 0; index < value.size(); ++index) {
        const std::string path = PathOf(key) + "[" + std::to_string(index) + "]";
        if (!value[index].is_object()) throw LayoutError(fileName_ + ": " + path + " must be an object");
        DataObject& entry = entries.emplace_back(fileName_, path, value[index]);
        entry.file_ = file_;
    }
    return entries;
}

std::vector<std::string> DataObject::Texts(const char* key) {
    const nlohmann::json& value = Value(key);
    if (!value.is_array()) Fail(key, "must be a list of texts");
    std::vector<std::string> texts;
    for (const nlohmann::json& entry : value) {
        if (!entry.is_string()) Fail(key, "must be a list of texts");
        texts.push_back(entry.get<std::string>());
    }
    return texts;
}

}  // namespace game
