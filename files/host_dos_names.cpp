#include "files/host_dos_names.h"

#include <cstddef>
#include <unordered_map>
#include <unordered_set>

#include "files/file_names.h"
#include "text/upper_case.h"

namespace kolvex {
namespace {

constexpr std::size_t aliasBasisLength = 6;
constexpr std::size_t aliasExtensionLength = 3;
// The name part of an alias: basis, "~" and the number.
constexpr std::size_t aliasNameLength = 8;

// An alias is typed back as one component that opens a file, so beside the
// bytes no name holds it has no wildcard and no separator either.
bool isReplacedInAlias(char byte) {
  return isRefusedNameByte(byte) || byte == '*' || byte == '?' || byte == '\\' || byte == '/';
}

// The first characters of source, at most limit, in upper case, without
// blanks and dots, every byte a DOS name cannot hold made "_".
std::string aliasCharacters(std::string_view source, std::size_t limit) {
  std::string result;
  for (const char byte : source) {
    if (result.size() == limit) break;
    if (byte == ' ' || byte == '.') continue;
    result += isReplacedInAlias(byte) ? '_' : upperCase(byte);
  }
  return result;
}

struct AliasParts {
  std::string basis;      // at most six characters, never empty
  std::string extension;  // at most three characters, maybe empty
};

AliasParts aliasPartsOf(std::string_view hostName) {
  // A leading dot marks a hidden name, not an extension.
  const std::size_t lastDot = hostName.rfind('.');
  const bool hasExtension = lastDot != std::string_view::npos && lastDot != 0;
  AliasParts parts;
  parts.basis =
      aliasCharacters(hasExtension ? hostName.substr(0, lastDot) : hostName, aliasBasisLength);
  if (parts.basis.empty()) parts.basis = "_";
  if (hasExtension)
    parts.extension = aliasCharacters(hostName.substr(lastDot + 1), aliasExtensionLength);
  return parts;
}

// Empty when N has too many digits for any basis.
std::string aliasWith(const AliasParts& parts, unsigned long number) {
  const std::string digits = std::to_string(number);
  if (digits.size() + 1 > aliasNameLength) return {};
  std::string alias = parts.basis.substr(0, aliasNameLength - 1 - digits.size());
  alias += '~';
  alias += digits;
  if (!parts.extension.empty()) {
    alias += '.';
    alias += parts.extension;
  }
  return alias;
}

}  // namespace

std::optional<std::string> ownDosForm(std::string_view hostName) {
  for (const char byte : hostName) {
    if (byte == '*' || byte == '?' || byte == '\\') return std::nullopt;
  }
  auto form = normaliseNameComponent(hostName);
  if (form && form->empty()) return std::nullopt;
  return form;
}

std::vector<std::string> assignDosNames(const std::vector<std::string>& hostNames) {
  std::vector<std::string> dosNames(hostNames.size());
  std::unordered_set<std::string> taken;
  taken.reserve(hostNames.size());
  std::vector<std::size_t> needingAlias;
  for (std::size_t at = 0; at < hostNames.size(); ++at) {
    auto own = ownDosForm(hostNames[at]);
    if (own && taken.insert(*own).second) {
      dosNames[at] = std::move(*own);
    } else {
      needingAlias.push_back(at);
    }
  }

  // Names once taken stay taken, so every number below the last one given
  // for the same basis and extension is taken: the search for the next
  // entry of that kind starts there, not at 1 again.
  std::unordered_map<std::string, unsigned long> nextNumberFor;
  for (const std::size_t at : needingAlias) {
    const AliasParts parts = aliasPartsOf(hostNames[at]);
    unsigned long& number =
        nextNumberFor.try_emplace(parts.basis + '.' + parts.extension, 1).first->second;
    for (;; ++number) {
      std::string alias = aliasWith(parts, number);
      if (alias.empty()) break;
      if (taken.insert(alias).second) {
        dosNames[at] = std::move(alias);
        ++number;
        break;
      }
    }
  }
  return dosNames;
}

}  // namespace kolvex
