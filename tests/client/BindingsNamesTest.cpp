// Names a bindings file gives (actions, entries) are quoted cut in the error that refuses them: a
// file with a name of megabytes must not copy it whole into the log at every start.
#include <gtest/gtest.h>

#include <string>

#include "client/Bindings.h"

namespace sr::client {
namespace {

TEST(BindingsNames, ANameOfMegabytesIsCutInTheError) {
    const std::string big(2'000'000, 'k');
    const struct {
        std::string text;
        const char* error;
    } cases[] = {
        {R"({"actions": {")" + big + R"(": ["x"]}})", "b.json: actions.\"kkk"},
        {R"({")" + big + R"(": 1})", "b.json: unknown entry \"kkk"},
        {R"({"actions": {"Jump": [")" + big + R"("]}})", "b.json: actions.\"Jump\"[0]: \"kkk"},
    };
    for (const auto& c : cases) {
        Bindings b;
        std::string error;
        EXPECT_FALSE(b.fromJson(c.text, "b.json", error));
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error.substr(0, 200);
        EXPECT_LT(error.size(), 300u) << error.substr(0, 200);
    }
}

}  // namespace
}  // namespace sr::client
