// The authors' command in the author's language: English as the code writes
// it, or Czech from the catalogue (ridlayout/po/cs.po) built into the
// executable, so that nothing beside it is needed.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ridlayout {

enum class Language { english, czech };

// Czech when the user's language is, else English.
Language usersLanguage();

void useLanguage(Language language);
Language languageInUse();

// The English text in the language in use. In `args`' form, {1}, {2}, ...
// stand for the arguments, so that a translation may put them in its own order.
std::string tr(std::string_view english);
std::string tr(std::string_view english, std::initializer_list<std::string_view> args);

// Marks a text for the catalogue where tr() translates it later.
constexpr const char* marked(const char* english) { return english; }

// A count and the noun after it: `one` for 1 and `many` otherwise in
// English, Czech's three forms (1; 2 to 4; 0 and 5 up) from the catalogue's
// plural entry. {1} stands for the count, {2}, ... for the arguments.
std::string trn(std::size_t n, std::string_view one, std::string_view many,
                std::initializer_list<std::string_view> args = {});

// {1}, {2}, ... of a text replaced by the arguments; others stay as they are.
std::string substituted(std::string_view text, std::initializer_list<std::string_view> args);

// Every English text of the catalogue with its Czech, for the tests; a
// plural entry as "one\0many" with its forms joined by '\0'.
std::vector<std::pair<std::string, std::string>> czechCatalogue();

}  // namespace ridlayout
