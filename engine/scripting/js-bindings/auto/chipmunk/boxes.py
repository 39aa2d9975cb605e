# Bounding boxes: the library's inline formulas.
{
    "functions": [
        {"function": "cpBBArea", "args": ["box bb"], "result": "float", "numbers": "any"},
        {"function": "cpBBCenter", "args": ["box bb"], "result": "vector", "numbers": "any"},
        {"function": "cpBBClampVect", "args": ["box bb", "vector v"], "result": "vector", "numbers": "any"},
        {"function": "cpBBContainsBB", "args": ["box bb", "box other"], "result": "flag", "numbers": "any"},
        {"function": "cpBBContainsVect", "args": ["box bb", "vector v"], "result": "flag", "numbers": "any"},
        {"function": "cpBBExpand", "args": ["box bb", "vector v"], "result": "box", "numbers": "any"},
        {"function": "cpBBIntersects", "args": ["box a", "box b"], "result": "flag", "numbers": "any"},
        {"function": "cpBBIntersectsSegment", "args": ["box bb", "vector a", "vector b"], "result": "flag", "numbers": "any"},
        {"function": "cpBBMerge", "args": ["box a", "box b"], "result": "box", "numbers": "any"},
        {"function": "cpBBMergedArea", "args": ["box a", "box b"], "result": "float", "numbers": "any"},
        {"function": "cpBBNew", "args": ["float l", "float b", "float r", "float t"], "result": "box", "numbers": "any"},
        {"function": "cpBBNewForCircle", "args": ["vector p", "float r"], "result": "box", "numbers": "any"},
        {"function": "cpBBNewForExtents", "args": ["vector c", "float hw", "float hh"], "result": "box", "numbers": "any"},
        {"function": "cpBBOffset", "args": ["box bb", "vector v"], "result": "box", "numbers": "any"},
        {"function": "cpBBSegmentQuery", "args": ["box bb", "vector a", "vector b"], "result": "float", "numbers": "any"},
        {"function": "cpBBWrapVect", "args": ["box bb", "vector v"], "result": "vector", "numbers": "any"},
    ],
}
