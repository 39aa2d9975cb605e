// Mirrors of direct GL blend, cull and depth changes into the render state's default state
// block, which shadows that GL state; each does nothing while no default block exists (before
// RenderState::initialize and after RenderState::finalize).
#pragma once

#include <GLES2/gl2.h>

#include "renderer/RenderState.h"

namespace engine {
namespace RenderDefaultState {

inline void setDepthTest(bool enabled)
{
    if (RenderState::StateBlock* block = RenderState::StateBlock::_defaultState)
        block->setDepthTest(enabled);
}
inline void setDepthWrite(bool enabled)
{
    if (RenderState::StateBlock* block = RenderState::StateBlock::_defaultState)
        block->setDepthWrite(enabled);
}
inline void setDepthFunction(GLenum function)
{
    if (RenderState::StateBlock* block = RenderState::StateBlock::_defaultState)
        block->setDepthFunction(static_cast<RenderState::DepthFunction>(function));
}
inline void setCullFace(bool enabled)
{
    if (RenderState::StateBlock* block = RenderState::StateBlock::_defaultState)
        block->setCullFace(enabled);
}
inline void setBlend(bool enabled)
{
    if (RenderState::StateBlock* block = RenderState::StateBlock::_defaultState)
        block->setBlend(enabled);
}

} // namespace RenderDefaultState
} // namespace engine
