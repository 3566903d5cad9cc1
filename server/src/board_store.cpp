/*
 * Chooses the storage backend from the database setting alone: a PostgreSQL address prefix selects
 * that store, anything else is taken as an SQLite file path.
 */
#include "board_store.h"

#include <filesystem>

#include "postgres_board_store.h"
#include "settings.h"
#include "sqlite_board_store.h"

namespace chompstop::server {

std::unique_ptr<BoardStore> BoardStore::Open(const Settings& settings) {
    const std::string& database = settings.database;
    if (database.rfind("postgres://", 0) == 0 || database.rfind("postgresql://", 0) == 0) {
        return std::make_unique<PostgresBoardStore>(database);
    }
    std::filesystem::path file = database;
    // Only the default location has its directory created here; a given path is passed on
    // unchanged.
    if (database.empty()) {
        std::filesystem::create_directories(settings.dataDirectory);
        file = settings.dataDirectory / "leaderboard.sqlite3";
    }
    return std::make_unique<SqliteBoardStore>(file);
}

}  // namespace chompstop::server
