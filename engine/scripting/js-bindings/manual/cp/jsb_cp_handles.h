// The ids through which scripts name physics-library objects.
//
// Pointers on this platform do not fit the 32-bit numbers scripts see, so every library object
// that reaches a script gets an id from one table: slot, kind and generation packed in 32 bits,
// 0 for null. Freeing an object bumps its slot's generation, so an id kept past the free (or
// forged, or of another kind) resolves to nothing instead of to freed memory. Arbiters live only
// inside a callback or an iteration: their ids are retired when it returns.
//
// Each slot may also hold the script object bound to the library object (weakly: the binding
// does not keep it alive, and it follows the object when the collector moves it) and a strong
// root that keeps that object alive while its library object is in a space.
//
// The table also counts, for each body, the shapes and joints that name it (whether or not they
// are in a space), and marks the objects whose owning script object was collected before they
// could be freed (orphans): a body some shape or joint still names, or an object whose space was
// stepping; and the static body of a freed space that shapes or joints still name. The calls of
// jsb_cp_natives.h free an orphan as soon as nothing holds it.
//
// Main thread only.
#pragma once

#include <chipmunk/chipmunk.h>
#include <cstdint>
#include <memory>
#include <vector>

#include "scripting/js-bindings/manual/jsb_js_api.h"

enum class CpKind : uint8_t { None = 0, Space = 1, Body = 2, Shape = 3, Constraint = 4, Arbiter = 5 };

// The kind an id names for each library type.
template <class T> struct CpKindOf;
template <> struct CpKindOf<cpSpace> {
    static constexpr CpKind value = CpKind::Space;
};
template <> struct CpKindOf<cpBody> {
    static constexpr CpKind value = CpKind::Body;
};
template <> struct CpKindOf<cpShape> {
    static constexpr CpKind value = CpKind::Shape;
};
template <> struct CpKindOf<cpConstraint> {
    static constexpr CpKind value = CpKind::Constraint;
};
template <> struct CpKindOf<cpArbiter> {
    static constexpr CpKind value = CpKind::Arbiter;
};

namespace cpids {

// The id of `object`, entered in the table when it has none; 0 for null.
int32_t idFor(void* object, CpKind kind);
template <class T> int32_t idOf(T* object)
{
    return idFor(object, CpKindOf<T>::value);
}

// The live object an id names when it is of `kind`; null for 0, stale, forged or other kinds.
void* resolve(int32_t id, CpKind kind);
template <class T> T* resolveAs(int32_t id)
{
    return static_cast<T*>(resolve(id, CpKindOf<T>::value));
}

// The live object an id names, of any kind.
void* resolveAny(int32_t id);

// The object is about to be freed (or an arbiter's callback ended): its id stops resolving.
void retire(void* object);

// The script object bound to the object, or null.
JSObject* scriptObject(void* object);
// Binds (or, with null, unbinds) the script object of `object`; the object must have an id.
// `owner` tells whether that script object owns it.
void bindScriptObject(void* object, JSObject* script, bool owner = false);
// Whether the script object bound to the object owns it.
bool boundToOwner(void* object);

// Whether the object has a live id.
bool known(void* object);

// The script object a script stored in a body that has no owning script object (kept alive with
// the body's id), or null; see jsb_cp_body_user_data.
JSObject* userData(void* object);
void setUserData(void* object, JSObject* data);

// Keeps the bound script object alive (while its library object is in a space) or lets it go.
void setRooted(void* object, bool rooted);
bool isRooted(void* object);

// The owning script object was collected while something held the library object; a new script
// object made for it (adopting it) ends that.
void setOrphan(void* object, bool orphan);
bool isOrphan(void* object);

// How many live shapes and joints name the body.
uint32_t namers(cpBody* body);
// The bodies a shape or joint counted as naming when it got its id (a shape's new body replaces
// its old one through renameBody); null where none.
void namedBodies(void* object, cpBody* out[2]);
void renameBody(cpShape* shape, cpBody* body);

// The library objects alive that scripts made or were given: spaces, bodies (not a space's own
// static body while it is part of its space), shapes and joints. Arbiters, which the library keeps
// and reuses, are not counted.
struct LiveObjects {
    size_t spaces = 0, bodies = 0, shapes = 0, constraints = 0;
    size_t total() const { return spaces + bodies + shapes + constraints; }
};
LiveObjects liveObjects();

// Called from the runtime's weak-pointer sweep (it gives the spaces whose owning script objects
// were bound and died) and when the runtime goes.
std::vector<cpSpace*> sweep(JSTracer* trc);
void trace(JSTracer* trc);
void reset();

// Retires every id handed out while it lives: arbiters met in one callback or iteration.
class ArbiterScope {
public:
    // An arbiter already known (a callback inside another one's) stays for the outer one.
    explicit ArbiterScope(cpArbiter* arbiter) : _arbiter(known(arbiter) ? nullptr : arbiter) {}
    ~ArbiterScope()
    {
        if (_arbiter)
            retire(_arbiter);
    }
    ArbiterScope(const ArbiterScope&) = delete;
    ArbiterScope& operator=(const ArbiterScope&) = delete;

private:
    cpArbiter* _arbiter;
};

} // namespace cpids
