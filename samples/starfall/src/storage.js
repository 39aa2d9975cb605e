// Where the best score is kept between runs: the local storage (sys.localStorage), or, in a
// build without it, only for as long as the program runs. Every read and write of the score goes
// through here.
var starfall = starfall || {};

starfall.storage = (function () {
    var KEY = "starfall.best";
    var memory = {};

    function backend() {
        var local = typeof sys !== "undefined" && sys.localStorage;
        if (local) {
            return {
                read: function () { return parseInt(local.getItem(KEY), 10) || 0; },
                write: function (value) { local.setItem(KEY, String(value)); },
            };
        }
        return {
            read: function () { return memory[KEY] || 0; },
            write: function (value) { memory[KEY] = value; },
        };
    }

    return {
        bestScore: function () {
            var best = backend().read();
            return best > 0 ? Math.floor(best) : 0;
        },
        // Keeps `score` when it beats the best; true when it did.
        offerScore: function (score) {
            if (score <= this.bestScore())
                return false;
            backend().write(score);
            return true;
        },
    };
})();
