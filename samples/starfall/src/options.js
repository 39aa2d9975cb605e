// The options screen, made of widgets: a slider for the music's volume, a check box for the sound
// effects, the list of best scores (it scrolls when it holds more than it shows) and the button
// back to the menu (or escape). Changes are kept at once.
var starfall = starfall || {};

starfall.OptionsLayer = cc.Layer.extend({
    // The rows' heights and the column the widgets start at.
    MUSIC_Y: 440,
    EFFECTS_Y: 380,
    SCORES_Y: 320,
    WIDGET_X: 360,
    LIST_SIZE: cc.size(240, 180),

    ctor: function () {
        this._super();
        var width = starfall.WIDTH;
        this.addChild(starfall.sky(starfall.colours.menuSky), -2);
        this.addChild(starfall.ground(), -1);
        this.addChild(starfall.panel(width / 2, 335, 560, 450));

        var title = starfall.titleLabel("OPTIONS");
        title.setPosition(width / 2, 515);
        this.addChild(title);

        this.addRowLabel("Music", this.MUSIC_Y);
        this.addChild(this.volumeSlider());
        this.addRowLabel("Sound effects", this.EFFECTS_Y);
        this.addChild(this.effectsBox());
        this.addRowLabel("Best scores", this.SCORES_Y);
        this.addChild(this.scoreList());

        var back = starfall.button("BACK", 140, 44, this.leave.bind(this));
        back.setPosition(230, 170);
        this.addChild(back);

        var self = this;
        cc.eventManager.addListener({
            event: cc.EventListener.KEYBOARD,
            onKeyPressed: function (code) {
                if (code === cc.KEY.escape)
                    self.leave();
            },
        }, this);
    },

    onEnter: function () {
        this._super();
        cc.log("starfall: options scene");
        this._leaving = false;
    },

    addRowLabel: function (text, y) {
        var label = starfall.textLabel(text, 24);
        label.setAnchorPoint(0, 0.5);
        label.setPosition(150, y);
        this.addChild(label);
    },

    // The volume in percent, heard at once and kept.
    volumeSlider: function () {
        var ui = starfall.ui;
        var slider = new ccui.Slider();
        slider.loadBarTexture("slider_track.png", ui.FRAME);
        slider.loadProgressBarTexture("slider_fill.png", ui.FRAME);
        slider.loadSlidBallTextures("knob.png", "", "", ui.FRAME);
        slider.setPercent(starfall.storage.musicVolume());
        slider.setAnchorPoint(0, 0.5);
        slider.setPosition(this.WIDGET_X, this.MUSIC_Y);
        slider.addEventListener(function (sender, type) {
            if (type !== ui.PERCENT_CHANGED)
                return;
            var percent = sender.getPercent();
            starfall.storage.setMusicVolume(percent);
            cc.audioEngine.setMusicVolume(percent / 100);
            cc.log("starfall: music volume " + percent);
        });
        return slider;
    },

    effectsBox: function () {
        var ui = starfall.ui;
        var box = new ccui.CheckBox("check_box.png", "check_mark.png", ui.FRAME);
        box.setSelected(starfall.storage.effectsOn());
        box.setAnchorPoint(0, 0.5);
        box.setPosition(this.WIDGET_X, this.EFFECTS_Y);
        box.addEventListener(function (sender, type) {
            var on = type === ui.SELECTED;
            starfall.storage.setEffectsOn(on);
            cc.log("starfall: sound effects " + (on ? "on" : "off"));
        });
        return box;
    },

    // One line per kept score, best first; dragged up and down when they do not all fit.
    scoreList: function () {
        var ui = starfall.ui;
        var list = ccui.ListView.create();
        list.setDirection(ui.VERTICAL);
        list.setBounceEnabled(true);
        list.setContentSize(this.LIST_SIZE);
        list.setBackGroundColorType(ui.SOLID_BACKGROUND);
        list.setBackGroundColor(cc.color(20, 28, 56));
        list.setItemsMargin(4);
        list.setPosition(this.WIDGET_X, this.SCORES_Y + 10 - this.LIST_SIZE.height);
        var scores = starfall.storage.scores();
        var lines = scores.length ? scores.map(function (score, i) { return (i + 1) + ".   " + score; })
                                  : ["No games yet"];
        lines.forEach(function (line) {
            var text = new ccui.Text(line, starfall.res.ttf, 22);
            text.setTextColor(starfall.colours.score);
            list.pushBackCustomItem(text);
        });
        return list;
    },

    leave: function () {
        if (this._leaving)
            return;
        this._leaving = true;
        starfall.playEffect(starfall.res.clickSound);
        cc.director.replaceScene(cc.TransitionFade.create(0.4, starfall.createMenuScene()));
    },
});

starfall.createOptionsScene = function () {
    var scene = new cc.Scene();
    scene.addChild(new starfall.OptionsLayer());
    return scene;
};
