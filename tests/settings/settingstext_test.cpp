// What the settings store makes of the file's text, without the file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/settingstext.h"

// Found by lookup in the namespace of the record.
bool operator==(const TPolozka& a, const TPolozka& b) { return a.key == b.key && a.value == b.value; }
void PrintTo(const TPolozka& item, std::ostream* os) { *os << '{' << item.key << '=' << item.value << '}'; }

namespace {

struct ReadCase {
    std::string text;
    std::vector<TPolozka> items;
};

TEST(SettingsText, ReadItems) {
    const ReadCase cases[] = {
        {"a=1=2&b=3", {{"a", ""}, {"a", "12"}, {"b", "3"}}},
        {"a=1&&b=2", {{"a", ""}, {"b", "2"}}},
        {"&a=1", {{"a", "1"}}},
        {"x&a=1", {{"a", "1"}}},
        {"a=1&tail", {{"a", "1"}}},
        {"=", {{"", ""}}},
        {"junk", {}},
        {"", {}},
    };
    for (const ReadCase& c : cases) EXPECT_EQ(readItems(c.text), c.items) << c.text;
}

TEST(SettingsText, WriteItemsJoinsWithAmpersand) {
    EXPECT_EQ(writeItems({}), "");
    EXPECT_EQ(writeItems({{"", ""}}), "=");
    EXPECT_EQ(writeItems({{"a", "x&y"}, {"b", ""}, {"", "3"}}), "a=x&y&b=&=3");
}

struct FindCase {
    std::string text;
    std::string key;
    std::string value;
};

TEST(SettingsText, FindSetting) {
    const FindCase cases[] = {
        {"a=&b=1", "a", ""},
        {"a=&b=1", "b", "1"},
        {"a=1\r\n", "a", "1\r\n"},
        {"Zvuk=1&zvuk=0", "zvuk", "1"},
        {"a=1&a=2", "a", "1"},
        {"A=1", "A", ""},  // the file's key is lower-cased, the one asked for is not
        {"a=x=y&b=2", "x", "y"},  // text of a value before its "=" is compared too
        {"x&a=1", "a", "1"},
        {"x&a=1", "xa", ""},
        {"a=1&b", "b", ""},
        {"a=1", "b", ""},
        {"", "a", ""},
        {"\xc9=1&\xe9=2", "\xe9", "2"},  // only A to Z are lower-cased
    };
    for (const FindCase& c : cases) EXPECT_EQ(findSetting(c.text, c.key), c.value) << c.text << " / " << c.key;
}

}  // namespace
