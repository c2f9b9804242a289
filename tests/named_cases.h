// Parameterised cases that carry their own name: CaseName is the suites'
// name generator, so CTest lists "Suite.Test/Rle8TopDown" rather than an
// index, and PrintTo makes a failure message print that name rather than
// the parameter's bytes.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

template <class T>
concept NamedCase = requires(const T& c) { std::string(c.name); };

struct CaseName {
    template <NamedCase T>
    std::string operator()(const testing::TestParamInfo<T>& info) const {
        return std::string(info.param.name);
    }
};

// Found through the case type's namespace: a test file that declares its
// cases says `using ::PrintTo;` there.
template <NamedCase T>
void PrintTo(const T& c, std::ostream* os) {
    *os << c.name;
}
