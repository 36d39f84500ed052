// The DOS name every entry of a host directory has there. Linux names are
// often no 8.3 name at all (two dots, a leading dot, a "+"), yet each entry
// must be reachable by a name the DOS rules accept, and each such name must
// reach one entry only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kolvex {

// The 8.3 upper-case form a host name takes when it is typed, when that form
// can be typed back to reach it: none for a name the rules refuse, and none
// for one holding "*", "?" or "\", which no typed last component can hold.
std::optional<std::string> ownDosForm(std::string_view hostName);

// The DOS names of the entries of one directory. hostNames are all the
// entries, in byte order; the result has one name for each, in the same
// order, all different.
//
// First every entry whose own form no earlier entry took keeps it. Then each
// entry left gets an alias in the style of long names on FAT: up to six
// characters of its name, "~", the lowest number N that gives a free name,
// and up to three characters of its extension; the six shrink as N grows so
// that the part before the dot stays at eight. Only a directory with
// millions of entries of one basis could run out of numbers; an entry left
// then has an empty name and can be reached by its host name alone.
std::vector<std::string> assignDosNames(const std::vector<std::string>& hostNames);

}  // namespace kolvex
