/*
 * Builds managers with non-throwing new, hence the null test before init(), and gives a null node
 * the size stored for the document root.
 */
#include "editor-support/ccb/CCBAnimationManager.h"

#include "scene/Node.h"

#include <new>

namespace builder {

CCBAnimationManager* CCBAnimationManager::create()
{
    auto* manager = new (std::nothrow) CCBAnimationManager();
    return engine::autoreleaseOrDelete(manager, manager && manager->init());
}

engine::Size CCBAnimationManager::getContainerSize(engine::Node* node) const
{
    return node ? node->getContentSize() : _rootContainerSize;
}

} // namespace builder
