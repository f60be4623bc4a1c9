#include "runtime/Sprite.h"

#include <cstdio>

#include "runtime/Block.h"
#include "runtime/BlockValue.h"
#include "runtime/Runtime.h"
#include "runtime/Script.h"
#include "runtime/blocks/FunctionBlocks.h"

namespace runtime {

Sprite* Sprite::create() { return engine::make<Sprite>(); }

Sprite* Sprite::createBackground() {
    Sprite* background = create();
    if (background) background->setLabel("Stage");
    return background;
}

Sprite* Sprite::getSpriteByName(const char* name) { return Runtime::sharedInstance()->getSpriteByName(name); }

bool Sprite::init() {
    m_scripts = engine::Array::create();
    m_varDefaults = engine::Dictionary::create();
    m_variables = engine::Dictionary::create();
    m_varTransient = engine::Dictionary::create();
    m_lists = engine::Dictionary::create();
    return true;
}

Sprite::~Sprite() = default;

Block* Sprite::findFunction(const std::string& name) const {
    for (std::size_t i = 0; i < m_scripts->count(); ++i) {
        Block* top = m_scripts->at<Block>(i);
        if (top->getScriptFunc() == registerFunction && top->getName() == name) return top;
    }
    return nullptr;
}

Block* Sprite::findBlock(int id) const {
    for (std::size_t i = 0; i < m_scripts->count(); ++i) {
        if (Block* found = m_scripts->at<Block>(i)->findBlock(id)) return found;
    }
    return nullptr;
}

static void copyTable(engine::Dictionary* from, engine::Dictionary* to) {
    for (const auto& entry : *from) {
        auto* value = static_cast<BlockValue*>(entry.second);
        to->setObject(value ? value->makeCopy() : BlockValue::getNil(), entry.first);
    }
}

Sprite* Sprite::clone(bool deep) {
    Runtime* runtime = Runtime::sharedInstance();
    Sprite* copy = create();
    if (!copy) return nullptr;
    char name[255];
    for (int n = 1;; ++n) {
        std::snprintf(name, sizeof name, "%s%d", m_label.c_str(), n);
        if (!runtime->getSpriteByName(name)) break;
    }
    copy->m_label = name;
    copy->m_classname = m_classname;
    if (!deep) {
        copy->m_instantiated = true;
        copy->m_instantiatedFrom = m_instantiated ? m_instantiatedFrom : m_label;
    }
    copyTable(m_variables, copy->m_variables);
    copyTable(m_varTransient, copy->m_varTransient);
    copyTable(m_lists, copy->m_lists);
    runtime->addSprite(copy);
    for (std::size_t i = 0; i < m_scripts->count(); ++i) {
        Block* top = m_scripts->at<Block>(i);
        Block* block = deep ? top->clone() : top;
        copy->m_scripts->addObject(block);
        if (block->isHat()) Script::create(copy, block)->invokeStep();
    }
    return copy;
}

void Sprite::deleteActor() { Runtime::sharedInstance()->addToPurge(this); }

void Sprite::purgeActor() { Runtime::sharedInstance()->removeSprite(this); }

Sprite* Sprite::cloneToPersistAcrossLevels() {
    Sprite* copy = create();
    if (copy) copy->copyToPersistAcrossLevel(this);
    return copy;
}

void Sprite::copyCodeState(Sprite* source) {
    if (!source || source == this) return;
    m_varDefaults = engine::Dictionary::create();
    m_variables = engine::Dictionary::create();
    m_lists = engine::Dictionary::create();
    copyTable(source->m_variables, m_variables);
    for (const auto& entry : *source->m_varDefaults) {
        auto* current = source->m_variables->get<BlockValue>(entry.first);
        if (current) m_varDefaults->setObject(current->makeCopy(), entry.first);
    }
    copyTable(source->m_lists, m_lists);
}

void Sprite::saveWorldState(WorldState* worldState) {
    if (worldState) worldState->setSpriteState(cloneToPersistAcrossLevels());
}

void Sprite::restoreWorldState(WorldState* worldState) {
    if (worldState && worldState->getSpriteState()) copyToPersistAcrossLevel(worldState->getSpriteState());
}

void Sprite::runtimeEvent(const char* event, const char* subject, const char* detail) {
    (void)event;
    (void)subject;
    (void)detail;
}

}  // namespace runtime
