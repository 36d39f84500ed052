#pragma once
#include <string>
namespace kolvex {
void setPlatformCommandTail(std::string tail);
}
