// Soak: scenes with a navigation mesh and agents walking back and forth on it, made and dropped
// over and over.
test.openGLView();

var FLOOR = fixture("navmesh/floor.bin"), GEOM = fixture("navmesh/floor.geom");

testCase("navigation agents come and go without leaving anything behind", function () {
    churn("navigation", 15, 200, function (scene) {
        var mesh = jsb.NavMesh.create(FLOOR, GEOM);
        assert(mesh, "the floor loads");
        scene.setNavMesh(mesh);
        var ends = [{x: 1, y: 0, z: 5}, {x: 7.5, y: 0, z: 8.5}];
        for (var i = 0; i < 6; i++) {
            var node = new cc.Node();
            node.setPosition3D({x: 1 + i, y: 0, z: 5});
            var agent = jsb.NavMeshAgent.create({});
            node.addComponent(agent);
            scene.addChild(node);
            (function (agent, leg) {
                function walk() {
                    agent.move(ends[leg++ % 2], function (a, seconds) {
                        if (seconds > 1)
                            walk();
                    });
                }
                walk();
            })(agent, i);
        }
    });
});
