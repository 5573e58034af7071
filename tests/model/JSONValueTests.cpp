/*
 * Checks that parsed JSON is written compactly with object keys sorted.
 */
#include "model/JSONValue.h"

#include <gtest/gtest.h>

using vellory::JSONValue;

TEST(JSONValue, readsAndWritesAnObject)
{
    EXPECT_EQ(
        JSONValue::parse(R"({"b":1,"a":[true,null,"x"]})").compactText(), R"({"a":[true,null,"x"],"b":1})");
}
