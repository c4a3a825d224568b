#pragma once
// A screen's test whose suite shares one private scheduler (see shared_cups.h):
//
//     class ServicosTest : public test::CupsScreenTest {
//     protected:
//         static void SetUpTestSuite() { start_cups({"Zebra_Doca"}, "Zebra_Doca"); }
//         ServicosTest() : test::CupsScreenTest("korva_tpl") {}
//         peripherals::SaidaImpressora saida{cups().socket()};
//     };
#include "tests/support/screen_test.h"
#include "tests/support/shared_cups.h"

namespace korva::test {

using CupsScreenTest = WithSharedCups<ScreenTest>;

}  // namespace korva::test
