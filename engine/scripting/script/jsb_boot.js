// The engine's boot script: runs once every module has registered its classes and before main.js
// (a game's own script/jsb_boot.js runs instead of it). It gives the natives what they call back
// into (jsb.registerNativeRef and kin, parseKeyCode) and adds the small conveniences games are
// written with: value makers, the singletons, listener and menu helpers, and the constructor
// arguments ("_ctor") of the classes whose tables have no create to make them from. The _ctor of
// every class with a create, the ease descriptors (cc.easeIn ...) and the action shortcuts
// (cc.moveTo ...) come from the binding tables with the classes themselves. Classes that this
// build does not bind are skipped, so the script always runs to its end.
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
// The key codes the program delivers: the engine's d-pad codes for the arrows, ASCII for return,
// escape and space, upper-case ASCII for the letters.
cc.KEY = {left: 159, right: 160, up: 161, down: 162, enter: 13, escape: 27, space: 32};
(function () {
    for (var c = 65; c <= 90; c++)
        cc.KEY[String.fromCharCode(c + 32)] = c;
})();

// new cc.EventKeyboard(key, pressed) asks this for the code of `key`: a code or a key's name.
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
    var L = cc.EventListener;
    L.TOUCH_ONE_BY_ONE = 1;
    L.TOUCH_ALL_AT_ONCE = 2;
    L.KEYBOARD = 3;
    L.MOUSE = 4;
    L.ACCELERATION = 5;
    L.FOCUS = 6;
    L.CUSTOM = 8;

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
// are given there too, so a class below keeps its own).
(function () {
    function ctorsOf(cls) {
        var root = cls.prototype;
        for (var p = root; p && p !== Object.prototype; p = Object.getPrototypeOf(p))
            root = p;
        var own = Object.getOwnPropertyDescriptor(root, "_ctor");
        return own && typeof own.value === "function" ? own.value.madeByClass : undefined;
    }
    function ownCtor(cls, ctor) {
        if (!cls)
            return;
        var ctors = ctorsOf(cls);
        if (ctors)
            ctors.set(cls.prototype, ctor);
        else
            Object.defineProperty(cls.prototype, "_ctor", {value: ctor, writable: true, configurable: true});
    }

    // new cc.Sprite("file.png"), new cc.Sprite("#frame name"), new cc.Sprite(texture, rect).
    ownCtor(cc.Sprite, function (source, rect) {
        if (source === undefined)
            return this.init();
        if (typeof source === "string") {
            if (source.charAt(0) === "#")
                return this.initWithSpriteFrameName(source.slice(1));
            return rect ? this.initWithFile(source, rect) : this.initWithFile(source);
        }
        if (cc.SpriteFrame && source instanceof cc.SpriteFrame)
            return this.initWithSpriteFrame(source);
        return rect ? this.initWithTexture(source, rect) : this.initWithTexture(source);
    });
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
            if (!this.initWithTexture.apply(this, arguments))
                throw new Error("new cc.SpriteFrame: its create made no object of these arguments");
        });
    }
    // new cc.Menu(item, item, ...) or new cc.Menu([items]).
    ownCtor(cc.Menu, function () {
        var items = arguments.length === 1 && Array.isArray(arguments[0]) ? arguments[0]
                                                                           : Array.prototype.slice.call(arguments);
        this.initWithArray(items);
    });
    // Menu items: (label or images..., callback, target). The engine calls the callback with the
    // item; the target, when given, becomes `this`.
    function itemCallback(callback, target) {
        if (typeof callback !== "function")
            return null;
        return target ? function (sender) { return callback.call(target, sender); } : callback;
    }
    ownCtor(cc.MenuItemLabel, function (label, callback, target) {
        if (label !== undefined)
            this.initWithLabel(label, itemCallback(callback, target));
    });
    ownCtor(cc.MenuItemFont, function (value, callback, target) {
        if (value !== undefined)
            this.initWithString(String(value), itemCallback(callback, target));
    });
    ownCtor(cc.MenuItemSprite, function (normal, selected, third, fourth, fifth) {
        if (normal === undefined)
            return;
        var disabled = null, callback = third, target = fourth;
        if (third !== undefined && typeof third !== "function") {
            disabled = third;
            callback = fourth;
            target = fifth;
        }
        this.initWithNormalSprite(normal, selected || null, disabled, itemCallback(callback, target));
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
                return this.initWithSpriteFrameName(source.slice(1), capInsets || none);
            if (cc.SpriteFrame && source instanceof cc.SpriteFrame)
                return this.initWithSpriteFrame(source, capInsets || none);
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
