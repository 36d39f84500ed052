// A FILES.BBS list of the shape a board keeps (name, size, date and a
// description, with a continuation line now and then), the same on every
// run so that figures from different runs compare.
#pragma once

#include <cstdio>
#include <iterator>
#include <random>
#include <string>

namespace kolvex::bench {

class SampleList {
 public:
  // The next entry line, sometimes with a continuation line after it, each
  // ended by CR LF.
  std::string nextEntry() {
    static const char* const words[] = {"archive",  "utility", "shareware", "door",   "game",
                                        "nodelist", "BBS",     "offline",   "reader", "ANSI",
                                        "editor",   "virus",   "scanner",   "v2.04",  "for DOS"};
    std::string description;
    const int count = 3 + static_cast<int>(random_() % 7);
    for (int i = 0; i < count; ++i) {
      description += words[random_() % std::size(words)];
      description += ' ';
    }
    char entry[256];
    const int length = std::snprintf(
        entry, sizeof entry, "FILE%04u.ZIP %9u %02u-%02u-9%u  %s\r\n",
        static_cast<unsigned>(random_() % 10000), static_cast<unsigned>(random_() % 999999),
        static_cast<unsigned>(1 + random_() % 12), static_cast<unsigned>(1 + random_() % 28),
        static_cast<unsigned>(random_() % 10), description.c_str());
    std::string lines(entry, static_cast<std::size_t>(length));
    if (random_() % 3 == 0) lines += std::string(33, ' ') + "continued " + description + "\r\n";
    return lines;
  }

 private:
  std::mt19937 random_{1994};
};

}  // namespace kolvex::bench
