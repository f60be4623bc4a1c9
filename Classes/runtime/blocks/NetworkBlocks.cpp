// Block functions without a category: the key-value store of the device and
// web requests. The store is the table "userdata" of the device database,
// opened and closed around every block; names and values are always bound
// as statement parameters. A web request is a GET on the shared transfer
// engine whose URL the project chose: http and https only, never with the
// service's credentials, and a failed one gives no result text (its error
// text is not a reply).
#include "runtime/blocks/NetworkBlocks.h"

#include "data/Db.h"
#include "data/HttpRequest.h"
#include "data/StoreLayout.h"
#include "engine/Boxed.h"
#include "runtime/Block.h"
#include "runtime/BlockValue.h"
#include "runtime/Script.h"
#include "runtime/Sprite.h"
#include "runtime/Utils.h"
#include "runtime/blocks/VarBlocks.h"

namespace runtime {

namespace {

data::Db* openStore() {
    data::Db* db = data::Db::open(data::StoreLayout::DATABASE);
    engine::Dictionary* row =
        db->exec("select count(type) as n from sqlite_master where type='table' and name='userdata'");
    if (row && row->get<BlockValue>("n") && row->get<BlockValue>("n")->getInteger() == 0) {
        db->exec("create table userdata (id integer primary key autoincrement,name varchar(64),value text,"
                 "userid varchar(64),projectid varchar(64))");
    }
    return db;
}

}  // namespace

BlockValue* blockNetworkSaveValue(Script* script, const StepArgs& args) {
    BlockValue* name = BlockValue::createString(script->evaluateExpression(args[0])->getStdString());
    BlockValue* value = script->evaluateExpression(args[1]);
    if (value->isList() || value->isObject()) value = BlockValue::createString(value->toJson());
    data::Db* db = openStore();
    engine::Dictionary* row = db->exec("select count(id) as n from userdata where name=?", name);
    BlockValue* count = row ? row->get<BlockValue>("n") : nullptr;
    if (count && count->getInteger() > 0) {
        db->exec("update userdata set value=? where name=?", value, name);
    } else {
        db->exec("insert into userdata(name,value)values(?,?)", name, value);
    }
    db->close();
    return nullptr;
}

BlockValue* blockNetworkLoadValue(Script* script, const StepArgs& args) {
    BlockValue* name = BlockValue::createString(script->evaluateExpression(args[0])->getStdString());
    data::Db* db = openStore();
    engine::Dictionary* row = db->exec("select value from userdata where name=?", name);
    db->close();
    BlockValue* stored = row ? row->get<BlockValue>("value") : nullptr;
    BlockValue* result = BlockValue::getNil();
    if (stored && !stored->isNil()) {
        result = BlockValue::createString(stored->getStdString());
        BlockValue* parsed = BlockValue::fromJson(result->getText());
        if (parsed && (parsed->isList() || parsed->isObject())) result = parsed;
    }
    // As "set variable to" with a literal: a stored 10 comes back as the number 10.
    _doBlockVarSet(script, _variableNameOf(script, args[1], false), Utils::valueToNative(result));
    return nullptr;
}

BlockValue* valueNetworkParse(Script* script, const StepArgs& args) {
    BlockValue* parsed = BlockValue::fromJson(script->evaluateExpression(args[0])->getStdString());
    return parsed ? parsed : BlockValue::getNil();
}

BlockValue* blockNetworkAPI(Script* script, const StepArgs& args) {
    script->setYield(true);
    Sprite* actor = script->getSprite();
    if (!actor) return nullptr;
    if (!script->hasData()) {
        script->makeData<engine::Bool>(true);  // the request is out
        actor->clearNetworkResult();
        data::HttpRequest* http = data::HttpRequest::sharedHttpRequest();
        // They stay so for the requests that follow.
        http->setConnectTimeout(10);
        http->setTransferTimeout(10);
        std::string url;
        for (std::size_t i = 0; i < args.size(); ++i) url += script->evaluateExpression(args[i])->getStdString();
        auto reply = [actor](engine::Ref* sender, data::HttpResponsePacket* response) {
            actor->networkAPICallback(sender, response->succeeded ? response->data : std::string());
        };
        if (!http->addProjectGetTask(url, actor, reply, nullptr)) actor->networkAPICallback(nullptr, "");
    } else if (actor->isNetworkResultReady()) {
        return nullptr;
    }
    script->setSkipArgCompute(true);
    return BlockValue::getTrue();
}

BlockValue* valueNetworkResult(Script* script, const StepArgs&) {
    Sprite* actor = script->getSprite();
    if (!actor || !actor->isNetworkResultReady()) return BlockValue::getNil();
    const std::string& text = actor->getNetworkResult();
    BlockValue* parsed = BlockValue::fromJson(text);
    if (parsed && (parsed->isList() || parsed->isObject())) return parsed;
    return BlockValue::createString(text);
}

}  // namespace runtime
