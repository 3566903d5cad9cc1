#pragma once
// Contract header: completed by the local-highscore work.
#include <string>
namespace engine { class World; }
namespace game {
class SaveScore {
public:
    static void SaveGame(engine::World& world, int newScore, const std::string& newName);
};
}  // namespace game
