#include "runtime/ActorsLayer.h"

#include "runtime/Runtime.h"

namespace runtime {

bool ActorsLayer::init() {
    if (!engine::Layer::init()) return false;
    m_content = engine::Node::create();
    m_content->setAnchorPoint(engine::Vec2(0, 0));
    m_content->setPosition(0, 0);
    m_content->setContentSize(getContentSize());
    engine::Node::addChild(m_content, 0, CONTENT_TAG);
    return true;
}

void ActorsLayer::addChild(engine::Node* child, int zOrder, int tag) {
    if (!m_content || child == m_content) {
        engine::Node::addChild(child, zOrder, tag);
        return;
    }
    m_content->addChild(child, zOrder, tag);
}

void ActorsLayer::removeChild(engine::Node* child, bool cleanup) {
    if (m_content && child != m_content && child && child->getParent() == m_content) {
        m_content->removeChild(child, cleanup);
        return;
    }
    engine::Node::removeChild(child, cleanup);
}

void ActorsLayer::removeAllChildrenWithCleanup(bool cleanup) {
    if (m_content) m_content->removeAllChildrenWithCleanup(cleanup);
}

void ActorsLayer::reorderChild(engine::Node* child, int zOrder) {
    if (m_content && child && child->getParent() == m_content) m_content->reorderChild(child, zOrder);
    else engine::Node::reorderChild(child, zOrder);
}

void ActorsLayer::setContentSize(const engine::Size& size) {
    engine::Layer::setContentSize(size);
    if (m_content) m_content->setContentSize(size);
}

void ActorsLayer::update(float dt) {
    (void)dt;
    Runtime::sharedInstance()->runner();
}

}  // namespace runtime
