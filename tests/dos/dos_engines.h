// The whole-program DOS tests run on each engine from one table: a test
// of a fixture derived from OnEachDosEngine is instantiated with
// KOLVEX_ON_EACH_DOS_ENGINE, its names ending in /DosBox and /FreeDos.
// Where an engine cannot run here its cases skip with the reason.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "dosbox_session.h"

namespace kolvex::testing::dos {

class OnEachDosEngine : public ::testing::TestWithParam<DosEngine> {
 protected:
  void SetUp() override {
    if (const std::string missing = engineMissing(GetParam()); !missing.empty()) {
      GTEST_SKIP() << missing;
    }
  }
  DosEngine engine() const { return GetParam(); }
  bool onFreeDos() const { return GetParam() == DosEngine::FreeDos; }
  DosSession session() const {
    DosSession made;
    made.engine = GetParam();
    return made;
  }
};

inline std::string engineTestName(const ::testing::TestParamInfo<DosEngine>& param) {
  return engineName(param.param);
}

}  // namespace kolvex::testing::dos

#define KOLVEX_ON_EACH_DOS_ENGINE(fixture)                                                \
  INSTANTIATE_TEST_SUITE_P(Engines, fixture,                                              \
                           ::testing::Values(::kolvex::testing::dos::DosEngine::DosBox,   \
                                             ::kolvex::testing::dos::DosEngine::FreeDos), \
                           ::kolvex::testing::dos::engineTestName)
