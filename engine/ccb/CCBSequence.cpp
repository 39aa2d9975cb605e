// builder::CCBKeyframe, builder::CCBSequenceProperty and builder::CCBSequence: creation of the
// timeline records.
#include "ccb/CCBSequence.h"

#include <new>

namespace builder {

CCBKeyframe* CCBKeyframe::create()
{
    return engine::autoreleaseOrDelete(new (std::nothrow) CCBKeyframe(), true);
}

CCBKeyframe::~CCBKeyframe()
{
    if (_object)
        _object->release();
}

CCBSequenceProperty* CCBSequenceProperty::create()
{
    auto* property = new (std::nothrow) CCBSequenceProperty();
    return engine::autoreleaseOrDelete(property, property && property->init());
}

CCBSequence* CCBSequence::create()
{
    return engine::autoreleaseOrDelete(new (std::nothrow) CCBSequence(), true);
}

CCBSequence::~CCBSequence()
{
    if (_callbackChannel)
        _callbackChannel->release();
    if (_soundChannel)
        _soundChannel->release();
}

} // namespace builder
