/*
 * Wraps plain values in Ref objects so that containers of Ref pointers, such as Array, can hold
 * them. The value is set through init and there is no other setter, so a container entry is
 * changed by storing a new box. Array searches by identity, so two boxes with equal values do not
 * match.
 */
#pragma once
// Boxed values for containers: double, integer, bool, text.

#include <string>

#include "engine/Ref.h"

namespace engine {

class Double : public Ref {
public:
    static Double* create(double v) { return make<Double>(v); }
    bool init(double v) { m_value = v; return true; }
    double getValue() const { return m_value; }
private:
    double m_value = 0;
};

class Integer : public Ref {
public:
    static Integer* create(long long v) { return make<Integer>(v); }
    bool init(long long v) { m_value = v; return true; }
    long long getValue() const { return m_value; }
private:
    long long m_value = 0;
};

class Bool : public Ref {
public:
    static Bool* create(bool v) { return make<Bool>(v); }
    bool init(bool v) { m_value = v; return true; }
    bool getValue() const { return m_value; }
private:
    bool m_value = false;
};

class String : public Ref {
public:
    static String* create(std::string v) { return make<String>(std::move(v)); }
    bool init(std::string v) { m_value = std::move(v); return true; }
    const std::string& getString() const { return m_value; }
    // The pointer is good only while this object lives.
    const char* getCString() const { return m_value.c_str(); }
private:
    std::string m_value;
};

}  // namespace engine
