// The flat map of names the kit's programs make on every run: each name
// once, its first value kept, every name found again after the table has
// grown, and names that differ only at their ends told apart.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>

#include "name_map.h"

namespace {

TEST(NameMap, FirstValueKeptAndFound) {
    NameMap<int> map;
    EXPECT_TRUE(map.emplace("A", 1).second);
    EXPECT_FALSE(map.emplace("A", 2).second);  // present: its value stays
    EXPECT_EQ(*map.find("A"), 1);
    map["B"] = 5;
    ++map["B"];
    EXPECT_EQ(*map.find("B"), 6);
    EXPECT_EQ(map["C"], 0);  // made with a value-initialized value
    EXPECT_EQ(map.size(), 3u);
    EXPECT_EQ(map.find("D"), nullptr);
    EXPECT_EQ(map.find(""), nullptr);
}

// Many more names than it was made for: it grows, and every name keeps its
// value; for_each visits each once.
TEST(NameMap, GrowsAndKeepsEveryName) {
    std::deque<std::string> names;  // the map views them
    NameMap<std::size_t> map(4);
    for (std::size_t i = 0; i < 5000; ++i) {
        names.push_back("uni" + std::to_string(10000 + i));
        ASSERT_TRUE(map.emplace(names.back(), i).second);
    }
    EXPECT_EQ(map.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) ASSERT_EQ(*map.find(names[i]), i) << names[i];
    EXPECT_EQ(map.find("uni15000"), nullptr);
    std::map<std::string, std::size_t> seen;
    map.for_each([&](std::string_view name, std::size_t value) { seen[std::string(name)] += value + 1; });
    ASSERT_EQ(seen.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(seen[names[i]], i + 1);
}

}  // namespace
