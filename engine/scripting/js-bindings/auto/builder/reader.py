# The .ccbi reader and the animation manager that plays a document's timelines. Script-controlled
# documents hand their outlets and callbacks to scripts through the name and node lists of both.
# Loading, the reader factory and the completion callback are written by hand (manual/builder/).
#
# The sequence and channel records have no script class: only objects the engine handed out pass.
# Format: tools/bindgen/README.md.
{
    "classes": [
        {
            "script": "BuilderAnimationManager",
            "native": "builder::CCBAnimationManager",
            "header": ["ccb/CCBAnimationManager.h", "ccb/CCBSequence.h"],
            "functions": [
                {"script": "moveAnimationsFromNode", "args": ["object engine::Node fromNode", "object engine::Node toNode"]},
                {"script": "setAutoPlaySequenceId", "args": ["int sequenceId"]},
                {"script": "getDocumentCallbackNames", "result": "ValueVector"},
                # A channel is needed: null is refused.
                {"script": "actionForSoundChannel", "args": ["object CCBSequenceProperty channel"],
                 "check": "{0} != nullptr", "result": "object engine::Sequence"},
                {"script": "setBaseValue", "args": ["Value value", "object engine::Node node", "string propertyName"]},
                {"script": "getDocumentOutletNodes", "result": "array engine::Node"},
                {"script": "getLastCompletedSequenceName", "result": "string"},
                {"script": "setRootNode", "args": ["object engine::Node node"]},
                {"script": "runAnimationsForSequenceNamedTweenDuration", "args": ["cstring name", "float tweenDuration"]},
                {"script": "addDocumentOutletName", "args": ["string name"]},
                {"script": "getRootContainerSize", "result": "Size"},
                {"script": "setDocumentControllerName", "args": ["string name"]},
                {"script": "setObject", "args": ["object engine::Ref object", "object engine::Node node", "string propertyName"]},
                {"script": "getContainerSize", "args": ["object engine::Node node"], "result": "Size"},
                {"script": "actionForCallbackChannel", "args": ["object CCBSequenceProperty channel"],
                 "check": "{0} != nullptr", "result": "object engine::Sequence"},
                {"script": "getDocumentOutletNames", "result": "ValueVector"},
                {"script": "addDocumentCallbackControlEvents", "args": ["int events"]},
                {"script": "init", "result": "bool"},
                {"script": "getKeyframeCallbacks", "result": "ValueVector"},
                {"script": "getDocumentCallbackControlEvents", "result": "ValueVector"},
                {"script": "setRootContainerSize", "args": ["Size size"]},
                {"script": "runAnimationsForSequenceIdTweenDuration", "args": ["int sequenceId", "float tweenDuration"]},
                {"script": "getRunningSequenceName", "result": "cstring"},
                {"script": "getAutoPlaySequenceId", "result": "int"},
                {"script": "addDocumentCallbackName", "args": ["string name"]},
                {"script": "getRootNode", "result": "object engine::Node"},
                {"script": "addDocumentOutletNode", "args": ["object engine::Node node"]},
                # No script class stands for a delegate: only null passes, and it clears the delegate.
                {"script": "setDelegate", "args": ["opaque CCBAnimationManagerDelegate delegate"]},
                {"script": "getSequenceDuration", "args": ["cstring name"], "result": "float"},
                {"script": "addDocumentCallbackNode", "args": ["object engine::Node node"]},
                {"script": "runAnimationsForSequenceNamed", "args": ["cstring name"]},
                {"script": "getSequenceId", "args": ["cstring name"], "result": "int"},
                # The map of callbacks holds an action: null is refused.
                {"script": "setCallFunc", "args": ["object engine::CallFunc callFunc", "string identifier"],
                 "check": "{0} != nullptr"},
                {"script": "getDocumentCallbackNodes", "result": "array engine::Node"},
                {"script": "setSequences", "args": ["vector CCBSequence sequences"]},
                {"script": "debug"},
                {"script": "getDocumentControllerName", "result": "string"},
                {"script": "setCompletedAnimationCallback",
                 "manual": "js_engine_CCBAnimationManager_setCompletedAnimationCallback", "arity": 2,
                 "property": "readonly"},
            ],
        },
        {
            "script": "_Reader",
            "native": "builder::CCBReader",
            "header": ["ccb/CCBReader.h", "ccb/NodeLoaderLibrary.h"],
            # A reader sharing another's settings, or made from a node-loader library and the roles
            # the reader asks (none of which has a script class: null passes).
            "constructor_forms": [
                {"args": [], "call": ""},
                {"args": ["object CCBReader parent"], "call": "{0}"},
                {"args": ["object NodeLoaderLibrary library", "opaque CCBMemberVariableAssigner assigner"]},
                {"args": ["object NodeLoaderLibrary library", "opaque CCBMemberVariableAssigner assigner",
                          "opaque CCBSelectorResolver resolver"]},
                {"args": ["object NodeLoaderLibrary library", "opaque CCBMemberVariableAssigner assigner",
                          "opaque CCBSelectorResolver resolver", "opaque NodeLoaderListener listener"]},
            ],
            "functions": [
                {"script": "getAnimationManager", "result": "object CCBAnimationManager"},
                # Reading needs a manager: null is refused.
                {"script": "setAnimationManager", "args": ["object CCBAnimationManager manager"],
                 "check": "{0} != nullptr"},
                {"script": "addOwnerOutletName", "args": ["string name"]},
                {"script": "getOwnerCallbackNames", "result": "ValueVector"},
                {"script": "addDocumentCallbackControlEvents", "args": ["int events"]},
                {"script": "setCCBRootPath", "args": ["cstring path"]},
                {"script": "addOwnerOutletNode", "args": ["object engine::Node node"]},
                {"script": "getOwnerCallbackNodes", "result": "array engine::Node"},
                # These read at the reader's position in its document, never past its end.
                {"script": "readSoundKeyframesForSeq", "args": ["object CCBSequence sequence"], "result": "bool"},
                {"script": "getCCBRootPath", "result": "string"},
                {"script": "getOwnerCallbackControlEvents", "result": "ValueVector"},
                {"script": "getOwnerOutletNodes", "result": "array engine::Node"},
                {"script": "readUTF8", "result": "string"},
                {"script": "addOwnerCallbackControlEvents", "args": ["int events"]},
                {"script": "getOwnerOutletNames", "result": "ValueVector"},
                {"script": "readCallbackKeyframesForSeq", "args": ["object CCBSequence sequence"], "result": "bool"},
                {"script": "getAnimationManagersForNodes", "result": "array CCBAnimationManager"},
                {"script": "getNodesWithAnimationManagers", "result": "array engine::Node"},
                {"script": "load", "manual": "js_engine_CCBReader_readNodeGraphFromFile", "arity": 2,
                 "property": "readonly"},
            ],
            "static_functions": [
                {"script": "setResolutionScale", "args": ["float scale"]},
                {"script": "create", "manual": "js_engine_CCBReader_create", "arity": 2, "property": "readonly"},
                {"script": "loadScene", "manual": "js_engine_CCBReader_createSceneWithNodeGraphFromFile", "arity": 2,
                 "property": "readonly"},
            ],
        },
    ],
}
