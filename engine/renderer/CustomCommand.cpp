// The callback render command.
#include "renderer/CustomCommand.h"

namespace engine {

CustomCommand::CustomCommand()
{
    _type = Type::CUSTOM;
}

CustomCommand::~CustomCommand() = default;

void CustomCommand::init(float globalOrder, const Mat4& modelViewTransform, uint32_t flags)
{
    RenderCommand::init(globalOrder, modelViewTransform, flags);
}

void CustomCommand::init(float globalOrder)
{
    _globalOrder = globalOrder;
}

void CustomCommand::execute()
{
    // Calling an empty std::function throws std::bad_function_call, so a command whose func was
    // not set, or was set to null, draws nothing here.
    if (func)
        func();
}

} // namespace engine
