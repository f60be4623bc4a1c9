/*
 * Forwards calls by class and method name to whichever host backend is installed at that moment,
 * and puts the caller's fallback in place of a result the backend did not deliver.
 */
#include "data/QuiblyJniHelper.h"

#include "host/HostBackend.h"

namespace data {

// The helper keeps the pointer, not a copy of the name, so the name must outlive it; HOST_CLASS is
// a string literal and does.
const QuiblyJniHelper cppQuiblyHelper(QuiblyJniHelper::HOST_CLASS);
const QuiblyJniHelper playerCppQuiblyHelper(QuiblyJniHelper::HOST_CLASS);

std::string QuiblyJniHelper::callStringMethod(const char* method, const std::string& fallback) const {
    std::string result;
    // The backend's return value decides, not the text: an empty string delivered by the host is
    // returned as it is.
    return host::getBackend().callString(m_className, method, result) ? result : fallback;
}

bool QuiblyJniHelper::callBooleanMethod(const char* method, bool fallback) const {
    bool result = false;
    // Likewise a delivered false stays false, even when the fallback is true.
    return host::getBackend().callBoolean(m_className, method, result) ? result : fallback;
}

void QuiblyJniHelper::callVoidMethod(const char* method, const std::vector<std::string>& args) const {
    host::getBackend().callVoid(m_className, method, args);
}

void QuiblyJniHelper::callVoidMethodWithArray(const char* method, const std::string& first,
                                              const std::vector<std::string>& rest) const {
    host::getBackend().callVoidWithArray(m_className, method, first, rest);
}

std::string QuiblyJniHelper::callBytesMethod(const char* method, const std::string& first, const std::string& second,
                                             const std::string& fallback) const {
    std::string result;
    return host::getBackend().callBytesToString(m_className, method, first, second, result) ? result : fallback;
}

}  // namespace data
