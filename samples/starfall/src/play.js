// The play field: stars and rocks fall from the sky. The basket catches stars, a point each; a
// rock bounces off it and costs one of three hearts, and off the ground it tumbles to rest. Touch
// or drag to move the basket, or hold the arrow keys (or A and D); escape goes back to the menu.
// The field runs on a clock of fixed steps, one a frame, so that a run plays the same frame for
// frame however fast the machine draws (a slow one plays in slow motion).
var starfall = starfall || {};

starfall.PlayLayer = cc.Layer.extend({
    BASKET_Y: 120,
    BASKET_SPEED: 520,
    CATCH_HALF_WIDTH: 52,
    CATCH_HALF_HEIGHT: 30,
    // Seconds before the first piece falls, then between pieces.
    FIRST_DROP: 1.5,
    DROP_INTERVAL: 0.8,
    // Seconds a star takes to fall at the start, the least it takes later, and how much each
    // point shortens it.
    STAR_FALL: 2.6,
    STAR_FALL_FASTEST: 1.2,
    STAR_FALL_GAIN: 0.05,
    // Seconds a rock stays once it has touched the ground or the basket.
    ROCK_LINGER: 5,
    ROCK_SPIN: 2.5,

    ctor: function () {
        this._super();
        this.score = 0;
        this.lives = 3;
        this.stars = [];
        this.direction = 0;
        this.targetX = null;
        this.over = false;
        this.seed = 20240607;
        // The field's clock counts fixed steps, one a frame (see src/physics.js).
        this.steps = 0;
        this.nextDrop = this.stepsOf(this.FIRST_DROP);
        this.rockCount = 0;

        this.addChild(starfall.sky(starfall.colours.playSky), -2);
        this.addChild(starfall.ground(), -1);

        this.basket = new cc.Sprite("#basket.png");
        this.basket.setPosition(starfall.WIDTH / 2, this.BASKET_Y);
        this.addChild(this.basket, 2);
        var features = starfall.playFeatures;
        this.cheerer = null;
        if (features.cheerer) {
            this.cheerer = starfall.cheerer();
            this.cheerer.setPosition(36, starfall.GROUND_HEIGHT);
            this.addChild(this.cheerer);
        }
        this.field = features.rockPhysics ? new starfall.RockField(starfall.WIDTH / 2, this.BASKET_Y, this) : null;

        this.scoreLabel = starfall.textLabel("Score: 0", 28, starfall.colours.score);
        this.scoreLabel.setAnchorPoint(0, 0.5);
        this.scoreLabel.setPosition(20, starfall.HEIGHT - 30);
        this.addChild(this.scoreLabel, 3);

        this.hearts = [];
        for (var i = 0; i < this.lives; i++) {
            var heart = new cc.Sprite("#heart.png");
            heart.setPosition(starfall.WIDTH - 30 - i * 32, starfall.HEIGHT - 30);
            this.addChild(heart, 3);
            this.hearts.push(heart);
        }

        this.addInput();
    },

    onEnter: function () {
        this._super();
        cc.log("starfall: play scene");
        this.scheduleUpdate();
    },

    onExit: function () {
        this._super();
        if (this.field) {
            this.field.destroy();
            this.field = null;
        }
    },

    addInput: function () {
        var self = this;
        cc.eventManager.addListener({
            event: cc.EventListener.TOUCH_ONE_BY_ONE,
            swallowTouches: true,
            onTouchBegan: function (touch) {
                if (self.over) {
                    self.leave();
                    return false;
                }
                self.targetX = touch.getLocation().x;
                return true;
            },
            onTouchMoved: function (touch) {
                self.targetX = touch.getLocation().x;
            },
        }, this);
        cc.eventManager.addListener({
            event: cc.EventListener.KEYBOARD,
            onKeyPressed: function (code) {
                if (self.over && (code === cc.KEY.enter || code === cc.KEY.space))
                    self.leave();
                else if (code === cc.KEY.left || code === cc.KEY.a)
                    self.direction = -1;
                else if (code === cc.KEY.right || code === cc.KEY.d)
                    self.direction = 1;
                else if (code === cc.KEY.escape)
                    self.leave();
                self.targetX = null;
            },
            onKeyReleased: function (code) {
                if ((code === cc.KEY.left || code === cc.KEY.a) && self.direction < 0)
                    self.direction = 0;
                else if ((code === cc.KEY.right || code === cc.KEY.d) && self.direction > 0)
                    self.direction = 0;
            },
        }, this);
    },

    stepsOf: function (seconds) {
        return Math.round(seconds / starfall.physics.STEP);
    },

    // The same run always drops the same pieces: a small seeded generator of the game's own.
    random: function () {
        this.seed = (this.seed * 1103515245 + 12345) % 2147483648;
        return this.seed / 2147483648;
    },

    drop: function () {
        var rock = this.random() < 0.25;
        var x = 40 + this.random() * (starfall.WIDTH - 80);
        var piece = new cc.Sprite(rock ? "#rock.png" : "#star.png");
        this.addChild(piece, 1);
        if (rock && this.field) {
            // Whole points, and spins turning either way by turns, keep every rock's path plain.
            this.rockCount++;
            var spin = this.rockCount % 2 ? -this.ROCK_SPIN : this.ROCK_SPIN;
            this.field.addRock(piece, Math.round(x), spin);
            return;
        }
        piece.setPosition(x, starfall.HEIGHT + 20);
        var seconds = Math.max(this.STAR_FALL_FASTEST, this.STAR_FALL - this.score * this.STAR_FALL_GAIN);
        this.stars.push({sprite: piece, x: x, age: 0, steps: this.stepsOf(seconds), rock: rock});
    },

    update: function () {
        if (this.over || starfall.hidden)
            return;
        this.steps++;
        if (this.steps >= this.nextDrop) {
            this.nextDrop += this.stepsOf(this.DROP_INTERVAL);
            this.drop();
        }

        var step = this.BASKET_SPEED * starfall.physics.STEP;
        var x = this.basket.getPositionX();
        if (this.direction !== 0) {
            x += this.direction * step;
        } else if (this.targetX !== null) {
            var gap = this.targetX - x;
            x += Math.abs(gap) <= step ? gap : (gap > 0 ? step : -step);
        }
        x = Math.max(48, Math.min(starfall.WIDTH - 48, x));
        this.basket.setPositionX(x);
        if (this.field) {
            this.field.moveBasket(x);
            this.field.step();
            this.ageRocks();
        }
        if (!this.over)
            this.fallStars(x);
    },

    // Stars fall on a quadratic ease-in, turning once on the way down (and so do rocks when the
    // field has no physics).
    fallStars: function (basketX) {
        var top = starfall.HEIGHT + 20, bottom = starfall.GROUND_HEIGHT - 10;
        for (var i = this.stars.length - 1; i >= 0; i--) {
            var star = this.stars[i];
            star.age++;
            var t = Math.min(1, star.age / star.steps);
            var y = top - (top - bottom) * t * t;
            star.sprite.setPosition(star.x, y);
            star.sprite.setRotation(360 * t);
            if (Math.abs(star.x - basketX) < this.CATCH_HALF_WIDTH && Math.abs(y - this.BASKET_Y) < this.CATCH_HALF_HEIGHT) {
                this.stars.splice(i, 1);
                if (star.rock) {
                    star.sprite.removeFromParent();
                    this.onRockHitsBasket();
                } else {
                    this.caught(star.sprite);
                }
            } else if (t >= 1) {
                this.stars.splice(i, 1);
                star.sprite.runAction(cc.sequence(cc.fadeOut(0.3), cc.removeSelf()));
            }
        }
    },

    // Rocks go a while after they first touch down, or as soon as they leave the field.
    ageRocks: function () {
        var linger = this.stepsOf(this.ROCK_LINGER);
        this.field.rocks.slice().forEach(function (rock) {
            if (rock.landed || rock.hitBasket)
                rock.age++;
            var at = rock.sprite.getPosition();
            var gone = at.x < -40 || at.x > starfall.WIDTH + 40 || at.y < -40;
            if (gone || rock.age >= linger) {
                this.field.removeRock(rock);
                rock.sprite.runAction(cc.sequence(cc.fadeOut(0.3), cc.removeSelf()));
            }
        }, this);
    },

    // The field's collision handlers report here.
    onRockHitsBasket: function () {
        if (this.over)
            return;
        this.lives--;
        starfall.playEffect(starfall.res.missSound);
        this.basket.runAction(cc.blink(0.6, 4));
        var heart = this.hearts.pop();
        if (heart)
            heart.runAction(cc.sequence(cc.scaleTo(0.2, 0), cc.removeSelf()));
        if (this.lives <= 0)
            this.gameOver();
    },

    caught: function (piece) {
        var at = cc.p(piece.getPositionX(), piece.getPositionY());
        piece.removeFromParent();
        this.score++;
        cc.log("starfall: caught a star, score " + this.score);
        starfall.playEffect(starfall.res.catchSound);
        if (this.cheerer)
            this.cheerer.cheer();
        this.scoreLabel.setString("Score: " + this.score);
        this.scoreLabel.runAction(cc.sequence(cc.scaleTo(0.08, 1.25), cc.scaleTo(0.12, 1.0)));
        var burst = starfall.sparkle();
        burst.setDuration(0.15);
        burst.setAutoRemoveOnFinish(true);
        burst.setPosition(at.x, at.y);
        this.addChild(burst, 4);
    },

    // The game-over panel comes from the editor's scene file and grows in by its own timeline;
    // a tap or the return key then goes back to the menu.
    gameOver: function () {
        this.over = true;
        var record = starfall.storage.offerScore(this.score);
        cc.log("starfall: game over, score " + this.score + (record ? " (best)" : ""));
        var scene = ccs.CSLoader.createNode(starfall.res.gameOverPanel);
        var timeline = ccs.CSLoader.createTimeline(starfall.res.gameOverPanel);
        var panel = scene.getChildByName("panel");
        var size = panel.getContentSize();
        var banner = starfall.titleLabel(record ? "NEW BEST!" : "GAME OVER");
        banner.setPosition(size.width / 2, size.height - 50);
        panel.addChild(banner);
        var score = starfall.textLabel("Score: " + this.score, 28, starfall.colours.score);
        score.setPosition(size.width / 2, size.height / 2 - 10);
        panel.addChild(score);
        var hint = starfall.textLabel("Tap or press Enter", 20);
        hint.setPosition(size.width / 2, 36);
        panel.addChild(hint);
        this.addChild(scene, 5);
        scene.runAction(timeline);
        timeline.gotoFrameAndPlay(0, false);
    },

    leave: function () {
        if (this._leaving)
            return;
        this._leaving = true;
        if (!this.over)
            starfall.storage.offerScore(this.score);
        cc.director.replaceScene(cc.TransitionFade.create(0.6, starfall.createMenuScene()));
    },
});

starfall.createPlayScene = function () {
    var scene = new cc.Scene();
    scene.addChild(new starfall.PlayLayer());
    return scene;
};
