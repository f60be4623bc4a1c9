#pragma once
// Post and observe by name. Observers are not retained; they remove
// themselves before they die. Posting is synchronous; observers added or
// removed during a post take effect for the next one.

#include <functional>
#include <string>
#include <vector>

#include "engine/Ref.h"

namespace engine {

class NotificationCenter {
public:
    using Handler = std::function<void(Ref* object)>;

    static NotificationCenter& instance();

    void addObserver(Ref* observer, const std::string& name, Handler handler);
    void removeObserver(Ref* observer, const std::string& name);
    void removeAllObservers(Ref* observer);
    void postNotification(const std::string& name, Ref* object = nullptr);
    std::size_t observerCount(const std::string& name) const;

private:
    struct Observer {
        Ref* observer;
        std::string name;
        Handler handler;
        bool removed = false;
    };
    void compact();
    std::vector<Observer> m_observers;
    int m_posting = 0;
};

}  // namespace engine
