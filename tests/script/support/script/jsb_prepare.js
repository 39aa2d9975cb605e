// The preparation script of the script tier: runs before any module registers its classes.
// It makes `cc` itself, which the default classes must leave in place.
var __jsbPrepared = true;
var cc = {fromPrepare: true};
