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

// Findings not mended yet: each entry says what fails.
var sweepOpenFindings = {
    "cc.TextFieldTTF.appendString": "a text of 2^20 characters in a field of a fixed width is wrapped by the system font's shaper, which takes minutes over a line with no break in it",
};

var sweepExclusions = Object.assign({}, sweepEffects, sweepOpenFindings);
