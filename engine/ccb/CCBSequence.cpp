// builder::CCBKeyframe, builder::CCBSequenceProperty and builder::CCBSequence: creation of the
// timeline records.
#include "ccb/CCBSequence.h"

#include <new>

namespace builder {

// Builds the timeline records with a non-throwing new and passes each to autoreleaseOrDelete, so
// code that wants to keep a record must hold its own reference. A property record also runs
// init(), guarded against a failed allocation.
CCBKeyframe* CCBKeyframe::create()
{
    return engine::autoreleaseOrDelete(new (std::nothrow) CCBKeyframe(), true);
}

CCBKeyframe::~CCBKeyframe() = default;

CCBSequenceProperty* CCBSequenceProperty::create()
{
    auto* property = new (std::nothrow) CCBSequenceProperty();
    return engine::autoreleaseOrDelete(property, property && property->init());
}

CCBSequence* CCBSequence::create()
{
    return engine::autoreleaseOrDelete(new (std::nothrow) CCBSequence(), true);
}

CCBSequence::~CCBSequence() = default;

} // namespace builder
