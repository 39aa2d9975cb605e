// The play field: stars and rocks fall from the sky; the basket catches them. A star scores a
// point, a rock costs one of three hearts. Touch or drag to move the basket, or hold the arrow keys
// (or A and D); escape goes back to the menu.
var starfall = starfall || {};

starfall.PlayLayer = cc.Layer.extend({
    BASKET_Y: 120,
    BASKET_SPEED: 520,
    CATCH_HALF_WIDTH: 52,
    CATCH_HALF_HEIGHT: 30,
    // Seconds before the first piece falls, then between pieces.
    FIRST_DROP: 1.5,
    DROP_INTERVAL: 0.8,

    ctor: function () {
        this._super();
        this.score = 0;
        this.lives = 3;
        this.falling = [];
        this.direction = 0;
        this.targetX = null;
        this.over = false;
        this.seed = 20240607;

        this.addChild(starfall.sky(starfall.colours.playSky), -2);
        this.addChild(starfall.ground(), -1);

        this.basket = new cc.Sprite("#basket.png");
        this.basket.setPosition(starfall.WIDTH / 2, this.BASKET_Y);
        this.addChild(this.basket, 2);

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
        this.scheduleOnce(function () {
            this.schedule(this.drop, this.DROP_INTERVAL);
        }, this.FIRST_DROP);
    },

    addInput: function () {
        var self = this;
        cc.eventManager.addListener({
            event: cc.EventListener.TOUCH_ONE_BY_ONE,
            swallowTouches: true,
            onTouchBegan: function (touch) {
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
                if (code === cc.KEY.left || code === cc.KEY.a)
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

    // The same run always drops the same pieces: a small seeded generator of the game's own.
    random: function () {
        this.seed = (this.seed * 1103515245 + 12345) % 2147483648;
        return this.seed / 2147483648;
    },

    drop: function () {
        if (this.over || starfall.hidden)
            return;
        var rock = this.random() < 0.25;
        var piece = new cc.Sprite(rock ? "#rock.png" : "#star.png");
        var x = 40 + this.random() * (starfall.WIDTH - 80);
        piece.setPosition(x, starfall.HEIGHT + 20);
        piece.isRock = rock;
        this.addChild(piece, 1);
        this.falling.push(piece);

        var seconds = 2.6 - Math.min(1.4, this.score * 0.05);
        var fall = cc.moveTo(seconds, cc.p(x, starfall.GROUND_HEIGHT - 10)).easing(cc.easeQuadraticActionIn());
        var self = this;
        piece.runAction(cc.spawn(fall, cc.rotateBy(seconds, rock ? 90 : 360)));
        piece.runAction(cc.sequence(cc.delayTime(seconds), cc.callFunc(function () { self.land(piece); })));
    },

    land: function (piece) {
        var index = this.falling.indexOf(piece);
        if (index < 0)
            return;
        this.falling.splice(index, 1);
        piece.runAction(cc.sequence(cc.fadeOut(0.3), cc.removeSelf()));
    },

    update: function (dt) {
        if (this.over)
            return;
        var x = this.basket.getPositionX();
        if (this.direction !== 0) {
            x += this.direction * this.BASKET_SPEED * dt;
        } else if (this.targetX !== null) {
            var step = this.BASKET_SPEED * dt;
            var gap = this.targetX - x;
            x += Math.abs(gap) <= step ? gap : (gap > 0 ? step : -step);
        }
        x = Math.max(48, Math.min(starfall.WIDTH - 48, x));
        this.basket.setPositionX(x);

        for (var i = this.falling.length - 1; i >= 0; i--) {
            var piece = this.falling[i];
            var dx = Math.abs(piece.getPositionX() - x);
            var dy = Math.abs(piece.getPositionY() - this.BASKET_Y);
            if (dx < this.CATCH_HALF_WIDTH && dy < this.CATCH_HALF_HEIGHT) {
                this.falling.splice(i, 1);
                this.caught(piece);
            }
        }
    },

    caught: function (piece) {
        var at = cc.p(piece.getPositionX(), piece.getPositionY());
        piece.stopAllActions();
        piece.removeFromParent();
        if (piece.isRock) {
            this.lives--;
            starfall.playEffect(starfall.res.missSound);
            this.basket.runAction(cc.blink(0.6, 4));
            var heart = this.hearts.pop();
            if (heart)
                heart.runAction(cc.sequence(cc.scaleTo(0.2, 0), cc.removeSelf()));
            if (this.lives <= 0)
                this.gameOver();
            return;
        }
        this.score++;
        starfall.playEffect(starfall.res.catchSound);
        this.scoreLabel.setString("Score: " + this.score);
        this.scoreLabel.runAction(cc.sequence(cc.scaleTo(0.08, 1.25), cc.scaleTo(0.12, 1.0)));
        var burst = starfall.sparkle();
        burst.setDuration(0.15);
        burst.setAutoRemoveOnFinish(true);
        burst.setPosition(at.x, at.y);
        this.addChild(burst, 4);
    },

    gameOver: function () {
        this.over = true;
        this.unschedule(this.drop);
        var record = starfall.storage.offerScore(this.score);
        cc.log("starfall: game over, score " + this.score + (record ? " (best)" : ""));
        var banner = starfall.titleLabel(record ? "NEW BEST!" : "GAME OVER");
        banner.setPosition(starfall.WIDTH / 2, starfall.HEIGHT / 2);
        banner.setScale(0.2);
        this.addChild(banner, 5);
        banner.runAction(cc.scaleTo(0.6, 1).easing(cc.easeElasticOut()));
        var self = this;
        this.runAction(cc.sequence(cc.delayTime(2.5), cc.callFunc(function () { self.leave(); })));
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
