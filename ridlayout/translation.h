// The authors' command in the author's language: English as the code writes
// it, or Czech from the catalogue (ridlayout/po/cs.po) built into the
// executable, so that nothing beside it is needed.
#pragma once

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

// {1}, {2}, ... of a text replaced by the arguments; others stay as they are.
std::string substituted(std::string_view text, std::initializer_list<std::string_view> args);

// Every English text of the catalogue with its Czech, for the tests.
std::vector<std::pair<std::string, std::string>> czechCatalogue();

}  // namespace ridlayout
