# Areas and moments, and the library's message function (written by hand: a script's text
# is data, never a format).
{
    "functions": [
        {"function": "cpAreaForCircle", "args": ["float r1", "float r2"], "result": "float", "numbers": "any"},
        {"function": "cpAreaForSegment", "args": ["vector a", "vector b", "float radius"], "result": "float", "numbers": "any"},
        {"manual": "JSB_cpMessage", "arity": 6},
        {"function": "cpMomentForBox", "args": ["float m", "float width", "float height"], "result": "float", "numbers": "any"},
        {"function": "cpMomentForBox2", "args": ["float m", "box box"], "result": "float", "numbers": "any"},
        {"function": "cpMomentForCircle", "args": ["float m", "float r1", "float r2", "vector offset"], "result": "float", "numbers": "any"},
    ],
}
