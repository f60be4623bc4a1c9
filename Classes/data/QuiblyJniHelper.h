#pragma once
// Calls static methods of one host-side class through the installed host
// backend, with the caller's default for a method the host lacks.
// `cppQuiblyHelper` serves CppUtil and `playerCppQuiblyHelper` PlayerCppUtil;
// both name the host class "com/quibly/QuiblyPlayer/Quibly".

#include <string>
#include <utility>
#include <vector>

namespace data {

class QuiblyJniHelper {
public:
    static constexpr const char* HOST_CLASS = "com/quibly/QuiblyPlayer/Quibly";

    explicit QuiblyJniHelper(const char* className) : m_className(className) {}
    const char* getClassName() const { return m_className; }

    std::string callStringMethod(const char* method, const std::string& fallback) const;
    bool callBooleanMethod(const char* method, bool fallback) const;
    // One text argument per element; none gives "()V".
    void callVoidMethod(const char* method, const std::vector<std::string>& args = {}) const;
    void callVoidMethodWithArray(const char* method, const std::string& first,
                                 const std::vector<std::string>& rest) const;
    std::string callBytesMethod(const char* method, const std::string& first, const std::string& second,
                                const std::string& fallback) const;

private:
    const char* m_className;
};

extern const QuiblyJniHelper cppQuiblyHelper;
extern const QuiblyJniHelper playerCppQuiblyHelper;

}  // namespace data
