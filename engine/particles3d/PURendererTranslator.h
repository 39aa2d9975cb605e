// The translator of "renderer" objects: makes the render the object names (billboards, boxes,
// spheres, models, beams, ribbon trails), gives it the technique's material (texture, depth and
// blend) and its own keywords, and installs it.
#pragma once

#include <string>

#include "particles3d/PURender.h"
#include "particles3d/PUScriptTranslator.h"

namespace engine {

class PUBeamRender;
class PUParticle3DQuadRender;
class PURibbonTrailRender;

class PURendererTranslator : public PUScriptTranslator {
public:
    void translate(PUScriptCompiler* compiler, PUAbstractNode* node) override;

    // The texture path of a material's texture file for a script at `scriptPath`: a "textures"
    // folder beside the folder that holds the script's folder.
    static std::string texturePathFor(const std::string& scriptPath, const std::string& textureFile);

    // The model a "mesh_name" names: always its ".c3b" form.
    static std::string modelPathFor(const std::string& meshName);

    PURender* render = nullptr;

private:
    void translateBillboardProperty(PUScriptCompiler* compiler, PUPropertyAbstractNode* property,
                                    PUParticle3DQuadRender* quad);
    void translateBeamProperty(PUScriptCompiler* compiler, PUPropertyAbstractNode* property,
                               PUBeamRender* beam);
    void translateRibbonTrailProperty(PUScriptCompiler* compiler, PUPropertyAbstractNode* property,
                                      PURibbonTrailRender* ribbon);
    // One line per script for the values refused.
    void reportRefused(const PUAbstractNode* node, const char* what);
    std::string _reportedFile;
};

} // namespace engine
