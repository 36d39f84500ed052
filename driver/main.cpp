#include "driver/command_tail.h"
#include "runtime/start_up.h"

int main(int argc, char** argv) {
  kolvex::startUp(kolvex::joinArguments(argc, argv));
}
