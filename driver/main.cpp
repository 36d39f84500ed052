/*
 * Stores the joined arguments first, because runDriver, started through startUp, reads them.
 */
#include "driver/command_tail.h"
#include "driver/run_driver.h"
#include "runtime/start_up.h"

int main(int argc, char** argv) {
  kolvex::setPlatformCommandTail(kolvex::joinArguments(argc, argv));
  kolvex::startUp(kolvex::runDriver);
}
