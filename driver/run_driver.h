#pragma once
namespace kolvex {
[[noreturn]] void runDriver();
}
