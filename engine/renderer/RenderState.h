// engine::RenderState: the base of materials, techniques and passes, with its parent link, texture
// and StateBlock of blend, face-culling and depth settings. Binding a render state first puts back
// every setting no block of its chain asks for, then applies the blocks from the top of the chain
// down, so a pass overrides its technique, which overrides its material. A state keeps its chain's
// blocks merged while no block's settings and no chain link anywhere have changed since (a count
// of such changes, which the default block's mirroring of GL leaves alone), so a bind reads the
// state alone.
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

class LineRecord;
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
        void bindNoRestore() const;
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

        bool isBlendEnabled() const { return _settings.blendEnabled; }
        Blend getBlendSrc() const { return _settings.blendSrc; }
        Blend getBlendDst() const { return _settings.blendDst; }
        bool isCullFaceEnabled() const { return _settings.cullFaceEnabled; }
        CullFaceSide getCullFaceSide() const { return _settings.cullFaceSide; }
        FrontFace getFrontFace() const { return _settings.frontFace; }
        bool isDepthTestEnabled() const { return _settings.depthTestEnabled; }
        bool isDepthWriteEnabled() const { return _settings.depthWriteEnabled; }
        DepthFunction getDepthFunction() const { return _settings.depthFunction; }
        uint32_t getBits() const { return _settings.bits; }

        // Blocks hash as one constant and always count as changed, so that a pass's hash is
        // decided by its program and texture.
        bool isDirty() const { return true; }
        uint32_t getHash() const { return 0x12345678; }

        // A block's settings; the bits mark those that differ from GL's defaults, and only they
        // are bound.
        struct Settings {
            uint32_t bits = 0;
            DepthFunction depthFunction = DepthFunction::LESS;
            Blend blendSrc = Blend::ONE;
            Blend blendDst = Blend::ZERO;
            CullFaceSide cullFaceSide = CullFaceSide::BACK;
            FrontFace frontFace = FrontFace::CCW;
            bool cullFaceEnabled = false;
            bool depthTestEnabled = true;
            bool depthWriteEnabled = false;
            bool blendEnabled = true;

            // Takes the settings `level` asks for over these: merging the blocks of a chain from
            // the top down gives what binding them one after another leaves GL in.
            void mergeFrom(const Settings& level);
        };

    protected:
        // bindNoRestore for settings of any origin (a chain's merge).
        static void bindSettings(const Settings& settings);

        StateBlock() = default;
        ~StateBlock() override = default;

        void cloneInto(StateBlock* state) const;
        void setFrontFace(FrontFace winding);
        void updateBit(uint32_t bit, bool differs);
        // Counts a change of a block's settings (the default block's aside) or of a chain's
        // links: a merged chain made before it may no longer hold.
        void noteChange() const;
        static void countChange() { ++s_changeCount; }
        template <typename T> void change(T& setting, T value)
        {
            if (setting != value)
                noteChange();
            setting = value;
        }

        // Changes of any block's settings and of any chain's links since the program started.
        static uint64_t s_changeCount;

        Settings _settings;
    };

    // Makes the default state block when there is none; the director calls it when it starts.
    static void initialize();
    // Releases the default state block (director purge).
    static void finalize();

    const std::string& getName() const { return _name; }

    Texture2D* getTexture() const { return _texture; }
    void setTexture(Texture2D* texture);

    // Not retained: a pass's parent is its technique, a technique's its material.
    void setParent(RenderState* parent);

    StateBlock* getStateBlock() const { return _state; }
    void setStateBlock(StateBlock* state);

    // Binds this state's texture on unit 0 and brings GL into the state the chain from here up
    // asks for. `pass` is the pass being drawn.
    void bind(Pass* pass);

    // The highest ancestor of this state below `below` (null: the top of the chain); null when
    // `below` is this state.
    RenderState* getTopmost(RenderState* below);

protected:
    // The blocks of the chain from here up merged, the top first, so that each level overrides
    // the ones above it; its bits are the settings bind does not restore. Kept while no block's
    // settings and no chain's links have changed since, so a bind reads this state alone.
    const StateBlock::Settings& getChainBlock() const;
    // bind, given getChainBlock.
    void bindChainBlock(const StateBlock::Settings& chain);
    // Notes what the two read (Prefetch.h).
    void noteChainBlockLines(LineRecord& record) const;

    RenderState();
    ~RenderState() override;

    // For the subclasses' clones: block values and bits, name, texture and parent.
    void cloneInto(RenderState* renderState) const;

private:
    void mergeChainInto(StateBlock::Settings& merged) const;

    // First, beside the texture: a bind reads them.
    mutable uint64_t _chainBlockCount = UINT64_MAX;
    mutable StateBlock::Settings _chainBlock;

protected:
    RefPtr<Texture2D> _texture;
    RefPtr<StateBlock> _state;
    RenderState* _parent = nullptr;
    // Maintained by passes.
    uint32_t _hash = 0;
    bool _hashDirty = true;
    std::string _name;
};

} // namespace engine
