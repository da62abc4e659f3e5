/*
 * Runs the shared twips-to-pixels check on zParser, handed over through a factory that returns it
 * as a VisualControl.
 */
#include <gtest/gtest.h>

#include <zelkit/extract/zparser.h>

#include "frame/one_twips_rule.h"

using namespace zelkit;

// The widgets' table is in tests/widgets/one_twips_rule_test.cpp.
TEST(OneTwipsRule, SameTwipsSamePixelsOnTheParser) {
    expectOneTwipsRule(
        {"zParser", [] { return std::unique_ptr<VisualControl>(std::make_unique<zParser>()); }});
}
