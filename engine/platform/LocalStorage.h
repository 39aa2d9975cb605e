// Local storage: the small persistent key/value store behind the scripts' sys.localStorage, an
// SQLite database with one table `data` (key TEXT PRIMARY KEY, value TEXT) over one shared
// connection and four prepared statements. Keys and values only ever travel as bound
// parameters, so no text can change what a statement does.
//
// Failures are printed (one log line with the operation) and not reported: a failed set, remove
// or clear looks like success and a failed get finds nothing. A database that is locked by
// another connection, read-only or not a database at all is never changed or replaced by a
// failed operation, so no stored pair is lost. Main thread only.
#pragma once

#include <string>

namespace engine {

// Opens the database at `fullpath` once (":memory:" for an empty path) and creates the table
// when missing. Later calls do nothing until localStorageFree. The store counts as open even
// when opening failed; every operation then fails and prints its message.
void localStorageInit(const std::string& fullpath);
// Closes the database; the next localStorageInit opens one again.
void localStorageFree();

// One row per key: a second set replaces the value.
void localStorageSetItem(const std::string& key, const std::string& value);
// True with the value when the key has a row.
bool localStorageGetItem(const std::string& key, std::string* outValue);
void localStorageRemoveItem(const std::string& key);
void localStorageClear();

} // namespace engine
