// engine::Material: how a mesh is drawn, as a list of named techniques (one of them current),
// each a list of passes. Materials are read from ".material" property files or built around one
// program state. Reading a file compiles its programs and loads its textures synchronously, so
// it happens on the GL thread.
//
// File layout: the top namespace (or, when that has no word, its first child) is the material,
// its id the material's name; "technique" children hold "pass" children, which hold a "shader"
// (vertexShader, fragmentShader, defines, uniform values and "sampler" children); "renderState"
// namespaces in the material, a technique or a pass set that level's state block. Unknown
// namespaces are skipped, except inside a pass, where one ends the reading of that pass.
#pragma once

#include <sys/types.h>

#include <string>

#include "foundation/base/Vector.h"
#include "renderer/RenderState.h"

namespace engine {

class GLProgramState;
class Node;
class Pass;
class Properties;
class Technique;

class Material : public RenderState {
    friend class Pass;
    friend class Technique;

public:
    // Autoreleased; null when the path does not resolve or the file cannot be parsed (the
    // property reader logs why).
    static Material* createWithFilename(const std::string& path);
    // From an already parsed material namespace; autoreleased.
    static Material* createWithProperties(Properties* materialProperties);
    // One technique, current, with one pass drawing with `state`; autoreleased.
    static Material* createWithGLStateProgram(GLProgramState* state);

    const std::string& getName() const { return _materialName; }
    void setName(const std::string& name) { _materialName = name; }

    // The current technique.
    Technique* getTechnique() const { return _currentTechnique; }
    const Vector<Technique*>& getTechniques() const { return _techniques; }
    ssize_t getTechniqueCount() const { return static_cast<ssize_t>(_techniques.size()); }
    // Null for an index at or past the count.
    Technique* getTechniqueByIndex(ssize_t index) const;
    // The first technique with that name, or null.
    Technique* getTechniqueByName(const std::string& name) const;
    // Makes the first technique with that name current; no such technique changes nothing.
    void setTechnique(const std::string& techniqueName);
    // Appends and retains; neither the technique's parent nor the current technique changes.
    void addTechnique(Technique* technique);

    // Autoreleased copy with cloned techniques and an empty name; the technique named as the
    // current one is current.
    virtual Material* clone() const;

    // Notes what a draw with the current technique reads (Prefetch.h): the material's fields and
    // state block, the technique's pass list, and what binding each pass reads.
    void noteDrawLines(LineRecord& record) const;
    // What a mesh's draw reads: the same down to each pass's program state and its stamp.
    void noteVisitLines(LineRecord& record) const;

protected:
    Material();
    ~Material() override;

    // The fields, state block and pass list both of those read.
    void notePassList(LineRecord& record) const;

    bool initWithGLProgramState(GLProgramState* state);
    bool initWithFile(const std::string& fullPath);
    bool initWithProperties(Properties* materialProperties);

    // The node the material is drawn for; not retained.
    void setTarget(Node* target) { _target = target; }
    Node* getTarget() const { return _target; }

    bool parseProperties(Properties* materialProperties);
    bool parseTechnique(Properties* techniqueProperties);
    bool parsePass(Technique* technique, Properties* passProperties);
    bool parseShader(Pass* pass, Properties* shaderProperties);
    bool parseSampler(GLProgramState* glProgramState, Properties* samplerProperties);
    bool parseUniform(GLProgramState* glProgramState, Properties* properties, const char* uniformName);
    bool parseRenderState(RenderState* renderState, Properties* properties);

    std::string _materialName;
    Vector<Technique*> _techniques;
    Technique* _currentTechnique = nullptr;
    Node* _target = nullptr;
};

} // namespace engine
