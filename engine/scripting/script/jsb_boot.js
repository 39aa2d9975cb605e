// The engine's boot script: runs once every module has registered its classes and before main.js
// (a game's own script/jsb_boot.js runs instead of it). It gives the natives what they call back
// into (jsb.registerNativeRef and kin, parseKeyCode) and adds the small conveniences games are
// written with: value makers, the singletons, listener and menu helpers, and the constructor
// arguments ("_ctor") of the classes whose tables have no create to make them from. The _ctor of
// every class with a create, the ease descriptors (cc.easeIn ...), the action shortcuts
// (cc.moveTo ...) and the numbers it reads (the listener kinds, cc.KEY, cc.EventTouch.EventCode)
// come from the binding tables with the classes themselves. Classes that this build does not bind
// are skipped, so the script always runs to its end.
//
// Sections: [REFERENCES] [KEYS] [VALUES] [SINGLETONS] [LISTENERS] [CONSTRUCTORS]
var cc = cc || {};
var jsb = jsb || {};

// ---- [REFERENCES] --------------------------------------------------------------------------------
// Native holders of script values (callbacks, listeners, targets) keep them alive through these:
// while an owner is reachable, every target registered under it is too. Each registration is one
// entry, so a target registered twice stays until it is unregistered twice.
(function () {
    function refsOf(owner, create) {
        if (owner === null || (typeof owner !== "object" && typeof owner !== "function"))
            return null;
        if (!Object.prototype.hasOwnProperty.call(owner, "__nativeRefs")) {
            if (!create || !Object.isExtensible(owner))
                return null;
            Object.defineProperty(owner, "__nativeRefs", {value: [], writable: true});
        }
        return owner.__nativeRefs;
    }
    jsb.registerNativeRef = function (owner, target) {
        var refs = refsOf(owner, true);
        if (refs && target !== undefined && target !== null)
            refs.push(target);
    };
    jsb.unregisterNativeRef = function (owner, target) {
        var refs = refsOf(owner, false);
        if (!refs)
            return;
        var index = refs.lastIndexOf(target);
        if (index >= 0)
            refs.splice(index, 1);
    };
    jsb.unregisterAllNativeRefs = function (owner) {
        var refs = refsOf(owner, false);
        if (refs)
            refs.length = 0;
    };
})();

// ---- [KEYS] --------------------------------------------------------------------------------------
// new cc.EventKeyboard(key, pressed) asks this for the code of `key`: a code or a key's name, one
// of cc.KEY's (the key codes the program delivers, which the binding tables publish).
cc.KEY = cc.KEY || {};
function parseKeyCode(key) {
    if (typeof key === "number")
        return key;
    if (typeof key === "string" && Object.prototype.hasOwnProperty.call(cc.KEY, key.toLowerCase()))
        return cc.KEY[key.toLowerCase()];
    throw new TypeError("parseKeyCode: no key named " + String(key));
}

// ---- [VALUES] ------------------------------------------------------------------------------------
cc.log = function () {
    log(Array.prototype.join.call(arguments, " "));
};
cc.p = function (x, y) {
    return y === undefined ? {x: x.x, y: x.y} : {x: x, y: y};
};
cc.size = function (width, height) {
    return height === undefined ? {width: width.width, height: width.height} : {width: width, height: height};
};
cc.rect = function (x, y, width, height) {
    return {x: x, y: y, width: width, height: height};
};
cc.color = function (r, g, b, a) {
    if (typeof r === "string") {
        var hex = r.charAt(0) === "#" ? r.slice(1) : r;
        return {r: parseInt(hex.slice(0, 2), 16), g: parseInt(hex.slice(2, 4), 16), b: parseInt(hex.slice(4, 6), 16),
                a: hex.length >= 8 ? parseInt(hex.slice(6, 8), 16) : 255};
    }
    return {r: r, g: g, b: b, a: a === undefined ? 255 : a};
};
cc.rectContainsPoint = function (rect, point) {
    return point.x >= rect.x && point.x <= rect.x + rect.width && point.y >= rect.y && point.y <= rect.y + rect.height;
};
cc.rectIntersectsRect = function (a, b) {
    return !(a.x + a.width < b.x || b.x + b.width < a.x || a.y + a.height < b.y || b.y + b.height < a.y);
};

// ---- [SINGLETONS] --------------------------------------------------------------------------------
(function () {
    if (cc.Director && cc.Director.getInstance) {
        cc.director = cc.Director.getInstance();
        Object.defineProperty(cc, "winSize", {get: function () { return cc.director.getWinSize(); }});
        cc.view = cc.director.getOpenGLView();
        cc.eventManager = cc.director.getEventDispatcher();
        if (cc.director.getTextureCache)
            cc.textureCache = cc.director.getTextureCache();
    }
    if (cc.SpriteFrameCache && cc.SpriteFrameCache.getInstance)
        cc.spriteFrameCache = cc.SpriteFrameCache.getInstance();
    if (cc.AudioEngine && cc.AudioEngine.getInstance)
        cc.audioEngine = cc.AudioEngine.getInstance();
    if (cc.FileUtils && cc.FileUtils.getInstance)
        cc.fileUtils = cc.FileUtils.getInstance();
})();

// ---- [LISTENERS] ---------------------------------------------------------------------------------
// cc.EventListener.create({event: cc.EventListener.TOUCH_ONE_BY_ONE, onTouchBegan: ...}) makes the
// listener of that kind and gives it the handlers; cc.eventManager.addListener(listener, node)
// registers it under the node's place in the scene (or with a fixed priority, given a number).
(function () {
    if (!cc.EventListener)
        return;
    // The kinds (cc.EventListener.TOUCH_ONE_BY_ONE ...) come from the binding tables.
    var L = cc.EventListener;

    var makers = {};
    makers[L.TOUCH_ONE_BY_ONE] = function () { return cc.EventListenerTouchOneByOne.create(); };
    makers[L.TOUCH_ALL_AT_ONCE] = function () { return cc.EventListenerTouchAllAtOnce.create(); };
    makers[L.KEYBOARD] = function () { return cc.EventListenerKeyboard.create(); };
    makers[L.MOUSE] = function () { return cc.EventListenerMouse.create(); };
    makers[L.FOCUS] = function () { return cc.EventListenerFocus.create(); };

    L.create = function (description) {
        var listener;
        if (description.event === L.CUSTOM) {
            listener = cc.EventListenerCustom.create(description.eventName, description.callback);
        } else {
            var make = makers[description.event];
            if (!make)
                throw new TypeError("cc.EventListener.create: unknown event kind " + description.event);
            listener = make();
        }
        Object.keys(description).forEach(function (name) {
            if (name === "event" || name === "eventName" || name === "callback")
                return;
            if (name === "swallowTouches") {
                listener.setSwallowTouches(description.swallowTouches);
                return;
            }
            listener[name] = description[name];
        });
        // The keyboard listener's natives call these two names.
        if (description.onKeyPressed)
            listener._onKeyPressed = function (code, event) { return this.onKeyPressed(code, event); };
        if (description.onKeyReleased)
            listener._onKeyReleased = function (code, event) { return this.onKeyReleased(code, event); };
        return listener;
    };

    if (cc.eventManager) {
        cc.eventManager.addListener = function (listener, nodeOrPriority) {
            if (!(listener instanceof cc.EventListener))
                listener = L.create(listener);
            if (typeof nodeOrPriority === "number")
                this.addEventListenerWithFixedPriority(listener, nodeOrPriority);
            else
                this.addEventListenerWithSceneGraphPriority(listener, nodeOrPriority);
            return listener;
        };
    }
})();

// ---- [CONSTRUCTORS] ------------------------------------------------------------------------------
// What `new cc.X(...)` does with its arguments where the class's table has no create to make it
// from (or takes more than its create: a callback's target, optional trailing values): the native
// constructor makes the engine object and then calls the _ctor of the class's root, which runs the
// one given here for the object's own class (the generated ones, of the classes with a create,
// are given there too, so a class below keeps its own). Each form is one of the class's init
// natives with the arguments of new (trailing undefined ones left out, as a subclass's ctor passes
// its own on). New without arguments runs the class's init of none where it has one (cc.Sprite,
// cc.Animation, cc.LayerMultiplex, cc.MenuItemImage) and otherwise leaves the object as the
// engine's constructor made it. An init that makes nothing of the arguments (a file it cannot
// read) leaves the object so too, with one log line naming the class and the arguments; the
// object is still what new gives.
(function () {
    function ctorsOf(cls) {
        var root = cls.prototype;
        for (var p = root; p && p !== Object.prototype; p = Object.getPrototypeOf(p))
            root = p;
        var own = Object.getOwnPropertyDescriptor(root, "_ctor");
        return own && typeof own.value === "function" ? own.value.madeByClass : undefined;
    }
    // native: the class's constructor native does what ctor does for the arguments it knows
    // (the same init native with the same arguments) without calling it, while ctor is the one
    // new would run; true only for a ctor written to match it.
    function ownCtor(cls, ctor, native) {
        if (!cls)
            return;
        var ctors = ctorsOf(cls);
        if (ctors)
            ctors.set(cls.prototype, ctor, native === true);
        else
            Object.defineProperty(cls.prototype, "_ctor", {value: ctor, writable: true, configurable: true});
    }
    // An argument as the log line names it: strings quoted and cut, plain values as written, the
    // rest by kind (nothing of an object is read, so no getter of a game's runs).
    function shown(value) {
        if (typeof value === "string") {
            var cut = value.length > 64;
            return "\"" + value.slice(0, 64).replace(/[\x00-\x1f]/g, "?") + (cut ? "...\"" : "\"");
        }
        if (typeof value === "number" || typeof value === "boolean" || value === null || value === undefined)
            return String(value);
        if (typeof value === "function")
            return "a function";
        return typeof value === "object" ? "an object" : "a " + typeof value;
    }
    // Runs the init native `init` of `object` with `args` (made of `given`, new's arguments).
    function initialise(object, className, init, args, given) {
        var count = args.length;
        while (count > 0 && args[count - 1] === undefined)
            count--;
        var passed = count === args.length ? args : Array.prototype.slice.call(args, 0, count);
        if (object[init].apply(object, passed) !== false)
            return;
        given = given || args;
        var list = Array.prototype.slice.call(given, 0, 8).map(shown);
        if (given.length > 8)
            list.push("...");
        log("new " + className + "(" + list.join(", ") + "): " + init +
            " made nothing of these arguments, the object stays empty");
    }
    function isA(value, cls) {
        return !!cls && value instanceof cls;
    }

    // new cc.Sprite("file.png"[, rect]), new cc.Sprite("#frame name"), new cc.Sprite(spriteFrame),
    // new cc.Sprite(polygonInfo), new cc.Sprite(texture[, rect[, rotated]]). The constructor native
    // does new cc.Sprite() and new cc.Sprite(texture) itself, as this does them.
    ownCtor(cc.Sprite, function (source) {
        if (source === undefined)
            return this.init();
        if (typeof source === "string") {
            if (source.charAt(0) === "#")
                return initialise(this, "cc.Sprite", "initWithSpriteFrameName", [source.slice(1)], arguments);
            return initialise(this, "cc.Sprite", "initWithFile", arguments);
        }
        if (isA(source, cc.SpriteFrame))
            return initialise(this, "cc.Sprite", "initWithSpriteFrame", arguments);
        if (typeof jsb !== "undefined" && isA(source, jsb.PolygonInfo))
            return initialise(this, "cc.Sprite", "initWithPolygon", arguments);
        initialise(this, "cc.Sprite", "initWithTexture", arguments);
    }, true);
    // The generated _ctor of a class (its create's), for one given here that adds forms to it.
    function byCreate(cls) {
        var ctors = cls && ctorsOf(cls);
        var ctor = ctors && ctors.get(cls.prototype);
        return ctor || function () {};
    }
    // new cc.SpriteFrame("file.png", rect[, rotated, offset, originalSize]) as its create, and
    // new cc.SpriteFrame(texture, rect[, ...]) as createWithTexture.
    if (cc.SpriteFrame) {
        var spriteFrameByCreate = byCreate(cc.SpriteFrame);
        ownCtor(cc.SpriteFrame, function (source) {
            if (typeof source === "string" || source === undefined)
                return spriteFrameByCreate.apply(this, arguments);
            initialise(this, "cc.SpriteFrame", "initWithTexture", arguments);
        });
    }
    // new cc.Animation() (no frames, one loop), new cc.Animation(spriteFrames[, delay[, loops]]) and
    // new cc.Animation(animationFrames[, delay[, loops]]): the delay per unit 0 and one loop unless
    // given. An array of animation frames is told by its first element.
    ownCtor(cc.Animation, function (frames, delay, loops) {
        if (arguments.length === 0)
            return this.init();
        var args = [frames, delay === undefined ? 0 : delay, loops === undefined ? 1 : loops];
        var ofAnimationFrames = Array.isArray(frames) && frames.length > 0 && isA(frames[0], cc.AnimationFrame);
        initialise(this, "cc.Animation", ofAnimationFrames ? "initWithAnimationFrames" : "initWithSpriteFrames", args,
                   arguments);
    });
    // new cc.Texture2D(image[, pixelFormat]) and new cc.Texture2D(text, fontName, fontSize[, ...]) or
    // (text, fontDefinition).
    ownCtor(cc.Texture2D, function (source) {
        if (arguments.length === 0)
            return;
        initialise(this, "cc.Texture2D", typeof source === "string" ? "initWithString" : "initWithImage", arguments);
    });
    // new cc.Image(file).
    ownCtor(cc.Image, function () {
        if (arguments.length > 0)
            initialise(this, "cc.Image", "initWithImageFile", arguments);
    });
    // new cc.GLProgram(vertexShaderFile, fragmentShaderFile[, defines]).
    ownCtor(cc.GLProgram, function () {
        if (arguments.length > 0)
            initialise(this, "cc.GLProgram", "init", arguments);
    });
    // new cc.ParticleData(count).
    ownCtor(cc.ParticleData, function () {
        if (arguments.length > 0)
            initialise(this, "cc.ParticleData", "init", arguments);
    });
    // new cc.LabelAtlas(text, fntFile) and new cc.LabelAtlas(text, charMapFile or texture,
    // itemWidth, itemHeight, startChar); the start character may be given as a one-character text.
    ownCtor(cc.LabelAtlas, function () {
        if (arguments.length === 0)
            return;
        var args = Array.prototype.slice.call(arguments);
        if (typeof args[4] === "string" && args[4].length > 0)
            args[4] = args[4].charCodeAt(0);
        initialise(this, "cc.LabelAtlas", "initWithString", args, arguments);
    });
    // new cc.LayerMultiplex(layer, layer, ...) or new cc.LayerMultiplex([layers]); without layers
    // it shows none until a switch.
    ownCtor(cc.LayerMultiplex, function () {
        if (arguments.length === 0)
            return this.init();
        var layers = arguments.length === 1 && Array.isArray(arguments[0]) ? arguments[0]
                                                                            : Array.prototype.slice.call(arguments);
        initialise(this, "cc.LayerMultiplex", "initWithArray", [layers], arguments);
    });
    // new cc.Menu(item, item, ...) or new cc.Menu([items]).
    ownCtor(cc.Menu, function () {
        var items = arguments.length === 1 && Array.isArray(arguments[0]) ? arguments[0]
                                                                           : Array.prototype.slice.call(arguments);
        initialise(this, "cc.Menu", "initWithArray", [items], arguments);
    });
    // Menu items: (label or images..., callback, target). The engine calls the callback with the
    // item; the target, when given, becomes `this`.
    function itemCallback(callback, target) {
        if (typeof callback !== "function")
            return null;
        return target ? function (sender) { return callback.call(target, sender); } : callback;
    }
    ownCtor(cc.MenuItem, function (callback, target) {
        if (arguments.length > 0)
            initialise(this, "cc.MenuItem", "initWithCallback", [itemCallback(callback, target)], arguments);
    });
    ownCtor(cc.MenuItemLabel, function (label, callback, target) {
        if (label !== undefined)
            initialise(this, "cc.MenuItemLabel", "initWithLabel", [label, itemCallback(callback, target)],
                       arguments);
    });
    ownCtor(cc.MenuItemFont, function (value, callback, target) {
        if (value !== undefined)
            initialise(this, "cc.MenuItemFont", "initWithString", [String(value), itemCallback(callback, target)],
                       arguments);
    });
    // new cc.MenuItemAtlasFont(text, charMapFile, itemWidth, itemHeight, startChar[, callback[,
    // target]]); the start character may be given as a one-character text.
    ownCtor(cc.MenuItemAtlasFont, function (value, charMapFile, itemWidth, itemHeight, startChar, callback, target) {
        if (value === undefined)
            return;
        if (typeof startChar === "string" && startChar.length > 0)
            startChar = startChar.charCodeAt(0);
        initialise(this, "cc.MenuItemAtlasFont", "initWithString",
                   [value, charMapFile, itemWidth, itemHeight, startChar, itemCallback(callback, target)], arguments);
    });
    // The images' items: (normal, selected[, disabled][, callback[, target]]); the disabled image is
    // told from the callback by not being a function.
    function imageArguments(args) {
        var disabled = null, callback = args[2], target = args[3];
        if (args[2] !== undefined && typeof args[2] !== "function") {
            disabled = args[2];
            callback = args[3];
            target = args[4];
        }
        return {disabled: disabled, callback: itemCallback(callback, target)};
    }
    ownCtor(cc.MenuItemSprite, function (normal, selected) {
        if (normal === undefined)
            return;
        var rest = imageArguments(arguments);
        initialise(this, "cc.MenuItemSprite", "initWithNormalSprite",
                   [normal, selected || null, rest.disabled, rest.callback], arguments);
    });
    // new cc.MenuItemImage(normalFile, selectedFile[, disabledFile][, callback[, target]]); without
    // arguments an item of no images.
    ownCtor(cc.MenuItemImage, function (normal, selected) {
        if (arguments.length === 0)
            return this.init();
        var rest = imageArguments(arguments);
        initialise(this, "cc.MenuItemImage", "initWithNormalImage",
                   [normal, selected || "", rest.disabled || "", rest.callback], arguments);
    });
    // new cc.MenuItemToggle(item, item, ...[, callback[, target]]): the first item shown.
    ownCtor(cc.MenuItemToggle, function () {
        var items = Array.prototype.slice.call(arguments);
        var at = items.findIndex(function (value) { return typeof value === "function"; });
        var callback = at < 0 ? null : itemCallback(items[at], items[at + 1]);
        if (at >= 0)
            items = items.slice(0, at);
        if (items.length === 0 && at < 0)
            return;
        initialise(this, "cc.MenuItemToggle", "initWithItem", [items.length ? items[0] : null], arguments);
        for (var i = 1; i < items.length; i++)
            this.addSubItem(items[i]);
        if (callback)
            this.setCallback(callback);
    });
    if (cc.Menu && cc.Menu._create) {
        // cc.Menu.create(item, item, ...) or cc.Menu.create([items]).
        cc.Menu.create = function () {
            var items = arguments.length === 1 && Array.isArray(arguments[0]) ? arguments[0]
                                                                               : Array.prototype.slice.call(arguments);
            return cc.Menu._create.apply(cc.Menu, items);
        };
    }
    if (typeof ccui === "undefined")
        return;
    // new ccui.Scale9Sprite("#frame name"[, capInsets]) and (spriteFrame[, capInsets]) besides its
    // create's forms.
    if (ccui.Scale9Sprite) {
        var scale9ByCreate = byCreate(ccui.Scale9Sprite);
        ownCtor(ccui.Scale9Sprite, function (source, capInsets) {
            var none = {x: 0, y: 0, width: 0, height: 0};
            if (typeof source === "string" && source.charAt(0) === "#")
                return initialise(this, "ccui.Scale9Sprite", "initWithSpriteFrameName",
                                  [source.slice(1), capInsets || none], arguments);
            if (isA(source, cc.SpriteFrame))
                return initialise(this, "ccui.Scale9Sprite", "initWithSpriteFrame", [source, capInsets || none],
                                  arguments);
            return scale9ByCreate.apply(this, arguments);
        });
    }
    // new ccui.EditBox() is initialised too (its create needs a size).
    if (ccui.EditBox) {
        var editBoxByCreate = byCreate(ccui.EditBox);
        ownCtor(ccui.EditBox, function () {
            if (arguments.length === 0)
                return this._init();
            return editBoxByCreate.apply(this, arguments);
        });
    }
    // new ccui.RichElement(tag, colour, opacity).
    ownCtor(ccui.RichElement, function () {
        if (arguments.length > 0)
            initialise(this, "ccui.RichElement", "init", arguments);
    });
    // new ccui.RichElementText(tag, colour, opacity, text, fontName, fontSize[, flags[, url]]).
    ownCtor(ccui.RichElementText, function (tag, color, opacity, text, fontName, fontSize, flags, url) {
        if (fontSize !== undefined)
            this.init(tag, color, opacity, text, fontName, fontSize, flags || 0, url || "");
    });
    // new ccui.ScrollViewBar(scrollView, direction): the native constructor has taken the
    // arguments; init makes the bar's sprites.
    ownCtor(ccui.ScrollViewBar, function () {
        this.init();
    });
})();
