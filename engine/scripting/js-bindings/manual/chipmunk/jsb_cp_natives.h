// The flat physics functions on `cp`: one native per library function, taking and returning
// library objects as ids of the handle table. Each native checks the argument count, converts
// every argument, then refuses whatever the library would abort on (wrong kinds and dead ids,
// masses, moments, biases, indexes, sleep rules, members added twice or absent, a locked space,
// numbers that are not finite where they reach a body) before it calls the library.
#pragma once

#include "jsb_cp_conversions.h"
#include "jsb_cp_handles.h"

#include <cstdint>

struct CpFunctionRow {
    const char* name; // the script name on `cp`
    JSNative native;
    uint16_t length;
    // The kind of library object the member returns as an id, or None.
    CpKind result;
};

// The member of that script name, or null.
const CpFunctionRow* cpFindFunctionRow(const char* name);

// The generated-style members, in the order they are defined on `cp`.
const CpFunctionRow* cpFunctionRows(size_t* count);

// Takes every member out of the space (unrooting their script objects), then frees the space.
// The space must not be locked.
void cpFreeSpaceWithMembers(cpSpace* space);

// Whether a script post-step callback of the space is running: the library is then inside its
// step (though unlocked), so the space is neither stepped nor freed.
bool cpSpaceInPostStep(cpSpace* space);
void cpSpaceNotePostStep(cpSpace* space, int delta);

// Registers a script function to run after the space's current (or next) step.
bool cpAddPostStepCallback(JSContext* cx, cpSpace* space, JS::HandleValue function);

// Frees what a script has no other way to reach once its space goes: the space's collision
// handler records and its member ids.
void cpForgetSpace(cpSpace* space);
