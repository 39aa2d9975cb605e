// The moving-sprites workload in script: the sprites are made, placed and moved by this script
// through the engine's script API, one setPosition per sprite per frame. The host calls
// movingSprites.setUp(count, textureFile), then movingSprites.step() before each frame and
// movingSprites.tearDown() at the end.
var movingSprites = (function () {
    var WIDTH = 800, HEIGHT = 600;
    var root = null, sprites = [], x = [], y = [], vx = [], vy = [];
    var state = 0;

    // mulberry32, seeded as the C++ workload is, so both move the same sprites the same way.
    function random() {
        state = (state + 0x6D2B79F5) >>> 0;
        var t = state;
        t = Math.imul(t ^ (t >>> 15), t | 1) >>> 0;
        t = (t ^ (t + (Math.imul(t ^ (t >>> 7), t | 61) >>> 0))) >>> 0;
        return ((t ^ (t >>> 14)) >>> 8) / 16777216;
    }

    function place() {
        for (var i = 0; i < sprites.length; i++)
            sprites[i].setPosition(x[i], HEIGHT - y[i]);
    }

    return {
        setUp: function (count, textureFile) {
            state = 20240607;
            root = new cc.Node();
            root.retain();
            for (var i = 0; i < count; i++) {
                var sprite = new cc.Sprite(textureFile);
                sprite.setAnchorPoint(0.5, 0);
                sprite.setBlendFunc({src: 1, dst: 771});
                root.addChild(sprite);
                sprites.push(sprite);
                x.push(random() * WIDTH);
                y.push(random() * HEIGHT);
                vx.push(random() * 10);
                vy.push(random() * 10 - 5);
            }
            place();
            cc.director.getRunningScene().addChild(root);
            return sprites.length;
        },

        step: function () {
            for (var i = 0; i < sprites.length; i++) {
                x[i] += vx[i];
                y[i] += vy[i];
                vy[i] += 0.5;
                if (x[i] > WIDTH) {
                    vx[i] = -vx[i];
                    x[i] = WIDTH;
                } else if (x[i] < 0) {
                    vx[i] = -vx[i];
                    x[i] = 0;
                }
                if (y[i] > HEIGHT) {
                    vy[i] *= -0.85;
                    y[i] = HEIGHT;
                    if (random() > 0.5)
                        vy[i] -= random() * 6;
                } else if (y[i] < 0) {
                    vy[i] = 0;
                    y[i] = 0;
                }
                sprites[i].setPosition(x[i], HEIGHT - y[i]);
            }
        },

        tearDown: function () {
            if (root) {
                root.removeFromParent();
                root.release();
            }
            root = null;
            sprites = [];
            x = [];
            y = [];
            vx = [];
            vy = [];
        },
    };
})();
