// The property keys of the names native code calls script functions by ("update", "onEnter", a
// callback name read from a file ...).
//
// A lookup by C string atomizes the name on every call, which costs as much as the lookup. Here
// a name's key is made once and kept in a small table indexed by the name's address; an entry is
// used only when its address and its text both match, so a buffer that is reused for another name
// is never mistaken for the first. Kept keys are pinned strings, valid for the context they were
// made in. At most `kJsbNamePinnedMost` distinct names are pinned per context (names made at run
// time cannot fill the runtime with strings that are never freed); past that, and for names that
// are not plain ASCII or are long, the key is made again on each call.
#pragma once

#include <cstddef>

#include "jsb_js_api.h"

constexpr size_t kJsbNamePinnedMost = 1024;

// The key a property lookup by this UTF-8 name uses (an index for "0", "1" ...). Called in the
// realm of the object that is looked at. False, with an exception pending, when the key cannot be
// made.
bool jsb_name_key(JSContext* cx, const char* name, JS::MutableHandleId key);
// The same for a name that is a string literal (or any text of static storage that never
// changes): its kept key is found by the name's address alone.
bool jsb_literal_name_key(JSContext* cx, const char* name, JS::MutableHandleId key);
