// Runs in a process of its own: it changes the process locale.
#include <gtest/gtest.h>
#include <locale.h>
#include <stdlib.h>

#include "command/number_text.h"

// Read by LeakSanitizer in sanitizer builds: glibc keeps the locale path it
// parsed from LOCPATH for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:argz_add_sep\n"; }

namespace trimbay {
namespace {

TEST(ReadNumber, DecimalPointIsAFullStopInEveryLocale) {
  // The test locale is made by the test fixture; its decimal separator is a comma.
  ASSERT_NE(nullptr, setlocale(LC_ALL, "de_DE.UTF-8"));
  ASSERT_EQ(0.5, strtod("0,5", nullptr));  // the locale is in force
  EXPECT_EQ(1.5, readNumber("1.5"));
  EXPECT_FALSE(readNumber("1,5"));
  setlocale(LC_ALL, "C");
}

}  // namespace
}  // namespace trimbay
