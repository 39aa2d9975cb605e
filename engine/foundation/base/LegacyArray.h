// __Array: the legacy Ref-counted array over a ccRefArray, kept by script binding code and the
// node loaders of the binary scene format.
#pragma once

#include "foundation/base/CArray.h"
#include "foundation/base/Clonable.h"
#include "foundation/base/DataVisitor.h"
#include "foundation/base/Ref.h"

namespace engine {

class __Array : public Ref, public Clonable {
public:
    __Array() = default;
    ~__Array() override;

    // Empty with room for 7, autoreleased; null when the memory is not available.
    static __Array* create();
    // Gives an array built without storage a ccRefArray of capacity 7.
    bool init();

    void addObject(Ref* object);
    bool containsObject(const Ref* object) const;
    // Removes the first occurrence.
    void removeObject(Ref* object, bool releaseObj = true);
    void removeAllObjects();

    virtual void acceptVisitor(DataVisitor& visitor);
    // Clones the clonable elements in order, up to the first null element.
    __Array* clone() const override;

    ccRefArray* data = nullptr; // owned
};

} // namespace engine
