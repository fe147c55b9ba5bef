// The first request object of a process carries transaction number 1 (its own
// program, so that no other test has taken a number before).
#include <gtest/gtest.h>

#include "zor/requestobjects.h"

TEST(RequestObjectTransaction, FirstRequestOfTheProcessCarriesOne) {
  RequestOrbiPlotObject first(6, "x");
  RequestOrbiPlotObject second(6, "y");
  EXPECT_EQ(first.transactionNumber(), 1);
  EXPECT_EQ(second.transactionNumber(), 2);
}
