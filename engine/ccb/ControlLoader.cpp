// builder::ControlLoader and builder::ControlButtonLoader: the control flags and callback, and the
// button's per-state properties.
#include "ccb/ControlLoader.h"

#include "gui/controls/ControlButton.h"

#include <cstring>

namespace builder {

using engine::extension::Control;
using engine::extension::ControlButton;

namespace {

// Whether `name` is `prefix` followed by "|1", "|2" or "|3", and the control state it names.
bool statePropertyIs(const char* name, const char* prefix, Control::State* state)
{
    const size_t length = std::strlen(prefix);
    // The tests stop at the first one that holds, which keeps the indexing inside the string: the
    // character after the prefix is read only once the prefix has matched, and each later one only
    // when the one before it was not the terminator. With the prefix "title" (length 5), "title|2"
    // gets through, while "titleTTF|1" is turned away because name[5] is 'T'.
    if (std::strncmp(name, prefix, length) != 0 || name[length] != '|' || name[length + 1] == '\0' ||
        name[length + 2] != '\0')
        return false;
    switch (name[length + 1]) {
    case '1':
        *state = Control::State::NORMAL;
        return true;
    case '2':
        *state = Control::State::HIGHLIGHTED;
        return true;
    case '3':
        *state = Control::State::DISABLED;
        return true;
    // A name such as "title|4" has the right shape but names no state. Here, as on the earlier
    // false return, `state` is left unwritten, so callers may use it only after a true result.
    default:
        return false;
    }
}

// The cast is not checked at run time: the node has to be a ControlButton, which is what
// createNode() of this loader makes.
ControlButton* button(engine::Node* node)
{
    return static_cast<ControlButton*>(node);
}

} // namespace

// Names not handled here go on to NodeLoader, which applies its own flags such as "visible" and
// keeps the remaining ones as custom properties.
void ControlLoader::onHandlePropTypeCheck(engine::Node* node, engine::Node* parent, const char* name,
                                          bool value, CCBReader* reader)
{
    if (propertyIs(name, "enabled"))
        static_cast<Control*>(node)->setEnabled(value);
    else if (propertyIs(name, "selected"))
        static_cast<Control*>(node)->setSelected(value);
    else
        NodeLoader::onHandlePropTypeCheck(node, parent, name, value, reader);
}

void ControlLoader::onHandlePropTypeBlockControl(engine::Node* node, engine::Node* parent, const char* name,
                                                 const BlockControlData* value, CCBReader* reader)
{
    if (!propertyIs(name, "ccControl")) {
        NodeLoader::onHandlePropTypeBlockControl(node, parent, name, value, reader);
        return;
    }
    // The name was recognised above, so a null value ends here quietly instead of being reported
    // by the base as an unexpected property.
    if (value)
        static_cast<Control*>(node)->addTargetWithActionForControlEvents(
            value->target, value->selControlHandler, static_cast<Control::EventType>(value->controlEvents));
}

// ---- [Button] -----------------------------------------------------------------------------------

engine::Node* ControlButtonLoader::createNode(engine::Node*, CCBReader*)
{
    return ControlButton::create();
}

// First link of a chain: the button's own flag is tested here, then ControlLoader tries "enabled"
// and "selected", then NodeLoader takes the rest.
void ControlButtonLoader::onHandlePropTypeCheck(engine::Node* node, engine::Node* parent, const char* name,
                                                bool value, CCBReader* reader)
{
    if (propertyIs(name, "zoomOnTouchDown"))
        button(node)->setZoomOnTouchDown(value);
    else
        ControlLoader::onHandlePropTypeCheck(node, parent, name, value, reader);
}

// A name without a state suffix, plain "title" for instance, does not match and ends up in
// NodeLoader, which stores string properties as custom ones.
void ControlButtonLoader::onHandlePropTypeString(engine::Node* node, engine::Node* parent, const char* name,
                                                 const std::string& value, CCBReader* reader)
{
    Control::State state;
    if (statePropertyIs(name, "title", &state))
        button(node)->setTitleForState(value, state);
    else
        ControlLoader::onHandlePropTypeString(node, parent, name, value, reader);
}

void ControlButtonLoader::onHandlePropTypeFontTTF(engine::Node* node, engine::Node* parent, const char* name,
                                                  const std::string& value, CCBReader* reader)
{
    Control::State state;
    if (statePropertyIs(name, "titleTTF", &state))
        button(node)->setTitleTTFForState(value, state);
    else
        ControlLoader::onHandlePropTypeFontTTF(node, parent, name, value, reader);
}

// The size arrives with the resolution scale already multiplied in by readPropertyFloatScale(), so
// it must not be scaled again here.
void ControlButtonLoader::onHandlePropTypeFloatScale(engine::Node* node, engine::Node* parent,
                                                     const char* name, float value, CCBReader* reader)
{
    Control::State state;
    if (statePropertyIs(name, "titleTTFSize", &state))
        button(node)->setTitleTTFSizeForState(value, state);
    else
        ControlLoader::onHandlePropTypeFloatScale(node, parent, name, value, reader);
}

void ControlButtonLoader::onHandlePropTypePoint(engine::Node* node, engine::Node* parent, const char* name,
                                                const engine::Vec2& value, CCBReader* reader)
{
    // Places the title label, not the button; the button's own "anchorPoint" falls through to
    // NodeLoader.
    if (propertyIs(name, "labelAnchorPoint"))
        button(node)->setLabelAnchorPoint(value);
    else
        ControlLoader::onHandlePropTypePoint(node, parent, name, value, reader);
}

void ControlButtonLoader::onHandlePropTypeSize(engine::Node* node, engine::Node* parent, const char* name,
                                               const engine::Size& value, CCBReader* reader)
{
    // The key has a single "r" and must match the text in the document, whatever the setter is
    // called. With another spelling the property would reach NodeLoader and be logged as
    // unexpected.
    if (propertyIs(name, "preferedSize"))
        button(node)->setPreferredSize(value);
    else
        ControlLoader::onHandlePropTypeSize(node, parent, name, value, reader);
}

void ControlButtonLoader::onHandlePropTypeSpriteFrame(engine::Node* node, engine::Node* parent,
                                                      const char* name, engine::SpriteFrame* value,
                                                      CCBReader* reader)
{
    Control::State state;
    // The name is tested before the frame, so a null frame for a known state leaves that state's
    // background as it is and causes no log line. Testing the frame first would send such a record
    // to the base as unexpected.
    if (!statePropertyIs(name, "backgroundSpriteFrame", &state))
        ControlLoader::onHandlePropTypeSpriteFrame(node, parent, name, value, reader);
    else if (value)
        button(node)->setBackgroundSpriteFrameForState(value, state);
}

void ControlButtonLoader::onHandlePropTypeColor3(engine::Node* node, engine::Node* parent, const char* name,
                                                 const engine::Color3B& value, CCBReader* reader)
{
    Control::State state;
    if (statePropertyIs(name, "titleColor", &state))
        button(node)->setTitleColorForState(value, state);
    else
        ControlLoader::onHandlePropTypeColor3(node, parent, name, value, reader);
}

} // namespace builder
