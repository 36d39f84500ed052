// The numbers the file system's handles and the screen's descriptors share
// on Windows: 0 and 1 are standard input and output for both, a file never
// gets one of the standard numbers, closing one leaves the standard handles
// alone, and a closed file's number serves the next.
#include <windows.h>

#include <gtest/gtest.h>

#include "host/windows/windows_handles.h"

namespace kolvex {
namespace {

TEST(WindowsHandleNumbers, StandardNumbersAreTheStandardHandlesAndNoFileGetsOne) {
  EXPECT_EQ(hostHandleOf(standardInputNumber), ::GetStdHandle(STD_INPUT_HANDLE));
  EXPECT_EQ(hostHandleOf(standardOutputNumber), ::GetStdHandle(STD_OUTPUT_HANDLE));
  EXPECT_EQ(hostHandleOf(2), ::GetStdHandle(STD_ERROR_HANDLE));
  for (const int standard : {0, 1, 2}) {
    EXPECT_EQ(takeHostHandle(standard), INVALID_HANDLE_VALUE) << standard;
  }
  EXPECT_EQ(hostHandleOf(standardOutputNumber), ::GetStdHandle(STD_OUTPUT_HANDLE));

  const HANDLE first = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  const HANDLE second = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  const int firstNumber = addHostHandle(first);
  const int secondNumber = addHostHandle(second);
  EXPECT_GE(firstNumber, 3);
  EXPECT_GE(secondNumber, 3);
  EXPECT_NE(firstNumber, secondNumber);
  EXPECT_EQ(hostHandleOf(firstNumber), first);
  EXPECT_EQ(hostHandleOf(secondNumber), second);

  EXPECT_EQ(takeHostHandle(firstNumber), first);
  EXPECT_EQ(hostHandleOf(firstNumber), INVALID_HANDLE_VALUE);
  EXPECT_EQ(takeHostHandle(firstNumber), INVALID_HANDLE_VALUE);
  EXPECT_EQ(addHostHandle(first), firstNumber);
  EXPECT_EQ(hostHandleOf(secondNumber), second);

  EXPECT_EQ(takeHostHandle(firstNumber), first);
  EXPECT_EQ(takeHostHandle(secondNumber), second);
  ::CloseHandle(first);
  ::CloseHandle(second);
}

}  // namespace
}  // namespace kolvex
