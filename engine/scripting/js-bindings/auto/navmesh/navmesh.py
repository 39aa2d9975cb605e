# Navigation meshes: jsb.NavMesh (a tile-cache file and its geometry, stepped by its scene), and the
# components that live on nodes: jsb.NavMeshAgent walks its node along the mesh, jsb.NavMeshObstacle
# blocks the mesh around its node.
#
# An avoidance type and a filter type index fixed tables of the crowd (8 and 16 entries): one past
# them is refused. Agent parameters are written by hand (manual/navmesh/).
# Format: tools/bindgen/README.md.
{
    "classes": [
        {
            "script": "NavMeshObstacle",
            "native": "engine::NavMeshObstacle",
            "header": "navmesh/NavMeshObstacle.h",
            "parent": "engine::Component",
            "functions": [
                {"script": "getSyncFlag", "result": "int"},
                {"script": "initWith", "args": ["float radius", "float height"], "result": "bool"},
                {"script": "syncToObstacle"},
                {"script": "syncToNode"},
                {"script": "getHeight", "result": "float"},
                {"script": "setSyncFlag", "args": ["int flag"]},
                {"script": "getRadius", "result": "float"},
            ],
            "static_functions": [
                {"script": "create", "args": ["float radius", "float height"], "result": "new object NavMeshObstacle"},
                {"script": "getNavMeshObstacleComponentName", "result": "string"},
            ],
        },
        {
            "script": "NavMeshAgent",
            "native": "engine::NavMeshAgent",
            "header": "navmesh/NavMeshAgent.h",
            "parent": "engine::Component",
            "functions": [
                {"script": "setMaxSpeed", "args": ["float maxSpeed"]},
                {"script": "syncToNode"},
                {"script": "completeOffMeshLink"},
                {"script": "getSeparationWeight", "result": "float"},
                {"script": "setAutoTraverseOffMeshLink", "args": ["bool enabled"]},
                {"script": "getCurrentVelocity", "result": "Vec3"},
                {"script": "syncToAgent"},
                {"script": "isOnOffMeshLink", "result": "bool"},
                {"script": "setSeparationWeight", "args": ["float weight"]},
                {"script": "pause"},
                {"script": "setAutoOrientation", "args": ["bool enabled"]},
                {"script": "getHeight", "result": "float"},
                {"script": "getMaxSpeed", "result": "float"},
                {"script": "getCurrentOffMeshLinkData", "result": "OffMeshLinkData"},
                {"script": "getRadius", "result": "float"},
                {"script": "setSyncFlag", "args": ["int flag"]},
                {"script": "getSyncFlag", "result": "int"},
                {"script": "resume"},
                {"script": "stop"},
                {"script": "setMaxAcceleration", "args": ["float maxAcceleration"]},
                {"script": "setOrientationRefAxes", "args": ["Vec3 axes"]},
                {"script": "getMaxAcceleration", "result": "float"},
                {"script": "setHeight", "args": ["float height"]},
                {"script": "getObstacleAvoidanceType", "result": "uint"},
                {"script": "getVelocity", "result": "Vec3"},
                {"script": "setRadius", "args": ["float radius"]},
                {"script": "setObstacleAvoidanceType", "args": ["ubyte type < DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS"]},
                {"script": "move", "manual": "jsb_engine_navmesh_NavMeshAgent_move", "arity": 2},
            ],
            "static_functions": [
                {"script": "getNavMeshAgentComponentName", "result": "string"},
                {"script": "create", "args": ["NavMeshAgentParam param"], "result": "new object NavMeshAgent"},
            ],
        },
        {
            "script": "NavMesh",
            "native": "engine::NavMesh",
            "header": ["navmesh/NavMesh.h", "navmesh/NavMeshAgent.h", "navmesh/NavMeshObstacle.h",
                       "renderer/Renderer.h"],
            "functions": [
                {"script": "removeNavMeshObstacle", "args": ["object NavMeshObstacle obstacle"]},
                {"script": "removeNavMeshAgent", "args": ["object NavMeshAgent agent"]},
                {"script": "update", "args": ["float dt"]},
                {"script": "isDebugDrawEnabled", "result": "bool"},
                {"script": "addNavMeshAgent", "args": ["object NavMeshAgent agent"]},
                {"script": "addNavMeshObstacle", "args": ["object NavMeshObstacle obstacle"]},
                {"script": "setDebugDrawEnable", "args": ["bool enabled"]},
                # The renderer has no script class: only a bound renderer could pass, never null.
                {"script": "debugDraw", "args": ["nonnull object Renderer renderer"]},
            ],
            "static_functions": [
                {"script": "create", "args": ["string navFilePath", "string geomFilePath"], "result": "new object NavMesh"},
            ],
        },
    ],
}
