// The rocks' physics: a space of the physics library (cp) holding the ground line, the basket as
// a body the player moves, and one body per falling rock. Rocks bounce off the ground and the
// basket and tumble until they rest; they pass through one another. The play scene steps the
// space once a frame by a fixed 1/60 s, so a run is the same step for step on any machine.
var starfall = starfall || {};

starfall.physics = {
    STEP: 1 / 60,
    GRAVITY: -900,
    DROP_Y: 640,
    // Collision types of the handlers below.
    ROCK: 1,
    GROUND: 2,
    BASKET: 3,
    // The body type the library gives bodies a script moves (neither falling nor fixed).
    KINEMATIC: 1,
    // The basket's rim and sides and the rock, from their pictures: centred, y up.
    BASKET_SHAPE: [-46, 16, 46, 16, 32, -18, -32, -18],
    ROCK_SHAPE: [-12, 10, 0, 16, 13, 12, 17, -2, 10, -15, -6, -16, -16, -4],
    // Rocks share this group, which the library never lets collide with itself.
    ROCK_FILTER: {group: 1, categories: 0xffffffff, mask: 0xffffffff},
};

// The field's space. Each rock notes its first touch of the ground (`landed`) and of the basket
// (`hitBasket`); on the latter `listener.onRockHitsBasket(rock)` is called, once per rock.
starfall.RockField = function (basketX, basketY, listener) {
    var physics = starfall.physics;
    this.space = new cp.Space();
    this.space.setGravity(cc.p(0, physics.GRAVITY));

    var ground = new cp.SegmentShape(this.space.getStaticBody(), cc.p(-400, starfall.GROUND_HEIGHT),
                                     cc.p(1200, starfall.GROUND_HEIGHT), 0);
    ground.setElasticity(0.5);
    ground.setFriction(0.8);
    ground.setCollisionType(physics.GROUND);
    this.space.addShape(ground);

    this.basket = new cp.Body(Infinity, Infinity);
    this.basket.setType(physics.KINEMATIC);
    this.basket.setPosition(cc.p(basketX, basketY));
    this.space.addBody(this.basket);
    var rim = new cp.PolyShape(this.basket, physics.BASKET_SHAPE, cc.p(0, 0));
    rim.setElasticity(0.6);
    rim.setFriction(0.5);
    rim.setCollisionType(physics.BASKET);
    this.space.addShape(rim);

    this.basketMoved = false;
    this.rocks = [];
    var self = this;
    // Both handlers only take note: the library goes on to collide the pair as usual.
    function firstTouch(flag, report) {
        return function (arbiter) {
            var rock = self.rockOf(arbiter.getShapes()[0]);
            if (rock && !rock[flag]) {
                rock[flag] = true;
                if (report)
                    report.call(listener, rock);
            }
            return true;
        };
    }
    this.space.addCollisionHandler(physics.ROCK, physics.BASKET,
                                   firstTouch("hitBasket", listener.onRockHitsBasket), null, null, null);
    this.space.addCollisionHandler(physics.ROCK, physics.GROUND, firstTouch("landed", null), null, null, null);
};

starfall.RockField.prototype = {
    // A rock body under `sprite`, dropped from above the field at x with a spin (radians a second).
    addRock: function (sprite, x, spin) {
        var physics = starfall.physics;
        var body = new cp.Body(1, cp.momentForPoly(1, physics.ROCK_SHAPE, cc.p(0, 0)));
        body.setPosition(cc.p(x, physics.DROP_Y));
        body.setAngularVelocity(spin);
        this.space.addBody(body);
        var shape = new cp.PolyShape(body, physics.ROCK_SHAPE, cc.p(0, 0));
        shape.setElasticity(0.5);
        shape.setFriction(0.8);
        shape.setCollisionType(physics.ROCK);
        shape.setFilter(physics.ROCK_FILTER);
        this.space.addShape(shape);
        var rock = {sprite: sprite, body: body, shape: shape, hitBasket: false, landed: false, age: 0};
        this.rocks.push(rock);
        this.place(rock);
        return rock;
    },

    removeRock: function (rock) {
        var index = this.rocks.indexOf(rock);
        if (index < 0)
            return;
        this.rocks.splice(index, 1);
        this.space.removeShape(rock.shape);
        this.space.removeBody(rock.body);
    },

    rockOf: function (shape) {
        for (var i = 0; i < this.rocks.length; i++) {
            if (this.rocks[i].shape === shape)
                return this.rocks[i];
        }
        return null;
    },

    // Moves the basket to x over one step, with the velocity that takes it there, so that the
    // rocks it meets are pushed as by a moving body.
    moveBasket: function (x) {
        var from = this.basket.getPosition();
        if (from.x === x)
            return;
        this.basket.setVelocity(cc.p((x - from.x) / starfall.physics.STEP, 0));
        this.basket.setPosition(cc.p(x, from.y));
        this.basketMoved = true;
    },

    step: function () {
        this.space.step(starfall.physics.STEP);
        if (this.basketMoved) {
            this.basket.setVelocity(cc.p(0, 0));
            this.basketMoved = false;
        }
        this.rocks.forEach(this.place, this);
    },

    place: function (rock) {
        var at = rock.body.getPosition();
        rock.sprite.setPosition(at.x, at.y);
        // The library turns counter-clockwise in radians, nodes clockwise in degrees.
        rock.sprite.setRotation(-rock.body.getAngle() * 180 / Math.PI);
    },

    destroy: function () {
        this.space.removeCollisionHandler(starfall.physics.ROCK, starfall.physics.BASKET);
        this.space.removeCollisionHandler(starfall.physics.ROCK, starfall.physics.GROUND);
        this.space.destroy();
    },
};
