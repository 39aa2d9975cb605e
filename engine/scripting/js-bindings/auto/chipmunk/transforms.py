# Transforms: the library's inline formulas, NaN and infinity passing as they are.
{
    "functions": [
        {"function": "cpTransformAxialScale", "args": ["vector axis", "vector pivot", "float scale"], "result": "transform", "numbers": "any"},
        {"function": "cpTransformBoneScale", "args": ["vector v0", "vector v1"], "result": "transform", "numbers": "any"},
        {"function": "cpTransformInverse", "args": ["transform t"], "result": "transform", "numbers": "any"},
        {"function": "cpTransformMult", "args": ["transform t1", "transform t2"], "result": "transform", "numbers": "any"},
        {"function": "cpTransformNew", "args": ["float a", "float b", "float c", "float d", "float tx", "float ty"], "result": "transform", "numbers": "any"},
        {"function": "cpTransformNewTranspose", "args": ["float a", "float c", "float tx", "float b", "float d", "float ty"], "result": "transform", "numbers": "any"},
        {"function": "cpTransformOrtho", "args": ["box bb"], "result": "transform", "numbers": "any"},
        {"function": "cpTransformPoint", "args": ["transform t", "vector p"], "result": "vector", "numbers": "any"},
        {"function": "cpTransformRigid", "args": ["vector translate", "float radians"], "result": "transform", "numbers": "any"},
        {"function": "cpTransformRigidInverse", "args": ["transform t"], "result": "transform", "numbers": "any"},
        {"function": "cpTransformRotate", "args": ["float radians"], "result": "transform", "numbers": "any"},
        {"function": "cpTransformScale", "args": ["float scaleX", "float scaleY"], "result": "transform", "numbers": "any"},
        {"function": "cpTransformTranslate", "args": ["vector translate"], "result": "transform", "numbers": "any"},
        {"function": "cpTransformVect", "args": ["transform t", "vector v"], "result": "vector", "numbers": "any"},
        {"function": "cpTransformWrap", "args": ["transform outer", "transform inner"], "result": "transform", "numbers": "any"},
        {"function": "cpTransformWrapInverse", "args": ["transform outer", "transform inner"], "result": "transform", "numbers": "any"},
        {"function": "cpTransformbBB", "args": ["transform t", "box bb"], "result": "box", "numbers": "any"},
    ],
}
