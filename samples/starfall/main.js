// Starfall: catch the falling stars in your basket and dodge the rocks. The entry script: it
// loads the game's scripts and resources, hears when the game is hidden and shown, and starts on
// the menu.
var starfall = starfall || {};

require("src/storage.js");
require("src/resources.js");
require("src/menu.js");
require("src/options.js");
require("src/physics.js");
require("src/play.js");

(function () {
    cc.view.setDesignResolutionSize(starfall.WIDTH, starfall.HEIGHT, starfall.RESOLUTION_SHOW_ALL);
    starfall.loadResources();

    // Music and effects are paused and resumed by the engine itself; the game only stops its
    // clock so that nothing falls while nobody looks.
    cc.eventManager.addCustomListener("game_on_hide", function () {
        cc.log("starfall: game_on_hide");
        starfall.hidden = true;
    });
    cc.eventManager.addCustomListener("game_on_show", function () {
        cc.log("starfall: game_on_show");
        starfall.hidden = false;
    });

    cc.director.runWithScene(starfall.createMenuScene());
})();
