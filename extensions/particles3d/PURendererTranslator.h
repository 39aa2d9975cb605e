// The translator of "renderer" objects: makes the render the object names, gives it the
// technique's material (texture, depth and blend) and its own keywords, and installs it.
#pragma once

#include <string>

#include "extensions/particles3d/PURender.h"
#include "extensions/particles3d/PUScriptTranslator.h"

namespace engine {

class PURendererTranslator : public PUScriptTranslator {
public:
    void translate(PUScriptCompiler* compiler, PUAbstractNode* node) override;

    // The texture path of a material's texture file for a script at `scriptPath`: a "textures"
    // folder beside the folder that holds the script's folder.
    static std::string texturePathFor(const std::string& scriptPath, const std::string& textureFile);

    PURender* render = nullptr;

private:
    // One line per script for the values refused.
    void reportRefused(const PUAbstractNode* node, const char* what);
    std::string _reportedFile;
};

} // namespace engine
