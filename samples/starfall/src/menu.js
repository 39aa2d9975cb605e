// The menu: the title over a sparkle, a 3D star turning behind it all, the best score and the
// hint on a framed panel, the button that starts a game (a tap on it, or the return or space key)
// and the one that opens the options (or the O key).
var starfall = starfall || {};

starfall.MenuLayer = cc.Layer.extend({
    // Where the star turns, how large it is (points from its centre to a tip) and the degrees it
    // turns each frame: a whole turn in six seconds at 60 frames a second. It turns by frames, as
    // the play field runs, so that every run shows the same star at the same frame.
    STAR_X: 110,
    STAR_Y: 420,
    STAR_RADIUS: 70,
    STAR_TURN: 1,

    ctor: function () {
        this._super();
        var width = starfall.WIDTH;

        // The renderer draws the 3D nodes before the 2D ones of the same global order, so the
        // star shows behind the labels and buttons; the sky goes before them all, by an order
        // of its own, so that it does not cover the star.
        var sky = starfall.sky(starfall.colours.menuSky);
        sky.setGlobalZOrder(-1);
        this.addChild(sky, -2);
        this.addChild(starfall.ground(), -1);

        this.starAngle = 0;
        this.star = starfall.turningStar(this.STAR_RADIUS);
        this.star.setPosition(this.STAR_X, this.STAR_Y);
        this.addChild(this.star);

        var sparkle = starfall.sparkle();
        sparkle.setPosition(width / 2, 440);
        this.addChild(sparkle);

        var title = starfall.titleLabel("STARFALL");
        title.setPosition(width / 2, 470);
        this.addChild(title);
        var bob = cc.moveBy(1.2, cc.p(0, 12)).easing(cc.easeSineInOut());
        var back = cc.moveBy(1.2, cc.p(0, -12)).easing(cc.easeSineInOut());
        title.runAction(cc.sequence(bob, back).repeatForever());

        this.addChild(starfall.panel(width / 2, 180, 420, 110));

        var best = starfall.textLabel("Best: " + starfall.storage.bestScore(), 28, starfall.colours.score);
        best.setPosition(width / 2, 200);
        this.addChild(best);

        var hint = starfall.textLabel("Tap PLAY or press Enter", 20);
        hint.setPosition(width / 2, 160);
        this.addChild(hint);

        var normal = new cc.Sprite("#button.png");
        var pressed = new cc.Sprite("#button.png");
        pressed.setColor(cc.color(200, 200, 200));
        var button = new cc.MenuItemSprite(normal, pressed, this.startGame, this);
        var caption = starfall.textLabel("PLAY", 34);
        caption.setPosition(120, 32);
        button.addChild(caption);
        var menu = cc.Menu.create(button);
        menu.setPosition(width / 2, 300);
        this.addChild(menu);

        var options = starfall.button("OPTIONS", 140, 44, this.openOptions.bind(this));
        options.setPosition(670, 300);
        this.addChild(options);

        var self = this;
        cc.eventManager.addListener({
            event: cc.EventListener.KEYBOARD,
            onKeyPressed: function (code) {
                if (code === cc.KEY.enter || code === cc.KEY.space)
                    self.startGame();
                else if (code === cc.KEY.o)
                    self.openOptions();
            },
        }, this);
    },

    onEnter: function () {
        this._super();
        cc.log("starfall: menu scene");
        this._leaving = false;
        starfall.startMusic();
        this.scheduleUpdate();
    },

    // The star turns about its upright axis, and holds still while the game is hidden.
    update: function () {
        if (starfall.hidden)
            return;
        this.starAngle = (this.starAngle + this.STAR_TURN) % 360;
        this.star.setRotation3D({x: 0, y: this.starAngle, z: 0});
    },

    startGame: function () {
        this.leaveFor(cc.TransitionFade.create(0.6, starfall.createPlayScene()));
    },

    openOptions: function () {
        this.leaveFor(cc.TransitionFade.create(0.4, starfall.createOptionsScene()));
    },

    leaveFor: function (transition) {
        if (this._leaving)
            return;
        this._leaving = true;
        starfall.playEffect(starfall.res.clickSound);
        cc.director.replaceScene(transition);
    },
});

starfall.createMenuScene = function () {
    var scene = new cc.Scene();
    scene.addChild(new starfall.MenuLayer());
    return scene;
};
