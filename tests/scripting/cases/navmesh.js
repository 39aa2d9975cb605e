// Navigation meshes from scripts: an agent walks to its target with its move callback's time
// growing, the callback's agent goes with its node, agent parameters keep the defaults of what
// they leave out and refuse NaN and types past the crowd's tables, a mesh file that does not load
// gives null and one log line, and the scene's mesh.

test.openGLView();

var FLOOR = fixture("navmesh/floor.bin"), GEOM = fixture("navmesh/floor.geom");

function flatDistance(a, b) {
    return Math.sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
}

function walkingScene() {
    var scene = new cc.Scene();
    var mesh = jsb.NavMesh.create(FLOOR, GEOM);
    assert(mesh instanceof jsb.NavMesh, "the floor loads");
    scene.setNavMesh(mesh);
    assertEq(scene.getNavMesh(), mesh);
    return runningScene(scene);
}

function agentAt(scene, at, param) {
    var node = new cc.Node();
    node.setPosition3D(at);
    var agent = jsb.NavMeshAgent.create(param || {});
    node.addComponent(agent);
    scene.addChild(node);
    return {node: node, agent: agent};
}

testCase("an agent reaches its target, and its move callback sees the time grow", function () {
    var scene = walkingScene(), walker = agentAt(scene, {x: 1, y: 0, z: 5});
    var target = {x: 7.5, y: 0, z: 8.5}, seen = [];
    walker.agent.move(target, function (agent, seconds) {
        seen.push([this === walker.agent, agent === walker.agent, seconds]);
    });
    var frames = 0;
    while (flatDistance(walker.node.getPosition3D(), target) > 0.3 && frames++ < 600)
        test.step(1, 1 / 30);
    assert(frames < 600, "the agent arrived");
    assert(seen.length > 10, "the callback ran every frame (" + seen.length + ")");
    assert(seen.every(function (s) { return s[0] && s[1]; }), "this and the first argument are the agent");
    var grew = seen.slice(2).every(function (s, i) { return s[2] > seen[i + 1][2]; });
    assert(grew, "the time since the move grows");
    walker.agent.move(target);
    var before = seen.length;
    test.step(3, 1 / 30);
    assertEq(seen.length, before, "a move without a callback drops the earlier one");
    assertEq(error(function () { walker.agent.move({x: 1, y: 0}); }),
             "jsb_engine_navmesh_NavMeshAgent_move : Error processing arguments");
    assertEq(error(function () { walker.agent.move(); }),
             "jsb_engine_navmesh_NavMeshAgent_move : wrong number of arguments: 0, was expecting 1 or 2");
    var link = walker.agent.getCurrentOffMeshLinkData();
    assertEq(link, {startPosition: {x: 0, y: 0, z: 0}, endPosition: {x: 0, y: 0, z: 0}}, "not on a link");
});

testCase("an agent whose callback holds it still goes with its node, across compacting collections", function () {
    var scene = walkingScene(), walker = agentAt(scene, {x: 1, y: 0, z: 5}), calls = 0;
    var agent = walker.agent;
    agent.move({x: 7.5, y: 0, z: 8.5}, function () { calls++; agent.getMaxSpeed(); });
    test.compactGC();
    test.step(3, 1 / 30);
    assert(calls >= 2, "the callback survives a compacting collection");
    walker.node.removeFromParent();
    walker.node = null;
    test.step(2, 1 / 30);
    test.compactGC();
    assertEq(error(function () { agent.getMaxSpeed(); }),
             "js_engine_navmesh_NavMeshAgent_getMaxSpeed : Invalid Native Object", "the agent is gone");
});

testCase("agent parameters keep the defaults of what they leave out and refuse NaN and types past the crowd's tables", function () {
    var agent = jsb.NavMeshAgent.create({radius: 1});
    assertEq([agent.getRadius(), agent.getHeight(), agent.getMaxSpeed(), agent.getObstacleAvoidanceType()],
             [1, 2, 3.5, 3], "the engine's defaults beside the radius");
    [{radius: NaN}, {height: "tall"}, {obstacleAvoidanceType: 8}, {queryFilterType: 16}, 5, null].forEach(function (p) {
        assertEq(error(function () { jsb.NavMeshAgent.create(p); }),
                 "js_engine_navmesh_NavMeshAgent_create : Error processing arguments", JSON.stringify(p));
    });
    assertEq(jsb.NavMeshAgent.create({obstacleAvoidanceType: 7, queryFilterType: 15, updateFlags: 300})
                 .getObstacleAvoidanceType(), 7);
    agent.setObstacleAvoidanceType(259);
    assertEq(agent.getObstacleAvoidanceType(), 3, "the low eight bits");
    assertEq(error(function () { agent.setObstacleAvoidanceType(8); }),
             "js_engine_navmesh_NavMeshAgent_setObstacleAvoidanceType : Error processing arguments");
    assertEq(error(function () { jsb.NavMeshAgent.create(); }),
             "js_engine_navmesh_NavMeshAgent_create : wrong number of arguments");
    assertEq(jsb.NavMeshAgent.getNavMeshAgentComponentName(), "___NavMeshAgentComponent___");
    assertEq(jsb.NavMeshObstacle.getNavMeshObstacleComponentName(), "___NavMeshObstacleComponent___");
    assertEq(error(function () { jsb.NavMeshObstacle.create(1); }),
             "js_engine_navmesh_NavMeshObstacle_create : wrong number of arguments");
});

testCase("a mesh file that does not load gives null and one log line; the scene lets its mesh go", function () {
    test.captureLog();
    assertEq(jsb.NavMesh.create(fixture("navmesh/missing.bin"), GEOM), null);
    var lines = test.takeLog().split("\n").filter(function (line) { return line.length > 0; });
    assertEq(lines.length, 1, JSON.stringify(lines));
    var scene = walkingScene(), mesh = scene.getNavMesh();
    assertEq(error(function () { mesh.update(NaN); }), "js_engine_navmesh_NavMesh_update : Error processing arguments");
    assertEq(error(function () { mesh.addNavMeshAgent({}); }), "Invalid Native Object");
    assertEq(error(function () { mesh.addNavMeshAgent(1); }),
             "js_engine_navmesh_NavMesh_addNavMeshAgent : Error processing arguments");
    scene.setNavMesh(null);
    assertEq(scene.getNavMesh(), null);
    assertEq(error(function () { scene.setPhysics3DDebugCamera(null); }),
             "js_engine_Scene_setPhysics3DDebugCamera : Error processing arguments");
});
