// The game's resources, its few constants and the helpers every scene uses to make its labels,
// its ground and its sounds.
var starfall = starfall || {};

starfall.WIDTH = 800;
starfall.HEIGHT = 600;
// The design resolution policy that keeps the whole 800 x 600 field visible.
starfall.RESOLUTION_SHOW_ALL = 2;
starfall.GROUND_HEIGHT = 96;

starfall.res = {
    sheet: "res/images/sprites.plist",
    panel: "res/images/panel.png",
    ground: "res/maps/ground.tmx",
    ttf: "res/fonts/starfall.ttf",
    titleFont: "res/fonts/title.fnt",
    sparkle: "res/particles/sparkle.plist",
    music: "res/sounds/music.ogg",
    catchSound: "res/sounds/catch.wav",
    missSound: "res/sounds/miss.wav",
    clickSound: "res/sounds/click.wav",
    cheerSkeleton: "res/skeletons/cheer.json",
    cheerAtlas: "res/skeletons/cheer.atlas",
    gameOverPanel: "res/scenes/gameover.csb",
    starModel: "res/models/star.c3b",
};

// What the play field shows beyond its stars, its rocks and its basket: rocks tumbling by the
// physics library (without it they fall as stars do) and the figure that cheers. The benchmark
// measures the field with each of them off.
starfall.playFeatures = {rockPhysics: true, cheerer: true};

starfall.colours = {
    menuSky: cc.color(27, 36, 64),
    playSky: cc.color(18, 56, 74),
    text: cc.color(255, 255, 255),
    score: cc.color(255, 228, 92),
};

starfall.loadResources = function () {
    cc.spriteFrameCache.addSpriteFrames(starfall.res.sheet);
    var audio = cc.audioEngine;
    audio.preloadMusic(starfall.res.music);
    [starfall.res.catchSound, starfall.res.missSound, starfall.res.clickSound].forEach(function (file) {
        audio.preloadEffect(file);
    });
};

starfall.ui = {
    // Where a widget's pictures come from: frames of the game's sprite sheet.
    FRAME: 1,
    // Event types the widgets report.
    TOUCH_ENDED: 2,
    PERCENT_CHANGED: 0,
    SELECTED: 0,
    VERTICAL: 1,
    SOLID_BACKGROUND: 1,
};

// A button on the sheet's button picture, stretched at its rounded corners to width x height.
starfall.button = function (title, width, height, onClick) {
    var button = new ccui.Button("button.png", "", "", starfall.ui.FRAME);
    button.setScale9Enabled(true);
    button.setCapInsets(cc.rect(16, 16, 208, 32));
    button.setContentSize(cc.size(width, height));
    button.setTitleText(title);
    button.setTitleFontName(starfall.res.ttf);
    button.setTitleFontSize(Math.round(height * 0.5));
    button.addTouchEventListener(function (sender, type) {
        if (type === starfall.ui.TOUCH_ENDED)
            onClick();
    });
    return button;
};

// A framed panel of the given size centred at (x, y): the 48 x 48 panel image cut at its 8-pixel
// border, so that the frame keeps its width however large the panel is.
starfall.panel = function (x, y, width, height) {
    var panel = new ccui.Scale9Sprite(starfall.res.panel, cc.rect(0, 0, 48, 48), cc.rect(8, 8, 32, 32));
    panel.setPreferredSize(cc.size(width, height));
    panel.setPosition(x, y);
    return panel;
};

// A label in the game's TrueType font.
starfall.textLabel = function (text, size, colour) {
    var label = cc.Label.createWithTTF({
        fontFilePath: starfall.res.ttf,
        fontSize: size,
        glyphs: 0,
        customGlyphs: "",
        distanceFieldEnable: false,
        outlineSize: 0,
    }, text);
    label.setTextColor(colour || starfall.colours.text);
    return label;
};

// A label in the title's bitmap font (capitals, digits and ! : - only).
starfall.titleLabel = function (text) {
    return cc.Label.createWithBMFont(starfall.res.titleFont, text);
};

// The grass and earth strip along the bottom, from the tile map.
starfall.ground = function () {
    var map = cc.TMXTiledMap.create(starfall.res.ground);
    map.setPosition(0, 0);
    return map;
};

starfall.sparkle = function () {
    return cc.ParticleSystem.create(starfall.res.sparkle);
};

starfall.playEffect = function (file) {
    if (starfall.storage.effectsOn())
        cc.audioEngine.playEffect(file, false);
};

starfall.startMusic = function () {
    cc.audioEngine.setMusicVolume(starfall.storage.musicVolume() / 100);
    if (!cc.audioEngine.isMusicPlaying())
        cc.audioEngine.playMusic(starfall.res.music, true);
};

// The figure beside the field that cheers on every catch: a skeleton idling until cheer() plays
// its cheer once and goes back to idling.
starfall.cheerer = function () {
    var figure = sp.SkeletonAnimation.create(starfall.res.cheerSkeleton, starfall.res.cheerAtlas);
    figure.setAnimation(0, "idle", true);
    figure.cheer = function () {
        figure.setAnimation(0, "cheer", false);
        figure.addAnimation(0, "idle", true, 0);
    };
    return figure;
};

// The star that turns on the menu: a model one unit from its centre to a tip, made radius points
// large. The scene's own camera shows it, in the director's default 3D projection (a perspective
// looking at the field from in front of its centre), so it needs no camera of its own.
starfall.turningStar = function (radius) {
    var star = jsb.Sprite3D.create(starfall.res.starModel);
    star.setScale(radius);
    return star;
};

// A colour layer filling the field.
starfall.sky = function (colour) {
    return new cc.LayerColor(colour, starfall.WIDTH, starfall.HEIGHT);
};
