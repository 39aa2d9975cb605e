// What the game keeps between runs, the best scores and the options: the local storage
// (sys.localStorage), or, in a build without it, only for as long as the program runs. Every read
// and write of them goes through here.
var starfall = starfall || {};

starfall.storage = (function () {
    var BEST = "starfall.best";
    var SCORES = "starfall.scores";
    var VOLUME = "starfall.musicVolume";
    var EFFECTS = "starfall.effects";
    // How many scores the list keeps, best first.
    var KEPT = 10;
    var memory = {};

    // Texts by key; null for a key never written.
    function backend() {
        var local = typeof sys !== "undefined" && sys.localStorage;
        if (local) {
            return {
                read: function (key) { return local.getItem(key); },
                write: function (key, value) { local.setItem(key, value); },
            };
        }
        return {
            read: function (key) { return key in memory ? memory[key] : null; },
            write: function (key, value) { memory[key] = value; },
        };
    }

    function number(key, fallback) {
        var value = parseInt(backend().read(key), 10);
        return isFinite(value) ? value : fallback;
    }

    return {
        bestScore: function () {
            return Math.max(0, number(BEST, 0));
        },
        // The kept scores, best first (at most ten).
        scores: function () {
            var list;
            try {
                list = JSON.parse(backend().read(SCORES) || "[]");
            } catch (e) {
                list = [];
            }
            return Array.isArray(list) ? list.filter(function (s) { return typeof s === "number"; }) : [];
        },
        // Adds a finished game's score to the list and keeps it as the best when it beats that;
        // true when it did.
        offerScore: function (score) {
            if (score > 0) {
                var list = this.scores().concat([score]).sort(function (a, b) { return b - a; });
                backend().write(SCORES, JSON.stringify(list.slice(0, KEPT)));
            }
            if (score <= this.bestScore())
                return false;
            backend().write(BEST, String(score));
            return true;
        },
        // The music's volume in percent, 80 until the player moves the slider.
        musicVolume: function () {
            return Math.max(0, Math.min(100, number(VOLUME, 80)));
        },
        setMusicVolume: function (percent) {
            backend().write(VOLUME, String(percent));
        },
        effectsOn: function () {
            return backend().read(EFFECTS) !== "off";
        },
        setEffectsOn: function (on) {
            backend().write(EFFECTS, on ? "on" : "off");
        },
    };
})();
