// engine::RenderState: the base of materials, techniques and passes, with its parent link, texture
// and StateBlock of blend, face-culling and depth settings. Binding a render state first puts back
// every setting no block of its chain asks for, then applies the blocks from the top of the chain
// down, so a pass overrides its technique, which overrides its material.
//
// The default state block (StateBlock::_defaultState) is the process-wide shadow of the blend, cull
// and depth state GL currently has; its bits mark the settings that differ from the nominal
// defaults, so restoring touches only what was changed. Code that changes these GL settings
// directly writes the new value into it through the setters. GL thread only.
#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <string>

#include "foundation/base/Ref.h"
#include "renderer/RenderTypes.h"

namespace engine {

class Texture2D;
class Pass;

class RenderState : public Ref {
public:
    // Blend factors, each the GL enum of its name.
    enum class Blend : GLenum {
        ZERO = GL_ZERO,
        ONE = GL_ONE,
        SRC_COLOR = GL_SRC_COLOR,
        ONE_MINUS_SRC_COLOR = GL_ONE_MINUS_SRC_COLOR,
        DST_COLOR = GL_DST_COLOR,
        ONE_MINUS_DST_COLOR = GL_ONE_MINUS_DST_COLOR,
        SRC_ALPHA = GL_SRC_ALPHA,
        ONE_MINUS_SRC_ALPHA = GL_ONE_MINUS_SRC_ALPHA,
        DST_ALPHA = GL_DST_ALPHA,
        ONE_MINUS_DST_ALPHA = GL_ONE_MINUS_DST_ALPHA,
        CONSTANT_ALPHA = GL_CONSTANT_ALPHA,
        ONE_MINUS_CONSTANT_ALPHA = GL_ONE_MINUS_CONSTANT_ALPHA,
        SRC_ALPHA_SATURATE = GL_SRC_ALPHA_SATURATE,
    };

    enum class DepthFunction : GLenum {
        NEVER = GL_NEVER,
        LESS = GL_LESS,
        EQUAL = GL_EQUAL,
        LEQUAL = GL_LEQUAL,
        GREATER = GL_GREATER,
        NOTEQUAL = GL_NOTEQUAL,
        GEQUAL = GL_GEQUAL,
        ALWAYS = GL_ALWAYS,
    };

    enum class CullFaceSide : GLenum {
        BACK = GL_BACK,
        FRONT = GL_FRONT,
        FRONT_AND_BACK = GL_FRONT_AND_BACK,
    };

    enum class FrontFace : GLenum {
        CW = GL_CW,
        CCW = GL_CCW,
    };

    class StateBlock : public Ref {
        friend class RenderState;

    public:
        // Bits of getBits: one per setting, set exactly while the setting differs from its
        // nominal default.
        enum : uint32_t {
            RS_BLEND = 0x01,
            RS_BLEND_FUNC = 0x02,
            RS_CULL_FACE = 0x04,
            RS_DEPTH_TEST = 0x08,
            RS_DEPTH_WRITE = 0x10,
            RS_DEPTH_FUNC = 0x20,
            RS_CULL_FACE_SIDE = 0x40,
            RS_FRONT_FACE = 0x800,
            RS_ALL_ONES = 0xFFFFFFFF,
        };

        // The shadow of GL's blend, cull and depth state; exists between RenderState::initialize
        // and RenderState::finalize, null otherwise.
        static StateBlock* _defaultState;

        // Autoreleased; nominal defaults and no bits.
        static StateBlock* create();

        // restore with this block's bits, then bindNoRestore.
        void bind();
        // Applies the settings whose bits are set here, issuing GL calls only for values the
        // default block does not already shadow.
        void bindNoRestore();
        // Puts every setting the default block marks as changed, and `overrideBits` does not
        // claim, back to its nominal default.
        static void restore(uint32_t overrideBits);

        // One setting by its ".material" key and value word; unknown keys change nothing and
        // unknown words give the setting's default.
        void setState(const std::string& key, const std::string& value);

        void setBlend(bool enabled);
        void setBlendFunc(const BlendFunc& blendFunc);
        void setBlendSrc(Blend blend);
        void setBlendDst(Blend blend);
        void setCullFace(bool enabled);
        void setCullFaceSide(CullFaceSide side);
        void setDepthTest(bool enabled);
        void setDepthWrite(bool enabled);
        void setDepthFunction(DepthFunction func);

        bool isBlendEnabled() const { return _blendEnabled; }
        Blend getBlendSrc() const { return _blendSrc; }
        Blend getBlendDst() const { return _blendDst; }
        bool isCullFaceEnabled() const { return _cullFaceEnabled; }
        CullFaceSide getCullFaceSide() const { return _cullFaceSide; }
        FrontFace getFrontFace() const { return _frontFace; }
        bool isDepthTestEnabled() const { return _depthTestEnabled; }
        bool isDepthWriteEnabled() const { return _depthWriteEnabled; }
        DepthFunction getDepthFunction() const { return _depthFunction; }
        uint32_t getBits() const { return _bits; }

        // Blocks hash as one constant and always count as changed, so that a pass's hash is
        // decided by its program and texture.
        bool isDirty() const { return true; }
        uint32_t getHash() const { return 0x12345678; }

    protected:
        StateBlock() = default;
        ~StateBlock() override = default;

        void cloneInto(StateBlock* state) const;
        void setFrontFace(FrontFace winding);
        void updateBit(uint32_t bit, bool differs);

        bool _cullFaceEnabled = false;
        bool _depthTestEnabled = true;
        bool _depthWriteEnabled = false;
        DepthFunction _depthFunction = DepthFunction::LESS;
        bool _blendEnabled = true;
        Blend _blendSrc = Blend::ONE;
        Blend _blendDst = Blend::ZERO;
        CullFaceSide _cullFaceSide = CullFaceSide::BACK;
        FrontFace _frontFace = FrontFace::CCW;
        uint32_t _bits = 0;
    };

    // Makes the default state block when there is none; the director calls it when it starts.
    static void initialize();
    // Releases the default state block (director purge).
    static void finalize();

    const std::string& getName() const { return _name; }

    Texture2D* getTexture() const { return _texture; }
    void setTexture(Texture2D* texture);

    // Not retained: a pass's parent is its technique, a technique's its material.
    void setParent(RenderState* parent) { _parent = parent; }

    StateBlock* getStateBlock() const { return _state; }
    void setStateBlock(StateBlock* state);

    // Binds this state's texture on unit 0 and brings GL into the state the chain from here up
    // asks for. `pass` is the pass being drawn.
    void bind(Pass* pass);

    // The highest ancestor of this state below `below` (null: the top of the chain); null when
    // `below` is this state.
    RenderState* getTopmost(RenderState* below);

protected:
    // The settings some block of the chain from here up asks for: the bits bind does not restore.
    uint32_t getChainBits() const;
    // bind, given getChainBits.
    void bindWithChainBits(Pass* pass, uint32_t chainBits);

    RenderState();
    ~RenderState() override;

    // For the subclasses' clones: block values and bits, name, texture and parent.
    void cloneInto(RenderState* renderState) const;

    // Maintained by passes.
    uint32_t _hash = 0;
    bool _hashDirty = true;
    StateBlock* _state = nullptr;
    RenderState* _parent = nullptr;
    std::string _name;
    Texture2D* _texture = nullptr;
};

} // namespace engine
