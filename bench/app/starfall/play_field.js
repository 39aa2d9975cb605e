// Shows Starfall's play field with the given features from the next frame, without the menu or a
// transition.
// The field's clock counts frames, so every run of the same features draws the same frames.
var starfallBench = {
    show: function (rockPhysics, cheerer) {
        starfall.playFeatures = {rockPhysics: rockPhysics, cheerer: cheerer};
        cc.director.replaceScene(starfall.createPlayScene());
    },
};
