#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/DataRequest.h"

using data::DataRequest;
using data::DataRequestQueue;

namespace {

// "url:priority" of every queued request, head first.
std::string contents(const DataRequestQueue* queue) {
    std::string text;
    for (std::size_t i = 0; i < queue->count(); ++i) {
        auto* r = queue->at<DataRequest>(i);
        text += (i ? " " : "") + r->getUrl() + ":" + std::to_string(r->getPriority());
    }
    return text;
}

struct Add {
    const char* url;
    int priority;
    bool unique;
};

}  // namespace

TEST(DataRequestQueue, AddRequestIfUnique) {
    struct Case {
        const char* name;
        std::vector<Add> adds;
        const char* queue;
    };
    const Case cases[] = {
        {"new ones go to the back", {{"a", 0, true}, {"b", 5, true}, {"c", 0, true}}, "a:0 b:5 c:0"},
        {"a second of one URL is not unique, and queued all the same",
         {{"a", 0, true}, {"b", 0, true}, {"b", 0, false}}, "a:0 b:0 b:0"},
        {"URLs compare byte for byte", {{"a", 0, true}, {"A", 0, true}, {"a ", 0, true}}, "a:0 A:0 a :0"},
        {"a smaller priority lowers the queued one's",
         {{"a", 0, true}, {"b", 5, true}, {"b", 2, false}}, "a:0 b:2 b:2"},
        {"a larger one leaves it", {{"a", 0, true}, {"b", 2, true}, {"b", 5, false}}, "a:0 b:2 b:5"},
        {"urgent and new: first of those waiting, behind the one in flight",
         {{"a", 0, true}, {"b", 0, true}, {"c", -10, true}}, "a:0 c:-10 b:0"},
        {"urgent into an empty queue", {{"c", -10, true}}, "c:-10"},
        {"urgent and queued: moved forward, not added",
         {{"a", 0, true}, {"b", 0, true}, {"c", 3, true}, {"c", -10, false}}, "a:0 c:-10 b:0"},
        {"urgent for the one in flight: it stays where it is",
         {{"a", 0, true}, {"b", 0, true}, {"a", -10, false}}, "a:-10 b:0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataRequestQueue* queue = DataRequestQueue::create();
        for (const Add& add : c.adds) {
            EXPECT_EQ(queue->addRequestIfUnique(DataRequest::create(add.url, add.priority, nullptr)), add.unique)
                << add.url;
        }
        EXPECT_EQ(contents(queue), c.queue);
    }
}

TEST(DataRequestQueue, CompletionsTakeTheHeadAndTheContextStays) {
    DataRequestQueue* queue = DataRequestQueue::create();
    data::HttpContext* context = data::HttpContext::create();
    EXPECT_TRUE(queue->addRequestIfUnique(DataRequest::create("a", 0, context)));
    EXPECT_EQ(queue->count(), 1u);  // the caller starts this one
    EXPECT_TRUE(queue->addRequestIfUnique(DataRequest::create("b", 0, nullptr)));
    EXPECT_EQ(queue->head()->getContext(), context);
    queue->removeHead();
    EXPECT_EQ(queue->head()->getUrl(), "b");
    queue->removeHead();
    queue->removeHead();  // empty: nothing happens
    EXPECT_TRUE(queue->empty());
}
