#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math/color.h"
#include "engine/math/vector3.h"

namespace game {

// One object of a data file (a template's look, a burst, a skin), read as strictly as the layout
// files are: a missing or malformed value, or a key nobody reads, is a LayoutError that names the
// file and the key's path ("templates.json: missile.drawOrder must be a whole number"), so that a
// misspelt key fails the tests instead of silently leaving a default.
class DataObject {
public:
    // The whole file; its top level must be an object. "comment" is allowed there and ignored.
    static DataObject ParseFile(const std::string& fileName, std::string_view text);

    DataObject(std::string fileName, std::string path, const nlohmann::json& json);
    // Every key must have been read by the time the object goes: a reader calls Finish when done.
    void Finish() const;

    const std::string& FileName() const { return fileName_; }
    bool Has(const char* key) const { return json_->contains(key); }
    // The object's keys, by name.
    std::vector<std::string> Keys() const;

    std::string Text(const char* key);
    float Number(const char* key);
    int WholeNumber(const char* key);
    engine::Vector2 Pair(const char* key);
    engine::Vector3 Triple(const char* key);
    // A palette name or #rrggbb[aa], as the layout files write colours.
    engine::Color Colour(const char* key);
    DataObject Object(const char* key);
    // A list of objects, each with its index in its path.
    std::vector<DataObject> List(const char* key);
    // A list of texts.
    std::vector<std::string> Texts(const char* key);

    [[noreturn]] void Fail(const std::string& key, const std::string& why) const;

private:
    const nlohmann::json& Value(const char* key);
    std::string PathOf(const std::string& key) const { return path_.empty() ? key : path_ + "." + key; }

    std::string fileName_;
    std::string path_;
    const nlohmann::json* json_;
    // The parsed file, held by the top-level object so that the objects read from it stay valid.
    std::shared_ptr<const nlohmann::json> file_;
    std::set<std::string, std::less<>> used_;
};

}  // namespace game
