// The engine's boot script: runs once every module has registered its classes and before main.js
// (a game's own script/jsb_boot.js runs instead of it). It gives the natives what they call back
// into (jsb.registerNativeRef and kin, parseKeyCode) and adds the small conveniences games are
// written with: value makers, the singletons, listener and menu helpers, and the constructor
// arguments ("_ctor") of the classes whose tables have no create to make them from. The _ctor of
// every class with a create, the ease descriptors (cc.easeIn ...) and the action shortcuts
// (cc.moveTo ...) come from the binding tables with the classes themselves. Classes that this
// build does not bind are skipped, so the script always runs to its end.
//
// Sections: [REFERENCES] [KEYS] [VALUES] [SINGLETONS] [LISTENERS] [CONSTRUCTORS] [WIDGETS]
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
// What `new cc.X(...)` does with its arguments where the class has no create (or takes more than
// its create, a callback's target): the native constructor makes the engine object and then calls
// its "_ctor" with them.
(function () {
    if (cc.Sprite) {
        // new cc.Sprite("file.png"), new cc.Sprite("#frame name"), new cc.Sprite(texture, rect).
        cc.Sprite.prototype._ctor = function (source, rect) {
            if (source === undefined)
                return this.init ? this.init() : undefined;
            if (typeof source === "string") {
                if (source.charAt(0) === "#")
                    return this.initWithSpriteFrameName(source.slice(1));
                return rect ? this.initWithFile(source, rect) : this.initWithFile(source);
            }
            if (cc.SpriteFrame && source instanceof cc.SpriteFrame)
                return this.initWithSpriteFrame(source);
            return rect ? this.initWithTexture(source, rect) : this.initWithTexture(source);
        };
    }
    // Menu items: (label or images..., callback, target). The engine calls the callback with the
    // item; the target, when given, becomes `this`.
    function itemCallback(callback, target) {
        if (typeof callback !== "function")
            return null;
        return target ? function (sender) { return callback.call(target, sender); } : callback;
    }
    if (cc.MenuItemLabel) {
        cc.MenuItemLabel.prototype._ctor = function (label, callback, target) {
            if (label !== undefined)
                this.initWithLabel(label, itemCallback(callback, target));
        };
    }
    if (cc.MenuItemSprite) {
        cc.MenuItemSprite.prototype._ctor = function (normal, selected, third, fourth, fifth) {
            if (normal === undefined)
                return;
            var disabled = null, callback = third, target = fourth;
            if (third !== undefined && typeof third !== "function") {
                disabled = third;
                callback = fourth;
                target = fifth;
            }
            this.initWithNormalSprite(normal, selected || null, disabled, itemCallback(callback, target));
        };
    }
    if (cc.Menu && cc.Menu._create) {
        // cc.Menu.create(item, item, ...) or cc.Menu.create([items]).
        cc.Menu.create = function () {
            var items = arguments.length === 1 && Array.isArray(arguments[0]) ? arguments[0]
                                                                               : Array.prototype.slice.call(arguments);
            return cc.Menu._create.apply(cc.Menu, items);
        };
    }
})();

// ---- [WIDGETS] -----------------------------------------------------------------------------------
// What `new ccui.X(...)` does: the native constructor (or a subclass's ctor) makes the widget
// without initialising it; "_ctor" initialises it, so that it has its renderers before its first
// use. Subclasses made with extend reach the same "_ctor" through their ctor.
(function () {
    if (typeof ccui === "undefined")
        return;
    if (ccui.Widget) {
        ccui.Widget.prototype._ctor = function () {
            this._init();
        };
    }
    if (ccui.Scale9Sprite) {
        // new ccui.Scale9Sprite(), ("file.png", rect, capInsets), ("#frame name", capInsets),
        // (spriteFrame, capInsets); rect and capInsets are optional.
        ccui.Scale9Sprite.prototype._ctor = function (source, rect, capInsets) {
            var none = {x: 0, y: 0, width: 0, height: 0};
            if (source === undefined || source === null)
                return this.init(null, none, none);
            if (typeof source === "string") {
                if (source.charAt(0) === "#")
                    return this.initWithSpriteFrameName(source.slice(1), rect || none);
                return this.initWithFile(source, rect || none, capInsets || none);
            }
            return this.initWithSpriteFrame(source, rect || none);
        };
    }
    // new ccui.RichElementText(tag, colour, opacity, text, fontName, fontSize[, flags[, url]]),
    // new ccui.RichElementImage(tag, colour, opacity, filePath) and
    // new ccui.RichElementCustomNode(tag, colour, opacity, node); without their last argument the
    // element is left for init.
    if (ccui.RichElementText) {
        ccui.RichElementText.prototype._ctor = function (tag, color, opacity, text, fontName, fontSize, flags, url) {
            if (fontSize !== undefined)
                this.init(tag, color, opacity, text, fontName, fontSize, flags || 0, url || "");
        };
    }
    if (ccui.RichElementImage) {
        ccui.RichElementImage.prototype._ctor = function (tag, color, opacity, filePath) {
            if (filePath !== undefined)
                this.init(tag, color, opacity, filePath);
        };
    }
    if (ccui.RichElementCustomNode) {
        ccui.RichElementCustomNode.prototype._ctor = function (tag, color, opacity, node) {
            if (node !== undefined)
                this.init(tag, color, opacity, node);
        };
    }
    // The leaf widgets take what their create functions take; without arguments they are empty.
    if (ccui.Button) {
        // new ccui.Button(normal, selected, disabled, resourceType)
        ccui.Button.prototype._ctor = function (normal, selected, disabled, type) {
            if (normal === undefined)
                return this._init();
            return this.init(normal, selected || "", disabled || "", type || 0);
        };
    }
    if (ccui.AbstractCheckButton) {
        // new ccui.CheckBox(background, cross, resourceType) or with the five names and a type;
        // new ccui.RadioButton(...) the same.
        ccui.AbstractCheckButton.prototype._ctor = function (background, second, third, fourth, fifth, sixth) {
            if (background === undefined)
                return this._init();
            if (fourth === undefined)
                return this.init(background, "", second || "", "", "", third || 0);
            return this.init(background, second, third, fourth, fifth || "", sixth || 0);
        };
    }
    if (ccui.ImageView) {
        // new ccui.ImageView(file, resourceType)
        ccui.ImageView.prototype._ctor = function (file, type) {
            if (file === undefined)
                return ccui.Widget.prototype._init.call(this);
            return this._init(file, type || 0);
        };
    }
    if (ccui.Text) {
        // new ccui.Text(text, fontName, fontSize)
        ccui.Text.prototype._ctor = function (text, fontName, fontSize) {
            if (fontSize === undefined)
                return this._init();
            return this.init(text, fontName, fontSize);
        };
    }
    if (ccui.TextAtlas) {
        // new ccui.TextAtlas(text, charMapFile, itemWidth, itemHeight, startCharMap)
        ccui.TextAtlas.prototype._ctor = function (text, charMapFile, itemWidth, itemHeight, startCharMap) {
            this._init();
            if (startCharMap !== undefined)
                this.setProperty(text, charMapFile, itemWidth, itemHeight, startCharMap);
        };
    }
    if (ccui.TextBMFont) {
        // new ccui.TextBMFont(text, fntFile)
        ccui.TextBMFont.prototype._ctor = function (text, fntFile) {
            this._init();
            if (fntFile !== undefined) {
                this.setFntFile(fntFile);
                this.setString(text);
            }
        };
    }
    if (ccui.LoadingBar) {
        // new ccui.LoadingBar(textureName, percent)
        ccui.LoadingBar.prototype._ctor = function (textureName, percent) {
            this._init();
            if (textureName !== undefined) {
                this.loadTexture(textureName);
                this.setPercent(percent || 0);
            }
        };
    }
    if (ccui.Slider) {
        // new ccui.Slider(barTextureName, ballTextureName, resourceType)
        ccui.Slider.prototype._ctor = function (barTextureName, ballTextureName, type) {
            this._init();
            if (barTextureName !== undefined)
                this.loadBarTexture(barTextureName, type || 0);
            if (ballTextureName !== undefined)
                this.loadSlidBallTextures(ballTextureName, "", "", type || 0);
        };
    }
    if (ccui.TextField) {
        // new ccui.TextField(placeholder, fontName, fontSize)
        ccui.TextField.prototype._ctor = function (placeholder, fontName, fontSize) {
            this._init();
            if (placeholder !== undefined)
                this.setPlaceHolder(placeholder);
            if (fontName !== undefined)
                this.setFontName(fontName);
            if (fontSize !== undefined)
                this.setFontSize(fontSize);
        };
    }
    // new ccui.HBox(), or (size) for a box of that size; VBox and RelativeBox likewise.
    ["HBox", "VBox", "RelativeBox"].forEach(function (name) {
        if (ccui[name]) {
            ccui[name].prototype._ctor = function (size) {
                if (size === undefined)
                    return this._init();
                return this.initWithSize(size);
            };
        }
    });
    // new ccui.LayoutComponent() and new ccui.ScrollViewBar(scrollView, direction): the native
    // constructor has taken the arguments; init makes the component or the bar's sprites.
    ["LayoutComponent", "ScrollViewBar"].forEach(function (name) {
        if (ccui[name]) {
            ccui[name].prototype._ctor = function () {
                this.init();
            };
        }
    });
    if (ccui.EditBox) {
        // new ccui.EditBox(size, background, resourceType): the background is a file or sprite-frame
        // name, or a ccui.Scale9Sprite.
        ccui.EditBox.prototype._ctor = function (size, background, type) {
            if (size === undefined)
                return this._init();
            if (background instanceof ccui.Scale9Sprite || background === null)
                return this.initWithSizeAndBackgroundSprite(size, background);
            return this.initWithSizeAndBackgroundSprite(size, background || "", type || 0);
        };
    }
})();
