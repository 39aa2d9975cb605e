// What the script-API sweep (sweep.js) does not call, each entry with its reason. The keys name a
// function as the sweep reports it: "<namespace>.<Class>.<function>" for a prototype or static
// native, "<namespace>.<Class>.new" for a constructor, "<namespace>.<Class>.<field>=" for a field's
// setter, "gl.<function>" and "cp.<function>" for the namespace functions; "<namespace>.<Class>.*"
// stands for every function of the class, "*.<function>" for the function in every class, and a
// key may end in " on <receiver>" ("on an object made by new", "on a dead object") to leave the
// function out on that receiver alone.

// Functions whose effect a test must not have: they end or restart the process, reach outside the
// machine, or hold the caller by design.
var sweepEffects = {
    "cc.Director.end": "ends the director and with it the program's main loop",
    "cc.Director.restart": "restarts the script runtime, which runs the file again from its start",
    "cc.Director.popScene": "pops the only scene, which ends the director and with it the program",
    "cc.Director.popToRootScene": "pops the only scene, which ends the director and with it the program",
    "cc.Director.popToSceneStackLevel": "level 0 or 1 pops every scene, which ends the director and with it the program",
    "cc.Application.openURL": "hands the text to the desktop's browser",
    "*.retain": "holds the object until a matching release, which the sweep never makes, so it outlives the run",
};

// Known findings: calls that still crash the engine and whose mending is under way; an entry goes
// when its mending arrives. "<what fails>; known finding".
var sweepKnownFindings = {
    // Objects made without their init, and a control whose font did not load.
    "cc.ControlPotentiometer.*": "the methods of one made without its sprites (new, create()) reach the progress timer; known finding",
    "cc.ControlSwitch.*": "the methods of one made without its sprites (new, create()) reach the switch sprite; known finding",
    "cc.ControlStepper.*": "the methods of one made without its sprites (new, create()) reach its labels and sprites; known finding",
    "cc.ControlButton.setTitleBMFontForState": "a font that does not load leaves the title label without its font; known finding",
    "ccs.Bone.*": "the methods of a bone made without its armature's init (new, create()) reach its missing display manager; known finding",
    // Numbers past the int range (NaN, Infinity, 2^31, 2^53) converted with plain casts.
    "cc.ControlButton.initWithTitleAndFontNameAndFontSize": "a font size of 1e308 or Infinity is outside int when the title label draws; known finding",
    "cc.Label.setSystemFontSize": "a size of 2^53 or Infinity is outside int when the label draws; known finding",
    "cc.Label.setBMFontSize": "a size of 2^53 or Infinity is outside int when the label draws; known finding",
    "cc.LabelTTF.setFontSize": "a size of 2^53 or Infinity is outside int when the label draws; known finding",
    "cc.RenderTexture.initWithWidthAndHeight": "a width of 2^31 or Infinity is outside int; known finding",
    "cc.RenderTexture.create": "a width of 2^31 or Infinity is outside int; known finding",
    "cc.RenderTexture.new": "a width of 2^31 or Infinity is outside int; known finding",
    "cc.ParticleData.init": "a count of 2^53 overflows the particle buffers' int size; known finding",
    "ccui.EditBox.new": "a size of NaN is outside int in the inactive labels; known finding",
    "ccui.EditBox.create": "a size of NaN is outside int in the inactive labels; known finding",
    "ccui.EditBox.setFont": "a font size of 1e308 is outside int; known finding",
    "ccui.EditBox.setFontSize": "a font size of 1e308 is outside int; known finding",
    "ccui.EditBox.setPlaceholderFont": "a font size of 1e308 is outside int; known finding",
    "ccui.EditBox.setPlaceholderFontSize": "a font size of 1e308 is outside int; known finding",
    "ccui.Text.init": "a font size of -Infinity is outside int when the text draws; known finding",
    "ccui.Text.create": "a font size of -Infinity is outside int when the text draws; known finding",
    "ccui.Text.setFontSize": "a font size of -Infinity is outside int when the text draws; known finding",
    "ccui.Button.setTitleFontSize": "a font size of 2^31 is outside int; known finding",
    "ccui.TextField.setFontSize": "a font size of 2^53 is outside int; known finding",
    "ccui.TextField.create": "a font size of 2^31 is outside int; known finding",
    "ccui.TabControl.setHeaderWidth": "a header width of 2^53 is outside int; known finding",
    "ccui.TabControl.setHeaderHeight": "a header height of 2^53 is outside int; known finding",
    "ccui.TabHeader.setTitleFontSize": "a font size past int is converted when the header draws; known finding",
    "cc.ControlButton.create": "a font size of 2^53 is outside int when the title label draws; known finding",
    "cc.TextFieldTTF.initWithPlaceHolder": "a font size of Infinity is outside int when the field draws; known finding",
    "cc.Device.vibrate": "a duration of -Infinity is outside int; known finding",
    "ccs.BoneNode.setDebugDrawLength": "a length of Infinity is outside int; known finding",
    "ccs.BoneNode.create": "a length of Infinity is outside int; known finding",
    "ccs.BoneNode.setDebugDrawWidth": "a width of Infinity is outside int; known finding",
    "jsb.Terrain.getNormal": "a grid position of 2^31-1 or Infinity overflows int; known finding",
    // What the physics library asserts on, passed to it unchecked.
    "cp.spaceUseSpatialHash": "the library asserts on a cell size or count it cannot hash with; known finding",
    "cp.Space.useSpatialHash": "the library asserts on a cell size or count it cannot hash with; known finding",
    "cp.spaceSetDamping": "the library asserts on a negative damping; known finding",
    "cp.Space.setDamping": "the library asserts on a negative damping; known finding",
    "cp.bodyUpdateVelocity": "the library asserts on a body of zero moment; known finding",
    "cp.Body.updateVelocity": "the library asserts on a body of zero moment; known finding",
};

// Findings not mended yet: each entry says what fails.
var sweepOpenFindings = {
};

var sweepExclusions = Object.assign({}, sweepEffects, sweepKnownFindings, sweepOpenFindings);
