// Local storage over SQLite (see LocalStorage.h).
#include "platform/LocalStorage.h"

#include <sqlite3.h>

#include "foundation/base/Log.h"

namespace engine {

namespace {

bool s_localStorageInitialised = false;
sqlite3* s_localStorageDb = nullptr;
sqlite3_stmt* s_localStorageSelect = nullptr;
sqlite3_stmt* s_localStorageUpdate = nullptr;
sqlite3_stmt* s_localStorageRemove = nullptr;
sqlite3_stmt* s_localStorageClear = nullptr;

// Each result is judged on its own: OR-ing result codes together, as is often done, lets an
// error such as SQLITE_ERROR (1) hide inside SQLITE_DONE (101).
bool localStorageFine(int result, bool rowAllowed = false)
{
    return result == SQLITE_OK || result == SQLITE_DONE || (rowAllowed && result == SQLITE_ROW);
}

int localStorageBindText(sqlite3_stmt* statement, int index, const std::string& text)
{
    // The whole text, zero bytes included: a value is stored exactly as it was given.
    return sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

} // namespace

void localStorageInit(const std::string& fullpath)
{
    if (s_localStorageInitialised)
        return;
    const std::string path = fullpath.empty() ? std::string(":memory:") : fullpath;
    int opened =
        sqlite3_open_v2(path.c_str(), &s_localStorageDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);

    sqlite3_stmt* create = nullptr;
    bool createFailed = !localStorageFine(sqlite3_prepare_v2(
        s_localStorageDb, "CREATE TABLE IF NOT EXISTS data(key TEXT PRIMARY KEY,value TEXT);", -1, &create,
        nullptr));
    createFailed |= !localStorageFine(sqlite3_step(create));
    createFailed |= !localStorageFine(sqlite3_finalize(create));
    if (createFailed)
        log("Error in CREATE TABLE");

    bool prepareFailed = false;
    const struct {
        const char* sql;
        sqlite3_stmt** statement;
    } statements[] = {
        {"SELECT value FROM data WHERE key=?;", &s_localStorageSelect},
        {"REPLACE INTO data (key, value) VALUES (?,?);", &s_localStorageUpdate},
        {"DELETE FROM data WHERE key=?;", &s_localStorageRemove},
        {"DELETE FROM data;", &s_localStorageClear},
    };
    for (const auto& entry : statements) {
        if (sqlite3_prepare_v2(s_localStorageDb, entry.sql, -1, entry.statement, nullptr) != SQLITE_OK) {
            prepareFailed = true;
            sqlite3_finalize(*entry.statement);
            *entry.statement = nullptr;
        }
    }
    if (opened != SQLITE_OK || prepareFailed)
        log("Error initializing DB");
    s_localStorageInitialised = true;
}

void localStorageFree()
{
    if (!s_localStorageInitialised)
        return;
    sqlite3_finalize(s_localStorageSelect);
    sqlite3_finalize(s_localStorageUpdate);
    sqlite3_finalize(s_localStorageRemove);
    sqlite3_finalize(s_localStorageClear);
    s_localStorageSelect = s_localStorageUpdate = s_localStorageRemove = s_localStorageClear = nullptr;
    sqlite3_close(s_localStorageDb);
    s_localStorageDb = nullptr;
    s_localStorageInitialised = false;
}

void localStorageSetItem(const std::string& key, const std::string& value)
{
    ENGINE_FAIL_IF(!s_localStorageUpdate, , "Error in localStorage.setItem()");
    bool failed = !localStorageFine(localStorageBindText(s_localStorageUpdate, 1, key));
    failed |= !localStorageFine(localStorageBindText(s_localStorageUpdate, 2, value));
    failed |= !localStorageFine(sqlite3_step(s_localStorageUpdate));
    failed |= !localStorageFine(sqlite3_reset(s_localStorageUpdate));
    if (failed)
        log("Error in localStorage.setItem()");
}

bool localStorageGetItem(const std::string& key, std::string* outValue)
{
    ENGINE_FAIL_IF(!s_localStorageSelect, false, "Error in localStorage.getItem()");
    bool failed = !localStorageFine(sqlite3_reset(s_localStorageSelect));
    failed |= !localStorageFine(localStorageBindText(s_localStorageSelect, 1, key));
    const int stepped = failed ? SQLITE_ERROR : sqlite3_step(s_localStorageSelect);
    failed |= !localStorageFine(stepped, true);
    bool found = false;
    if (failed) {
        log("Error in localStorage.getItem()");
    } else if (stepped == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(s_localStorageSelect, 0);
        const int bytes = sqlite3_column_bytes(s_localStorageSelect, 0);
        if (outValue)
            outValue->assign(text ? reinterpret_cast<const char*>(text) : "",
                             text ? static_cast<size_t>(bytes) : 0);
        found = true;
    }
    // A statement left stepping holds a read lock that would keep other connections from writing.
    sqlite3_reset(s_localStorageSelect);
    return found;
}

void localStorageRemoveItem(const std::string& key)
{
    ENGINE_FAIL_IF(!s_localStorageRemove, , "Error in localStorage.removeItem()");
    bool failed = !localStorageFine(localStorageBindText(s_localStorageRemove, 1, key));
    failed |= !localStorageFine(sqlite3_step(s_localStorageRemove));
    failed |= !localStorageFine(sqlite3_reset(s_localStorageRemove));
    if (failed)
        log("Error in localStorage.removeItem()");
}

void localStorageClear()
{
    ENGINE_FAIL_IF(!s_localStorageClear, , "Error in localStorage.clear()");
    const int result = sqlite3_step(s_localStorageClear);
    sqlite3_reset(s_localStorageClear);
    if (!localStorageFine(result))
        log("Error in localStorage.clear()");
}

} // namespace engine
