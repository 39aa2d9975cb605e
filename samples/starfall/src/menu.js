// The menu: the title over a sparkle, the best score and the hint on a framed panel, the button
// that starts a game (a tap on it, or the return or space key) and the one that opens the
// options (or the O key).
var starfall = starfall || {};

starfall.MenuLayer = cc.Layer.extend({
    ctor: function () {
        this._super();
        var width = starfall.WIDTH;

        this.addChild(starfall.sky(starfall.colours.menuSky), -2);
        this.addChild(starfall.ground(), -1);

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
