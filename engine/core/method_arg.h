// The argument of a call by name (a bound event, a keyframe event, a message, a delayed call): nothing,
// an int, a float, a bool, a string or an object.
// Depends on: ref.h.
#pragma once

#include <string>
#include <variant>

#include "engine/core/ref.h"

namespace sl {

using MethodArg = std::variant<std::monostate, int, float, bool, std::string, ObjectRef>;

// Conversions used when a method's parameter type differs from the argument given.
int argAsInt(const MethodArg& a);
float argAsFloat(const MethodArg& a);
bool argAsBool(const MethodArg& a);
std::string argAsString(const MethodArg& a);
ObjectRef argAsObject(const MethodArg& a);

}  // namespace sl
